# Shared build rules: warnings for our own code (errors with BV_WERROR), sanitizers, and one way to
# declare a game library, a test program and a benchmark.

set(BV_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
if(BV_WERROR)
  list(APPEND BV_WARNINGS -Werror)
endif()
# GCC 12's optimiser reports overlapping copies inside libstdc++'s own `"text" + std::string` at -O3
# (fixed in GCC 13); the code it points at is the standard library's, not ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND BV_WARNINGS -Wno-restrict)
endif()

# The version the program prints, with the commit it was built from when the source is a git checkout.
find_package(Git QUIET)
set(BV_COMMIT "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE BV_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

if(BV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A game goes to <prefix>/games, as Debian's layout has it; its content to <prefix>/share/barkvale.
set(CMAKE_INSTALL_BINDIR games CACHE PATH "Where the barkvale program is installed (relative to the prefix)")
include(GNUInstallDirs)
# Relocations read-only and every symbol bound at start-up: the hardened link Debian expects.
add_link_options(LINKER:-z,relro LINKER:-z,now)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

# bv_library(NAME DIR [DEPS ...]): an object library of every .cpp in DIR.
# Component classes register themselves from their own .cpp, so executables take every object of the
# layers they list (bv_link_whole) instead of letting the linker drop unreferenced ones.
function(bv_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${BV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Links every object of the listed layers into an executable (see bv_library).
function(bv_link_whole target)
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# bv_test(NAME SOURCES... LIBS ...): a GoogleTest program registered with CTest.
function(bv_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${BV_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  bv_link_whole(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main bv_testsupport)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # The tests' logs and any save they make by default go to the build tree, never the user's.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "BV_CONTENT=${CMAKE_SOURCE_DIR}/content;BV_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures;XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-home/state;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data")
endfunction()
