/*
 * Replaces the global operator new and delete so that a test can cap the size of any single
 * request. While an AllocationLimit lives, a request above its limit gets null from the nothrow
 * forms and std::bad_alloc from the others. The limit is one process-wide atomic, and each
 * destructor puts back SIZE_MAX, so the end of an inner limit lifts an outer one too.
 */
#include "AllocationLimit.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_largestAllocation{SIZE_MAX};

void* Allocate(std::size_t size) noexcept
{
    // A request equal to the limit still passes: a limit of 16 MiB lets exactly 16 MiB through. A
    // zero-byte request asks malloc for one byte, so new never returns null for it.
    return size > g_largestAllocation ? nullptr : std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size)
{
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}

} // namespace

AllocationLimit::AllocationLimit(std::size_t largestAllocation)
{
    g_largestAllocation = largestAllocation;
}

AllocationLimit::~AllocationLimit()
{
    g_largestAllocation = SIZE_MAX;
}

// Every form without an alignment: what one form allocates another may free.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Every delete form frees with std::free, matching the std::malloc in Allocate; the sized forms
// ignore their size.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
