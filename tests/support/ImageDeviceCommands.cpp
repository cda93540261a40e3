/*
 * Turns a panel image's header and main area into readable command lines for tests, and compares
 * two lists of such lines. DeviceCommandsOf walks the header, then walks the main area using the
 * walked header, and emits one "<record> <field>: xx xx .." line for each command field, in walk
 * order. SameCommands wants the lists equal and reports a window of lines around the first
 * difference. SamePolledCommands first folds each unbroken run of "poll read" lines into one "poll
 * reads" line and compares the rest exactly; it then compares each run by the addresses it reads.
 */
#include "support/ImageDeviceCommands.h"

#include "support/PanelImageWalker.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>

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
            // The buffer of four holds a space, two hex digits and the terminator, so byte 0x03
            // appends " 03".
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

// Matches the lines that AddCommands makes for the "read" field of a record of kind "poll".
constexpr std::string_view kPollRead = "poll read:";

// The bytes of a command line ("<record> <field>: 01 03 00 40 00 02 ..").
std::vector<unsigned> BytesOf(const std::string& command)
{
    std::vector<unsigned> bytes;
    // With no ':', find gives npos and npos + 1 wraps to 0, so the whole line is parsed. "01 03 00
    // 40 00 02" gives {1, 3, 0, 0x40, 0, 2}.
    std::istringstream in(command.substr(command.find(':') + 1));
    in >> std::hex;
    for (unsigned byte = 0; in >> byte;)
        bytes.push_back(byte);
    return bytes;
}

// A command's runs of poll reads apart from its other commands.
struct PollRuns {
    using Address = std::tuple<unsigned, unsigned, unsigned>; // station, function code, address
    struct Run {
        std::set<Address> read;
        std::set<Address> ends; // the first and last of each read
    };
    std::vector<std::string> others; // a run stands as "poll reads"
    std::vector<Run> runs;
};

PollRuns PollRunsOf(const std::vector<std::string>& commands)
{
    PollRuns split;
    bool inRun = false;
    for (const std::string& command : commands) {
        const std::vector<unsigned> bytes = BytesOf(command);
        // A non-poll line, or a poll read of fewer than six bytes, ends the current run and is
        // kept as it stands.
        if (!command.starts_with(kPollRead) || bytes.size() < 6) {
            inRun = false;
            split.others.push_back(command);
            continue;
        }
        if (!inRun) {
            split.others.push_back("poll reads");
            split.runs.emplace_back();
            inRun = true;
        }
        // Big-endian start and count: bytes 01 03 00 40 00 02 read addresses 64 and 65 of station
        // 1, function 3, and both are ends.
        const unsigned start = bytes[2] << 8 | bytes[3];
        const unsigned count = bytes[4] << 8 | bytes[5];
        PollRuns::Run& run = split.runs.back();
        for (unsigned k = 0; k < count; ++k)
            run.read.insert({bytes[0], bytes[1], start + k});
        // A count of 0 reads nothing and marks no ends.
        if (count > 0) {
            run.ends.insert({bytes[0], bytes[1], start});
            run.ends.insert({bytes[0], bytes[1], start + count - 1});
        }
    }
    return split;
}

std::string Told(const PollRuns::Address& address)
{
    const auto [station, code, at] = address;
    return "station " + std::to_string(station) + " function " + std::to_string(code) + " address "
        + std::to_string(at);
}

} // namespace

std::vector<std::string> DeviceCommandsOf(const std::vector<std::uint8_t>& header,
    const std::vector<std::uint8_t>& main)
{
    const WalkedHeader h = WalkHeaderArea(header);
    std::vector<std::string> out;
    // Header records come first, then each screen's polls and elements, then the alarm screen's.
    // This order is part of what SameCommands compares.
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
    // at is the first differing index, or the shorter list's size when one list is a prefix of the
    // other.
    const auto differ = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    const std::size_t at = static_cast<std::size_t>(differ.first - got.begin());
    const std::size_t from = at < 2 ? 0 : at - 2;
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << got.size() << " commands where " << expected.size() << " were expected; from command " << from
           << ":\n";
    // Shows from two lines before the difference to two lines after it, with "(none)" past the end
    // of the shorter list.
    for (std::size_t i = from; i < at + 3; ++i) {
        result << "  got      " << (i < got.size() ? got[i] : "(none)") << "\n";
        result << "  expected " << (i < expected.size() ? expected[i] : "(none)") << "\n";
    }
    return result;
}

::testing::AssertionResult SamePolledCommands(
    const std::vector<std::string>& got, const std::vector<std::string>& expected)
{
    const PollRuns gotRuns = PollRunsOf(got);
    const PollRuns expectedRuns = PollRunsOf(expected);
    // Equal others hold the same number of "poll reads" lines, so both sides have as many runs and
    // expectedRuns.runs[r] is in range.
    if (::testing::AssertionResult same = SameCommands(gotRuns.others, expectedRuns.others); !same)
        return same;
    for (std::size_t r = 0; r < gotRuns.runs.size(); ++r) {
        const PollRuns::Run& g = gotRuns.runs[r];
        const PollRuns::Run& e = expectedRuns.runs[r];
        // A run may read fewer addresses than expected, but no address outside the expected run.
        for (const PollRuns::Address& address : g.read)
            if (!e.read.contains(address))
                return ::testing::AssertionFailure() << "poll run " << r << " reads " << Told(address);
        // Each expected run's first and last addresses must still be read.
        for (const PollRuns::Address& address : e.ends)
            if (!g.read.contains(address))
                return ::testing::AssertionFailure() << "poll run " << r << " does not read " << Told(address);
    }
    return ::testing::AssertionSuccess();
}
