/*
 * Runs a libmodbus RTU slave on one pseudo-terminal and joins it to a second pseudo-terminal that
 * serves as the client's line. The constructor opens both pairs, starts libmodbus on the server
 * pair's slave end and then starts two threads. Serve receives each request, logs it, applies the
 * silence and late-reply settings and answers it under m_tables. Relay copies the client's bytes
 * to the slave unchanged and sends the slave's bytes through m_line, writing each reply when it
 * falls due. The destructor sets m_stop and joins both threads before it frees the libmodbus
 * state.
 */
#include "modbusslave/ModbusSlave.h"

#include <modbus/modbus.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <optional>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {

// Opens a pseudo-terminal pair whose slave end passes bytes unchanged.
void OpenRawPair(int& master, int& slave, std::string& path)
{
    char name[64] = {};
    // openpty writes the slave end's device path into `name`.
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    termios settings {};
    tcgetattr(slave, &settings);
    // Raw mode passes every byte through as it is; without it, the terminal could echo or
    // translate bytes of the binary frames.
    cfmakeraw(&settings);
    tcsetattr(slave, TCSANOW, &settings);
    path = name;
}

// Writes all of `bytes` to `to`; false when the line is gone.
bool WriteAll(int to, const std::uint8_t* bytes, std::size_t size)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = write(to, bytes + done, size - done);
        // Zero or an error ends the copy, with no retry.
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Copies what is waiting on `from` to `to`.
void Forward(int from, int to)
{
    std::uint8_t buffer[512];
    // A single read; Forward is called only after poll reports input, so it does not block.
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n > 0)
        WriteAll(to, buffer, static_cast<std::size_t>(n));
}

} // namespace

ModbusSlave::ModbusSlave(int station)
{
    std::string serverPath;
    OpenRawPair(m_serverMaster, m_serverEnd, serverPath);
    OpenRawPair(m_clientMaster, m_clientEnd, m_clientPath);

    // Answer sends a withheld reply here instead of to the line.
    m_replySink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_context = modbus_new_rtu(serverPath.c_str(), 115200, 'N', 8, 1);
    m_mapping = modbus_mapping_new(TableSize, 0, TableSize, 0);
    if (m_replySink < 0 || !m_context || !m_mapping || modbus_set_slave(m_context, station) != 0 || modbus_connect(m_context) != 0)
        throw std::runtime_error("libmodbus slave could not start");
    // The serving loop wakes up this often to notice the stop request.
    modbus_set_indication_timeout(m_context, 0, 100000);

    // The threads start only after everything they use exists. Both are joined in the destructor
    // before the context and mapping are freed.
    m_server = std::thread([this] { Serve(); });
    m_relay = std::thread([this] { Relay(); });
}

ModbusSlave::~ModbusSlave()
{
    // Serve sees the flag within its 100 ms receive timeout and Relay within its 50 ms poll.
    m_stop = true;
    m_server.join();
    m_relay.join();
    modbus_close(m_context);
    modbus_free(m_context);
    modbus_mapping_free(m_mapping);
    for (int fd : {m_serverMaster, m_serverEnd, m_clientMaster, m_clientEnd, m_replySink})
        close(fd);
}

// The raw pointer bypasses m_tables; it is meant only for use between exchanges.
std::uint8_t* ModbusSlave::Coils() { return m_mapping->tab_bits; }

void ModbusSlave::SetCoil(int address, bool on)
{
    std::lock_guard lock(m_tables);
    // There is no bounds check; the address must lie within 0 to TableSize - 1.
    m_mapping->tab_bits[address] = on ? 1 : 0;
}

void ModbusSlave::SetRegister(int address, std::uint16_t value)
{
    std::lock_guard lock(m_tables);
    m_mapping->tab_registers[address] = value;
}

bool ModbusSlave::Coil(int address)
{
    std::lock_guard lock(m_tables);
    return m_mapping->tab_bits[address] != 0;
}

std::uint16_t ModbusSlave::Register(int address)
{
    std::lock_guard lock(m_tables);
    return m_mapping->tab_registers[address];
}

std::uint16_t* ModbusSlave::Registers() { return m_mapping->tab_registers; }

void ModbusSlave::Serve()
{
    std::uint8_t request[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!m_stop) {
        // The receive times out every 100 ms, so this call also returns nothing; skipping every
        // non-positive length lets the loop check m_stop again.
        const int length = modbus_receive(m_context, request);
        if (length <= 0)
            continue;
        // RTU: station, function code, address high and low byte.
        const Request received{request[1], request[2] << 8 | request[3]};
        int delayMs = 0;
        {
            std::lock_guard lock(m_logMutex);
            m_log.push_back(received);
            if (received == m_lateRequest) {
                delayMs = m_lateRequestDelayMs;
                // Resetting it makes its function 0, which no request carries, so the chosen delay
                // applies only once.
                m_lateRequest = {};
            }
        }
        // Requests are counted and logged even while silent.
        ++m_requests;
        if (m_silent)
            continue;
        if (m_lateReplies > 0) {
            --m_lateReplies;
            // When both delays apply, the longer one wins. Sleeping on the serving thread makes
            // later requests wait behind this one.
            delayMs = std::max(delayMs, m_lateDelayMs.load());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        Answer(request, length);
    }
}

void ModbusSlave::Answer(const std::uint8_t* request, int length)
{
    const int function = request[1];
    const bool write = function == 5 || function == 6 || function == 15 || function == 16;
    std::lock_guard lock(m_tables);
    // The flag is cleared only by a write, so a read that comes first leaves the withholding in
    // place.
    if (!write || !m_withholdWriteReply.exchange(false)) {
        modbus_reply(m_context, request, length, m_mapping);
        return;
    }
    // libmodbus carries out a request only as it answers it: the reply goes
    // to the sink instead of the line.
    const int line = modbus_get_socket(m_context);
    // libmodbus writes its reply to the context's socket, so pointing it at the sink for one reply
    // still carries out the write. The line's descriptor is put back before m_tables is released.
    modbus_set_socket(m_context, m_replySink);
    modbus_reply(m_context, request, length, m_mapping);
    modbus_set_socket(m_context, line);
}

std::vector<ModbusSlave::Request> ModbusSlave::Requests() const
{
    std::lock_guard lock(m_logMutex);
    return m_log;
}

void ModbusSlave::ReplyLate(int delayMs, int times)
{
    m_lateDelayMs = delayMs;
    m_lateReplies = times;
}

void ModbusSlave::ReplyLateTo(int function, int address, int delayMs)
{
    std::lock_guard lock(m_logMutex);
    m_lateRequest = {function, address};
    m_lateRequestDelayMs = delayMs;
}

void ModbusSlave::SetReplySchedule(ReplySchedule schedule)
{
    m_line.SetSchedule(std::move(schedule));
}

void ModbusSlave::Relay()
{
    using Clock = FaultyLine::Clock;
    // fds[0] carries the slave's replies, and fds[1] carries the client's requests.
    pollfd fds[2] = {{m_serverMaster, POLLIN, 0}, {m_clientMaster, POLLIN, 0}};
    while (!m_stop) {
        // Wakes up for the next reply held back, and often enough to notice
        // the stop.
        auto wait = std::chrono::milliseconds(50);
        if (const std::optional<Clock::time_point> next = m_line.NextDue())
            wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()),
                std::chrono::milliseconds(0), wait);
        if (poll(fds, 2, static_cast<int>(wait.count())) > 0) {
            if (fds[0].revents & POLLIN) {
                std::uint8_t buffer[512];
                const ssize_t n = read(m_serverMaster, buffer, sizeof buffer);
                if (n > 0)
                    m_line.Take(buffer, static_cast<std::size_t>(n), Clock::now());
            }
            if (fds[1].revents & POLLIN)
                Forward(m_clientMaster, m_serverMaster);
        }
        // Due is checked after every wake, timeouts included, so held replies go out on time.
        for (FaultyLine::Frame& frame : m_line.Due(Clock::now())) {
            if (m_corrupt)
                frame[0] ^= 0xFF;
            WriteAll(m_clientMaster, frame.data(), frame.size());
        }
    }
}

std::vector<std::uint8_t> ModbusSlave::Exchange(const std::uint8_t* command, int length, int replyLength)
{
    // Discards input still waiting on the client end, such as a late reply to an earlier exchange,
    // so it is not taken for this reply.
    tcflush(m_clientEnd, TCIFLUSH);
    if (write(m_clientEnd, command, static_cast<size_t>(length)) != length)
        throw std::runtime_error("write to the client line failed");
    std::vector<std::uint8_t> reply;
    pollfd fd {m_clientEnd, POLLIN, 0};
    // Each wait of 500 ms starts after the last bytes arrived, so a reply that trickles in can
    // take longer in total.
    while (static_cast<int>(reply.size()) < replyLength && poll(&fd, 1, 500) > 0) {
        std::uint8_t buffer[512];
        const ssize_t n = read(m_clientEnd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        reply.insert(reply.end(), buffer, buffer + n);
    }
    return reply;
}
