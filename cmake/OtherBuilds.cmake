# The program built again beside this build, from the same sources: with
# the other compiler, for Windows (run under Wine), for ARM64 Linux (run
# under qemu) and for WebAssembly (run under node). Each one found is registered as a build (Builds.cmake) that
# the program tests run against.
include(ExternalProject)

# add_other_build(NAME PROGRAM [NO_TERMINAL] [CMAKE_ARGS arg...] [EMULATOR word...]
#                 [TEST_PROPERTIES property value...])
# Makes the target quenmira_NAME, which builds the program in the folder
# NAME, and registers it.
function(add_other_build name program)
  cmake_parse_arguments(PARSE_ARGV 2 arg "NO_TERMINAL" "" "CMAKE_ARGS;EMULATOR;TEST_PROPERTIES")
  set(terminal)
  if(arg_NO_TERMINAL)
    set(terminal NO_TERMINAL)
  endif()
  ExternalProject_Add(quenmira_${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=Release
      -DQUENMIRA_TESTS=OFF
      -DQUENMIRA_BENCHMARKS=OFF
      -DQUENMIRA_OTHER_BUILDS=OFF
      -DQUENMIRA_WERROR=${QUENMIRA_WERROR}
      ${arg_CMAKE_ARGS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  register_build(${name} quenmira_${name} ${CMAKE_BINARY_DIR}/${name}/${program} ${terminal}
    EMULATOR ${arg_EMULATOR} TEST_PROPERTIES ${arg_TEST_PROPERTIES})
endfunction()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(other_compiler clang++)
  set(other_name clang)
else()
  set(other_compiler g++)
  set(other_name gcc)
endif()
find_program(OTHER_CXX ${other_compiler})
if(OTHER_CXX)
  add_other_build(${other_name} quenmira CMAKE_ARGS -DCMAKE_CXX_COMPILER=${OTHER_CXX})
else()
  message(STATUS "No ${other_compiler}: the program is not built and tested with it")
endif()

# Wine runs every Windows test in one Wine server, which the tests start
# first (the fixture `wine`) in this prefix.
set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
find_program(MINGW_CXX x86_64-w64-mingw32-g++)
find_program(WINE wine)
if(MINGW_CXX AND WINE)
  add_other_build(windows quenmira.exe
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
    EMULATOR ${PROJECT_SOURCE_DIR}/tests/program/wine.sh run ${wine_prefix}
    TEST_PROPERTIES FIXTURES_REQUIRED wine)
else()
  message(STATUS "No MinGW-w64 (x86_64-w64-mingw32-g++) or no Wine: "
    "the Windows program is not built and tested")
endif()

find_program(AARCH64_CXX aarch64-linux-gnu-g++)
find_program(QEMU_AARCH64 qemu-aarch64)
if(AARCH64_CXX AND QEMU_AARCH64)
  add_other_build(aarch64 quenmira
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake
    EMULATOR ${QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
else()
  message(STATUS "No aarch64-linux-gnu-g++ or no qemu-aarch64: "
    "the ARM64 program is not built and tested")
endif()

# The web page's program, which node runs with the standard streams.
find_program(WASM_CXX clang++-19)
find_program(NODE node)
if(WASM_CXX AND NODE AND EXISTS /usr/lib/wasm32-wasi/libc.a AND EXISTS /usr/lib/wasm32-wasi/libc++.a)
  add_other_build(wasm quenmira NO_TERMINAL
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake)
else()
  message(STATUS "No clang++-19 with wasi-libc and libc++ for wasm32, or no node: "
    "the WebAssembly program is not built and tested")
endif()
