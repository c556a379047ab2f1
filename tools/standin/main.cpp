// The stand-in for a sibling program of the suite; what it does is in Standin.h.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/bus/Atoms.h"
#include "platform/bus/Window.h"
#include "platform/win/Registry.h"
#include "tools/standin/Standin.h"

// Plays a script in place of a real program and logs what happens, for a test to read afterwards.
// main records the arguments, folder and environment first, then passes script lines one by one to
// Standin::Do. A line acts at once, except that an "on" line only stores an action for Handle,
// which the window calls back with each message. An "on" line therefore counts only for messages
// handled after it. Results go through Record to the one descriptor in gRecord.
extern char** environ;

namespace {

int gRecord = -1;

// Does nothing when the record could not be opened, so the script still runs. Escaping keeps a
// value that contains a newline on one line.
void Record(const std::string& kind, const std::string& value) {
    if (gRecord < 0) return;
    // One write per line: several copies of a stand-in may share a record.
    const std::string line = std::to_string(::getpid()) + " " + kind + " " + standin::EscapeValue(value) + "\n";
    (void)!::write(gRecord, line.data(), line.size());
}

// Splits at every bar and keeps empty fields: "a||b" gives "a", "" and "b". An empty text gives
// one empty field, so the result always has a first element.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

std::string Field(const std::vector<std::string>& f, std::size_t i) { return i < f.size() ? f[i] : std::string(); }

long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

struct Standin {
    std::unique_ptr<bus::Window> window;
    std::map<bus::UINT, std::string> names;                        // message numbers the script names
    std::map<bus::UINT, std::vector<std::vector<std::string>>> on;  // MESSAGE -> actions in order
    bool quitting = false;

    // Remembers the name under its number so that NameOf can turn a received number back into
    // text. A failed registration, 0, is not kept.
    bus::UINT Message(const std::string& name) {
        const bus::UINT m = bus::RegisterWindowMessage(name);
        if (m != 0) names[m] = name;
        return m;
    }

    std::string NameOf(bus::UINT m) const {
        const auto it = names.find(m);
        return it != names.end() ? it->second : "#" + std::to_string(m);
    }

    bus::HWND Own() const { return window ? window->Handle() : 0; }

    // Sends with an atom named text, deleted once the send has returned.
    std::string SendWithAtom(bus::HWND target, const std::string& message, const std::string& text) {
        const bus::UINT m = Message(message);
        const bus::ATOM atom = text.empty() ? 0 : bus::GlobalAddAtom(text);
        const bus::LRESULT r = bus::SendMessage(target, m, Own(), atom);
        if (atom) bus::GlobalDeleteAtom(atom);
        return std::to_string(r);
    }

    bus::LRESULT Handle(bus::UINT message, bus::WPARAM wParam, bus::LPARAM lParam) {
        // Only the low 16 bits of lParam can be an atom. Recording comes before the actions, so a
        // message is on record even when an action hangs.
        const std::optional<std::string> atom = bus::GlobalGetAtomName(static_cast<bus::ATOM>(lParam & 0xFFFF));
        Record("received", NameOf(message) + "|" + std::to_string(wParam) + "|" + atom.value_or(""));
        bus::LRESULT answer = 0;
        const auto it = on.find(message);
        if (it == on.end()) return answer;
        // A reply does not end the loop: with reply 5, sleep 100 and reply 7, the sender waits 100
        // ms and gets 7.
        for (const std::vector<std::string>& action : it->second) {
            const std::string what = Field(action, 0);
            if (what == "reply") {
                answer = Number(Field(action, 1));
            } else if (what == "sleep") {
                std::this_thread::sleep_for(std::chrono::milliseconds(Number(Field(action, 1))));
            } else if (what == "hang") {
                // pause returns after a handled signal, hence the loop.
                for (;;) ::pause();
            } else if (what == "broadcast") {
                Record("broadcast", SendWithAtom(bus::HWND_BROADCAST, Field(action, 1), Field(action, 2)));
            } else if (what == "quit") {
                // The zero timer waits for the event loop, so the answer goes back first. quit()
                // has no effect while no loop runs; the flag tells a later "stay" not to start
                // one.
                quitting = true;
                QTimer::singleShot(0, [] { QCoreApplication::quit(); });
            }
        }
        return answer;
    }

    void Do(const std::string& verb, const std::string& rest) {
        const std::vector<std::string> f = Fields(rest);
        if (verb == "window") {
            // The callback holds this object's address, so the Standin must not move while the
            // window lives.
            window = std::make_unique<bus::Window>(
                Field(f, 0), Field(f, 1),
                [this](bus::UINT m, bus::WPARAM w, bus::LPARAM l) { return Handle(m, w, l); },
                Field(f, 2) != "nochildren");
            Record("window", std::to_string(window->Handle()));
        } else if (verb == "on") {
            // Drops the message name and keeps the rest: "on M|reply|5" stores {"reply", "5"}.
            // Further lines for the same message append to its list.
            on[Message(Field(f, 0))].emplace_back(f.begin() + 1, f.end());
        } else if (verb == "message") {
            Record("message", rest + "|" + std::to_string(Message(rest)));
        } else if (verb == "atom-add") {
            Record("atom-add", std::to_string(bus::GlobalAddAtom(rest)));
        } else if (verb == "atom-name") {
            const auto atom = static_cast<bus::ATOM>(Number(rest));
            Record("atom-name", rest + "|" + bus::GlobalGetAtomName(atom).value_or(""));
        } else if (verb == "atom-delete") {
            Record("atom-delete", std::to_string(bus::GlobalDeleteAtom(static_cast<bus::ATOM>(Number(rest)))));
        } else if (verb == "send") {
            const bus::HWND target = Field(f, 0) == "*" ? bus::HWND_BROADCAST : bus::FindWindow(Field(f, 0), std::nullopt);
            Record("sent", target ? SendWithAtom(target, Field(f, 1), Field(f, 2)) : "none");
        } else if (verb == "restore") {
            const bus::HWND target = bus::FindWindow(Field(f, 0), Field(f, 1));
            Record("restore", bus::RestoreWindow(target) ? "1" : "0");
        } else if (verb == "registry") {
            win::Registry reg;
            const bool ok = reg.OpenKey(Field(f, 0), true) && reg.WriteString(Field(f, 1), Field(f, 2));
            Record("registry", ok ? "ok" : "failed");
        } else if (verb == "stay") {
            if (!quitting) QCoreApplication::exec();
            Record("stayed", "");
        } else {
            Record("unknown", verb);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string self = argc > 0 ? argv[0] : "qvstandin";
    gRecord = ::open((self + ".record").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    for (int i = 0; i < argc; ++i) Record("arg", argv[i]);
    char cwd[PATH_MAX];
    Record("cwd", ::getcwd(cwd, sizeof cwd) ? cwd : "");
    for (char** e = environ; e && *e; ++e) Record("env", *e);

    // Qt is given no arguments of the program's: they are the system's, not Qt's.
    int qtArgc = 1;
    // Qt goes on using the count and the array, so both must outlive app.
    char qtName[] = "qvstandin";
    char* qtArgv[] = {qtName, nullptr};
    QCoreApplication app(qtArgc, qtArgv);

    Standin standin;
    std::ifstream script(self + ".standin", std::ios::binary);
    std::string line;
    int code = 0;
    while (std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Only the first blank splits: "atom-add My text" gives the verb "atom-add" and the rest
        // "My text", while "stay" has an empty rest.
        const std::size_t blank = line.find(' ');
        const std::string verb = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (verb == "exit") {
            code = static_cast<int>(Number(rest));
            break;
        }
        standin.Do(verb, rest);
    }
    Record("exit", std::to_string(code));
    // The window goes before the descriptor is closed, because its handler writes through gRecord.
    standin.window.reset();
    if (gRecord >= 0) ::close(gRecord);
    return code;
}
