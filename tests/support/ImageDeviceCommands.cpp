#include "support/ImageDeviceCommands.h"

#include "support/PanelImageWalker.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// The fields of the walk that hold a command the panel sends as it stands
// (the frame's head and tail wrap every command).
const std::set<std::string> kCommandFields = {"head", "tail", "read", "write", "write off", "write on", "press",
    "release", "first write", "second write"};

void AddCommands(const WalkedRecord& record, std::vector<std::string>& out)
{
    for (const WalkedField& field : record.fields) {
        if (!kCommandFields.count(field.name))
            continue;
        std::string text = record.kind + " " + field.name + ":";
        for (const char byte : field.bytes) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(byte));
            text += hex;
        }
        out.push_back(std::move(text));
    }
}

void AddCommands(const std::vector<WalkedRecord>& records, std::vector<std::string>& out)
{
    for (const WalkedRecord& record : records)
        AddCommands(record, out);
}

} // namespace

std::vector<std::string> DeviceCommandsOf(const std::vector<std::uint8_t>& header,
    const std::vector<std::uint8_t>& main)
{
    const WalkedHeader h = WalkHeaderArea(header);
    std::vector<std::string> out;
    AddCommands(h.frame, out);
    AddCommands(h.control, out);
    AddCommands(h.alarms, out);
    AddCommands(h.buttons, out);
    AddCommands(h.copyReads, out);
    AddCommands(h.copyWrites, out);
    const WalkedMainArea m = WalkMainArea(main, h);
    for (const WalkedScreen& screen : m.screens) {
        AddCommands(screen.polls, out);
        AddCommands(screen.elements, out);
    }
    if (m.alarmScreen) {
        AddCommands(m.alarmScreen->polls, out);
        AddCommands(m.alarmScreen->elements, out);
    }
    return out;
}

::testing::AssertionResult SameCommands(const std::vector<std::string>& got, const std::vector<std::string>& expected)
{
    if (got == expected)
        return ::testing::AssertionSuccess();
    const auto differ = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    const std::size_t at = static_cast<std::size_t>(differ.first - got.begin());
    const std::size_t from = at < 2 ? 0 : at - 2;
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << got.size() << " commands where " << expected.size() << " were expected; from command " << from
           << ":\n";
    for (std::size_t i = from; i < at + 3; ++i) {
        result << "  got      " << (i < got.size() ? got[i] : "(none)") << "\n";
        result << "  expected " << (i < expected.size() ? expected[i] : "(none)") << "\n";
    }
    return result;
}
