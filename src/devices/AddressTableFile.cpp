/*
 * Reads and writes the text form of a device's address table. Reading ignores everything before
 * the "[ADDRESS]" line. After it, a "LIST:" line opens a group block, entry lines of
 * "name=word[.bit];" fill the block and may run across several lines, and "END:" closes the block
 * into the table. TableParser holds the state between lines: the pending group, any half-read
 * entry, and the part and block flags. Writing produces the same layout from a table, after a
 * check that every name will read back as written. The File functions wrap these two directions
 * with bounded file I/O and user messages.
 */
#include "devices/AddressTableFile.h"

#include "StringIds.h"
#include "base/GbkText.h"
#include "base/NumberText.h"
#include "base/StringTable.h"
#include "base/UserInterface.h"
#include "devices/AddressFileText.h"
#include "devices/DeviceDataFile.h"
#include "filesafety/FileIo.h"
#include "filesafety/FileTooLargeMessage.h"

#include <charconv>
#include <cstdint>

namespace {

// A hexadecimal field of an entry, or -1 for a character that is not
// hexadecimal. ParseHexText keeps only the last eight digits, so a longer
// field (leading zeros aside) is refused rather than read as another number:
// "100000000" is no address 0.
int ParseHexField(std::string_view text)
{
    // Leading zeros are skipped before counting, so "000000010" is still read as 0x10.
    const std::size_t first = text.find_first_not_of('0');
    if (first != std::string_view::npos && text.size() - first > 8)
        return -1;
    return ParseHexText(text);
}

// Lines longer than this fail the reading. The file format check applies the same limit to the
// first line.
constexpr std::size_t kMaxLineLength = 65534;
constexpr std::size_t kEntriesPerLine = 100;
constexpr std::string_view kCrLf = "\r\n";
// "版本号:1;" in GBK.
constexpr std::string_view kVersionLine = "\xB0\xE6\xB1\xBE\xBA\xC5:1;";
constexpr std::string_view kAddressLine = "[ADDRESS]";
constexpr std::string_view kListKey = "LIST:";
constexpr std::string_view kEndKey = "END:";

// Cuts the text up to the next ";" from `rest`; false when there is none.
bool TakeField(std::string_view& rest, std::string_view& field)
{
    // The ";" is consumed but not kept in `field`. A trailing text without ";" is left in `rest`.
    const std::size_t semi = rest.find(';');
    if (semi == std::string_view::npos)
        return false;
    field = rest.substr(0, semi);
    rest.remove_prefix(semi + 1);
    return true;
}

// "name;type;mode;interval;" after "LIST:". The group's elements are left as
// they are, so a second group line in an open block renames it.
bool ReadGroupLine(std::string_view rest, ElementGroup& group)
{
    std::string_view name, type, mode, interval;
    // All four fields need their ";". Text after the fourth one is ignored.
    if (!TakeField(rest, name) || !TakeField(rest, type) || !TakeField(rest, mode) || !TakeField(rest, interval))
        return false;
    // Only the name is trimmed. The numbers go through LeadingDecimal.
    group.name = std::string(Trim(name));
    group.elementType = LeadingDecimal(type);
    group.accessMode = LeadingDecimal(mode);
    group.interval32 = LeadingDecimal(interval);
    return true;
}

// "name=word[.bit]" of one entry, without its ";". A name that trims to
// nothing gives an element without a name: it keeps its place in the group,
// and no lookup finds it (AddressLookup.h).
bool ReadEntry(std::string_view entry, DeviceElement& element)
{
    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos)
        return false;
    const std::string_view name = Trim(entry.substr(0, eq));
    const std::string_view value = Trim(entry.substr(eq + 1));
    const std::size_t dot = value.find('.');
    // With no ".", `dot` is npos, so substr takes the whole value as the word.
    const int wordAddress = ParseHexField(value.substr(0, dot));
    // Word addresses must fit in 16 bits (0 to 0xFFFF) and bits must be 0 to 15. Anything outside
    // these ranges fails the whole reading.
    if (wordAddress < 0 || wordAddress > 0xFFFF)
        return false;
    int bit = 0;
    if (dot != std::string_view::npos) {
        bit = ParseHexField(value.substr(dot + 1));
        if (bit < 0 || bit > 15)
            return false;
    }
    element = {std::string(name), wordAddress, bit};
    return true;
}

// An entry line, joined to the text carried over from the line before; the
// text after its last ";" is carried on to the next one.
bool ReadEntryLine(std::string_view line, std::string& carry, std::vector<DeviceElement>& elements)
{
    // For example, if "A=1;B=2;C=" leaves carry "C=", the next line "3;D=4;" is joined to
    // "C=3;D=4;". A line with no ";" at all fails even when a carry is pending.
    const std::string joined = carry + std::string(line);
    const std::size_t lastSemi = joined.rfind(';');
    if (lastSemi == std::string::npos)
        return false;
    // The carry is trimmed, so a blank remainder leaves it empty, which the LIST and END checks
    // require.
    carry = std::string(Trim(std::string_view(joined).substr(lastSemi + 1)));
    std::string_view entries = std::string_view(joined).substr(0, lastSemi + 1);
    std::string_view entry;
    while (TakeField(entries, entry)) {
        DeviceElement element;
        if (!ReadEntry(entry, element))
            return false;
        elements.push_back(std::move(element));
    }
    return true;
}

class TableParser {
public:
    explicit TableParser(AddressTable& table) : m_table(table) {}

    // False stops the reading as failed.
    bool Line(std::string_view raw)
    {
        if (raw.size() > kMaxLineLength)
            return false;
        const std::string_view line = TrimLeft(raw);
        if (line.starts_with(kAddressLine)) {
            m_inTablePart = true;
            return true;
        }
        if (!m_inTablePart)
            return true;
        // A group line is refused while part of an entry is still carried, because that text could
        // not belong to the new group.
        if (line.starts_with(kListKey)) {
            m_inBlock = true;
            // The result of ReadGroupLine decides the reading. A malformed group line fails the
            // whole file.
            return m_carry.empty() && ReadGroupLine(line.substr(kListKey.size()), m_pending);
        }
        // Lines between an END and the next LIST are ignored.
        if (!m_inBlock)
            return true;
        if (line.starts_with(kEndKey)) {
            if (!m_carry.empty())
                return false;
            // The limit is checked before appending, so a table holding kMaxAddressGroups groups
            // refuses the next one and flags TooManyGroups instead of Damaged.
            if (m_table.size() == kMaxAddressGroups) {
                m_tooManyGroups = true;
                return false;
            }
            m_table.push_back(std::move(m_pending));
            // The moved-from group is reset so the next block starts with no elements.
            m_pending = ElementGroup();
            m_inBlock = false;
            return true;
        }
        // Blank lines inside a block are skipped. They must not reach ReadEntryLine, which would
        // fail on a line without ";".
        if (Trim(line).empty())
            return true;
        return ReadEntryLine(line, m_carry, m_pending.elements);
    }

    // True only if the "[ADDRESS]" line was seen and the last block was closed.
    bool Complete() const { return m_inTablePart && !m_inBlock; }
    bool TooManyGroups() const { return m_tooManyGroups; }

private:
    AddressTable& m_table;
    ElementGroup m_pending;
    std::string m_carry;
    bool m_inTablePart = false;
    bool m_inBlock = false;
    bool m_tooManyGroups = false;
};

void AppendHex(std::string& out, int value)
{
    char buf[16];
    // Writes lowercase hex without leading zeros, for example 255 becomes "ff", which
    // ParseHexField reads back.
    const auto result = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(value), 16);
    out.append(buf, result.ptr);
}

void AppendKeyLine(std::string& out, std::string_view key, std::string_view value)
{
    out.append(key).append(value).append(";").append(kCrLf);
}

bool IsCleanName(std::string_view name, std::string_view forbidden)
{
    // A name with leading or trailing space would be trimmed on reading, so it would not come back
    // unchanged.
    return name.find_first_of(forbidden) == std::string_view::npos && Trim(name).size() == name.size();
}

} // namespace

const FileFormat kAddressTableFile{kMaxTableFileBytes, kMaxLineLength + 1,
    [](std::string_view start, std::uint64_t) { return start.substr(0, start.find('\n')).size() <= kMaxLineLength; }};

bool IsWritableGroupName(std::string_view name)
{
    // ";" ends a group field and CR or LF would end the line, so none of them may appear in a
    // group name.
    return IsCleanName(name, ";\r\n");
}

// An element name that starts an entry line must not read as a key line. An
// empty one reads back as the element without a name that it is.
bool IsWritableElementName(std::string_view name)
{
    // "=" is refused because the reader splits an entry at its first "=".
    return IsCleanName(name, "=;\r\n") && !name.starts_with(kListKey) && !name.starts_with(kEndKey)
        && !name.starts_with(kAddressLine);
}

TableReading ReadAddressTableBytes(std::string_view fileBytes, AddressTable& table)
{
    // The table is filled group by group as blocks close, so a failed reading leaves the groups
    // read before the failure.
    table.clear();
    TableParser parser(table);
    bool sound = true;
    ForEachLine(fileBytes, [&](std::string_view line) {
        // Returning false from the callback stops the line walk at the first failing line.
        sound = parser.Line(line);
        return sound;
    });
    // TooManyGroups is checked before `sound`, because that failure also made `sound` false.
    if (parser.TooManyGroups())
        return TableReading::TooManyGroups;
    return sound && parser.Complete() ? TableReading::Sound : TableReading::Damaged;
}

bool ParseAddressTable(std::string_view fileBytes, AddressTable& table)
{
    return ReadAddressTableBytes(fileBytes, table) == TableReading::Sound;
}

bool ReadAddressTableOfFile(std::string_view fileBytes, const std::string& path, AddressTable& table)
{
    const TableReading reading = ReadAddressTableBytes(fileBytes, table);
    // The too-many-groups message names the file path, converted to GBK. Every other failure shows
    // one generic message.
    if (reading == TableReading::TooManyGroups)
        CurrentUi().ShowMessageText(StringGbkWith(IdsTooManyAddressGroups, "%s", GbkFromUtf8(path)));
    else if (reading != TableReading::Sound)
        CurrentUi().ShowMessage(IdsNoDeviceOrBadTable);
    return reading == TableReading::Sound;
}

bool WritesBitPart(const ElementGroup& group, const DeviceElement& element)
{
    // A bit part is also written for a nonzero bit in a word.bit group. A zero bit there is left
    // out, and it reads back as bit 0 anyway.
    return WritesBitPart(group) || (IsWordBitMode(group.accessMode) && element.bit != 0);
}

std::string FormatAddressTable(const DeviceKeys& keys, std::string_view deviceName, const AddressTable& table)
{
    std::string out;
    out.append(kVersionLine).append(kCrLf);
    AppendKeyLine(out, "DLLNAME:", keys.dllName);
    // CANEDIT comes from the device name, not from `keys`.
    AppendKeyLine(out, "CANEDIT:", std::to_string(CanEditOfDevice(deviceName)));
    AppendKeyLine(out, "COMMBUFFLTH:", std::to_string(keys.commBuffLength));
    AppendKeyLine(out, "HIGHFRONT:", std::to_string(keys.highFront));
    out.append(kAddressLine).append(kCrLf);
    for (const auto& group : table) {
        // Group fields are decimal and each ends in ";", matching what ReadGroupLine expects.
        out.append(kListKey).append(group.name).append(";");
        out.append(std::to_string(group.elementType)).append(";");
        out.append(std::to_string(group.accessMode)).append(";");
        out.append(std::to_string(group.interval32)).append(";").append(kCrLf);
        for (std::size_t k = 0; k < group.elements.size(); ++k) {
            const DeviceElement& e = group.elements[k];
            out.append(e.name).append("=");
            AppendHex(out, e.wordAddress);
            if (WritesBitPart(group, e)) {
                out.append(".");
                AppendHex(out, e.bit);
            }
            out.append(";");
            // Breaks are placed after every 100th entry index, so the entries of a large group are
            // spread over several lines. The reader joins them again through its carry.
            if (k > 0 && k % kEntriesPerLine == 0)
                out.append(kCrLf);
        }
        // This CRLF closes the last entry line, so "END:" always starts its own line.
        out.append(kCrLf);
        out.append(kEndKey).append(kCrLf);
    }
    return out;
}

bool IsWritableAddressTable(const AddressTable& table)
{
    for (const auto& group : table) {
        if (!IsWritableGroupName(group.name))
            return false;
        for (const auto& e : group.elements)
            if (!IsWritableElementName(e.name))
                return false;
    }
    return true;
}

bool ReadAddressTableFile(const std::string& path, AddressTable& table)
{
    const FileContents file = ReadBoundedFileWithMessage(path, kAddressTableFile);
    switch (file.status) {
    case FileContents::Status::Read: break;
    // No further message is shown here for an oversized file.
    case FileContents::Status::TooLarge: return false;
    case FileContents::Status::NotOfFormat: CurrentUi().ShowMessage(IdsNoDeviceOrBadTable); return false;
    case FileContents::Status::NotReadable:
    case FileContents::Status::Busy:
    case FileContents::Status::OutOfMemory: CurrentUi().ShowMessage(IdsDllOpenFailed); return false;
    }
    return ReadAddressTableOfFile(file.bytes, path, table);
}

bool WriteAddressTableFile(const std::string& path, const DeviceKeys& keys, std::string_view deviceName,
                           const AddressTable& table)
{
    // The writability check runs first, so a table whose names would not read back is never
    // written. Both kinds of failure show the same message.
    if (!IsWritableAddressTable(table)
        || !WriteDeviceDataFile(path, FormatAddressTable(keys, deviceName, table))) {
        CurrentUi().ShowMessage(IdsNoDeviceOrBadTable);
        return false;
    }
    return true;
}
