# Tests run only where an emulator can start the test programs.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(QUORVINT_RUN_TESTS ON)
else()
  set(QUORVINT_RUN_TESTS OFF)
endif()

# GoogleTest from Debian's sources, cross-compiled with the tests.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
if(NOT EXISTS ${QUORVINT_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are not in ${QUORVINT_GTEST_SOURCE_DIR}: install Debian's googletest "
    "(scripts/testing/install-deps.sh), set QUORVINT_GTEST_SOURCE_DIR, or configure with -DQUORVINT_BUILD_TESTS=OFF.")
endif()
add_subdirectory(${QUORVINT_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Half of a test file's compile time is GoogleTest's header and the library's behind it,
# the same in every one: they are compiled once per build and reused by every suite.
file(WRITE ${CMAKE_BINARY_DIR}/generated/test-headers.cpp "")
add_library(quorvint_test_headers STATIC ${CMAKE_BINARY_DIR}/generated/test-headers.cpp)
target_link_libraries(quorvint_test_headers PRIVATE quorvint_options GTest::gtest)
# GCC 12 sees a string's inlined copy from a precompiled header as out of bounds (a
# false positive of -Warray-bounds and -Wstringop-overread at -Os); in the tests only, where it cannot hide a fault
# of the program's.
set(QUORVINT_TEST_OPTIONS -Wno-array-bounds -Wno-stringop-overread)
target_compile_options(quorvint_test_headers PRIVATE ${QUORVINT_TEST_OPTIONS})
target_precompile_headers(quorvint_test_headers PRIVATE
  <gtest/gtest.h> <algorithm> <functional> <map> <memory> <set> <string> <vector>)

# quorvint_add_test(NAME SOURCES... [LIBS ...] [RESOURCE_LOCK ...] [ENV ...])
# One executable per area: every Wine process start costs time.
function(quorvint_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;RESOURCE_LOCK;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} quorvint_options GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${QUORVINT_TEST_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM quorvint_test_headers)
  if(QUORVINT_RUN_TESTS)
    add_test(NAME ${name} COMMAND ${name})
    if(T_RESOURCE_LOCK)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
    if(T_ENV)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}")
    endif()
  endif()
endfunction()
