# gtest_suites(TARGET LABELS labels... [SLOW suites...]): registers a GoogleTest program with
# CTest one suite to a test: `program:Suite` runs all of the suite's cases (a parameterised
# suite's included) in one process. Most cases take a millisecond or less, while starting a
# process takes several, so one process per case spent most of the quick loop on start-ups.
# A failure's output names the case. The SLOW suites carry the label `slow` instead of
# LABELS: `make test` runs them, the quick loop leaves them out. The suites are listed from
# the program itself once it is linked (list_gtest_suites.cmake).
function(gtest_suites target)
  cmake_parse_arguments(ARG "" "" "LABELS;SLOW" ${ARGN})
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  string(REPLACE ";" "\\;" labels "${ARG_LABELS}")
  string(REPLACE ";" "\\;" slow "${ARG_SLOW}")
  add_custom_command(OUTPUT ${listed}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DOUT=${listed} -DLABELS=${labels}
            -DSLOW=${slow}
            -P ${CMAKE_SOURCE_DIR}/cmake/list_gtest_suites.cmake
    DEPENDS ${target} ${CMAKE_SOURCE_DIR}/cmake/list_gtest_suites.cmake
    VERBATIM)
  add_custom_target(${target}_suites ALL DEPENDS ${listed})
  # Before the program is built, CTest shows one test that says so.
  file(WRITE ${include}
    "if(EXISTS [[${listed}]])\n  include([[${listed}]])\nelse()\n"
    "  add_test([[${target}_NOT_BUILT]] [[${target}_NOT_BUILT]])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
