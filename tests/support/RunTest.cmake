# Runs one test executable the way CTest registers it:
#   cmake -DTEST=<executable> -DLOCALE=<locale> [-DLOCPATH=<folder>] [-DTEST_ARGS=<args>]
#         [-DPLATFORM=<Qt platform, offscreen unless given>] [-DWRAPPER=<command;args>] -P RunTest.cmake
# Every run gets a prefix of its own, made here and removed afterwards, so no test can
# read or write the real one; LOCALE is the process locale the program starts under.
if(NOT TEST OR NOT LOCALE)
  message(FATAL_ERROR "RunTest.cmake needs -DTEST=... and -DLOCALE=...")
endif()

string(RANDOM LENGTH 10 sufixo)
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(raiz "$ENV{TMPDIR}")
else()
  set(raiz "/tmp")
endif()
get_filename_component(nome "${TEST}" NAME_WE)
set(prefixo "${raiz}/brundal-${nome}-${sufixo}")
file(MAKE_DIRECTORY "${prefixo}")

set(ENV{KESTROVA_PREFIX} "${prefixo}")
set(ENV{WINEPREFIX} "${prefixo}")
set(ENV{LANG} "${LOCALE}")
set(ENV{LC_ALL} "${LOCALE}")
if(LOCPATH)
  set(ENV{LOCPATH} "${LOCPATH}")
else()
  unset(ENV{LOCPATH})
endif()
if(NOT PLATFORM)
  set(PLATFORM offscreen)
endif()
set(ENV{QT_QPA_PLATFORM} "${PLATFORM}")

execute_process(COMMAND ${WRAPPER} "${TEST}" ${TEST_ARGS} RESULT_VARIABLE resultado)

# Tests may leave folders without write permission behind.
execute_process(COMMAND chmod -R u+rwx "${prefixo}" OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE "${prefixo}")

if(NOT resultado EQUAL 0)
  message(FATAL_ERROR "${nome} (${LOCALE}) ended with ${resultado}")
endif()
