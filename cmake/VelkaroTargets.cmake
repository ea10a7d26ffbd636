# The test and benchmark binaries of a folder: every tests/*.cpp or bench/*.cpp beside the calling
# CMakeLists.txt, linked with LIBRARY.

function(velkaro_add_tests NAME LIBRARY)
  if(NOT VELKARO_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(sources)
    add_executable(${NAME} ${sources})
    target_link_libraries(${NAME} PRIVATE ${LIBRARY} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${NAME} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

# Benchmarks are left out of sanitizer builds, whose timings mean nothing.
function(velkaro_add_bench NAME LIBRARY)
  if(NOT VELKARO_BENCHMARKS OR VELKARO_SANITIZE)
    return()
  endif()
  find_package(benchmark QUIET)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(benchmark_FOUND AND sources)
    add_executable(${NAME} ${sources})
    target_link_libraries(${NAME} PRIVATE ${LIBRARY} benchmark::benchmark benchmark::benchmark_main)
  endif()
endfunction()
