#pragma once
// The main program's entry: what runs before its event loop. A trace switch, the check
// that keeps a second interactive copy from starting on the workstation, the splash
// screen, the data modules and forms that live for the whole run (created in one fixed
// order, the main window among them), the main window shown, and the event loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace win {
class NamedMutex;
}

// The mutex that serialises the start of copies on one workstation, and how long a new
// copy waits for it.
inline const std::string SingleInstanceMutexName = "SingleInstanceProgramHMutex";
inline constexpr int PrevInstWaitMs = 10000;

enum class PrevInstance {
    Start,    // no previous copy: this one starts, holding the mutex
    Busy,     // the mutex was not obtained in time: this copy ends without a message
    Yielded,  // a previous copy was found and asked to restore itself: this one ends
};
// Waits for the mutex (at most waitMs) and looks for a previous main window by class
// and caption (five blanks and the title); a window found is asked to restore itself.
// A window that cannot be asked (its program is going) is nobody to yield to.
PrevInstance FindPrevInstance(win::NamedMutex& mutex, int waitMs);

// Whether this start runs the single-instance check: not with the first parameter "*"
// nor with any second parameter (the unattended and remote runs).
bool SingleInstanceCheckApplies();

// The permanent instances, in their order, each kept until the program ends; and the
// program's steps around them. The main window's creation runs the start-up checks.
class TQvlMainProgram {
public:
    TQvlMainProgram();
    // Frees the instances, the last created first, and lets the record layers go.
    ~TQvlMainProgram();
    TQvlMainProgram(const TQvlMainProgram&) = delete;
    TQvlMainProgram& operator=(const TQvlMainProgram&) = delete;

    // The splash screen, every instance of the list, the application's title, the main
    // window shown; then the mutex (when one is held) is released, also when a step
    // failed with an exception.
    void Create(win::NamedMutex* mutex);

    // The class names of the instances created, in their order.
    const std::vector<std::string>& Created() const { return created_; }

private:
    struct Instance {
        std::string className;
        std::function<void()> destroy;
    };
    void Add(const std::string& className, std::function<void()> create, std::function<void()> destroy);

    std::vector<Instance> instances_;
    std::vector<std::string> created_;
};

// What the executable runs: args as the program was started (args[0] the program).
// Returns the process's exit code.
int QvlMainEntry(QApplication& app, std::vector<std::string> args);
