#pragma once
// The rules of the conflict file's writers and of the relationship file: the checks
// and normal forms of an entry before it is saved, with the question about an entry
// that names the same person in the same client or matter, and the relationship
// codes that the entries use.
#include <string>

#include "platform/titan/Table.h"

namespace conflict {

enum class TEntryRefusal {
    None,       // the entry may be saved; its normal forms are filled in
    NoClient,   // "You must enter a client code" was shown
    NoLastName, // "You must enter a last name" was shown
    Declined,   // the user did not want a second entry of the same name
};

// Runs the entry rules on the record in edit or insert in entry. A new entry is
// compared with every stored entry of its client, matter and last name through
// second (a table on the same file, on any index; it is left on index "1").
TEntryRefusal ConflictEntryRules(titan::TTable& entry, titan::TTable& second, bool isNew);

// The relationship file's writes. While DupQuiet is set, a code that exists already
// is refused without a word.
class TRelationships {
public:
    // Its post-error rule is the table's while it lives; the one before comes back after.
    explicit TRelationships(titan::TTable& relat);
    ~TRelationships();
    TRelationships(const TRelationships&) = delete;
    TRelationships& operator=(const TRelationships&) = delete;
    bool DupQuiet = false;
    bool AppendFailed = false;
    std::string RetryCode;  // the code of the last refused duplicate, left-aligned in 5
    // Appends the code (left-aligned in 5, case kept) with its description; a blank
    // code writes nothing. False only when the table cannot take a new record.
    bool AddToRelFile(const std::string& code, const std::string& description);
    // The trimmed description of a code, or empty.
    std::string GetRelatDesc(const std::string& code);
    // The post-error rule for the table's OnPostError.
    void PostError(titan::TTable& table, const titan::EDatabaseError& error, titan::TDataAction& action);

private:
    titan::TTable& relat_;
    titan::TDataSetErrorEvent previous_;
};

}  // namespace conflict
