#pragma once

// The device commands a panel image holds, read back by the image walk: what
// the panel sends the device, whatever group indexes and table text the
// image carries beside them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// In image order (header area, then main area), each as "<record> <field>:
// <bytes in hex>", so that a difference names the record it lies in.
std::vector<std::string> DeviceCommandsOf(const std::vector<std::uint8_t>& header,
    const std::vector<std::uint8_t>& main);

// Whether `got` holds the commands of `expected`; the failure names the
// first command that differs, with its neighbours, rather than lists too
// long to print whole.
::testing::AssertionResult SameCommands(const std::vector<std::string>& got, const std::vector<std::string>& expected);

// The same where the panel may merge the poll reads of a run otherwise (its
// records lie in other groups): the commands but poll reads alike, and in
// each run of poll reads, `got` reads no coil or register that `expected`
// does not, and reads each that starts or ends a read of `expected` (a
// record's: the panel reads a gap only inside a read).
::testing::AssertionResult SamePolledCommands(
    const std::vector<std::string>& got, const std::vector<std::string>& expected);
