# House compile rules, carried by one INTERFACE target that every library, executable and
# test of this tree links PRIVATE, so that a project using our libraries keeps its own
# rules. brundal_check_rules() at the end of the top CMakeLists.txt holds us to that.
add_library(brundal_rules INTERFACE)
add_library(brundal::rules ALIAS brundal_rules)

target_compile_definitions(brundal_rules INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_KEYWORDS)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(brundal_rules INTERFACE
    -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor -Wshadow
    $<$<BOOL:${BRUNDAL_WERROR}>:-Werror>)
  if(BRUNDAL_SANITIZE)
    target_compile_options(brundal_rules INTERFACE
      -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(brundal_rules INTERFACE -fsanitize=address,undefined)
  endif()
elseif(MSVC)
  target_compile_options(brundal_rules INTERFACE /W4 /utf-8 $<$<BOOL:${BRUNDAL_WERROR}>:/WX>)
endif()

# The fuzz build: our code carries libFuzzer's coverage and both sanitizers; only the
# drivers link libFuzzer itself (fuzz/CMakeLists.txt).
if(BRUNDAL_FUZZ)
  target_compile_options(brundal_rules INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(brundal_rules INTERFACE -fsanitize=address,undefined)
endif()

# brundal_check_rules(<dir>): stops the configuration when a library or executable made
# under <dir> does not link brundal::rules, or passes it on to its users.
function(brundal_check_rules dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(passed ${target} INTERFACE_LINK_LIBRARIES)
    set(rules "(^|;)brundal(::|_)rules(;|$)")
    if(NOT links MATCHES "${rules}")
      message(FATAL_ERROR "${target} (${dir}) does not link brundal::rules: add it as PRIVATE")
    endif()
    if(passed MATCHES "${rules}")
      message(FATAL_ERROR "${target} (${dir}) passes brundal::rules on: link it PRIVATE")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    brundal_check_rules(${subdir})
  endforeach()
endfunction()
