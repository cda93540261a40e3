/*
 * Rebuilds one screen of the document from its record in a panel image. RebuildScreen runs a
 * ScreenReader that reads the screen header, then every poll record into a local list, then each
 * element record by its type byte. The polls must be read first because an element record gives
 * only a poll position or word and bit. The element's address, station and group are found by
 * searching those polls and decoding their read commands with the context's decoder. Each rebuilt
 * element is added to the screen, and one whose record yields no station is passed to the
 * context's stationless records to take the panel's station later. A record that cannot be read
 * throws FormatError.
 */
#include "transfer/image/ScreenRebuild.h"

#include "base/FormatError.h"
#include "devices/AddressLookup.h"
#include "model/CVX50TextDoc.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CGraphElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CPictureElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "transfer/image/ImageLayout.h"
#include "transfer/image/KeyActionReader.h"
#include "transfer/image/ReadStations.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// An item whose slot is below this is a bit item, and any other is a word item.
constexpr int kBitSlotLimit = 0x20;
// Bit slots from here up to kBitSlotLimit are bits within words, and lower ones are coils.
constexpr int kWordBitSlot = 16;
// Added to a word bit's reply position before its read command is decoded.
constexpr int kWordBitReply = 0x80;
// Cap on a word-bound dynamic text's entry count, checked before any entry is read.
constexpr int kMostEntries = 500;
constexpr int kDisplayWidth = 192;
constexpr int kDisplayHeight = 64;
// The picture's dot buffer starts at kClearDot everywhere, and each set data bit becomes kSetDot.
constexpr std::uint8_t kClearDot = 0xFF;
constexpr std::uint8_t kSetDot = 0;
// The two-bit number format field (bits 2 and 3 of the flags) equals this for a signed value.
constexpr int kSignedFormat = 3;

// One poll item as its record holds it, one byte each. For a word item, memory is the poll
// position an element names. For a bit item, its high nibble is matched against the element's bit
// index and its low nibble is the bit passed to the decoder.
struct StoredItem {
    int reply = 0;
    int slot = 0;
    int memory = 0;
    int group = 0;
    bool IsBit() const { return slot < kBitSlotLimit; }
};

// A read command and its items, kept only while this screen's elements are read.
struct StoredPoll {
    std::string command;
    std::vector<StoredItem> items;
};

// An element's device address found through its poll item.
struct FoundAddress {
    int address = 0;
    int station = 0;
    // kNoGroupIndex stays when no item matched, as in a lamp's default FoundAddress.
    int group = kNoGroupIndex;
    int bit = 0;
    int slot = 0;

    // A bit item tells its kind: coil slots lie below the word-bit ones.
    GroupNeed BitNeed() const
    {
        return {BitElementType, slot < kWordBitSlot ? GroupNeed::Bits::Coils : GroupNeed::Bits::OfWords};
    }
};

class ScreenReader {
public:
    // Holds references only, so the reader, context and document must outlive it; RebuildScreen
    // uses it as a temporary.
    ScreenReader(ByteReader& in, int screenIndex, const ScreenRebuildContext& context)
        : m_in(in), m_screen(screenIndex), m_context(context), m_doc(context.doc)
    {
    }

    void Read()
    {
        // The element count comes first, but the element records follow the polls.
        const int elements = m_in.U8();
        m_in.U8(); // register count: derived again by a write
        ScreenRecord& screen = m_doc.Screens[static_cast<std::size_t>(m_screen)];
        // Stored up and down screen values go through the context's screenNumber before they are
        // kept.
        screen.UpKeyScreen = m_context.screenNumber(m_in.U16Le());
        screen.DownKeyScreen = m_context.screenNumber(m_in.U16Le());
        screen.Port = m_in.U8();
        const int polls = m_in.U8();
        for (int p = 0; p < polls; ++p)
            ReadPoll();
        // Emptied so that the working list holds only this screen's elements, which AddToScreen
        // appends.
        m_doc.WorkingElements.clear();
        for (int e = 0; e < elements; ++e)
            ReadElement();
    }

private:
    // [n][read command][data format][c][c items].
    void ReadPoll()
    {
        StoredPoll poll;
        poll.command = ReadCommand(m_in);
        // The poll's data format byte is not kept.
        m_in.U8();
        const int items = m_in.U8();
        for (int k = 0; k < items; ++k) {
            StoredItem item;
            item.reply = m_in.U8();
            item.slot = m_in.U8();
            item.memory = m_in.U8();
            item.group = m_in.U8();
            poll.items.push_back(item);
        }
        m_polls.push_back(std::move(poll));
    }

    bool IsWideGroup(int group) const
    {
        const auto& table = m_doc.AddressTable;
        // An index outside the table counts as a 16-bit group, so the address step is 2 bytes.
        if (group < 0 || group >= static_cast<int>(table.size()))
            return false;
        const ElementGroup& g = table[static_cast<std::size_t>(group)];
        return g.elementType == Word32ElementType && g.interval32 == 1;
    }

    // The first item of the screen's polls that `matches`, with its address.
    template <typename Match> std::optional<FoundAddress> Find(Match matches) const
    {
        // Returns the first match in poll order, then item order, so a later item with the same
        // position is never used.
        for (const StoredPoll& poll : m_polls)
            for (const StoredItem& item : poll.items)
                if (matches(item))
                    return AddressOf(poll, item);
        return std::nullopt;
    }

    // A word's address lies (reply position - data start) / width past the
    // read's start; two registers at one address of a 32-bit group of
    // interval 1 take 4 bytes. A bit's address is the library's: a coil's
    // bit number is 0, a bit in a word has its own.
    FoundAddress AddressOf(const StoredPoll& poll, const StoredItem& item) const
    {
        // If decoding fails, address and station stay 0, but group and slot are still filled.
        FoundAddress found;
        found.group = item.group;
        found.slot = item.slot;
        DecodedCommand decoded;
        if (item.IsBit()) {
            const bool wordBit = item.slot >= kWordBitSlot;
            // For example, reply 5, slot 18 and memory 0x23 decode with reply 133 and bit 3, and
            // found.bit is 3. A coil in slot 4 gets bit 0.
            decoded = m_context.decoder.Decode(0, poll.command, item.reply + (wordBit ? kWordBitReply : 0),
                item.memory % 16);
            found.bit = wordBit ? item.memory % 16 : 0;
            if (decoded.Ok())
                found.address = decoded.Address();
        } else {
            decoded = m_context.decoder.Decode(0, poll.command);
            if (decoded.Ok())
                found.address = decoded.Address() + (item.reply - decoded.out3) / (IsWideGroup(item.group) ? 4 : 2);
        }
        if (decoded.Ok())
            found.station = decoded.Station();
        return found;
    }

    // The stored group index where its group on this PC's table is of the
    // element's kind (BindableGroupIndex).
    int BindableGroup(int group, const GroupNeed& need) const
    {
        return BindableGroupIndex(m_doc.AddressTable, group, need);
    }

    std::optional<FoundAddress> FindWord(int position) const
    {
        // A word item matches when its memory byte equals the element's position.
        return Find([&](const StoredItem& item) { return !item.IsBit() && item.memory == position; });
    }
    std::optional<FoundAddress> FindBit(int word, int bitIndex) const
    {
        return Find([&](const StoredItem& item) {
            // A bit item matches when its slot's low four bits equal the word byte and its
            // memory's high nibble equals the bit index.
            return item.IsBit() && item.slot % 16 == word && item.memory / 16 == bitIndex;
        });
    }

    void ReadElement()
    {
        const int type = m_in.U8();
        switch (type) {
        case LampRecord:
            ReadLamp();
            break;
        case FuncKeyRecord:
            ReadFuncKey();
            break;
        case DynamicTextRecord:
            ReadDynamicText();
            break;
        case RegisterRecord:
            ReadRegister();
            break;
        case BarRecord:
        case CurveRecord:
            ReadGraph(type == CurveRecord);
            break;
        case StaticTextRecord:
            ReadStaticText();
            break;
        case PictureRecord:
            ReadPicture();
            break;
        default:
            // Records differ in length, so past an unknown type the rest of the screen cannot be
            // found.
            throw FormatError("element record type " + std::to_string(type));
        }
    }

    // [6][x][y][word][bit index][style].
    void ReadLamp()
    {
        const int x = m_in.U8();
        const int y = m_in.U8();
        const int word = m_in.U8();
        const int bitIndex = m_in.U8();
        const int style = m_in.U8();
        const std::optional<FoundAddress> item = FindBit(word, bitIndex);
        // An unmatched lamp gets address 0 and station 0, and it waits for the panel's station.
        const FoundAddress found = item.value_or(FoundAddress{});
        auto lamp = std::make_shared<CLampElement>();
        lamp->LoadFromPanelRecord(m_doc, x, y, style, found.address, BindableGroup(found.group, found.BitNeed()),
            found.station, 0, 0, found.bit);
        AddToScreen(lamp, item.has_value());
    }

    // [9][x][y][password][register count - 1][group][settable][position]
    // [flags][decimals x 16 + digits][ordinal][limits][write command].
    void ReadRegister()
    {
        CRegisterElement::PanelRecord record;
        record.x = m_in.U8();
        record.y = m_in.U8();
        record.passwordValue = m_in.U8();
        // Only the low bit of the stored count - 1 is used, so the count is 1 or 2.
        record.registerCount = (m_in.U8() & 1) + 1;
        const int group = m_in.U8();
        // Settable only when the byte is exactly 1.
        record.settable = m_in.U8() == 1 ? 1 : 0;
        const int position = m_in.U8();
        record.flags = m_in.U8();
        const int digits = m_in.U8();
        record.digits = digits & 0x0F;
        record.decimals = digits >> 4;
        // The ordinal is skipped, because a write numbers registers afresh.
        m_in.U8();
        // Limit values are 4 bytes wide with two registers or with flag 0x10.
        const bool wide = record.registerCount == 2 || (record.flags & 0x10) != 0;
        const bool isSigned = ((record.flags >> 2) & 3) == kSignedFormat;
        // For example, flag 0x10 with two registers gives 16, with one register 32, and no flag
        // with one register 16.
        record.wordSize = ((record.flags & 0x10) ? 32 : 16) / record.registerCount;
        record.rawUpper = ReadValue(m_in, wide, isSigned);
        record.rawLower = ReadValue(m_in, wide, isSigned);
        // Engineering limits are present only with flag 0x40, as the write stores them.
        if (record.flags & 0x40) {
            record.engUpper = ReadValue(m_in, wide, isSigned);
            record.engLower = ReadValue(m_in, wide, isSigned);
        }
        std::string write;
        if (record.settable) {
            write = ReadCommand(m_in);
            // The two bytes after the write command, out1 and out4, are not kept.
            m_in.Skip(2);
        }
        // The stored group byte is used unless a poll item supplies its own.
        record.groupIndex = group;
        bool groupOnly = false;
        bool ownStation = true;
        if (position == kUnpolledPosition) {
            // Not polled (station 0): the address is its own write command's,
            // if any.
            record.station = 0;
            // An empty command or one that fails to decode leaves only the group to name the
            // register.
            const DecodedCommand decoded = m_context.decoder.Decode(0, write);
            if (record.settable && decoded.Ok())
                record.wordAddress = decoded.Address();
            else
                groupOnly = true;
        } else if (const std::optional<FoundAddress> found = FindWord(position)) {
            record.wordAddress = found->address;
            record.station = found->station;
            record.groupIndex = found->group;
        } else {
            // A position with no matching item names no station, so the register waits for the
            // panel's.
            ownStation = false;
        }
        // Whichever group was chosen is kept only if it fits the word size.
        record.groupIndex = BindableGroup(record.groupIndex, {record.wordSize});
        auto reg = std::make_shared<CRegisterElement>();
        reg->LoadFromPanelRecord(m_doc, record);
        AddToScreen(reg, ownStation);
        // With the library a register of station 0 that is not settable is
        // named by its group alone, which is all its record gives the panel:
        // it keeps that group, named by the group's first element, so that
        // written back it gives the panel its own record. (Without the library
        // the group is all any record names, and the register keeps it by the
        // plain rule.)
        if (groupOnly && !m_context.withoutLibrary) {
            AddressNames names = FindGroupFirstNames(m_doc.AddressTable, record.groupIndex, {record.wordSize});
            reg->GroupName = std::move(names.group);
            reg->ElementName = std::move(names.element);
        }
    }

    // Bar: [10][x][y][register count - 1][position][options][w][h][full][zero].
    // Curve: [11][x][bottom][register count - 1][w][h][position][options]
    // [points][interval][ordinal][first sample][full][zero].
    void ReadGraph(bool curve)
    {
        CGraphElement::PanelRecord record;
        record.x = m_in.U8();
        const int yOrBottom = m_in.U8();
        record.registerCount = (m_in.U8() & 1) + 1;
        int position = 0;
        if (curve) {
            record.width = m_in.U8();
            record.height = m_in.U8();
            position = m_in.U8();
            record.format = m_in.U8();
            record.dataPoints = m_in.U8();
            record.sampleInterval = m_in.U16Le();
            // The ordinal and first-sample bytes are skipped.
            m_in.Skip(3);
            // A curve stores its bottom row: bottom 63 and height 20 give y 44.
            record.y = yOrBottom + 1 - record.height;
        } else {
            position = m_in.U8();
            record.format = m_in.U8();
            record.width = m_in.U8();
            record.height = m_in.U8();
            record.y = yOrBottom;
        }
        const bool wide = (record.format & 0x10) != 0;
        const bool isSigned = ((record.format >> 2) & 3) == kSignedFormat;
        // The word size is 32 only for one register with the wide flag.
        record.wordSize = record.registerCount == 2 || !wide ? 16 : 32;
        record.fullScale = ReadValue(m_in, wide, isSigned);
        record.zero = ReadValue(m_in, wide, isSigned);
        // Without the library no address is looked up, and the stored position is kept as text
        // below.
        const std::optional<FoundAddress> found = m_context.withoutLibrary ? std::nullopt : FindWord(position);
        if (found) {
            record.wordAddress = found->address;
            record.station = found->station;
            record.groupIndex = BindableGroup(found->group, {record.wordSize});
        }
        auto graph = std::make_shared<CGraphElement>(curve ? 1 : 0);
        graph->LoadFromPanelRecord(m_doc, record);
        AddToScreen(graph, found.has_value());
        if (m_context.withoutLibrary)
            graph->AddressText = std::to_string(position);
    }

    // [1][x][y][flags][characters][units].
    void ReadStaticText()
    {
        CTextElement::PanelRecord record;
        record.x = m_in.U8();
        record.y = m_in.U8();
        record.flags = m_in.U8();
        // A count byte precedes the text units.
        record.texts.push_back(m_context.text.ReadUnits(m_in, m_in.U8()));
        auto text = std::make_shared<CTextElement>(0);
        text->LoadFromPanelRecord(m_doc, record);
        AddToScreen(text, false);
    }

    // [8][x][y][word][flags][entries or bit index][entries]. A word-bound
    // text's entries are [value][count][bytes]; a bit-bound one always has
    // two, for 0 and 1, and an empty one for 1 is dropped.
    void ReadDynamicText()
    {
        CTextElement::PanelRecord record;
        record.x = m_in.U8();
        record.y = m_in.U8();
        const int word = m_in.U8();
        record.flags = m_in.U8();
        const bool bitBound = (record.flags & 0x04) != 0;
        const int countOrBit = m_in.U8();
        std::optional<FoundAddress> found;
        if (bitBound) {
            record.wordSize = 0;
            for (int state = 0; state < 2; ++state) {
                std::string entry = m_context.text.ReadBytes(m_in, m_in.U8());
                // State 0 is always kept, and state 1 only when its text is not empty, so values
                // are {0} or {0, 1}.
                if (state == 0 || !entry.empty()) {
                    record.texts.push_back(std::move(entry));
                    record.values.push_back(state);
                }
            }
            if (!m_context.withoutLibrary)
                found = FindBit(word, countOrBit);
        } else {
            record.wordSize = 16;
            // Checked before reading so that a corrupt count cannot drive the loop.
            if (countOrBit > kMostEntries)
                throw FormatError("a dynamic text of " + std::to_string(countOrBit) + " entries");
            for (int k = 0; k < countOrBit; ++k) {
                // Each entry is a 16-bit value, then a length byte and that many bytes.
                record.values.push_back(m_in.U16Le());
                record.texts.push_back(m_context.text.ReadBytes(m_in, m_in.U8()));
            }
            if (!m_context.withoutLibrary)
                found = FindWord(word);
        }
        if (found) {
            record.wordAddress = found->address;
            record.station = found->station;
            record.groupIndex =
                BindableGroup(found->group, bitBound ? found->BitNeed() : GroupNeed{Word16ElementType});
            record.bit = found->bit;
        }
        auto text = std::make_shared<CTextElement>(1);
        text->LoadFromPanelRecord(m_doc, record);
        AddToScreen(text, found.has_value());
        if (m_context.withoutLibrary) {
            text->AddressText = std::to_string(word);
            if (bitBound)
                text->RawLowAddress = countOrBit;
        }
    }

    // [2][x][y][w][h][bytes per dot][data length][data]: pages of 8 rows, w
    // bytes a page, bit 0 the top row. Only a picture the display can show
    // whose data fills exactly its pages is taken.
    void ReadPicture()
    {
        const int x = m_in.U8();
        const int y = m_in.U8();
        const int width = m_in.U8();
        const int height = m_in.U8();
        m_in.U8();
        const int length = m_in.U16Le();
        // For example, width 10 and height 12 make 2 pages, so length must be 20.
        if (width < 1 || width > kDisplayWidth || height < 1 || height > kDisplayHeight
            || length != width * ((height + 7) / 8))
            throw FormatError("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " with "
                + std::to_string(length) + " bytes");
        const std::string data = m_in.Bytes(static_cast<std::size_t>(length));
        std::string dots(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), static_cast<char>(kClearDot));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                // For example, row 9, column 3 and width 10 read byte 13, bit 1.
                const auto byte = static_cast<std::uint8_t>(data[static_cast<std::size_t>(row / 8 * width + column)]);
                if (byte >> (row % 8) & 1)
                    dots[static_cast<std::size_t>(row * width + column)] = static_cast<char>(kSetDot);
            }
        auto picture = std::make_shared<CPictureElement>();
        picture->LoadFromPanelRecord(m_doc, x, y, width, height, length, dots);
        AddToScreen(picture, false);
    }

    // [7][x][y][level + 1][key][flags][group][action code][action bytes].
    void ReadFuncKey()
    {
        const int x = m_in.U8();
        const int y = m_in.U8();
        const int level = m_in.U8();
        const int key = m_in.U8();
        const int flags = m_in.U8();
        const int group = m_in.U8();
        const int code = m_in.U8();
        KeyActionRead action = ReadKeyAction(m_in, code,
            {static_cast<std::uint8_t>(flags), true, m_context.highFront}, m_context.decoder);
        TakeJumpWithoutGroup(action, m_doc.AddressTable, group);
        // Only a jump gets its stored screen mapped; every other action keeps target 1.
        const int target = action.action == JumpAction ? m_context.screenNumber(action.targetScreen) : 1;
        auto element = std::make_shared<CFuncKeyElement>();
        element->LoadFromPanelRecord(m_doc, x, y, key, flags, action.address, action.station, action.action,
            action.coilOperation, target, action.registerCount, action.wordSize,
            BindableGroup(group, GroupNeedOf(action, code)), action.bit, level, action.limit, action.step);
        // stationHeld says whether the action's record gave it a station; without one, the key
        // waits for the panel's.
        AddToScreen(element, action.stationHeld);
        // Set after LoadFromPanelRecord, which does not take the value.
        element->SetValue = action.value;
        // A key read without the library keeps its raw address bytes and binds them against the
        // stored group.
        if (action.withoutLibrary) {
            element->AddressText = std::to_string(action.addressByte);
            element->RawLowAddress = action.lowAddressByte;
            element->BindPlainAddress(m_doc.AddressTable, group);
        }
    }

    // Appends a filled element to the working list and the screen's own;
    // one without `ownStation` (its record names none) waits for the panel's.
    void AddToScreen(const std::shared_ptr<CScreenElement>& element, bool ownStation)
    {
        // The element's Kind goes with it into the screen's list.
        m_doc.AddElementToScreen({element->Kind(), element}, m_screen);
        if (!ownStation)
            m_context.stationless.AddElement(element);
    }

    ByteReader& m_in;
    int m_screen;
    const ScreenRebuildContext& m_context;
    CVX50TextDoc& m_doc;
    std::vector<StoredPoll> m_polls;
};

} // namespace

void RebuildScreen(ByteReader& in, int screenIndex, const ScreenRebuildContext& context)
{
    // The poll list belongs to this reader, so polls from one screen never match elements of
    // another.
    ScreenReader(in, screenIndex, context).Read();
}
