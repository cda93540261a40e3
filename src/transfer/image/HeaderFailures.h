#pragma once

#include <string>
#include <utility>

// A failed check while the header area is built. The write shows the message
// only after it has ended the transfer with the panel, so the build carries
// the message back instead of showing it: its id, or a text composed from
// one (GBK).
struct HeaderCheckFailed {
    int messageId = 0;
    std::string text;
};

[[noreturn]] inline void FailHeader(int messageId)
{
    throw HeaderCheckFailed{messageId, {}};
}

[[noreturn]] inline void FailHeaderWithText(std::string gbkText)
{
    throw HeaderCheckFailed{0, std::move(gbkText)};
}
