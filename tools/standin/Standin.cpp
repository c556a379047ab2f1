#include "tools/standin/Standin.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace standin {

namespace stdfs = std::filesystem;

stdfs::path BuiltProgram() { return stdfs::path(QV_STANDIN_FILE); }

stdfs::path RecordFile(const stdfs::path& folder, const std::string& name) { return folder / (name + ".record"); }

bool Install(const stdfs::path& folder, const std::string& name, const std::string& script) {
    std::error_code ec;
    const stdfs::path link = folder / name;
    // create_symlink fails when the name exists, so an old link goes first. The old record goes
    // too, or earlier runs would be counted with the new ones. Each call resets ec, so only the
    // result of the link decides.
    stdfs::remove(link, ec);
    stdfs::remove(RecordFile(folder, name), ec);
    stdfs::create_symlink(BuiltProgram(), link, ec);
    if (ec) return false;
    std::ofstream out(folder / (name + ".standin"), std::ios::binary | std::ios::trunc);
    out << script;
    return static_cast<bool>(out);
}

// Keeps a value on one line of the record, which is read line by line. The backslash is escaped as
// well, so that a literal backslash followed by n is not read back as a line break.
std::string EscapeValue(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\0': out += "\\0"; break;
            default: out += c;
        }
    }
    return out;
}

std::string UnescapeValue(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case '0': out += '\0'; break;
            default: out += text[i];
        }
    }
    return out;
}

std::vector<std::string> Run::Events(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : events)
        if (k == kind) out.push_back(v);
    return out;
}

bool Run::HasEnv(const std::string& name, std::string* value) const {
    // The "=" belongs to the comparison, so that asking for PATH does not find PATHEXT.
    const std::string prefix = name + "=";
    for (const std::string& e : env)
        if (e.compare(0, prefix.size(), prefix) == 0) {
            if (value) *value = e.substr(prefix.size());
            return true;
        }
    return false;
}

std::vector<Run> ReadRecord(const stdfs::path& file) {
    std::vector<Run> runs;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // A line is a process id, a kind and a value: "123 arg a b" gives 123, "arg" and "a b",
        // since only the first two blanks separate. Without a second blank the value is empty;
        // without any, the line is skipped.
        const std::size_t a = line.find(' ');
        if (a == std::string::npos) continue;
        const std::size_t b = line.find(' ', a + 1);
        const pid_t pid = static_cast<pid_t>(std::atol(line.substr(0, a).c_str()));
        const std::string kind = line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
        const std::string value = b == std::string::npos ? std::string() : UnescapeValue(line.substr(b + 1));
        // Lines of several processes may be mixed, so the run is looked up by id for each line.
        // Runs stay in the order of their first line. The pointer is not kept between lines
        // because emplace_back can move the vector's elements.
        Run* run = nullptr;
        for (Run& r : runs)
            if (r.pid == pid) run = &r;
        if (!run) {
            runs.emplace_back();
            run = &runs.back();
            run->pid = pid;
        }
        if (kind == "arg")
            run->args.push_back(value);
        else if (kind == "cwd")
            run->cwd = value;
        else if (kind == "env")
            run->env.push_back(value);
        else
            run->events.emplace_back(kind, value);
    }
    return runs;
}

std::vector<Run> WaitForEndedRuns(const stdfs::path& folder, const std::string& name, std::size_t count,
                                  int limitMs) {
    const stdfs::path record = RecordFile(folder, name);
    // Only the first count runs must have an "exit" event; later ones may still be going.
    const auto ended = [count](const std::vector<Run>& runs) {
        if (runs.size() < count) return false;
        for (std::size_t i = 0; i < count; ++i)
            if (runs[i].Events("exit").empty()) return false;
        return true;
    };
    // Watching before the first read: whatever the stand-in writes after it wakes us.
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0) inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    std::vector<Run> runs = ReadRecord(record);
    while (!ended(runs) && watch >= 0) {
        // Worked out anew each time round, so that neither wake-ups for other files in the folder
        // nor signals extend the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wake{watch, POLLIN, 0};
        const int woken = poll(&wake, 1, static_cast<int>(left.count()));
        if (woken < 0 && errno == EINTR) continue;
        if (woken <= 0) break;
        char events[4096];
        // Empties the queue, or poll would return at once for old events. The contents do not
        // matter, as the record is read again anyway; the non-blocking descriptor ends the loop.
        while (read(watch, events, sizeof events) > 0) {
        }
        runs = ReadRecord(record);
    }
    if (watch >= 0) close(watch);
    // Also reached on timeout or when no watch could be set up, so the caller has to check that
    // the runs it wants are there and ended.
    return runs;
}

}  // namespace standin
