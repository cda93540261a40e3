/*
 * Decodes the bytes after a key record's action code: ReadKeyAction runs a one-shot ActionReader,
 * whose Read dispatches on the code, moves the caller's ByteReader past that action's bytes, and
 * passes device commands to the CommandDecoder for station and address. GroupNeedOf and
 * TakeJumpWithoutGroup then use the result to pick the group it may bind to and to settle a
 * library-less record's action.
 */
#include "transfer/image/KeyActionReader.h"

#include "base/FormatError.h"

namespace {

// Flags bit 4: records without a descriptor get word size 0 instead of 16, and a library-less
// single register gets 32.
constexpr std::uint8_t kWideFlag = 0x10;
// Flags bit 7 makes a step record a decrement, and a code-7 record too unless it sets a register.
constexpr std::uint8_t kDecrementFlag = 0x80;
constexpr int kSignedFormat = 3;

// Sub-codes of the records written without the library.
enum NoLibraryKind : int { NoLibraryCoil = 0, NoLibraryRegister = 1, NoLibraryToggle = 2 };

class ActionReader {
public:
    ActionReader(ByteReader& in, const KeyActionFormat& format, const CommandDecoder& decoder)
        : m_in(in), m_format(format), m_decoder(decoder)
    {
    }

    KeyActionRead Read(int code)
    {
        // m_read starts at its defaults (coil ON, one register, no station), so each case sets
        // only what differs.
        switch (code) {
        case WriteOnceCode:
            ReadWriteOnce();
            break;
        case ToggleCoilCode:
            ReadToggleCoil();
            break;
        case JumpCode:
            m_read.action = JumpAction;
            // A jump carries only its screen reference and no command, so stationHeld stays false.
            m_read.wordSize = Wide() ? 0 : 16;
            m_read.targetScreen = m_in.U16Le();
            break;
        case MomentaryCoilCode:
            ReadMomentaryCoil();
            break;
        case WriteWordBitCode:
        case ToggleWordBitCode:
        case MomentaryWordBitCode:
            ReadWordBit(code);
            break;
        case NoLibraryCode:
            ReadNoLibrary();
            break;
        case StepRegisterCode:
            ReadStep();
            break;
        default:
            throw FormatError("key action code " + std::to_string(code));
        }
        return m_read;
    }

private:
    bool Wide() const { return (m_format.flags & kWideFlag) != 0; }
    // Bits 5 and 6 of the flags: 0x60 gives 3, signed; 0x20 gives 1, unsigned.
    bool Signed() const { return ((m_format.flags >> 5) & 3) == kSignedFormat; }

    void TakeAddress(const DecodedCommand& decoded)
    {
        m_read.station = decoded.Station();
        m_read.stationHeld = true;
        m_read.address = decoded.Address();
    }

    // Descriptor bits: 0 register count - 1, 1-2 word size / 16.
    void ReadDescriptor(int descriptor)
    {
        // Descriptor 0x0B: bit 0 set gives two registers, bits 1-2 equal to 1 give 16 bits; bit 3
        // is left for ReadWriteOnce.
        m_read.registerCount = (descriptor & 1) + 1;
        m_read.wordSize = 16 * ((descriptor >> 1) & 3);
    }
    bool SingleRegister() const { return m_read.registerCount == 1 && m_read.wordSize == 16; }

    // A written value as the decoder gives it: one 16-bit register high byte
    // first; 32 bits in the device's word order.
    int WrittenValue(const DecodedCommand& decoded) const
    {
        const auto& o = decoded.out1;
        if (SingleRegister()) {
            // out1 bytes 3 and 4 hold the value high byte first; in the signed format 0xFFFE
            // becomes -2.
            const int value = o[3] << 8 | o[4];
            return Signed() ? static_cast<std::int16_t>(value) : value;
        }
        // highFront 1 puts the first register high: bytes 12 34 56 78 give 0x12345678, otherwise
        // 0x56781234.
        const std::uint32_t high = m_format.highFront == 1 ? (o[3] << 8 | o[4]) : (o[5] << 8 | o[6]);
        const std::uint32_t low = m_format.highFront == 1 ? (o[5] << 8 | o[6]) : (o[3] << 8 | o[4]);
        return static_cast<int>(high << 16 | low);
    }

    // [descriptor][write]: bit 3 of the descriptor sets a register, else a
    // coil whose operation is bit 4.
    void ReadWriteOnce()
    {
        const int descriptor = m_in.U8();
        const std::string write = ReadCommand(m_in);
        if (descriptor & 0x08) {
            ReadDescriptor(descriptor);
            m_read.action = SetRegisterAction;
            const DecodedCommand decoded = m_decoder.Decode(1, write);
            TakeAddress(decoded);
            m_read.value = WrittenValue(decoded);
            return;
        }
        // A function key's operation comes from the decoded write (out1[3] of 1 is ON); a global
        // button's comes from descriptor bit 4, set meaning OFF.
        const DecodedCommand decoded = m_decoder.Decode(m_format.functionKey ? 3 : 1, write);
        TakeAddress(decoded);
        if (m_format.functionKey)
            m_read.coilOperation = decoded.out1[3] == 1 ? CoilOn : CoilOff;
        else
            m_read.coilOperation = (descriptor & 0x10) ? CoilOff : CoilOn;
    }

    // [read of 16 coils][bit][reply byte][write 0][write 1].
    void ReadToggleCoil()
    {
        const std::string read = ReadCommand(m_in);
        const int bit = m_in.U8();
        const int position = m_in.U8();
        // Both writes are skipped; the coil is located from the read command by its reply byte and
        // bit.
        ReadCommand(m_in);
        ReadCommand(m_in);
        TakeAddress(m_decoder.Decode(0, read, position, bit));
        m_read.coilOperation = CoilToggle;
    }

    // [press write][release write]: the press sets the coil for momentary ON.
    void ReadMomentaryCoil()
    {
        const DecodedCommand press = m_decoder.Decode(1, ReadCommand(m_in));
        ReadCommand(m_in);
        TakeAddress(press);
        m_read.coilOperation = press.out1[3] == 1 ? MomentaryOn : MomentaryOff;
    }

    // [read][out1][out4][bit][write][out4], then [on] (code 4) or a second
    // [write][out4]. The first write's value tells ON from OFF: whether it
    // sets the bit.
    void ReadWordBit(int code)
    {
        // The read command and its out bytes are skipped; the bit keeps its low 4 bits, 0 to 15.
        ReadCommand(m_in);
        m_in.Skip(2);
        m_read.bit = m_in.U8() & 15;
        const DecodedCommand first = m_decoder.Decode(1, ReadCommand(m_in));
        m_in.U8();
        // Code 4 ends with one [on] byte; codes 5 and 6 carry a second write and its out4 byte,
        // both skipped.
        if (code == WriteWordBitCode) {
            m_in.U8();
        } else {
            ReadCommand(m_in);
            m_in.U8();
        }
        TakeAddress(first);
        // Here the value is taken low byte out1[3], high byte out1[4]: bit 3 with bytes 08 00
        // gives 8 >> 3 & 1 = 1, so ON.
        const bool sets = ((first.out1[3] | first.out1[4] << 8) >> m_read.bit & 1) != 0;
        if (code == ToggleWordBitCode)
            m_read.coilOperation = CoilToggle;
        else if (code == MomentaryWordBitCode)
            m_read.coilOperation = sets ? MomentaryOn : MomentaryOff;
        else
            m_read.coilOperation = sets ? CoilOn : CoilOff;
    }

    // Function keys only: [kind][address], then [low address][0xFF or 0] for
    // a coil, [register count - 1][value] for a register, [low address] for
    // a toggle. Global buttons end at their action code.
    void ReadNoLibrary()
    {
        // Set first, so a register kind below replaces it with SetRegisterAction.
        m_read.withoutLibrary = true;
        if ((m_format.flags & kDecrementFlag) != 0)
            m_read.action = DecrementAction;
        if (!m_format.functionKey) {
            m_read.wordSize = Wide() ? 0 : 16;
            return;
        }
        const int kind = m_in.U8();
        m_read.addressByte = m_in.U8();
        if (kind == NoLibraryRegister) {
            m_read.action = SetRegisterAction;
            // The byte stores count - 1: byte 0 with the wide flag gives one 32-bit register, byte
            // 1 gives two 16-bit ones.
            m_read.registerCount = m_in.U8() + 1;
            const bool wide = m_read.registerCount != 1;
            m_read.wordSize = Wide() && !wide ? 32 : 16;
            m_read.value = ReadValue(m_in, wide, Signed());
            return;
        }
        m_read.wordSize = Wide() ? 0 : 16;
        m_read.lowAddressByte = m_in.U8();
        if (kind == NoLibraryCoil)
            m_read.coilOperation = m_in.U8() == 0xFF ? CoilOn : CoilOff;
        else
            m_read.coilOperation = CoilToggle;
    }

    // [descriptor][limit][step][read][out1][out4][write][out1][out4].
    void ReadStep()
    {
        ReadDescriptor(m_in.U8());
        m_read.action = (m_format.flags & kDecrementFlag) ? DecrementAction : IncrementAction;
        m_read.limit = ReadValue(m_in, !SingleRegister(), Signed());
        m_read.step = ReadValue(m_in, !SingleRegister(), Signed());
        ReadCommand(m_in);
        m_in.Skip(2);
        const std::string write = ReadCommand(m_in);
        m_in.Skip(2);
        // Only the write is decoded, so the address is the written register's.
        TakeAddress(m_decoder.Decode(0, write));
    }

    ByteReader& m_in;
    const KeyActionFormat& m_format;
    const CommandDecoder& m_decoder;
    KeyActionRead m_read;
};

} // namespace

KeyActionRead ReadKeyAction(ByteReader& in, int code, const KeyActionFormat& format, const CommandDecoder& decoder)
{
    return ActionReader(in, format, decoder).Read(code);
}

GroupNeed GroupNeedOf(const KeyActionRead& action, int code)
{
    if (code == NoLibraryCode)
        return {};
    GroupNeed need{action.wordSize};
    // Only coil actions depend on their code; every other action matches on word size alone.
    if (action.action != SetCoilAction)
        return need;
    switch (code) {
    case WriteOnceCode:
    case ToggleCoilCode:
    case MomentaryCoilCode:
        need.bits = GroupNeed::Bits::Coils;
        break;
    case WriteWordBitCode:
    case ToggleWordBitCode:
    case MomentaryWordBitCode:
        need.bits = GroupNeed::Bits::OfWords;
        break;
    default:
        break;
    }
    return need;
}

void TakeJumpWithoutGroup(KeyActionRead& action, const AddressTable& table, int group)
{
    // An index names a group only inside the table and where that entry has a name.
    const bool namesGroup = group >= 0 && group < static_cast<int>(table.size())
        && !table[static_cast<std::size_t>(group)].name.empty();
    const bool writtenWithoutGroup = group == kNoGroupIndex && !namesGroup;
    // Any action other than a coil set, or a coil toggle, is kept; only a plain coil key can
    // become a jump.
    const bool holdsAction = action.action != SetCoilAction || action.coilOperation == CoilToggle;
    if (action.withoutLibrary && writtenWithoutGroup && !holdsAction)
        action.action = JumpAction;
}
