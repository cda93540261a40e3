#pragma once

// Memory that cannot be had, for tests of what the readers do then. This
// executable replaces the global operator new and delete (see
// AllocationLimit.cpp): while an AllocationLimit lives, a request for more
// bytes than it allows fails with std::bad_alloc, as the standard library
// reports memory the system refuses. A limit on the process's address space
// (RLIMIT_AS) would show the same, but not under AddressSanitizer, which
// reserves terabytes of address space at its start and ends the program
// rather than throw when the system refuses memory. The replacement hides a
// mismatch of new and delete from the sanitizer, so these tests live in an
// executable of their own.

#include <cstddef>

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t largestAllocation);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};
