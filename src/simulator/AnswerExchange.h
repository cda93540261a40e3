#pragma once

#include "simulator/OwedReplies.h"
#include "simulator/SimulationPort.h"

#include <cstdint>
#include <span>

class CPanelSerial;

// An exchange on the simulation's line that takes nothing but its command's
// answer, as the library's reply check tells it (`owed` holds the check).
// Late answers of earlier requests waiting on the line are passed over
// first; then the command goes out, and what comes is read within the
// command's time-out until its answer is found, passing over the answers of
// earlier requests before it. The outcome:
//  - its answer, the normal reply or the device's refusal: kSerialOk with
//    that answer alone;
//  - bytes that are no request's answer (garbled), or a beginning of an
//    answer that stops: kSerialOk with them, which the check does not pass;
//  - nothing but earlier requests' answers, or nothing at all:
//    kSerialNoReply.
// Every outcome but its answer leaves the command owed.
SimulationPort::Reply ExchangeForItsAnswer(CPanelSerial& serial, OwedReplies& owed,
    std::span<const std::uint8_t> command, int replyLength);
