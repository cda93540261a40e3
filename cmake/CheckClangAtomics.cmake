cmake_policy(VERSION 3.25)
# Checks that the values the simulation's threads share as atomics of a
# structure are stored, loaded and exchanged without libatomic when clang
# compiles them (the fuzz build's compiler), not only with the compiler of
# the build at hand. Run by CTest:
#   cmake -DCLANGXX=<clang++> -DSOURCE_DIR=<src/> -DWORK=<a folder> -P CheckClangAtomics.cmake
# clang calls libatomic for an atomic exchange of a type aligned to less
# than its size; the program does not link libatomic.
set(source ${WORK}/clang-atomics.cpp)
file(WRITE ${source} [[
#include "simulator/DeferredPress.h"

#include <atomic>

std::atomic<DeferredPress> shared;

int main()
{
    shared.store(DeferredPress{3, true});
    DeferredPress expected = shared.load();
    shared.compare_exchange_strong(expected, DeferredPress{4, false});
    return shared.exchange(DeferredPress{}).code == 4 ? 0 : 1;
}
]])
execute_process(COMMAND ${CLANGXX} -std=c++20 -I${SOURCE_DIR} ${source} -o ${WORK}/clang-atomics
    RESULT_VARIABLE built ERROR_VARIABLE errors)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "clang does not build the shared atomics without libatomic:\n${errors}")
endif()
execute_process(COMMAND ${WORK}/clang-atomics RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
    message(FATAL_ERROR "the shared atomics built by clang do not keep their values")
endif()
