# Builds tests/fuzz with clang when clang is installed, and runs it for a bounded time as a test.
find_program(PLUMORY_CLANGXX NAMES clang++ clang++-14)
if(PLUMORY_CLANGXX)
  include(ExternalProject)
  ExternalProject_Add(sdk_fuzz_build
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${PLUMORY_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMORY_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/fuzz/sdk_fuzz)
  add_test(NAME sdk_fuzz
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh ${CMAKE_BINARY_DIR}/fuzz/sdk_fuzz ${CMAKE_BINARY_DIR}/fuzz/run
            ${CMAKE_CURRENT_LIST_DIR}/corpus 20)
  set_tests_properties(sdk_fuzz PROPERTIES TIMEOUT 120)
else()
  message(STATUS "clang++ not found: the SDK fuzz target is not built")
endif()
