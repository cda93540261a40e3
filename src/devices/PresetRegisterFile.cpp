/*
 * Converts preset register records to and from bytes, and reads or writes them as device data
 * files. ReadRecord and WriteRecord handle one record field by field, in big-endian order. The
 * digits and ranges parts are present only as the record's Parts byte selects. Both functions must
 * keep the same field order, or a file written by one no longer reads with the other. Parse and
 * Format pass them to the counted-record helpers, and the file functions add the path on top.
 */
#include "devices/PresetRegisterFile.h"

#include "devices/DeviceDataFile.h"
#include "base/ProgramPaths.h"
#include "base/FormatError.h"
#include "base/ShortText.h"

namespace {

// The longest record: the parts byte, a group name of 255 bytes, address,
// register count, value type, digits and decimals and the four range values.
// No valid file is longer than its count of these.
constexpr std::uint64_t kLongestRecord = 1 + (1 + 255) + 2 + 1 + 1 + 2 + 4 * 4;

PresetRegister ReadRecord(ByteReader& in)
{
    PresetRegister preset;
    preset.Parts = in.U8();
    // Parts is one byte, so only 0, 1 and 2 get past here; any value from 3 to 255 ends the parse
    // with FormatError.
    if (preset.Parts > 2)
        throw FormatError("preset register with unknown parts");
    preset.GroupName = ReadShortText(in);
    preset.WordAddress = in.U16Be();
    preset.RegisterCount = in.U8();
    preset.ValueType = in.U8();
    if (preset.HasDigitsPart()) {
        preset.Digits = in.U8();
        preset.Decimals = in.U8();
    }
    if (preset.HasRangesPart()) {
        preset.RawUpper = in.I32Be();
        preset.RawLower = in.I32Be();
        preset.EngUpper = in.I32Be();
        preset.EngLower = in.I32Be();
    }
    return preset;
}

void WriteRecord(ByteWriter& out, const PresetRegister& preset)
{
    // Each cast keeps only the low bits, so every field must fit its width: a WordAddress of 70000
    // would be stored as 4464.
    out.U8(static_cast<std::uint8_t>(preset.Parts));
    WriteShortText(out, preset.GroupName);
    out.U16Be(static_cast<std::uint16_t>(preset.WordAddress));
    out.U8(static_cast<std::uint8_t>(preset.RegisterCount));
    out.U8(static_cast<std::uint8_t>(preset.ValueType));
    if (preset.HasDigitsPart()) {
        out.U8(static_cast<std::uint8_t>(preset.Digits));
        out.U8(static_cast<std::uint8_t>(preset.Decimals));
    }
    if (preset.HasRangesPart()) {
        // The ranges go out as their unsigned bit pattern, and I32Be turns that back into the same
        // signed value on reading, e.g. -5.
        out.U32Be(static_cast<std::uint32_t>(preset.RawUpper));
        out.U32Be(static_cast<std::uint32_t>(preset.RawLower));
        out.U32Be(static_cast<std::uint32_t>(preset.EngUpper));
        out.U32Be(static_cast<std::uint32_t>(preset.EngLower));
    }
}

} // namespace

std::vector<PresetRegister> ParsePresetRegisters(std::string_view bytes)
{
    return ParseCountedRecords<PresetRegister>(bytes, ReadRecord);
}

std::string FormatPresetRegisters(const std::vector<PresetRegister>& presets)
{
    return FormatCountedRecords(presets, WriteRecord);
}

std::optional<std::vector<PresetRegister>> ReadPresetRegisterFile(const std::string& path)
{
    return ReadDeviceDataFile(path, kCountedRecordsFile<kLongestRecord>, ParsePresetRegisters);
}

bool WritePresetRegisterFile(const std::string& path, const std::vector<PresetRegister>& presets)
{
    return WriteDeviceDataFile(path, FormatPresetRegisters(presets));
}

bool WriteDevicePresetRegisters(std::string_view gbkName, const std::vector<PresetRegister>& presets)
{
    // An unsafe device name gives false before any path is built or any file is touched.
    return IsSafeDeviceName(gbkName) && WritePresetRegisterFile(PresetRegisterPath(gbkName), presets);
}
