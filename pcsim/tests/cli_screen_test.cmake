# `pcsim PROGRAM --screen` prints the program's final text screen; two runs print the same, and
# the program's command line is followed by the rows of a golden file (tests/golden/).
# -DPCSIM=... -DPROGRAM=... -DGOLDEN=...
foreach(run 1 2)
  execute_process(COMMAND ${PCSIM} ${PROGRAM} --screen OUTPUT_VARIABLE out${run}
                  RESULT_VARIABLE rc${run})
endforeach()
if(NOT out1 STREQUAL out2)
  message(FATAL_ERROR "two runs printed different screens:\n${out1}\n---\n${out2}")
endif()
get_filename_component(command ${PROGRAM} NAME)
set(expect "C:\\>${command}\n")
file(STRINGS ${GOLDEN} rows REGEX "^text( |$)")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^text ?" "" row "${row}")
  string(APPEND expect "${row}\n")
endforeach()
string(FIND "${out1}" "${expect}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "screen lacks the rows of ${GOLDEN}:\n${expect}\n--- it shows:\n${out1}")
endif()
execute_process(COMMAND ${PCSIM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
string(FIND "${help}" "--tty" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "--help failed (${rc}):\n${help}")
endif()

# --tty draws the screen and its key line, and Ctrl-] ends it.
string(ASCII 29 quit)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/tty_keys.txt "${quit}")
execute_process(COMMAND ${PCSIM} --tty ${PROGRAM} INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/tty_keys.txt
                OUTPUT_VARIABLE tty RESULT_VARIABLE rc TIMEOUT 20)
string(FIND "${tty}" "Ctrl-\\: Alt+Left Shift+L" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "--tty failed (${rc}):\n${tty}")
endif()
