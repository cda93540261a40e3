#pragma once

#include <cstdint>
#include <optional>

// The copy of a file's old bytes that a write in place keeps beside the file
// (FileInPlace.h). The copy proves itself complete: after the old bytes, and
// only once they are synced, it gets a closing mark of its own (a magic
// text, the bytes' length and a checksum of them), which is synced in turn.
// A copy cut short (a save killed while it copied), emptied or changed
// afterwards fails the proof and is never written back.

// Copies all bytes of the open file `from` into the open, empty file `copy`
// and closes the copy with its mark; the length of the bytes copied, or
// nothing when a read, write or sync fails (errno tells why).
std::optional<std::uint64_t> MakeOldBytesCopy(int from, int copy);

// The length of the old bytes that the open file `copy` holds when it is a
// complete copy; nothing when it fails the proof or cannot be read.
std::optional<std::uint64_t> CompleteCopyLength(int copy);

// Makes the bytes of the open file `to` the `length` old bytes that the
// complete copy holds, synced. False when that fails (errno tells why).
bool WriteBackOldBytes(int copy, std::uint64_t length, int to);

// Makes the open copy fail the proof from now on: its bytes are cut away and
// that is synced. False when that fails (errno tells why).
bool InvalidateCopy(int copy);
