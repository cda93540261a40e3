#pragma once

// A key pressed while the alarm display was shown, which the polling pass
// replays to the keypad after its next pass: the key's deferred code (1 to
// 24, -1 none) and whether the link error was shown at the press, which
// decides what the key does when it is replayed.
//
// Aligned to its size, so that an atomic of it is stored and exchanged whole
// by the processor's own instructions on every compiler: clang calls a
// library function (libatomic's) for an atomic exchange of a type aligned to
// less than its size.
struct alignas(8) DeferredPress {
    int code = -1;
    bool linkErrorShown = false;

    bool operator==(const DeferredPress&) const = default;
};
static_assert(sizeof(DeferredPress) == alignof(DeferredPress));
