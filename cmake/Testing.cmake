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

# quorvint_add_test(NAME SOURCES... [LIBS ...] [RESOURCE_LOCK ...] [ENV ...])
# One executable per area: every Wine process start costs time.
function(quorvint_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;RESOURCE_LOCK;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} quorvint_options GTest::gtest_main)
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
