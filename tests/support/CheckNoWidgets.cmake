# Fails naming every executable of a build that needs Qt Widgets, directly or through a
# library it loads:
#   cmake -DDIR=<build folder> [-DSKIP=<folder left out>] -DLDD=<ldd> -P CheckNoWidgets.cmake
if(NOT DIR OR NOT LDD)
  message(FATAL_ERROR "CheckNoWidgets.cmake needs -DDIR=... and -DLDD=...")
endif()

execute_process(COMMAND find ${DIR} -type f -perm -u+x -not -path "*/CMakeFiles/*"
  OUTPUT_VARIABLE files OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "find ${DIR} failed (${result})")
endif()
string(REPLACE "\n" ";" files "${files}")

set(checked 0)
set(offenders)
foreach(file IN LISTS files)
  if(SKIP AND file MATCHES "^${SKIP}/")
    continue()
  endif()
  # Scripts and other executable files are no programs.
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(COMMAND ${LDD} ${file} OUTPUT_VARIABLE needs ERROR_VARIABLE error RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "ldd ${file} failed (${result}): ${error}")
  endif()
  math(EXPR checked "${checked} + 1")
  if(needs MATCHES "libQt6Widgets")
    list(APPEND offenders ${file})
  endif()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no executable found under ${DIR}")
endif()
if(offenders)
  list(JOIN offenders "\n  " names)
  message(FATAL_ERROR "These need Qt Widgets:\n  ${names}")
endif()
message(STATUS "${checked} executables, none needs Qt Widgets")
