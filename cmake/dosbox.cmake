# DOSBox tests: GoogleTest programs that run DOS programs in DOSBox through DosboxSession
# (tests/dosbox/harness). Each runs headless and takes about a second per DOSBox start.
#
#   dosbox_test(NAME sources... PROGRAMS COMNAME...)
#
# PROGRAMS are dos_com names the test copies onto its drive; they are built first.
set(DOSBOX_RUNNER ${CMAKE_SOURCE_DIR}/tests/dosbox/dosbox_run.sh)
set(DOSBOX_WORK ${CMAKE_BINARY_DIR}/dosbox-work)

function(dosbox_test name)
  cmake_parse_arguments(ARG "" "" "PROGRAMS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE ${HOST_WARNINGS})
  target_link_libraries(${name} PRIVATE dosbox_harness GTest::gtest GTest::gtest_main)
  foreach(program ${ARG_PROGRAMS} SCRDUMP MCBWALK)
    add_dependencies(${name} ${program}_com)
  endforeach()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS dosbox TIMEOUT 180)
endfunction()
