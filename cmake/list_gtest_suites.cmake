# Run by the build after linking a GoogleTest program (gtest_suites.cmake): lists its suites
# and writes OUT, the CTest file that adds one test per suite, named PROGRAM:Suite (suites of
# the same name live in more than one program), with the labels LABELS, or `slow` for a suite
# the list SLOW names.
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()
# A suite's line is its name and a dot, at the start of the line (a typed suite's has a
# comment behind it); its cases follow, indented.
string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_/]*\\.( +#[^\n]*)?(\n|$)" suites "${listing}")
get_filename_component(program_name ${PROGRAM} NAME)
set(tests "")
foreach(line IN LISTS suites)
  string(REGEX REPLACE "^\n?([^.]+)\\..*$" "\\1" suite "${line}")
  set(labels ${LABELS})
  if(suite IN_LIST SLOW)
    set(labels slow)
    list(REMOVE_ITEM SLOW ${suite})
  endif()
  string(APPEND tests
    "add_test([[${program_name}:${suite}]] [[${PROGRAM}]] [[--gtest_filter=${suite}.*]])\n"
    "set_tests_properties([[${program_name}:${suite}]] PROPERTIES LABELS [[${labels}]])\n")
endforeach()
if(SLOW)
  message(FATAL_ERROR "${program_name} has no suite ${SLOW}")
endif()
file(WRITE ${OUT} "${tests}")
