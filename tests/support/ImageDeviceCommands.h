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
