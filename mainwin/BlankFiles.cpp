/*
 * Creates blank data files in the data folder from the templates in the program folder. The kind
 * selects a range of the parallel lists DataFiles and CloneFiles, and each entry reached is
 * skipped, created or reported as failed. The marks in gTried and BlankFileCreated describe the
 * latest run, and BlankFilesNotCreated reads them afterwards to name the files that failed.
 */
#include "mainwin/BlankFiles.h"

#include <exception>

#include "core/QvGlobals.h"
#include "mainwin/MainState.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/ui/Seam.h"

namespace {

// Indexed like DataFiles, with entry 0 unused; separates a file that was skipped from one that
// failed.
std::array<bool, 28> gTried{};

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

struct EntryRange {
    int first, last;
};

EntryRange RangeOf(int kind) {
    switch (kind) {
    case BlankClientsAndCases: return {1, 10};
    case BlankTables: return {11, 15};
    case BlankTransactions: return {16, 20};
    case BlankConflict: return {21, 22};
    case BlankGeneralLedger: return {23, 23};
    case BlankCalendar: return {24, 24};
    case BlankAllButKept:
    case BlankAll:
    case BlankMissing: return {1, 27};
    // Last before first: the loop does not run, and an unknown kind creates nothing yet returns
    // true.
    default: return {1, 0};
    }
}

}  // namespace

bool BlankFilesInDataPath(int kind) {
    if (kind == BlankAllToo) kind = BlankAll;
    BlankFileCreated.fill(false);
    gTried.fill(false);
    bool result = true;
    const EntryRange range = RangeOf(kind);
    for (int i = range.first; i <= range.last; ++i) {
        const std::string file = DataPath + "\\" + DataFiles[i];
        // Entries 25-27 hold the statement formats, the system options and the users:
        // kind 7 keeps them when they are there. Kind 9 keeps every file that is there.
        if (kind == BlankAllButKept && i >= 25 && fs::FileExists(file)) continue;
        if (kind == BlankMissing && fs::FileExists(file)) continue;
        gTried[i] = true;
        // Assumed made until a step fails; each failure below takes the mark back.
        BlankFileCreated[i] = true;
        const std::string templateFile = PgmPath + "\\" + CloneFiles[i];
        try {
            if (!fs::FileExists(templateFile)) {
                BlankFileCreated[i] = false;
                Error("The file  " + templateFile + " is missing, therefore the data file," + file +
                      " cannot be created." + ContactSuffix);
                result = false;
                continue;
            }
            if (btrieve::ReplaceFile(templateFile, file) != btrieve::StatusOk) {
                BlankFileCreated[i] = false;
                Error("The file  " + file + " cannot be created." + ContactSuffix);
                result = false;
                continue;
            }
        } catch (const std::exception& e) {
            BlankFileCreated[i] = false;
            Error(std::string(e.what()) + "\r\rUnable to create the file " + file + ContactSuffix);
            result = false;
            // An exception ends the run, unlike the failures above. Entries not reached stay
            // untried, so BlankFilesNotCreated does not name them.
            break;
        }
    }
    // Done even after failures, and its outcome does not alter the result.
    if ((kind == BlankAllButKept || kind == BlankAll) && fs::FileExists(DataPath + "\\Werr.lf"))
        DeleteFileOrWarn(DataPath + "\\Werr.lf");
    return result;
}

std::vector<std::string> BlankFilesNotCreated() {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < gTried.size(); ++i)
        if (gTried[i] && !BlankFileCreated[i]) names.push_back(DataFiles[i]);
    return names;
}

bool DeleteFileOrWarn(const std::string& fileName) {
    if (btrieve::DeleteDataFile(fileName) == btrieve::StatusOk) return true;
    Error("Unable to delete " + fileName + "\r\rTry deleting it from Windows or " + ContactSuffix);
    return false;
}
