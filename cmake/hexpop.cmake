# Shared build settings for every target of the project.

function(hexpop_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# The sanitizers reach every target of the tree (libraries, tests, tools and benchmarks alike),
# so they are set once here for the whole directory tree, not per target. Undefined behaviour
# stops the program as a memory error does, so a test that meets it fails.
if(HEXPOP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing instruments every target for coverage; only the fuzz binaries link libFuzzer's main.
if(HEXPOP_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "HEXPOP_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Clang 14 can't place the function-type check of UBSan next to the coverage counters in
  # some functions ("Cannot represent a difference across sections"); that one check goes.
  add_compile_options(-fsanitize=fuzzer-no-link)
  if(HEXPOP_SANITIZE)
    add_compile_options(-fno-sanitize=function)
  endif()
endif()

# One static library per source folder: every .cpp directly in DIR.
function(hexpop_library name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
  hexpop_warnings(${name})
endfunction()

# One GoogleTest executable per test folder, each test case registered with CTest.
function(hexpop_tests name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  hexpop_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;HEXPOP_ASSETS=${PROJECT_SOURCE_DIR}/assets:${HEXPOP_GEN_ASSETS}")
endfunction()
