/*
 * Keeps one replaceable clock for the process, through which callers read time and pause. The
 * default uses the system tick count and the user interface's pause; the manual one moves only
 * when told and runs scheduled actions as their time comes.
 */
#include "platform/titan/Clock.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/win/Tick.h"

namespace titan {
namespace {

class TMachineClock : public TClock {
public:
    std::uint64_t NowMs() override { return win::GetTickCount64(); }
    bool Pause(std::uint32_t ms) override { return ui::Pause(static_cast<int>(ms)); }
};

std::shared_ptr<TClock>& Installed() {
    static std::shared_ptr<TClock> clock = std::make_shared<TMachineClock>();
    return clock;
}

}  // namespace

// The reference does not keep the clock alive across a later SetClock.
TClock& Clock() { return *Installed(); }

void SetClock(std::shared_ptr<TClock> clock) {
    Installed() = clock ? std::move(clock) : std::make_shared<TMachineClock>();
}

bool PauseBeforeRetry() {
    if (ui::Terminated()) return false;
    // Held for the pause: what runs meanwhile may install another clock.
    const std::shared_ptr<TClock> clock = Installed();
    // Termination is checked again because it may have been requested during the pause.
    return clock->Pause(RetryPauseMs) && !ui::Terminated();
}

bool TManualClock::Pause(std::uint32_t ms) {
    ++pauses_;
    Advance(ms);
    return true;
}

void TManualClock::Advance(std::uint64_t ms) {
    now_ += ms;
    RunDue();
}

void TManualClock::At(std::uint64_t ms, std::function<void()> action) {
    actions_.emplace_back(ms, std::move(action));
    // An action whose time has already been reached runs before At returns.
    RunDue();
}

void TManualClock::RunDue() {
    // An action may add actions of its own, so take the due ones out first.
    for (;;) {
        // Among equal times the earliest added wins, since min_element returns the first.
        auto due = std::min_element(actions_.begin(), actions_.end(),
                                    [](const auto& a, const auto& b) { return a.first < b.first; });
        if (due == actions_.end() || due->first > now_) return;
        std::function<void()> action = std::move(due->second);
        actions_.erase(due);
        action();
    }
}

}  // namespace titan
