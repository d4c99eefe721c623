# Builds the Debian package of a build tree, checks what it holds and what it depends on,
# unpacks it and starts the installed program from there:
#   cmake -DCPACK=<cpack> -DCPACK_CONFIG=<build>/CPackConfig.cmake -DVERSION=<project version>
#         -DPLUGINS=<folder with generic/, the window probe> -DLOCPATH=<compiled locales>
#         -DDESKTOP_FILE_VALIDATE=<desktop-file-validate>
#         -P CheckDebPackage.cmake
# Everything goes into a temporary folder that is removed at the end. With the
# environment variable BRUNDAL_PACKAGE_SCREENSHOT set, the picture of the installed
# program's window is kept there (scripts/screenshots).
cmake_minimum_required(VERSION 3.22)
foreach(var CPACK CPACK_CONFIG VERSION PLUGINS LOCPATH DESKTOP_FILE_VALIDATE)
  if(NOT ${var})
    message(FATAL_ERROR "CheckDebPackage.cmake needs -D${var}=...")
  endif()
endforeach()

set(failures "")
macro(fail text)
  list(APPEND failures "${text}")
  message(SEND_ERROR "${text}")
endmacro()

function(run out what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    file(REMOVE_RECURSE "${work}")
    message(FATAL_ERROR "${what} failed (${result}):\n${output}${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

string(RANDOM LENGTH 10 suffix)
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(work "$ENV{TMPDIR}/brundal-package-${suffix}")
else()
  set(work "/tmp/brundal-package-${suffix}")
endif()
file(MAKE_DIRECTORY "${work}")

# Removes the temporary folder whatever happened, then reports.
function(finish)
  file(REMOVE_RECURSE "${work}")
  if(failures)
    message(FATAL_ERROR "The package failed its checks")
  endif()
endfunction()

# --- the package ---
execute_process(COMMAND "${CPACK}" --config "${CPACK_CONFIG}" -B "${work}/out"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
run(arch "dpkg --print-architecture" dpkg --print-architecture)
string(STRIP "${arch}" arch)
set(deb "${work}/out/brundal_${VERSION}_${arch}.deb")
if(NOT result EQUAL 0 OR NOT EXISTS "${deb}")
  file(GLOB made "${work}/out/*.deb")
  file(REMOVE_RECURSE "${work}")
  message(FATAL_ERROR "cpack did not make ${deb} (${result}; made: ${made}):\n${output}${errors}")
endif()

# --- its files: exactly what the technician needs, under /usr ---
run(listing "dpkg-deb -c" dpkg-deb -c "${deb}")
set(expected
  ./usr/bin/brundal
  ./usr/bin/brundal_scalesim
  ./usr/share/applications/brundal.desktop
  ./usr/share/icons/hicolor/scalable/apps/brundal.svg)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected ./usr/share/icons/hicolor/${size}x${size}/apps/brundal.png)
endforeach()
set(files "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^d" OR line STREQUAL "")
    continue()
  endif()
  string(REGEX MATCH "[^ ]+$" path "${line}")
  list(APPEND files "${path}")
  if(path MATCHES "^\\./usr/bin/" AND NOT line MATCHES "^-rwxr-xr-x root/root ")
    fail("not an executable of root's: ${line}")
  endif()
endforeach()
set(missing ${expected})
list(REMOVE_ITEM missing ${files})
set(extra ${files})
list(REMOVE_ITEM extra ${expected})
if(missing)
  fail("missing from the package: ${missing}")
endif()
if(extra)
  # Tests, benchmarks, headers, libraries or anything outside /usr.
  fail("not meant for the package: ${extra}")
endif()

# --- its control fields ---
run(fields "dpkg-deb -f" dpkg-deb -f "${deb}" Package Version Architecture Maintainer Section Depends Description)
message(STATUS "Control fields:\n${fields}")
function(field name out)
  if(fields MATCHES "(^|\n)${name}: ([^\n]*)")
    set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()
field(Package package)
field(Version version)
field(Architecture architecture)
field(Maintainer maintainer)
field(Depends depends)
field(Description description)
if(NOT package STREQUAL "brundal")
  fail("Package is \"${package}\"")
endif()
if(NOT version STREQUAL VERSION)
  fail("Version is \"${version}\", the project's is ${VERSION}")
endif()
if(NOT architecture STREQUAL arch)
  fail("Architecture is \"${architecture}\", this machine's is ${arch}")
endif()
if(NOT maintainer MATCHES ".+ <[^ >]+@[^ >]+>$")
  fail("Maintainer is \"${maintainer}\"")
endif()
if(description STREQUAL "")
  fail("no Description")
endif()
# The package names in Depends, alternatives included.
string(REGEX REPLACE "\\([^)]*\\)" "" names "${depends}")
string(REGEX REPLACE "[ \t]" "" names "${names}")
string(REGEX REPLACE "[,|]" ";" names "${names}")
string(REGEX REPLACE ":[a-z0-9]+" "" names "${names}")
if(NOT "qt6-qpa-plugins" IN_LIST names)
  fail("Depends lacks the Qt platform plugins (qt6-qpa-plugins): ${depends}")
endif()

# --- unpacked, the programs' libraries come from packages named in Depends ---
set(root "${work}/root")
run(ignored "dpkg-deb -x" dpkg-deb -x "${deb}" "${root}")
foreach(program brundal brundal_scalesim)
  set(exe "${root}/usr/bin/${program}")
  run(dynamic "readelf -d ${program}" readelf -d "${exe}")
  if(dynamic MATCHES "\\((RPATH|RUNPATH)\\)[^\n]*")
    # Our libraries are static: a search path could only point into a build tree.
    fail("${program} carries a library search path: ${CMAKE_MATCH_0}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" lines "${dynamic}")
  set(needed "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*\\[(.+)\\]" "\\1" lib "${line}")
    list(APPEND needed "${lib}")
  endforeach()
  set(needed_${program} "${needed}")
  run(resolved "ldd ${program}" ldd "${exe}")
  string(REPLACE "\n" ";" resolved "${resolved}")
  foreach(line IN LISTS resolved)
    if(line MATCHES "^[ \t]*([^ ]+) => (/[^ ]+)")
      set("path_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  foreach(lib IN LISTS needed)
    set(path "${path_${lib}}")
    if(NOT path)
      fail("${program}: ${lib} is not found on this machine")
      continue()
    endif()
    # dpkg knows each file by one spelling, /lib or /usr/lib.
    if(path MATCHES "^/usr(/.*)")
      set(spellings "${path}" "${CMAKE_MATCH_1}")
    else()
      set(spellings "${path}" "/usr${path}")
    endif()
    set(owner "")
    foreach(spelling IN LISTS spellings)
      execute_process(COMMAND dpkg -S "${spelling}" RESULT_VARIABLE found OUTPUT_VARIABLE owner ERROR_QUIET)
      if(found EQUAL 0)
        string(REGEX REPLACE "[:,][^\n]*" "" owner "${owner}")
        string(STRIP "${owner}" owner)
        break()
      endif()
      set(owner "")
    endforeach()
    if(NOT owner)
      fail("${program}: no Debian package owns ${path} (${lib})")
    elseif(NOT owner IN_LIST names)
      fail("${program} needs ${lib} from ${owner}, which Depends does not name: ${depends}")
    endif()
  endforeach()
endforeach()
# The comparison above means something only if the window's library is among them.
if(NOT needed_brundal MATCHES "libQt6Widgets\\.so")
  fail("brundal does not need libQt6Widgets: ${needed_brundal}")
endif()

# --- the menu entry names the installed program and icon ---
set(entry "${root}/usr/share/applications/brundal.desktop")
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  fail("desktop-file-validate: ${result}\n${output}")
endif()
file(STRINGS "${entry}" exec REGEX "^Exec=")
file(STRINGS "${entry}" icon REGEX "^Icon=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec "${exec}")
string(REGEX REPLACE "^Icon=" "" icon "${icon}")
if(NOT EXISTS "${root}/usr/bin/${exec}")
  fail("the menu entry starts \"${exec}\", which the package does not install in /usr/bin")
endif()
if(NOT EXISTS "${root}/usr/share/icons/hicolor/scalable/apps/${icon}.svg")
  fail("the menu entry's icon \"${icon}\" is not in the package")
endif()

# --- the installed simulator runs ---
execute_process(COMMAND "${root}/usr/bin/brundal_scalesim" --help RESULT_VARIABLE result OUTPUT_VARIABLE output
  ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT output MATCHES "brundal_scalesim")
  fail("brundal_scalesim --help from the package: ${result}\n${output}${errors}")
endif()

# Starts the unpacked program with the window probe (the command in ARGN) and fails when
# it ends other than with 0, shows no window, or shows one after its own closed (an error
# box at closing). What the probe printed goes to `out`.
function(start_installed what out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  message(STATUS "The installed program (${what}):\n${output}")
  if(NOT result EQUAL 0)
    fail("brundal from the package (${what}) ended with ${result}:\n${output}${errors}")
  endif()
  if(NOT output MATCHES "window-probe: window: ")
    fail("brundal from the package (${what}) showed no window:\n${output}${errors}")
  endif()
  if(output MATCHES "window-probe: window after closing: [^\n]*")
    fail("brundal from the package (${what}) showed a window after its own closed: ${CMAKE_MATCH_0}\n${errors}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# --- the installed program opens its window and ends when it is closed ---
# The window probe (a Qt generic plugin, loaded through Qt's own variables) pictures the
# first window, closes it as a user would and reports any window that follows.
string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" version3 "${VERSION}")
foreach(locale C.UTF-8 pt_BR.UTF-8)
  set(prefix "${work}/prefix-${locale}")
  set(shot "${work}/window-${locale}.png")
  file(MAKE_DIRECTORY "${prefix}")
  start_installed("${locale}" output
    ${CMAKE_COMMAND} -E env
      QT_QPA_PLATFORM=offscreen "KESTROVA_PREFIX=${prefix}" "WINEPREFIX=${prefix}"
      "LANG=${locale}" "LC_ALL=${locale}" "LOCPATH=${LOCPATH}"
      "QT_PLUGIN_PATH=${PLUGINS}" QT_QPA_GENERIC_PLUGINS=brundalwindowprobe
      "BRUNDAL_WINDOW_PROBE_PNG=${shot}"
      "${root}/usr/bin/brundal")
  if(output MATCHES "window-probe: window: ([^\n]*)" AND NOT CMAKE_MATCH_1 MATCHES "Balança - ${version3}$")
    fail("the installed program's window is titled \"${CMAKE_MATCH_1}\" (${locale}), not with version ${version3}")
  endif()
  if(NOT output MATCHES "colours: ([0-9]+), picture ${shot}")
    fail("no picture of the installed program's window (${locale}):\n${output}")
  elseif(CMAKE_MATCH_1 LESS 16)
    fail("the installed program's window is nearly blank (${locale}): ${CMAKE_MATCH_1} colours")
  endif()
endforeach()

# --- a file-size limit (a full disk to the program): closing fails to save its choices ---
# --- and says so in an error box, instead of dying of the signal with nothing said ---
set(choices "${root}/usr/bin/Brundal.vqd")
if(EXISTS "${choices}")
  file(READ "${choices}" choices_before HEX)
  set(prefix "${work}/prefix-limit")
  file(MAKE_DIRECTORY "${prefix}")
  # The signal at its default, whatever the test runner did with it.
  execute_process(COMMAND env --default-signal=XFSZ
      QT_QPA_PLATFORM=offscreen "KESTROVA_PREFIX=${prefix}" "WINEPREFIX=${prefix}"
      LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 "LOCPATH=${LOCPATH}"
      "QT_PLUGIN_PATH=${PLUGINS}" QT_QPA_GENERIC_PLUGINS=brundalwindowprobe
      sh -c "ulimit -f 0 && exec \"$0\"" "${root}/usr/bin/brundal"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
  message(STATUS "The installed program under a file-size limit:\n${output}")
  if(NOT result EQUAL 0)
    fail("brundal from the package, under a file-size limit, ended with ${result}:\n${output}${errors}")
  elseif(NOT output MATCHES "window-probe: window after closing: ")
    fail("brundal from the package, under a file-size limit, said nothing of the failed save:\n${output}")
  endif()
  file(READ "${choices}" choices_after HEX)
  if(NOT choices_after STREQUAL choices_before)
    fail("the failed save changed ${choices}")
  endif()
  file(GLOB left "${root}/usr/bin/.Brundal.vqd*")
  if(left)
    fail("the failed save left ${left}")
  endif()
else()
  message(STATUS "Not run as root: the program kept no choices beside itself, no file-size limit run")
endif()

# --- an ordinary user: /usr/bin is not theirs, so the program keeps its choices in the ---
# --- user's own settings folder, and closing it shows no error ---
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  set(home "${work}/home-nobody")
  set(prefix "${work}/prefix-nobody")
  file(MAKE_DIRECTORY "${home}" "${prefix}" "${work}/probe/generic")
  # The build tree need not be readable by nobody: the probe goes along in a copy.
  file(GLOB probe "${PLUGINS}/generic/*")
  file(COPY ${probe} DESTINATION "${work}/probe/generic")
  run(ignored "chown" chown -R nobody "${home}" "${prefix}")
  start_installed("as nobody" ignored
    runuser -u nobody -- env -i "PATH=/usr/bin:/bin" "HOME=${home}"
      QT_QPA_PLATFORM=offscreen "KESTROVA_PREFIX=${prefix}" "WINEPREFIX=${prefix}"
      LANG=C.UTF-8 LC_ALL=C.UTF-8 "QT_PLUGIN_PATH=${work}/probe" QT_QPA_GENERIC_PLUGINS=brundalwindowprobe
      "BRUNDAL_WINDOW_PROBE_PNG=${home}/window.png"
      "${root}/usr/bin/brundal")
  if(NOT EXISTS "${home}/.config/Brundal/Brundal.vqd")
    fail("brundal from the package, as nobody, kept no settings in ${home}/.config/Brundal")
  endif()
else()
  message(STATUS "Not run as root: the run as an ordinary user is left out")
endif()

if(DEFINED ENV{BRUNDAL_PACKAGE_SCREENSHOT} AND EXISTS "${work}/window-pt_BR.UTF-8.png")
  file(COPY_FILE "${work}/window-pt_BR.UTF-8.png" "$ENV{BRUNDAL_PACKAGE_SCREENSHOT}")
  message(STATUS "Saved the installed program's window as $ENV{BRUNDAL_PACKAGE_SCREENSHOT}")
endif()
finish()
