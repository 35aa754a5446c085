# FreeDOS tests: GoogleTest programs that boot a copy of the FreeDOS 1.3 floppy in QEMU through
# FreedosMachine (tests/freedos/harness), one fresh PC per test case.
#
#   freedos_test(NAME sources... PROGRAMS COMNAME...)
#
# PROGRAMS are dos_com names the test puts on the floppy; they are built first. The floppy is
# looked for in TALLEX_SHARED_DIR/freedos/FD13BOOT.img and never changed.
set(TALLEX_SHARED_DIR ${CMAKE_SOURCE_DIR}/../shared CACHE PATH
    "folder holding freedos/FD13BOOT.img, the FreeDOS 1.3 boot floppy")
get_filename_component(FREEDOS_IMAGE ${TALLEX_SHARED_DIR}/freedos/FD13BOOT.img ABSOLUTE)
set(FREEDOS_WORK ${CMAKE_BINARY_DIR}/fd)

function(freedos_test name)
  cmake_parse_arguments(ARG "" "" "PROGRAMS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE ${HOST_WARNINGS})
  target_link_libraries(${name} PRIVATE freedos_harness GTest::gtest GTest::gtest_main)
  foreach(program ${ARG_PROGRAMS})
    add_dependencies(${name} ${program}_com)
  endforeach()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS freedos TIMEOUT 300)
endfunction()
