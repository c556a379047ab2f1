#pragma once
// Removing the hyphens from case suffixes: every case whose suffix holds a hyphen moves,
// with all that names it, to the suffix without hyphens, each case in one transaction.
#include <functional>
#include <string>

namespace repairs {

class TCaseRekey;

struct THyphenRun {
    bool opened = false;    // every file could be opened
    bool complete = false;  // every hyphenated case was moved
    int changed = 0;
};

// showCase is told the caption of each case as it is moved.
THyphenRun DeleteHyphens(TCaseRekey& rekey, const std::function<void(const std::string&)>& showCase);

// The closing message of a run.
std::string DeleteHyphensClosingMessage(const THyphenRun& run);

}  // namespace repairs
