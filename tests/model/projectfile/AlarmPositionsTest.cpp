#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/FormatError.h"
#include "base/ShortText.h"
#include "devices/AddressTableFile.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectSections.h"
#include "support/HeapUse.h"
#include "support/RecordingUserInterface.h"
#include "support/StoredAddresses.h"
#include "support/TableGroups.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The alarm segments' records as the file stores them.
class SegmentRecords {
public:
    void Add(int word, int group, int bitCode, int alarms)
    {
        m_out.U16Le(static_cast<std::uint16_t>(word));
        m_out.U8(static_cast<std::uint8_t>(alarms + 1)); // the typing row follows the alarms
        m_out.U8(1);
        m_out.U8(0);
        m_out.U8(0);
        m_out.U8(static_cast<std::uint8_t>(group));
        m_out.U8(static_cast<std::uint8_t>(bitCode));
        for (int k = 0; k < alarms; ++k)
            WriteShortText(m_out, "a" + std::to_string(k));
        ++m_count;
    }

    // The alarm section: segment count, shown segment, the records.
    std::string Section() const
    {
        ByteWriter out;
        out.U8(static_cast<std::uint8_t>(m_count));
        out.U8(0);
        return out.Take() + m_out.Data();
    }

private:
    ByteWriter m_out;
    int m_count = 0;
};

// Reads `section` into `doc`; what a save then keeps of it: the device's
// table file as written back, the alarm section and the table-extended flag.
std::string SavedAfterReading(CVX50TextDoc& doc, const std::string& section)
{
    ByteReader in(section);
    try {
        ReadAlarmSection(in, doc);
    } catch (const FormatError& error) {
        return std::string("refused: ") + error.what();
    }
    ByteWriter alarms;
    WriteAlarmSection(alarms, doc);
    return FormatAddressTable({"ModBus Slave.dll", 1, 30, 0}, "CASE", doc.AddressTable) + alarms.Data()
        + static_cast<char>('0' + doc.TableExtended);
}

// A random project's table and alarm segments, small enough that their
// positions meet: tables with elements at the segments' positions, in and out
// of order, a position twice, names that the repair would give to other
// positions ("B3" at word 5, "B3_2"), groups of either bit kind, a word
// group of mode 2, a missing table, stored group indexes past the table,
// segments that overlap, reach the last word address or have no alarms.
struct RandomAlarmProject {
    explicit RandomAlarmProject(unsigned seed) : m_random(seed) {}

    // Gives `doc` the project's table; the project's alarm section.
    std::string Made(CVX50TextDoc& doc)
    {
        doc.TableMissing = Pick(6) == 0 ? 1 : 0;
        if (!doc.TableMissing)
            for (int g = Pick(3); g > 0; --g)
                doc.AddressTable.push_back(Group());
        SegmentRecords records;
        for (int s = 1 + Pick(6); s > 0; --s) {
            const bool bitsOfWords = Pick(2) == 0;
            const int group = Pick(8) == 0 ? 0xFF : Pick(4);
            const int word = Pick(10) == 0 ? 0xFFFF - Pick(2) : Pick(12);
            const int bit = bitsOfWords ? Pick(16) : 0;
            records.Add(word, group, bitsOfWords ? 0x80 + bit : 0, Pick(7) == 0 ? 0 : 1 + Pick(24));
        }
        return records.Section();
    }

    std::string Saved()
    {
        CVX50TextDoc doc;
        const std::string section = Made(doc);
        return SavedAfterReading(doc, section);
    }

private:
    int Pick(int count) { return static_cast<int>(m_random() % static_cast<unsigned>(count)); }

    std::string Name(int word, int bit, bool bitsOfWords)
    {
        static const char* const kTaken[] = {"B3", "B3_2", "B4-2", "B4-2_2", "B5", "B1-F", "X"};
        switch (Pick(4)) {
        case 0: return kTaken[Pick(static_cast<int>(std::size(kTaken)))];
        case 1: return "E" + std::to_string(Pick(1000));
        default: {
            char buffer[16];
            if (bitsOfWords)
                std::snprintf(buffer, sizeof buffer, "B%X-%X", word, bit);
            else
                std::snprintf(buffer, sizeof buffer, "B%X", word);
            return buffer;
        }
        }
    }

    ElementGroup Group()
    {
        static const struct {
            int type;
            int mode;
        } kKinds[] = {{BitElementType, CoilOrMultiWriteMode}, {BitElementType, WordBitMode},
                      {BitElementType, SingleWriteMode}, {Word16ElementType, SingleWriteMode}};
        const auto& kind = kKinds[Pick(static_cast<int>(std::size(kKinds)))];
        const bool bitsOfWords = IsWordBitMode(kind.mode);
        std::vector<DeviceElement> elements;
        for (int e = Pick(14); e > 0; --e) {
            const int word = Pick(14);
            const int bit = bitsOfWords ? Pick(16) : 0;
            elements.push_back({Name(Pick(3) == 0 ? Pick(14) : word, bit, bitsOfWords), word, bit});
        }
        if (Pick(3) == 0)
            std::reverse(elements.begin(), elements.end());
        return MakeGroup("G" + std::to_string(Pick(100)), kind.type, kind.mode, std::move(elements));
    }

    std::mt19937 m_random;
};

class AlarmPositions : public ::testing::Test {
protected:
    RecordingUserInterface ui;
};

} // namespace

// The elements entered for the alarms (their names, places and order in the
// group), the segments' rows and the table-extended flag, as the table file
// and the alarm section save them, are those the editor has always made:
// the saved bytes of 600 random projects hash to the values the fixture
// keeps, one line "<seed> <FNV-1a 64 hash>" each.
TEST_F(AlarmPositions, RandomProjectsSaveTheBytesTheyAlwaysSaved)
{
    const std::string fixture = SourceDir() + "/tests/model/projectfile/fixtures/alarm-positions.txt";
    std::string hashes;
    for (unsigned seed = 1; seed <= 600; ++seed) {
        std::uint64_t hash = 0xcbf29ce484222325;
        for (const char c : RandomAlarmProject(seed).Saved())
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
        char line[40];
        std::snprintf(line, sizeof line, "%u %016llx\n", seed, static_cast<unsigned long long>(hash));
        hashes += line;
    }
    const std::optional<std::string> expected = ReadTestFile(fixture);
    ASSERT_TRUE(expected) << fixture;
    // Line by line, so that a difference names its seed.
    std::istringstream ours(hashes);
    std::istringstream kept(*expected);
    std::string line;
    std::string keptLine;
    while (std::getline(kept, keptLine)) {
        ASSERT_TRUE(std::getline(ours, line));
        EXPECT_EQ(line, keptLine);
    }
    EXPECT_FALSE(std::getline(ours, line)) << line;
}

// What a random project's alarms saved reads back against the table the
// save went with to the same bytes, and the table gains nothing: a device
// file changes at a project's first open on a PC at most. Tables that repeat
// an element name in a group, which no editor writes, are left out: a name
// finds only the first of its elements.
TEST_F(AlarmPositions, RandomProjectsOpenedAgainSaveAlike)
{
    int checked = 0;
    for (unsigned seed = 1; seed <= 600; ++seed) {
        CVX50TextDoc first;
        const std::string section = RandomAlarmProject(seed).Made(first);
        const std::string saved = SavedAfterReading(first, section);
        if (saved.starts_with("refused") || !GroupsRepeatingANameIn(first.AddressTable).empty())
            continue;
        ++checked;
        CVX50TextDoc again;
        again.AddressTable = first.AddressTable;
        ByteWriter alarms;
        WriteAlarmSection(alarms, first);
        const std::string savedAgain = SavedAfterReading(again, alarms.Data());
        // Both end with their table-extended flag.
        EXPECT_EQ(savedAgain.substr(0, savedAgain.size() - 1), saved.substr(0, saved.size() - 1)) << "seed " << seed;
        EXPECT_EQ(again.TableExtended, 0) << "seed " << seed;
    }
    EXPECT_GT(checked, 300);
}

#ifdef VX50_HEAP_COUNTED_BY_ASAN
namespace {

// The heap bytes allocated for each alarm while reading `segments` segments
// of 254 alarms, one after the other, into a bit group of the kind that
// lacks all of them.
double AllocatedPerAlarm(int segments, bool bitsOfWords)
{
    SegmentRecords records;
    for (int s = 0; s < segments; ++s) {
        const int key = s * 254;
        if (bitsOfWords)
            records.Add(key / 16, 0, 0x80 + key % 16, 254);
        else
            records.Add(key, 0, 0, 254);
    }
    const std::string section = records.Section();
    CVX50TextDoc doc;
    doc.AddressTable = {MakeGroup("M", BitElementType, bitsOfWords ? WordBitMode : CoilOrMultiWriteMode)};
    const std::size_t bytes = HeapAllocatedDuring([&] {
        ByteReader in(section);
        ReadAlarmSection(in, doc);
    });
    EXPECT_EQ(doc.AddressTable[0].elements.size(), static_cast<std::size_t>(segments) * 254);
    return static_cast<double>(bytes) / (segments * 254);
}

} // namespace

// Reading a segment costs the same whatever number of segments came before
// it: the group's elements are not copied again for each.
TEST_F(AlarmPositions, ASegmentCostsAsMuchAfterManyAsAfterFew)
{
    for (const bool bitsOfWords : {false, true}) {
        const double few = AllocatedPerAlarm(8, bitsOfWords);
        const double many = AllocatedPerAlarm(64, bitsOfWords);
        EXPECT_LT(many, 2 * few) << (bitsOfWords ? "bits of words" : "coils") << ": " << few
                                 << " bytes an alarm after 8 segments, " << many << " after 64";
    }
}
#endif
