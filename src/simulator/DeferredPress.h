#pragma once

// A key pressed while the alarm display was shown, which the polling pass
// replays to the keypad after its next pass: the key's deferred code (1 to
// 24, -1 none) and whether the link error was shown at the press, which
// decides what the key does when it is replayed.
struct DeferredPress {
    int code = -1;
    bool linkErrorShown = false;

    bool operator==(const DeferredPress&) const = default;
};
