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

# A backend of the desktop module (velkaro_desktop, in the top folder): its library's own objects,
# compiled to be loaded as part of a module, and the libraries they need, given in ARGN. The engine
# the library links stays out: the module takes it from the game's executable.
function(velkaro_desktop_backend LIBRARY)
  set_target_properties(${LIBRARY} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(velkaro_desktop PRIVATE $<TARGET_FILE:${LIBRARY}> ${ARGN})
  # What the library's own headers ask of those who include them.
  target_compile_definitions(velkaro_desktop PRIVATE $<TARGET_PROPERTY:${LIBRARY},INTERFACE_COMPILE_DEFINITIONS>)
  add_dependencies(velkaro_desktop ${LIBRARY})
endfunction()
