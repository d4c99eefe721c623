# Configures and builds tests/consumer, an outside project that adds this checkout with
# add_subdirectory(), then checks what its executables need and runs them:
#   cmake -DSOURCE=<tests/consumer> -DBUILD=<folder> -DGENERATOR=<generator> -P RunConsumer.cmake
# Only the consumer's own targets are built, so only the libraries they use get compiled.
if(NOT SOURCE OR NOT BUILD OR NOT GENERATOR)
  message(FATAL_ERROR "RunConsumer.cmake needs -DSOURCE=..., -DBUILD=... and -DGENERATOR=...")
endif()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result})")
  endif()
endfunction()

# The consumer's flags are its own: none of the caller's build settings.
run("Configuring the consumer" ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=Debug)
set(jobs 2)
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
endif()
run("Building the consumer" ${CMAKE_COMMAND} --build ${BUILD} --parallel ${jobs}
  --target consumer_qt consumer_text consumer_config consumer_headers_ruled)

# The shared libraries an executable names as NEEDED.
function(needed exe out)
  execute_process(COMMAND readelf -d ${exe} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf -d ${exe} failed (${result})")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" lines "${dynamic}")
  set(libs "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*\\[(.+)\\]" "\\1" lib "${line}")
    list(APPEND libs ${lib})
  endforeach()
  set(${out} "${libs}" PARENT_SCOPE)
endfunction()

needed(${BUILD}/consumer_qt qt_libs)
needed(${BUILD}/consumer_text text_libs)
# The full library does reach Widgets, so the check below can see it.
if(NOT qt_libs MATCHES "libQt6Widgets")
  message(FATAL_ERROR "consumer_qt does not need libQt6Widgets: ${qt_libs}")
endif()
if(NOT text_libs MATCHES "libQt6Core")
  message(FATAL_ERROR "consumer_text does not need libQt6Core: ${text_libs}")
endif()
if(text_libs MATCHES "libQt6(Widgets|SerialPort)")
  message(FATAL_ERROR "consumer_text needs ${CMAKE_MATCH_0}: ${text_libs}")
endif()
message(STATUS "consumer_text needs: ${text_libs}")
needed(${BUILD}/consumer_config config_libs)
if(config_libs MATCHES "libQt6(Widgets|Sql|SerialPort)|libpq|libsqlite3")
  message(FATAL_ERROR "consumer_config needs ${CMAKE_MATCH_0}: ${config_libs}")
endif()
message(STATUS "consumer_config needs: ${config_libs}")

set(ENV{QT_QPA_PLATFORM} offscreen)
run("consumer_qt" ${BUILD}/consumer_qt)
run("consumer_text" ${BUILD}/consumer_text)
run("consumer_config" ${BUILD}/consumer_config)
