/*
 * Reads the four device keys from an address-table file's bytes, line by line. It tells built-in
 * device names from user-defined ones by exact comparison with two fixed lists. ReadDeviceKeysFile
 * reads the file within kAddressTableFile's bounds and hands its bytes to ReadDeviceKeys; the
 * table part itself is read elsewhere.
 */
#include "devices/DeviceKeys.h"

#include "devices/AddressFileText.h"
#include "devices/AddressTableFile.h"
#include "filesafety/FileIo.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view kDllNameKey = "DLLNAME:";
constexpr std::string_view kCanEditKey = "CANEDIT:";
constexpr std::string_view kCommBuffKey = "COMMBUFFLTH:";
constexpr std::string_view kHighFrontKey = "HIGHFRONT:";

// The value of a key line: the text after the key up to the first ";";
// empty without one.
std::string_view ValueToSemicolon(std::string_view rest)
{
    // For "abc;def" the value is "abc"; for "abc" it is empty.
    const std::size_t end = rest.find(';');
    return end == std::string_view::npos ? std::string_view() : rest.substr(0, end);
}

bool IsOneOf(std::string_view name, const std::array<std::string_view, 17>& names)
{
    // Compares bytes exactly, so a difference in case or surrounding blanks makes a name differ.
    for (const auto candidate : names)
        if (candidate == name)
            return true;
    return false;
}

} // namespace

bool IsBuiltInDeviceName(std::string_view gbkName)
{
    static constexpr std::array<std::string_view, 17> kNames = {
        "PN07", "QM4", "QM4ModBus", "QM4V3", "QM4V3ModBus", "CT200", "CT100", "DA14", "DB2400",
        "DB2300", "DB2200", "SRVA001", "DA15", "DA13", "DB2100", "DA12", "DA11",
    };
    return IsOneOf(gbkName, kNames);
}

bool IsSelectionBuiltInDeviceName(std::string_view gbkName)
{
    static constexpr std::array<std::string_view, 17> kNames = {
        "PN07", "QM4", "QM4V3", "QM4ModBus", "QM4V3ModBus", "CT200", "CT100", "DA14", "DB2400",
        "DB2300", "DB2500", "SRVA002", "DA13", "DA15", "DB2100", "DA12", "DA11",
    };
    return IsOneOf(gbkName, kNames);
}

bool ReadDeviceKeys(std::string_view fileBytes, DeviceKeys& keys, KeyNumberEnd end)
{
    // For a rest of "30;", LeadingDigits reads 30 from "30;" and Semicolon reads it from "30". For
    // a rest of "30" with no ";", Semicolon passes an empty text.
    const auto number = [end](std::string_view rest) {
        return LeadingDecimal(end == KeyNumberEnd::Semicolon ? ValueToSemicolon(rest) : rest);
    };
    bool dllNameFound = false;
    ForEachLine(fileBytes, [&](std::string_view raw) {
        const std::string_view line = TrimLeft(raw);
        if (line.starts_with(kDllNameKey)) {
            keys.dllName = std::string(ValueToSemicolon(line.substr(kDllNameKey.size())));
            // Each DLLNAME line sets the flag again, so a later line with an empty name makes the
            // result false even after an earlier line gave a name.
            dllNameFound = !keys.dllName.empty();
        } else if (line.starts_with(kCanEditKey)) {
            keys.canEdit = number(line.substr(kCanEditKey.size()));
        } else if (line.starts_with(kCommBuffKey)) {
            // A value of 4 becomes 8, and one of 100000 becomes 65535.
            keys.commBuffLength =
                std::clamp(number(line.substr(kCommBuffKey.size())), kMinCommBuffLength, kMaxCommBuffLength);
        } else if (line.starts_with(kHighFrontKey)) {
            keys.highFront = number(line.substr(kHighFrontKey.size()));
        }
        return true;
    });
    return dllNameFound;
}

std::optional<bool> ReadDeviceKeysFile(const std::string& path, DeviceKeys& keys)
{
    // A file that cannot be read, or one outside kAddressTableFile's bounds, gives nothing, and
    // `keys` is then left untouched.
    const auto bytes = ReadWholeFile(path, kAddressTableFile);
    if (!bytes)
        return std::nullopt;
    return ReadDeviceKeys(*bytes, keys);
}
