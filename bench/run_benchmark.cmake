# Runs one benchmark for CTest: cmake -DPROGRAM=path -DFIGURES=regex -P run_benchmark.cmake.
# It must end with 0 and print figures that FIGURES matches; how long it took is not judged.
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${rc}")
endif()
if(NOT out MATCHES "${FIGURES}")
  message(FATAL_ERROR "${PROGRAM} did not print its figures: nothing matches \"${FIGURES}\"")
endif()
