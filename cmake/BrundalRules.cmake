# House compile rules, carried by one INTERFACE target that every target links.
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
