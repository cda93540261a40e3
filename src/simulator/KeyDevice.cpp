/*
 * Sends key and value commands through the simulation port and hands each outcome back on the
 * user-interface thread. Exchange is the single path: it counts exchanges under way, queues the
 * bytes, and posts the verdict to the caller. DropOutcomes starts a new round, so replies queued
 * in earlier rounds are ignored. The idle callback runs when the round's last exchange finishes.
 */
#include "simulator/KeyDevice.h"

#include "simulator/SimulationHost.h"
#include "transfer/ProtocolFunctionTable.h"

namespace {

constexpr int kCoilsPerWord = 16;

// The state of coil `address` in the whole reply to a coil read from coil
// `first`: the bit the library places it at, or an ASCII reply's number
// field (on unless 0); nothing when the reply does not hold it.
std::optional<bool> CoilInReply(const ProtocolFunctionTable& protocol, const DeviceReply& reply, int first,
    int address)
{
    if (!reply.binary) {
        // The ASCII path reads the one field at the command's data position, whatever the address.
        const std::optional<int> field = ReplyAsciiField(reply, reply.dataPosition);
        return field ? std::optional(*field != 0) : std::nullopt;
    }
    int bit = 0;
    const int position = protocol.GetReadCoilPos(first, address, &bit);
    // A position outside the received bytes, as in a short reply, yields no value instead of
    // reading past them.
    if (position < 0 || position >= static_cast<int>(reply.bytes.size()))
        return std::nullopt;
    return ((reply.bytes[static_cast<std::size_t>(position)] >> (bit & 7)) & 1) != 0;
}

KeyDevice::Result ResultOf(ReplyVerdict verdict)
{
    switch (verdict) {
    case ReplyVerdict::Answer:
        return KeyDevice::Result::Done;
    case ReplyVerdict::Refusal:
        return KeyDevice::Result::Refused;
    // Any other verdict counts as a failure.
    default:
        return KeyDevice::Result::Failed;
    }
}

} // namespace

KeyDevice::Answered KeyDevice::ResultOnly(Then<Result> then)
{
    return [then = std::move(then)](Result result, const DeviceCommand&, const SimulationPort::Reply&) {
        if (then)
            then(result);
    };
}

KeyDevice::KeyDevice(const ProtocolFunctionTable& protocol, SimulationPort& port, SimulationHost& host)
    : m_protocol(protocol)
    , m_port(port)
    , m_host(host)
{
}

void KeyDevice::Exchange(const DeviceCommand& command, Answered answered, ExchangeHold hold)
{
    // An unbuilt command reports NotSent synchronously, without touching the counter or the port.
    if (!command.Built()) {
        answered(Result::NotSent, command, {});
        return;
    }
    ++m_underWay;
    m_port.QueueExchange(command.Bytes(), command.ReplyLength(),
        [this, round = m_round, command, answered = std::move(answered)](const SimulationPort::Reply& reply) {
            m_host.PostToUserInterface([this, round, command, answered, reply] {
                // Stale replies leave m_underWay alone, since DropOutcomes already reset it.
                if (round != m_round)
                    return;
                answered(ResultOf(VerdictOn(m_protocol, command, reply)), command, reply);
                // A stop met on the way (a screen switch that failed) has
                // dropped this exchange's count with the others.
                if (round == m_round && --m_underWay == 0 && m_idle)
                    m_idle();
            });
        },
        std::move(hold));
}

void KeyDevice::DropOutcomes()
{
    // Bumping the round invalidates every pending post; the count restarts for the new round.
    ++m_round;
    m_underWay = 0;
}

void KeyDevice::WriteCoil(int station, int address, bool on, Then<Result> then)
{
    Exchange(BuildWriteSingleBit(m_protocol, station, address, on), ResultOnly(std::move(then)));
}

void KeyDevice::WriteHeld(const DeviceCommand& press, const DeviceCommand& release, Then<Result> then)
{
    ExchangeHold hold;
    if (release.Built()) {
        const std::span<const std::uint8_t> bytes = release.Bytes();
        hold.release = ExchangeRequest{{bytes.begin(), bytes.end()}, release.ReplyLength()};
    }
    Exchange(press,
        [this, then = std::move(then)](Result result, const DeviceCommand&, const SimulationPort::Reply&) {
            // A refused press took no effect, so the release held at the port is dropped.
            if (result == Result::Refused)
                m_port.ForgetRelease();
            if (then)
                then(result);
        },
        std::move(hold));
}

void KeyDevice::WriteRelease(const DeviceCommand& release, Then<Result> then)
{
    ExchangeHold hold;
    hold.letsGo = true;
    Exchange(release, ResultOnly(std::move(then)), std::move(hold));
}

void KeyDevice::WriteRegisters(int station, int address, std::span<const std::uint8_t> bytes, int groupMode,
    Then<Result> then)
{
    Exchange(BuildWriteRegisters(m_protocol, station, address, bytes, groupMode), ResultOnly(std::move(then)));
}

void KeyDevice::ReadCoil(int station, int address, Then<std::optional<bool>> then)
{
    // E.g. address 37 gives first 32, and CoilInReply picks coil 37 out of the reply to coils 32
    // to 47.
    const int first = address - address % kCoilsPerWord;
    Exchange(BuildReadBit(m_protocol, station, first, kCoilsPerWord),
        [this, first, address, then = std::move(then)](Result result, const DeviceCommand& read,
            const SimulationPort::Reply& reply) {
            if (result != Result::Done)
                return then(std::nullopt);
            then(CoilInReply(m_protocol, ReplyTo(m_protocol, read, reply), first, address));
        });
}

void KeyDevice::ReadValue(int station, int address, int width, bool highFront,
    Then<std::optional<std::uint32_t>> then)
{
    // The width is in bits; e.g. 32 bits reads two registers.
    Exchange(BuildReadRegister(m_protocol, station, address, width / 16),
        [this, width, highFront, then = std::move(then)](Result result, const DeviceCommand& read,
            const SimulationPort::Reply& reply) {
            if (result != Result::Done)
                return then(std::nullopt);
            then(ReplyValue(ReplyTo(m_protocol, read, reply), 0, width, highFront));
        });
}
