#pragma once
// The clock the lock policy of the table components runs on: milliseconds that never
// go back, and the pause between two tries of an operation that met a lock. Tests
// install a TManualClock, so that silent periods pass without waiting and another
// process can be told to let go of a lock at a chosen moment.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace titan {

class TClock {
public:
    virtual ~TClock() = default;
    virtual std::uint64_t NowMs() = 0;
    virtual void Pause(std::uint32_t ms) = 0;
};

TClock& Clock();
// Null brings back the machine's monotonic clock with a real sleep.
void SetClock(std::shared_ptr<TClock> clock);

// Time that moves only when told: Pause moves it on by the pause, then runs every
// action that has come due, in the order of their times.
class TManualClock : public TClock {
public:
    explicit TManualClock(std::uint64_t startMs = 1'000'000) : now_(startMs) {}
    std::uint64_t NowMs() override { return now_; }
    void Pause(std::uint32_t ms) override;
    void Advance(std::uint64_t ms);
    // Runs action once the clock has reached ms (an absolute time of this clock).
    void At(std::uint64_t ms, std::function<void()> action);
    int Pauses() const { return pauses_; }

private:
    void RunDue();
    std::uint64_t now_;
    int pauses_ = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> actions_;
};

// How long a table waits before it repeats an operation its error handler asked to
// retry: the record manager answers a lock at once, and the station that holds it
// needs the processor to let go.
inline constexpr std::uint32_t RetryPauseMs = 20;

}  // namespace titan
