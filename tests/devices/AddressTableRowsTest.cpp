/*
 * Tests how grid rows turn into a group's elements and back. ElementAddressText formats an
 * element's word and bit according to the group's element type and access mode, and
 * ParseAddressText reads such text. CommitGroupRows replaces a group's elements with the rows that
 * a given commit kind accepts, and DeleteSelectedRows removes rows by index before a commit. Each
 * test builds its own groups with the TableGroups helpers, so no state passes between cases.
 */
#include "devices/AddressTableRows.h"

#include "support/TableGroups.h"

#include <gtest/gtest.h>

namespace {

// Builds count elements named E0, E1 and so on, each with a word address equal to its index and
// bit 0. A count of 0 or less gives an empty vector.
std::vector<DeviceElement> Elements(int count)
{
    std::vector<DeviceElement> elements;
    for (int i = 0; i < count; ++i)
        elements.push_back({"E" + std::to_string(i), i, 0});
    return elements;
}

} // namespace

// The bit shows where the table file writes it: OK then keeps it.
TEST(AddressTableRows, AddressTextShowsTheBitWhereTheFileWritesIt)
{
    // Bit 15 is written as the hexadecimal digit F after the point, and word 0x1A as 1A, so the
    // texts with a bit read 1A.F and those without read 1A.
    const DeviceElement element{"A", 0x1A, 15};
    const struct {
        int type;
        int mode;
        const char* text;
    } cases[] = {
        {BitElementType, WordBitMode, "1A.F"},
        {BitElementType, SingleWriteMode, "1A.F"},
        {BitElementType, CoilOrMultiWriteMode, "1A"},
        {Word16ElementType, WordBitMode, "1A.F"},
        {Word16ElementType, SingleWriteMode, "1A.F"},
        {Word16ElementType, CoilOrMultiWriteMode, "1A"},
        {Word32ElementType, CoilOrMultiWriteMode, "1A"},
    };
    // The streamed type and mode identify which row of the table failed.
    for (const auto& c : cases)
        EXPECT_EQ(ElementAddressText(MakeGroup("G", c.type, c.mode), element), c.text) << c.type << " " << c.mode;
    // With bit 0, even the single-write mode that shows bit 15 gives only the word, here in all
    // four hexadecimal digits.
    EXPECT_EQ(ElementAddressText(MakeGroup("G", Word16ElementType, SingleWriteMode), {"W", 0xABCD, 0}), "ABCD");
}

TEST(AddressTableRows, AddressTextReadsWordAndBitAtTheFirstPoint)
{
    const struct {
        const char* text;
        int word;
        int bit;
    } cases[] = {
        {"", 0, 0}, {"1A", 0x1A, 0}, {"1a.f", 0x1A, 15}, {"12.", 0x12, 0}, {"FFFF.1", 0xFFFF, 1}, {"G1", -1, 0},
    };
    // Lower-case 1a.f reads as word 0x1A, bit 15. A point with nothing after it leaves bit 0, and
    // empty text reads as word 0. G1 does not start as hexadecimal and gives word -1.
    for (const auto& c : cases) {
        const WordBit address = ParseAddressText(c.text);
        EXPECT_EQ(address.word, c.word) << c.text;
        EXPECT_EQ(address.bit, c.bit) << c.text;
    }
}

TEST(AddressTableRows, EachCommitKeepsTheRowsItsOperationAccepts)
{
    // The rows cover every case a commit must handle: padding blanks, a missing address, a missing
    // name, and a complete row.
    const std::vector<AddressRowText> rows = {
        {" X1 ", "10.1"}, // blank-padded name
        {"X2", ""},       // named, no address
        {"", "11.2"},     // address without a name
        {"X3", "12.3"},
    };
    const struct {
        RowCommit commit;
        std::vector<DeviceElement> elements;
    } cases[] = {
        {RowCommit::TabChange, {{" X1 ", 0x10, 1}, {"X2", 0, 0}, {"X3", 0x12, 3}}},
        {RowCommit::Ok, {{"X1", 0x10, 1}, {"X2", 0, 0}, {"X3", 0x12, 3}}},
        {RowCommit::Save, {{"X1", 0x10, 1}, {"X2", 0, 0}, {"X3", 0x12, 3}}},
    };
    // TabChange keeps the name exactly as typed, blanks included, while Ok and Save trim it. Every
    // kind drops the row without a name, and every kind gives the named row with no address word 0
    // and bit 0.
    for (const auto& c : cases) {
        // Each case starts from nine elements, so the three-element result shows that the rows
        // replace the old elements rather than being added to them.
        ElementGroup group = MakeGroup("X", BitElementType, WordBitMode, Elements(9));
        CommitGroupRows(group, rows, c.commit);
        EXPECT_EQ(group.elements, c.elements) << static_cast<int>(c.commit);
    }
}

TEST(AddressTableRows, ABlanksOnlyNameIsNoElementOnceTrimmed)
{
    ElementGroup group = MakeGroup("X", BitElementType, WordBitMode);
    CommitGroupRows(group, {{"  ", "1.0"}}, RowCommit::Save);
    EXPECT_TRUE(group.elements.empty());
    // Without trimming, the two blanks count as a name, so the tab change keeps one element where
    // Save kept none.
    CommitGroupRows(group, {{"  ", "1.0"}}, RowCommit::TabChange);
    EXPECT_EQ(group.elements.size(), 1u);
}

TEST(AddressTableRows, DeleteRemovesTheSelectedRowsAndIgnoresTheEmptyTail)
{
    // Six elements and the ten empty rows below them.
    std::vector<AddressRowText> rows(16);
    for (int i = 0; i < 6; ++i)
        rows[static_cast<std::size_t>(i)] = {"E" + std::to_string(i), std::to_string(i)};
    // Index 30 lies past all sixteen rows and is ignored. Rows 5 and 2 are removed, leaving E0,
    // E1, E3 and E4.
    DeleteSelectedRows(rows, {30, 5, 2});
    ElementGroup group = MakeGroup("E", Word16ElementType, CoilOrMultiWriteMode, Elements(6));
    CommitGroupRows(group, rows, RowCommit::Save);
    EXPECT_EQ(ElementNames(group), (std::vector<std::string>{"E0", "E1", "E3", "E4"}));
    // E3 now stands third but keeps address 3 from its own row text, so deleting moves rows
    // without renumbering their addresses.
    EXPECT_EQ(group.elements[2].wordAddress, 3);

    // -1 is ignored, and rows 0 to 3 are the four remaining elements, so the commit empties the
    // group.
    DeleteSelectedRows(rows, {-1, 0, 1, 2, 3});
    CommitGroupRows(group, rows, RowCommit::Save);
    EXPECT_TRUE(group.elements.empty());
}
