/*
 * Runs a call on a worker thread while the caller waits on a condition variable, either for the
 * whole limit or in 200 ms polls of a progress counter that restart the limit when it changes.
 * Worker and waiter share a heap block holding the finished and abandoned flags under one mutex,
 * so the block outlives whichever side returns first. A waiter that gives up marks the call
 * abandoned and detaches the worker, which runs the abandoned step after the call returns; a
 * finished worker is joined.
 */
#include "ftpkit/bounded_call.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(200);

struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
};

}  // namespace

BoundedCall::Outcome BoundedCall::Run(std::function<void()> call, std::function<void()> abandoned, unsigned limitMs,
                                      std::function<uint64_t()> progress) {
    auto shared = std::make_shared<Shared>();
    auto work = [shared, call, abandoned = std::move(abandoned)] {
        // An exception must not end a worker thread (that would end the host's process): the call
        // then counts as one that did not succeed, which its result already says.
        try {
            call();
        } catch (...) {
        }
        // Setting finished and reading abandoned happen under one lock, so either the waiter sees
        // finished or the worker sees abandoned, never neither.
        bool leftAlone = false;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->finished = true;
            leftAlone = shared->abandoned;
        }
        shared->done.notify_all();
        if (leftAlone && abandoned) abandoned();
    };
    std::thread worker;
    try {
        worker = std::thread(std::move(work));
    } catch (const std::system_error&) {
        // No thread to be had: the call runs here, without a limit.
        call();
        return Outcome::Returned;
    }

    using Clock = std::chrono::steady_clock;
    const auto limit = std::chrono::milliseconds(limitMs);
    auto lastMove = Clock::now();
    uint64_t lastProgress = progress ? progress() : 0;
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (!shared->finished) {
        const auto wait = progress ? kPollInterval : limit;
        shared->done.wait_for(lock, wait, [&] { return shared->finished; });
        if (shared->finished) break;
        if (progress) {
            // The progress function runs unlocked, so the worker can still mark itself finished in
            // the meantime.
            lock.unlock();
            const uint64_t now = progress();
            lock.lock();
            if (now != lastProgress) {
                lastProgress = now;
                lastMove = Clock::now();
            }
        }
        if (!shared->finished && Clock::now() - lastMove >= limit) {
            shared->abandoned = true;
            lock.unlock();
            worker.detach();
            return Outcome::TimedOut;
        }
    }
    lock.unlock();
    worker.join();
    return Outcome::Returned;
}
