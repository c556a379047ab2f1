#pragma once
// The clock the lock retries of the table components and of both record layers run on:
// milliseconds that never go back, and the pause between two tries of an operation that
// met a lock. The machine's pause keeps the window alive (ui::Pause): the event loop
// runs while a retry waits. Tests install a TManualClock, so that silent periods pass
// without waiting and another process can be told to let go of a lock at a chosen moment.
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
    // False when the program's end cut the pause short.
    virtual bool Pause(std::uint32_t ms) = 0;
};

TClock& Clock();
// Null brings back the machine's monotonic clock and its pause.
void SetClock(std::shared_ptr<TClock> clock);

// Time that moves only when told: Pause moves it on by the pause, then runs every
// action that has come due, in the order of their times.
class TManualClock : public TClock {
public:
    explicit TManualClock(std::uint64_t startMs = 1'000'000) : now_(startMs) {}
    std::uint64_t NowMs() override { return now_; }
    bool Pause(std::uint32_t ms) override;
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

// How long a lock retry waits before its next try: the record manager answers a lock
// at once, and the station that holds it needs the processor to let go.
inline constexpr std::uint32_t RetryPauseMs = 20;

// The pause of every lock retry, on the installed clock. False when the program is
// ending (ui::Terminate(), the application quitting): the retry then stops at once.
bool PauseBeforeRetry();

}  // namespace titan
