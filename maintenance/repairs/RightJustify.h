#pragma once
// Right-justifying case suffixes: every client and suffix pair that some record of the
// case files holds with its suffix not right-aligned in its seven characters is moved,
// as a case, to the suffix right-aligned: the case record (when there is one under that
// suffix) and every transaction, billing record, fee split, description line and address
// of it, in one transaction. Each record moved is listed in the audit file RJust.tmp of
// the data folder, with its values before and after.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace repairs {

class TCaseRekey;

// The files in the order they are read, with the names the audit and progress use.
inline constexpr std::size_t RJustifyFileCount = 8;

struct TRJustifyRun {
    bool opened = false;
    bool complete = false;   // every misaligned suffix was right-aligned
    bool cancelled = false;  // the user stopped the run
    std::array<int, RJustifyFileCount> justified{};  // records moved, by file
};

// A suffix (its seven stored bytes) that is not right-aligned: its last byte is a blank
// and it is not blank throughout.
bool NeedsRightJustify(const std::string& suffix);

// The run. progress is told of each record read, by file, with the file's record count;
// false from it stops the run (cases already moved stay moved). The audit lines go to
// auditPath (a Windows path), rewritten from empty; false and nothing changed when it
// cannot be written.
TRJustifyRun RightJustify(TCaseRekey& rekey, const std::string& auditPath,
                          const std::function<bool(std::size_t file, int read, int total)>& progress);

std::string RightJustifyClosingMessage(const TRJustifyRun& run, const std::string& auditPath);

}  // namespace repairs
