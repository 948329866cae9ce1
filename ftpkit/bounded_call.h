// BoundedCall: runs one blocking network call on a worker thread and waits for it within a
// time limit. WinInet's own FTP functions may block far longer than their timeout options say
// (Wine's do not apply them to FTP at all), so the FTP kit never waits on them directly.
// A call that overruns is left to finish on its worker; its `abandoned` step then runs there,
// to release what the call produced.
#pragma once

#include <cstdint>
#include <functional>

class BoundedCall {
public:
    // What the caller learns: the call returned in time, or the limit passed first.
    enum class Outcome { Returned, TimedOut };

    // Runs `call` on a worker and waits; an exception that `call` lets out ends the call there
    // (its results stay as they were). The limit restarts whenever `progress` (polled a few
    // times a second on the waiting thread, when given) returns a new value, so a transfer that
    // keeps moving is never cut off. `abandoned` runs on the worker after an overrun call
    // returns; everything both functions touch must be owned by them (capture shared state).
    static Outcome Run(std::function<void()> call, std::function<void()> abandoned, unsigned limitMs,
                       std::function<uint64_t()> progress = {});
};
