// The reply check of the Modbus RTU protocol library: whether bytes that came
// on the line answer a command.

#include "ModbusRtuFrame.h"
#include "ModbusRtuProtocol.h"

#include <algorithm>
#include <array>

using namespace modbus_rtu;

namespace {

// An exception reply: station, function code + 0x80, exception code, CRC.
constexpr int ExceptionReplyLength = 5;
constexpr unsigned char ExceptionFlag = 0x80;

// What a command's answer must be: its fixed head and its whole length.
struct ExpectedReply {
    std::array<unsigned char, 6> head{};
    int headLength = 0;
    int length = 0;
};

// The normal reply to `command`; no reply for a function code the builders
// do not make.
bool NormalReply(const unsigned char* command, ExpectedReply& reply)
{
    switch (command[1]) {
    case ReadCoils:
    case ReadHoldingRegisters: {
        // Station, function code, byte count, the data, CRC.
        const int count = command[4] * 256 + command[5];
        const int dataBytes = command[1] == ReadCoils ? (count + 7) / 8 : 2 * count;
        if (dataBytes < 1 || dataBytes > 0xFF)
            return false;
        reply.head = {command[0], command[1], static_cast<unsigned char>(dataBytes)};
        reply.headLength = ReplyDataPosition;
        reply.length = ReplyDataPosition + dataBytes + 2;
        return true;
    }
    case WriteSingleCoil:
    case WriteSingleRegister:
    case WriteMultipleRegisters:
        // The echo of the head: station, function code, address and the
        // value (05, 06) or the register count (16), then CRC.
        std::copy_n(command, reply.head.size(), reply.head.begin());
        reply.headLength = static_cast<int>(reply.head.size());
        reply.length = WriteReplyLength;
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" {

int CheckReply(const unsigned char* command, int commandLength, const unsigned char* bytes, int count, int* refused)
{
    if (refused)
        *refused = 0;
    ExpectedReply expected;
    if (!command || commandLength < ShortCommandLength || !bytes || count < 0 || !NormalReply(command, expected))
        return -1;
    const bool exception = count >= 2 && bytes[1] == (command[1] | ExceptionFlag);
    if (exception) {
        expected.head[1] = static_cast<unsigned char>(command[1] | ExceptionFlag);
        expected.headLength = 2;
        expected.length = ExceptionReplyLength;
    }
    const int compared = std::min(count, expected.headLength);
    if (!std::equal(bytes, bytes + compared, expected.head.begin()))
        return -1;
    if (count < expected.length)
        return 0;
    const auto body = static_cast<std::size_t>(expected.length - 2);
    const std::uint16_t crc = Crc16(bytes, body);
    if (bytes[body] != (crc & 0xFF) || bytes[body + 1] != (crc >> 8))
        return -1;
    if (refused)
        *refused = exception ? 1 : 0;
    return expected.length;
}

} // extern "C"
