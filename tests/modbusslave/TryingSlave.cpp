// A Modbus RTU slave for trying the simulation by hand: serves station 1 (or
// the station given as the first argument) with 1024 coils and 1024 holding
// registers on a pseudo-terminal, prints the terminal's path to point a COM
// port at (VX50_COM<n>), and runs until interrupted. A second argument makes
// every reply come that many milliseconds late. SIGUSR1 makes it fall
// silent (it still receives), SIGUSR2 makes it answer again.
//
// Options: --withhold-write carries out the first write it receives without
// answering it (a reply lost on the line); --print-writes prints each write
// it receives, its function code and address, as it comes.

#include "modbusslave/ModbusSlave.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

struct Options {
    int station = 1;
    int delayMs = 0;
    bool withholdWrite = false;
    bool printWrites = false;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--withhold-write")
            options.withholdWrite = true;
        else if (argument == "--print-writes")
            options.printWrites = true;
        else if (argument.starts_with("--") || numbers.size() == 2)
            return false;
        else
            numbers.push_back(std::atoi(argument.c_str()));
    }
    if (!numbers.empty())
        options.station = numbers[0];
    if (numbers.size() > 1)
        options.delayMs = numbers[1];
    return true;
}

bool IsWrite(int function)
{
    return function == 5 || function == 6 || function == 15 || function == 16;
}

// Prints the writes among the requests received since the `printed` first.
void PrintNewWrites(const ModbusSlave& slave, std::size_t& printed)
{
    const std::vector<ModbusSlave::Request> requests = slave.Requests();
    for (; printed < requests.size(); ++printed)
        if (IsWrite(requests[printed].function))
            std::printf("Write: function %d, address %d\n", requests[printed].function, requests[printed].address);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [station [reply-delay-ms]] [--withhold-write] [--print-writes]\n", argv[0]);
        return 2;
    }
    // The slave's threads leave the signals to this one.
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2})
        sigaddset(&handled, signal);
    pthread_sigmask(SIG_BLOCK, &handled, nullptr);

    try {
        ModbusSlave slave(options.station);
        if (options.delayMs > 0)
            slave.ReplyLate(options.delayMs, INT_MAX);
        if (options.withholdWrite)
            slave.WithholdNextWriteReply();
        std::printf("Modbus RTU slave, station %d, on %s\n", options.station, slave.ClientPath().c_str());
        std::printf("Ctrl+C ends it; kill -USR1 makes it fall silent, kill -USR2 answer again.\n");
        std::fflush(stdout);
        // Wakes up this often to print the writes that came.
        const timespec printEvery{0, 100'000'000};
        std::size_t printed = 0;
        for (;;) {
            const int signal = sigtimedwait(&handled, nullptr, &printEvery);
            if (options.printWrites)
                PrintNewWrites(slave, printed);
            if (signal < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                break;
            }
            if (signal == SIGINT || signal == SIGTERM)
                break;
            slave.SetSilent(signal == SIGUSR1);
            std::printf(signal == SIGUSR1 ? "Silent.\n" : "Answering.\n");
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
