#pragma once

#include "simulator/AnswerTimes.h"
#include "simulator/OwedReplies.h"
#include "simulator/RecentAnswers.h"

// What the simulation's line has shown so far that tells whose answer the
// bytes on it are: the requests still owed an answer, how soon the device
// answers, and the answers taken lately. The exchanging thread's alone.
struct LineHistory {
    explicit LineHistory(CheckReplyFn check = nullptr)
        : owed(check)
    {
    }

    void Clear()
    {
        owed.Clear();
        times.Clear();
        recent.Clear();
    }

    OwedReplies owed;
    AnswerTimes times;
    RecentAnswers recent;
};
