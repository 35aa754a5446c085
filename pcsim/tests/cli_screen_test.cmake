# `pcsim PROGRAM --screen` prints the program's final text screen; two runs print the same.
# -DPCSIM=... -DPROGRAM=... -DEXPECT=text
foreach(run 1 2)
  execute_process(COMMAND ${PCSIM} ${PROGRAM} --screen OUTPUT_VARIABLE out${run}
                  RESULT_VARIABLE rc${run})
endforeach()
if(NOT out1 STREQUAL out2)
  message(FATAL_ERROR "two runs printed different screens:\n${out1}\n---\n${out2}")
endif()
string(FIND "${out1}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "screen lacks '${EXPECT}':\n${out1}")
endif()
execute_process(COMMAND ${PCSIM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
string(FIND "${help}" "--tty" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "--help failed (${rc}):\n${help}")
endif()
