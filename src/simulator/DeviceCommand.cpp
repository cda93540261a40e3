/*
 * Builds device commands through the protocol library's entry points, splitting each address into
 * its high and low byte, and judges replies taken for them. VerdictOn relies on the library's
 * CheckReply when it has one, and otherwise on the expected reply length and the protocol's own
 * check. ReplyTo packages the received bytes with the command's data position and format for the
 * decoders.
 */
#include "simulator/DeviceCommand.h"

#include <algorithm>

namespace {

// E.g. address 0x1234 gives 0x12 here and 0x34 from Low; bits above the low 16 are dropped.
int High(int address)
{
    return (address >> 8) & 0xFF;
}

int Low(int address)
{
    return address & 0xFF;
}

} // namespace

std::span<const std::uint8_t> DeviceCommand::Bytes() const
{
    // The clamp keeps the span inside the buffer whatever length the library reported; e.g. a
    // length of -1 gives an empty span.
    return {bytes.data(), static_cast<std::size_t>(std::clamp(length, 0, SimulationPort::kBufferSize))};
}

DeviceCommand BuildReadBit(const ProtocolFunctionTable& protocol, int station, int address, int bitCount)
{
    DeviceCommand c;
    // The library writes an output here that the command does not keep.
    int spare = 0;
    c.result = protocol.ReadBit(station, High(address), Low(address), bitCount, c.bytes.data(), &c.format, &c.length,
        &spare, &c.dataPosition, c.aux.data());
    return c;
}

DeviceCommand BuildReadRegister(const ProtocolFunctionTable& protocol, int station, int address, int wordCount)
{
    DeviceCommand c;
    int spare = 0;
    c.result = protocol.ReadRegister(station, High(address), Low(address), wordCount, c.bytes.data(), &c.format,
        &c.length, &spare, &c.dataPosition, c.aux.data());
    return c;
}

DeviceCommand BuildWriteRegister(const ProtocolFunctionTable& protocol, int station, int address,
    std::array<std::uint8_t, 2> value, int groupMode)
{
    return BuildWriteRegisters(protocol, station, address, value, groupMode);
}

DeviceCommand BuildWriteRegisters(const ProtocolFunctionTable& protocol, int station, int address,
    std::span<const std::uint8_t> values, int groupMode)
{
    DeviceCommand c;
    int spare = 0;
    int valuePosition = 0;
    c.result = protocol.WriteRegister(station, High(address), Low(address), values.data(),
        static_cast<int>(values.size() / 2), c.bytes.data(), &c.format, &c.length, &spare, &valuePosition,
        c.aux.data(), groupMode);
    return c;
}

DeviceCommand BuildWriteSingleBit(const ProtocolFunctionTable& protocol, int station, int address, bool on)
{
    DeviceCommand c;
    int spare = 0;
    c.result = protocol.WriteSigleBit(station, High(address), Low(address), on ? 1 : 0, c.bytes.data(), &c.format,
        &c.length, &spare, c.aux.data());
    return c;
}

bool IsBinaryProtocol(const ProtocolFunctionTable& protocol, const DeviceCommand& command)
{
    // The library reads the buffer only; its entry point takes it writable.
    auto aux = command.aux;
    return protocol.GetHexCommIns(aux.data()) != 0;
}

ReplyVerdict VerdictOn(const ProtocolFunctionTable& protocol, const DeviceCommand& command,
    const SimulationPort::Reply& reply)
{
    // A failed exchange is never its answer, whatever bytes it holds.
    if (reply.error != kSerialOk)
        return ReplyVerdict::NotItsAnswer;
    if (!protocol.CheckReply) {
        // Without the library's check, a refusal cannot be told apart and counts as not its
        // answer.
        const bool whole = reply.received == command.ReplyLength()
            && ReplyPassesCheck(reply.Received(), IsBinaryProtocol(protocol, command));
        return whole ? ReplyVerdict::Answer : ReplyVerdict::NotItsAnswer;
    }
    const std::span<const std::uint8_t> bytes = command.Bytes();
    int refused = 0;
    const int length = protocol.CheckReply(bytes.data(), static_cast<int>(bytes.size()), reply.bytes.data(),
        reply.received, &refused);
    // The check must account for every received byte; e.g. an answer of 8 bytes in a 10-byte reply
    // means extra bytes followed, so the reply is not taken.
    if (length <= 0 || length != reply.received)
        return ReplyVerdict::NotItsAnswer;
    return refused ? ReplyVerdict::Refusal : ReplyVerdict::Answer;
}

DeviceReply ReplyTo(const ProtocolFunctionTable& protocol, const DeviceCommand& command,
    const SimulationPort::Reply& reply)
{
    return {reply.Received(), command.dataPosition, command.format, IsBinaryProtocol(protocol, command)};
}
