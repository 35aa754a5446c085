# FreeDOS tests: GoogleTest programs that boot a copy of the FreeDOS 1.3 floppy in QEMU through
# FreedosMachine (tests/freedos/harness), one fresh PC per test case.
#
#   freedos_test(NAME sources... [SERIAL] PROGRAMS COMNAME...)
#
# PROGRAMS are dos_com names the test puts on the floppy; they are built first. A SERIAL test
# loads the whole host and runs alone, so that no other test's timing feels it. The floppy is
# tests/freedos/image/FD13BOOT.img, never changed; the harness checks its SHA-256 before booting.
set(FREEDOS_IMAGE ${CMAKE_SOURCE_DIR}/tests/freedos/image/FD13BOOT.img)
set(FREEDOS_IMAGE_SHA256 6abebf6b74c4f0a8d419e54e7baf16ac836c8d276ef3df7939f518e74eb9a590)
set(FREEDOS_WORK ${CMAKE_BINARY_DIR}/fd)

function(freedos_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "PROGRAMS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE ${HOST_WARNINGS})
  target_link_libraries(${name} PRIVATE freedos_harness GTest::gtest GTest::gtest_main)
  foreach(program ${ARG_PROGRAMS})
    add_dependencies(${name} ${program}_com)
  endforeach()
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS freedos TIMEOUT 300 RUN_SERIAL ${serial})
endfunction()
