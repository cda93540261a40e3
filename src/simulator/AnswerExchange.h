#pragma once

#include "simulator/LineHistory.h"
#include "simulator/SimulationPort.h"

#include <cstdint>
#include <span>

class CPanelSerial;

// An exchange on the simulation's line that takes nothing but its command's
// answer, as the library's reply check tells it (`line` holds the check and
// what the line has shown). Whatever waits on the line is passed over first
// (late answers of earlier requests, copies); then the command goes out, and
// what comes is read within the command's time-out until its answer is
// found, passing over the answers of earlier requests before it.
//
// An answer that fits the command is taken at once unless it may be another
// request's: an owed request's of the same form, or the copy of one that
// came lately for another command. Such an answer waits for a second one
// that fits, the command's own behind it, until the device's prompt time
// after the command has passed (AnswerTimes); when none comes, the first is
// the command's own if it came within that time, and otherwise nobody can
// tell. One that may be an earlier copy's of the command itself has the
// same read's value either way: it is taken at once. While late answers or
// copies come lately, or an answer may come that no request owed accounts
// for (OwedReplies::LostTrackLately), neither can a copy's look-alike be
// told, nor an answer later than the prompt time (nor, in the latter case,
// one right behind an earlier request's answer): all are then data errors
// that owe nothing, so that a loaded machine's slow answer costs its own
// read alone.
//
// The outcome:
//  - its answer, the normal reply or the device's refusal: kSerialOk with
//    that answer alone; an earlier copy's answer of the same command counts
//    as well (its value is the same read's), the command staying owed,
//    behind the requests sent since the copy, when its own may still come;
//  - bytes that are no request's answer (garbled, another station's), or a
//    beginning of an answer that stops: kSerialOk with them, which the check
//    does not pass; the command is not owed, as the device answered it;
//  - an answer that may as well be an earlier request's: kSerialOk without
//    bytes, which the check does not pass; the command stays owed;
//  - nothing but earlier requests' answers, or nothing at all:
//    kSerialNoReply, the command owed.
SimulationPort::Reply ExchangeForItsAnswer(CPanelSerial& serial, LineHistory& line,
    std::span<const std::uint8_t> command, int replyLength);
