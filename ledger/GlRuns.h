#pragma once
// The general-ledger screen's runs: the outside engine generates the interface
// transaction file (run 2), prints the control file (3) or prints the interface
// transaction file (4). This system builds the engine's parameter string, starts it and
// waits for it to end; what the engine writes is its own.
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace glruns {

inline constexpr int GenerateRun = 2, PrintControlRun = 3, PrintInterfaceRun = 4;
inline constexpr int GenerateRight = 38;  // a file right
inline constexpr int PrintControlRight = 29, PrintInterfaceRight = 30;  // report rights
inline constexpr int PrintControlReport = 63, PrintInterfaceReport = 64;

// The parameter string, blanks still blanks: the working date, "GL", four blanks, the
// WSID and the run's digit; a print run goes on with the Printing Choices answer.
// Nothing for a print run whose printer name or print file does not fit its columns
// (refusal then holds the message).
std::optional<std::string> GlParameterRecord(int run, std::string& refusal);

// The runs of one screen. A run is the right, Printing Choices for a print run (asked
// through askPrinting with the mode and report number), and the engine started and
// waited for, the screen's events handled meanwhile. While the engine runs, the screen
// starts no other run: the user could otherwise start the engine again on the file it
// is writing.
class TGlRunner {
public:
    using TAskPrinting = std::function<void(int mode, int report)>;
    explicit TGlRunner(TAskPrinting askPrinting) : askPrinting_(std::move(askPrinting)) {}

    // Said when refused or not started; true when the engine ran. False at once while
    // a run is under way.
    bool Run(int run);
    bool Running() const { return running_; }
    // Told when a run starts and when it ends (the screen greys its run buttons).
    std::function<void(bool running)> OnRunning;

private:
    TAskPrinting askPrinting_;
    bool running_ = false;
};

}  // namespace glruns
