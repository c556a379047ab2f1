#pragma once
// Editing the System Options record from the System Options screen, without widgets:
// the fields the screen shows in ways of their own (the payment order, the response box
// lines), the checks of what is typed, and the editor that reads the record, locks it
// while the user changes it and writes it back.
//
// An open screen holds no lock while it only shows the options: other workstations'
// raw writes of the record (the main window's backup dates and log switch) go through
// at once. The first change takes the record's lock, and with it the one editor's
// place; Save and Exit let it go. Save writes the bytes the user changed onto the record
// as it stands under the lock, so that whatever another station wrote between the
// screen's read and its lock is kept.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/titan/Table.h"
#include "tables/SysOpRec.h"

// ---- The order of non-specific payments ----------------------------------------------------

// The five kinds the screen orders, each with the field that holds its place "1".."5".
inline constexpr std::array<const char*, 5> PaymentKindNames = {"Fees", "Direct Costs", "Indirect Costs",
                                                                "Finance Charge", "Sales Tax"};
// The kinds by place: entry i names the kind whose field holds i + 1, the kinds tested in
// the order above. A place no field holds goes to the first kind left without one, so the
// list always holds each kind once.
std::vector<std::string> PaymentOrder(const TSysOpRec& rec);
// Each kind's field gets its place in the list; false, and nothing written, unless the
// list holds each of the five kinds once.
bool SetPaymentOrder(TSysOpRec& rec, const std::vector<std::string>& order);

// The fee sort keys as the screen's list names them.
std::string FeeSortKeyName(TFeeSortKey key);
std::vector<std::string> FeeSortNames(const TSysOpRec& rec);
bool SetFeeSortNames(TSysOpRec& rec, const std::vector<std::string>& names);

// ---- The billing attorney response box -----------------------------------------------------

inline constexpr std::size_t ResBoxLineWidth = 25;
inline constexpr int ResBoxLines = 5;
// Line 0..4 of a column (0 left, ResBox1; 1 right, ResBox2), blanks kept.
std::string ResBoxLine(const TSysOpRec& rec, int column, int line);
// Blank-padded to 25, or cut there.
void SetResBoxLine(TSysOpRec& rec, int column, int line, std::string_view text);

// ---- Checks of what is typed ---------------------------------------------------------------

// A new last invoice number: a whole number of up to 8 digits, not below the current one.
bool NewInvoiceNumberAccepted(std::string_view typed, std::string_view current);

// The label tab positions as the group leaves them: blanks become "0"; label 1 at "0"
// gives the three default positions.
struct TLabelTabs {
    std::string tab1, tab2, tab3;
};
void DefaultLabelTabs(TLabelTabs& tabs);
enum class TLabelTabFault {
    None,
    Label1AfterLabel2,  // "Label 1 must be less than Label 2"
    Label2AfterLabel3,  // "Label 2 must be less than Label 3"
};
// After DefaultLabelTabs. Equal positions are accepted; a label at "0" is no label.
TLabelTabFault CheckLabelTabs(const TLabelTabs& tabs);
// A position is 0..255.
bool LabelTabInRange(std::string_view text);
// The most characters on a line, 25..255.
bool MaxCharInRange(std::string_view text);

// ---- Merging a change ----------------------------------------------------------------------

// The record to write: theirs, the record as it stands now, with every byte that mine
// changed from base (the record the change started from) taken from mine. The key is
// theirs.
TSysOpRec MergeSysOpChange(const TSysOpRec& base, const TSysOpRec& mine, const TSysOpRec& theirs);

// ---- The editor ------------------------------------------------------------------------------

class TSysOpEditor {
public:
    explicit TSysOpEditor(std::string dataPath);
    ~TSysOpEditor();
    TSysOpEditor(const TSysOpEditor&) = delete;
    TSysOpEditor& operator=(const TSysOpEditor&) = delete;

    enum class OpenStatus {
        Opened,
        BothMissing,   // no Sysop.lc and no Sysop.clo in the program folder
        CannotCreate,  // the template could not be copied to Sysop.lc
        OpenFailed,    // the table would not open; the error says why
        NoRecord,      // Sysop.lc holds no record, or it could not be read
    };
    // Makes Sysop.lc from the program folder's template when it is missing, opens the
    // table and reads the record. Takes no lock.
    OpenStatus Open(const std::string& programPath, std::string& error);

    // The record as last read or written, and the one the screen changes.
    const TSysOpRec& Stored() const { return stored_; }
    TSysOpRec& Edited() { return edited_; }
    const TSysOpRec& Edited() const { return edited_; }
    bool HasChanges() const;

    // The record's lock, held from the first change until Save or Discard. False when
    // another station holds it (another user changing the options). Taking it reads the
    // record again: the stored record becomes the one read, and the edited one that with
    // the changes already made.
    bool Changing() const;
    bool BeginChange();

    enum class SaveStatus {
        Saved,
        Unchanged,   // nothing to write
        EditFailed,  // the record's lock could not be had
        PostFailed,  // the write was refused
    };
    // Writes the changes (see MergeSysOpChange) and lets the lock go; afterwards the
    // stored and the edited record are the record written. On a failure the changes stay
    // to be saved again, and the lock is let go.
    SaveStatus Save();
    // Drops the changes and lets the lock go.
    void Discard();
    void Close();

    titan::TTable& Table() { return table_; }

private:
    std::string dataPath_;
    titan::TTable table_;
    TSysOpRec stored_{};
    TSysOpRec edited_{};
};
