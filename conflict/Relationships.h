#pragma once
// The relationship file's own work: Build, which copies every relationship code the
// conflict file uses into the relationship file, and the printed list of the codes.
// The writes themselves and the duplicate rule are TRelationships'.
#include <functional>
#include <string>
#include <vector>

#include "conflict/ConfDM.h"
#include "conflict/ConflictFile.h"

namespace conflict {

inline constexpr int RelationshipListNumber = 38;

enum class TRelatBuild {
    Declined,   // the user answered No
    NotOpened,  // the conflict file could not be opened (its message was shown)
    Done,
    Errors,     // a code could not be added; those before it stay
};

// Asks first, then adds each entry's code (blank codes and codes already listed are
// skipped without a word) and says how it ended. progress(maximum, position) follows
// the conflict file's records.
TRelatBuild BuildRelationships(TConfDM& dm, TRelationships& relationships,
                               const std::function<void(int maximum, int position)>& progress = {});

// The list's body lines: the records of the open table from its first, in its index
// order, each as 10 blanks, the code in 5, 4 blanks and the description.
std::vector<std::string> RelationshipListLines(titan::TTable& relat);

// The list through Printing Choices (report 38) to the printer or a file. An empty file
// is said and nothing is asked. False when nothing was printed.
// askPrintingChoices is Printing Choices (the form passes its dialog).
bool PrintRelationshipList(TConfDM& dm, const std::function<void(int mode, int rptNum)>& askPrintingChoices);

}  // namespace conflict
