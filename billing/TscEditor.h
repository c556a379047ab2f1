#pragma once
// The statement format editor's work without its widgets: the table shown, records 1
// and 2 held in memory while the user changes them (both are edited and posted
// together), the values no field holds directly, and choosing, saving, cancelling,
// copying and deleting tables. Questions and messages go through the ui seam. The form
// TTscF shows this state and hands every action here.
//
// Workstations share the tables: a table being changed here is held against every
// other station from the first change until it is saved or cancelled, and a change is
// begun only on the table as it still lies in the file. Showing a table writes nothing.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "billing/StmtFormats.h"
#include "billing/TscRules.h"

namespace billing {

extern const std::string TscMissingMsg;  // Tsc.lc is not in the data folder

// What the entries outside the records hold when the user saves.
struct TscImageEntry {
    bool ticked = false;
    std::string entry;     // typed
    std::string selected;  // chosen in the list; empty: none
};

class TTscEditor {
public:
    explicit TTscEditor(std::string dataFolder);
    ~TTscEditor();
    TTscEditor(const TTscEditor&) = delete;
    TTscEditor& operator=(const TTscEditor&) = delete;

    // Tsc.lc must exist; opens the files and reads the list. False after its message.
    bool Open();
    const std::string& DataFolder() const { return dataFolder_; }

    // The list: codes ("%-3s") in key order, and the description list beside them.
    std::vector<std::string> Codes;
    std::vector<std::string> TscDescList;
    void LoadList();
    int IndexOf(std::string_view code) const;

    // Shows a table: reads its records and the values no field holds, and gives a table
    // shown for the first time its inch margins, which its next save writes. False,
    // after its message, when record 2 is missing (record 1 is then that table's,
    // everything else stays as it was).
    bool Show(std::string_view code);

    // ---- the table shown ------------------------------------------------------------------
    std::string Code;  // without blanks
    std::string Description;
    std::string DescEntry;  // the description entry
    TStChar1Rec R1;
    TStChar2Rec R2;
    std::string R2Code;      // the table record 2 belongs to
    TStChar3Values Entries;  // the five record-3 entries
    TTsc3Extra Extra;

    // The boxes and entries no field holds directly.
    TscDetailBoxes FeeHours;  // Hrs and WdHrs
    TscBox StringEntries, StringShowHours, RoundRecep, ShowRecepFees, CompoundInterest;
    TscFeeAnal FeeAnal;
    // Year-to-date billings, payments, matter-to-date billings, payments.
    std::array<TscPair, 4> YtdCtd;
    std::string GrossHrs, CumHours, CumAmount;
    TscImageEntry FirstImage, DetailImage;
    std::vector<std::string> Jpegs;

    // Records 1 and 2 are being edited (always together).
    bool Editing() const { return editing_; }
    // Puts both records into editing, holding the table against the other stations;
    // Letterhead1Tab is 17 whenever the editor does. False, after saying why, when
    // another station is changing the table, or has saved or deleted it since it was
    // shown here: it is then shown as it is now, and the change is not made.
    bool BeginEdit();
    // Sets a field and puts the records into editing; false when the text does not fit
    // or the change cannot begin.
    bool SetField(bool record2, std::string_view field, std::string_view text);
    bool SetNumberField(bool record2, std::string_view field, int value);

    // A change of a box no field holds: false, after NoAccessMsg, for a user without
    // right 23 (the box then returns to what it was and nothing is written).
    bool ChangeAllowed() const;
    bool FormReady = false;
    bool Loading = false;

    // ---- the actions -----------------------------------------------------------------------
    // Save with its checks; false when a check refused (its entry named by LastRefusal).
    bool Save();
    std::optional<TscRefusal> LastRefusal;
    // Posts the records being edited with their layout, record 3 and the description,
    // all in one transaction. False when refused or failed, with nothing written (after
    // the message, except for the refused right: see PostRefusedByRight).
    bool Post();
    static bool PostRefusedByRight();
    void Cancel();
    // Creates newCode as a copy of table source; shows the table created.
    bool Copy(std::string_view source, std::string_view newCode, std::string_view description);
    // Deletes the table after asking; the list moves to the next table.
    bool Delete(std::string_view code);

    // Quick-payment and comment entries as the user left them (the comments are the
    // record's own fields).
    std::array<std::string, 12> HeadComments() const;
    std::array<std::string, 12> TailComments() const;

private:
    void ReadUnbound();
    void WriteUnbound();
    // Writes records 1 and 2, record 3 when its entries changed, and the description in
    // one transaction, then lets go of the table.
    bool WriteRecords();
    bool ApplyImageToAll(bool firstPage, const std::string& base);
    void Release();

    std::string dataFolder_;
    bool editing_ = false;
    TscTableBytes asRead_;  // the table shown, as it lay in the file
    bool held_ = false;
};

// Record 1's header comment field of a line (0 to 11); the seventh is spelled as the
// layout spells it.
std::string TscHeadCommentField(int line);

// The letters of the "Include in details" boxes a type shows, through the rules.
TscDetailBoxes ShownDetail(const TTscEditor& editor, TscTrans type);

}  // namespace billing
