// StandInCall: the frame of one call of a stand-in sibling function: its configuration, its
// log line, the state of the calling thread's dialogs as the call found them, and the site's
// database object, installed as the storage code's database while the call applies a change.
// RunStandIn keeps every exception inside the function.
#pragma once

#include <string>

#include "boundary/sibling_call_head.h"
#include "siblings/standin/standin_config.h"
#include "siblings/standin/standin_log.h"

class StandInCall {
public:
    StandInCall(const char* function, const SiblingCallHead& head);

    StandInConfig config;
    CallLogLine log;
    HostDatabase* database;

    // The configured result; writes the log line with it.
    int Finish();

private:
    std::string dialogs_;
};

template <typename Body>
int RunStandIn(Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return 0;
    }
}
