# The host side: module logic compiled for the build machine and tested against fakes.
set(HOST_WARNINGS -Wall -Wextra -Werror)

# host_library(NAME sources...): a static library of portable DOS-program code for host tests.
function(host_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE ${HOST_WARNINGS})
  target_compile_definitions(${name} PUBLIC TALLEX_HOST=1)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/dos)
endfunction()

# host_test(NAME sources... LIBS libs...): a GoogleTest program registered with CTest under the
# label `host`, one test per suite (gtest_suites.cmake).
function(host_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE ${HOST_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_suites(${name} LABELS host)
endfunction()
