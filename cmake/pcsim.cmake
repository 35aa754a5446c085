# pcsim_test(NAME sources... [LIBS libs...] [COMS com...] [LABEL label] [SLOW suites...]): a
# GoogleTest scenario program that runs DOS programs on pcsim. COMS names dos_com programs
# (TALLEX, ...) the test loads; they are built first. Programs are found by name in
# ${DOS_OUTPUT_DIR} (pcsim::kDosBinDir). Its tests, one per suite (gtest_suites.cmake), carry
# the label `pcsim`, or LABEL for a program too slow for the quick loop; SLOW names suites
# that take long by what they do (emulated minutes, the host's clock), which carry `slow`.
function(pcsim_test name)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS;COMS;SLOW" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL pcsim)
  endif()
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE ${HOST_WARNINGS})
  target_link_libraries(${name} PRIVATE pcsim_core ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  foreach(com ${ARG_COMS})
    add_dependencies(${name} ${com}_com)
  endforeach()
  gtest_suites(${name} LABELS ${ARG_LABEL} SLOW ${ARG_SLOW})
endfunction()
