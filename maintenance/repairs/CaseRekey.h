#pragma once
// Moving a case to another suffix: the case record and every record that names the case
// by client and suffix (current and history transactions and billing records, both sides
// of the fee splits, the case's description lines and its addresses) take the new suffix
// together, in one transaction of the record manager. Each record is changed where it
// lies, so nothing is ever deleted; a failure at any write undoes the case's whole move.
#include <functional>
#include <string>
#include <vector>

#include "platform/titan/Table.h"

namespace repairs {

class TSpOptDM;

enum class TRekeyResult {
    Moved,
    Failed,      // a write failed (or was cancelled at a lock): the case is as it was
    NoCase,      // no case record has the old suffix
    Exists,      // a case with the new suffix exists already
};

class TCaseRekey {
public:
    explicit TCaseRekey(TSpOptDM& dm);

    // Opens the tables a move writes; false when one cannot be opened (it has been said).
    bool OpenFiles();
    // Closes the tables OpenFiles opened.
    void CloseFiles();
    TSpOptDM& Dm() { return dm_; }
    // client "%-7s", suffixes as the records hold them. With needCase the case record must
    // be there under the old suffix and no case under the new one; without it the records
    // that name the old suffix move whether or not a case record does.
    TRekeyResult Move(const std::string& client, const std::string& oldSuffix, const std::string& newSuffix,
                      bool needCase = true);

    // The lock question of a write group, for the file part ("\YCase.lf.").
    std::function<std::string(const std::string& filePart)> LockQuestion;
    // Told of each record of a move as it was read (after false) and as it was written.
    std::function<void(const std::string& filePart, const titan::TTable& table, bool after)> OnRecord;
    // Called before every write of a move: the failing-write seam of the tests.
    std::function<void()> BeforeWrite;

private:
    std::vector<titan::TTable*> Files();
    void Write(titan::TTable& table);

    TSpOptDM& dm_;
};

// The suffix's caption form: "%7s" of the text without its hyphens.
std::string WithoutHyphens(const std::string& suffix);

}  // namespace repairs
