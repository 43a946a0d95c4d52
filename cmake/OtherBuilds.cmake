# The program built again beside this build, from the same sources: with
# the other compiler, for Windows (run under Wine) and for ARM64 Linux (run
# under qemu). Each one found is listed in `other_builds` as NAME, and
# other_build_NAME_program / other_build_NAME_emulator say how to run it;
# the tests run the whole program suite against each.
include(ExternalProject)

set(other_builds)

function(add_other_build name program)
  ExternalProject_Add(quenmira_${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=Release
      -DQUENMIRA_TESTS=OFF
      -DQUENMIRA_BENCHMARKS=OFF
      -DQUENMIRA_OTHER_BUILDS=OFF
      -DQUENMIRA_WERROR=${QUENMIRA_WERROR}
      ${ARGN}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  set(other_builds ${other_builds} ${name} PARENT_SCOPE)
  set(other_build_${name}_program ${CMAKE_BINARY_DIR}/${name}/${program} PARENT_SCOPE)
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
  add_other_build(${other_name} quenmira -DCMAKE_CXX_COMPILER=${OTHER_CXX})
else()
  message(STATUS "No ${other_compiler}: the program is not built and tested with it")
endif()

find_program(MINGW_CXX x86_64-w64-mingw32-g++)
find_program(WINE wine)
if(MINGW_CXX AND WINE)
  add_other_build(windows quenmira.exe
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake)
  set(other_build_windows_emulator
    ${PROJECT_SOURCE_DIR}/tests/program/wine.sh run ${CMAKE_BINARY_DIR}/wine-prefix)
else()
  message(STATUS "No MinGW-w64 (x86_64-w64-mingw32-g++) or no Wine: "
    "the Windows program is not built and tested")
endif()

find_program(AARCH64_CXX aarch64-linux-gnu-g++)
find_program(QEMU_AARCH64 qemu-aarch64)
if(AARCH64_CXX AND QEMU_AARCH64)
  add_other_build(aarch64 quenmira
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake)
  set(other_build_aarch64_emulator ${QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
else()
  message(STATUS "No aarch64-linux-gnu-g++ or no qemu-aarch64: "
    "the ARM64 program is not built and tested")
endif()
