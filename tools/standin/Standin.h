#pragma once
// The stand-in program (qvstandin) and what tests need around it.
//
// A test installs it in a program folder under a sibling's name ("Entrovo"), with a
// script beside it ("Entrovo.standin"); the program under test starts it as it starts
// the real one. Started as <folder>/<name>, it appends to <folder>/<name>.record, one
// line per item, each line "<pid> <kind> <value>":
//   arg      each argument, argv[0] (the file started) first
//   cwd      its working folder
//   env      each environment variable, NAME=value
// and then what its script makes it do, line by line (fields separated by '|'):
//   window CLASS|CAPTION[|nochildren]   registers a window on the message bus; every
//                                       message it receives is recorded as
//                                       "received NAME|WPARAM|ATOM TEXT" (NAME for the
//                                       messages the script names, else #number)
//   on MESSAGE|reply|N                  how the window handles MESSAGE, in script order:
//   on MESSAGE|sleep|MS                   answer N; take MS milliseconds;
//   on MESSAGE|hang                       never return (the test kills it);
//   on MESSAGE|broadcast|MSG|TEXT         broadcast MSG with an atom named TEXT;
//   on MESSAGE|quit                       leave "stay" once it has answered
//   message NAME                        registers it: "message NAME|NUMBER"
//   atom-add TEXT                       "atom-add ATOM"
//   atom-name ATOM                      "atom-name ATOM|TEXT", or "atom-name ATOM|" when none
//   atom-delete ATOM                    "atom-delete RESULT"
//   send CLASS|MESSAGE|TEXT             sends MESSAGE to the first window of CLASS ("*":
//                                       broadcasts), wParam its own window, lParam an atom
//                                       named TEXT (none when TEXT is empty) deleted after:
//                                       "sent RESULT" (or "sent none" when no window)
//   restore CLASS|CAPTION               asks that window to restore itself: "restore 1"/"0"
//   registry KEY|NAME|VALUE             writes a string value under HKEY_LOCAL_MACHINE
//   stay                                handles its window's messages until "quit"
//   exit CODE                           ends with that exit code ("exit CODE" recorded)
// At the end of its script (or without one) it ends with 0. Values are bytes: a
// backslash, CR, LF and NUL are written \\, \r, \n and \0, every other byte as it is.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// The stand-in as built, and its file in a program folder.
std::filesystem::path BuiltProgram();
// Places the stand-in in the folder under name (a symbolic link) with its script, and
// removes an earlier record of that name. False when it cannot.
bool Install(const std::filesystem::path& folder, const std::string& name, const std::string& script = "");
std::filesystem::path RecordFile(const std::filesystem::path& folder, const std::string& name);

struct Run {
    pid_t pid = 0;
    std::vector<std::string> args;  // argv[0] first
    std::string cwd;
    std::vector<std::string> env;   // NAME=value
    std::vector<std::pair<std::string, std::string>> events;  // kind, value; in order

    // The values of the events of one kind, in order.
    std::vector<std::string> Events(const std::string& kind) const;
    // The value of NAME in env, or nothing.
    bool HasEnv(const std::string& name, std::string* value = nullptr) const;
};

// The runs in a record in the order they began; empty when there is no record.
std::vector<Run> ReadRecord(const std::filesystem::path& file);
// For a stand-in nobody waits for: the runs of name in folder once count of them have
// ended (each has its "exit" event, its record's last line, so that its record is whole:
// a run still starting may have written its arguments and not yet its environment),
// woken by every change of the folder rather than by a clock. The runs read so far when that has not come about within the limit,
// which only a stand-in that never ends reaches.
std::vector<Run> WaitForEndedRuns(const std::filesystem::path& folder, const std::string& name,
                                  std::size_t count = 1, int limitMs = 120000);

// The writing side, for the stand-in itself.
std::string EscapeValue(const std::string& bytes);
std::string UnescapeValue(const std::string& text);

}  // namespace standin
