#pragma once

#include "simulator/LineHistory.h"
#include "simulator/SimulationPort.h"

#include <cstdint>
#include <span>

class CPanelSerial;

// An exchange on the simulation's line that takes nothing but its command's
// answer, as the library's reply check tells it (`line` holds the check and
// what the line has shown). Whatever waits on the line is passed over first
// (late answers settle their requests); then the command goes out, and what
// comes is read within the command's time-out until its answer is found,
// passing over the answers of earlier requests before it.
//
// An answer that fits the command is taken at once when no request owed can
// have it and it repeats no other command's answer of late; one that shows
// nothing new (the command's own last answer) is taken whoever's it is.
// Else the time it came and the order of what came tell:
//  - beside a request owed of the same form, it is the command's own when it
//    came within the device's prompt time (AnswerTimes), unless a request
//    owed that may have it got no answer at all or late answers or copies
//    came lately (a late one may land at any moment); later, it is a
//    request owed's, and the command's own comes once those of the requests
//    owed ahead have;
//  - as a copy of another command's answer, or as one slower than the
//    prompt time while strays came lately, a second answer behind it that
//    no request owed can have is the command's own.
// What nothing tells is a data error, and the command stays owed.
//
// The outcome:
//  - its answer, the normal reply or the device's refusal: kSerialOk with
//    that answer alone; an earlier copy's answer of the same command counts
//    as well (its value is the same read's), the command staying owed as
//    its own may still come;
//  - bytes that are no request's answer (garbled, another station's), or a
//    beginning of an answer that stops: kSerialOk with them, which the check
//    does not pass; the command is not owed, as the device answered it;
//  - an answer that may as well be another request's: kSerialOk without
//    bytes, which the check does not pass; the command stays owed;
//  - nothing but earlier requests' answers, or nothing at all:
//    kSerialNoReply, the command owed.
SimulationPort::Reply ExchangeForItsAnswer(CPanelSerial& serial, LineHistory& line,
    std::span<const std::uint8_t> command, int replyLength);
