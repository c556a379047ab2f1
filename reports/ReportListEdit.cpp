// Editing a report list's entries in the grid: inserting, leaving a cell, saving,
// cancelling and deleting, the look-ups, a dummy matter's receptors, the dates copied
// from the first entry, clearing the list and re-ordering it.
#include <algorithm>
#include <numeric>

#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "maintenance/records/SideFiles.h"
#include "maintenance/records/SideLookups.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "reports/ReportLists.h"
#include "reports/ReportScreen.h"

namespace reports {

namespace {

using rtl::Format;
using rtl::Trim;
using rtl::UpperCase;
using titan::TDataSetState;

// Slot 0 is a filler, so a date's number from 1 to 4 indexes both arrays and Dtp directly: 1 and 2
// begin and end the billing range, 3 and 4 the transaction range. The first array names the fields
// written as file date text, the second the calculated fields read back as TDateTime.
constexpr const char* kDateFields[5] = {"", "BegBillDate", "EndBillDate", "BegTranDate", "EndTranDate"};
constexpr const char* kCalcDates[5] = {"", "CalcDate1", "CalcDate2", "CalcDate3", "CalcDate4"};

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Information(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
bool Asked(const std::string& text) { return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes; }

// A refused check: its message is shown, the grid keeps the cell and nothing is written.
[[noreturn]] void Refuse() { throw titan::EAbort(); }

// Gives the date number of a grid column, whatever its letter case, or 0 when the column holds no
// date. Callers test for 0 before they use the result as an index.
int DateColumn(const std::string& column) {
    for (int d = 1; d <= 4; ++d)
        if (rtl::SameText(column, kCalcDates[d])) return d;
    return 0;
}

// Handlers that assign fields or cancel ask this first, because a record in browse state takes no
// assignments.
bool Editing(const titan::TTable& t) {
    return t.State() == TDataSetState::dsEdit || t.State() == TDataSetState::dsInsert;
}

}  // namespace

// BeforePost and BeforeCancel send the cursor here when the focus was in a date picker. For a
// client-matter list that is the suffix column, not the client.
std::string TReportLists::KeyColumn() const {
    switch (ListType()) {
    case 'C':
    case 'S': return "ListSuffix";
    case 'A': return "ListAltId";
    default: return "ListInv";
    }
}

// While unposting, a table whose name contains ".LII;" shows its invoice column alone. The name is
// upper-cased before the search, so the case it is spelled in does not matter.
bool TReportLists::CellHidden(const std::string& column) const {
    return Use.unpost && UpperCase(RepListTB.TableName()).find(".LII;") != std::string::npos &&
           !rtl::SameText(column, "ListInv");
}

// ---- Table events -----------------------------------------------------------------------------------

void TReportLists::RepListTBBeforeInsert() {
    // The limit is tested before the table enters insert state. At ListMax entries the user is
    // told, and the exception from Refuse ends the insert with the list unchanged.
    const int count = RepListTB.RecordCount();
    if (count >= ListMax) {
        Information("There is a maximum of " + rtl::IntToStr(ListMax) +
                    " entries for each report list.\r\rPlease create another list if you want to enter more.");
        Refuse();
    }
    // Cleared before the early return, so an empty list cannot pick up the template of an earlier
    // insert; RepListTBAfterInsert then falls back to the default dates.
    insertTemplate_.reset();
    if (count == 0 || RepListTB.IsEmpty()) return;
    // The fields still belong to the current record here; once the insert has begun they belong to
    // the new one. Key and dates are taken as raw bytes and put back the same way, with no date
    // conversion between.
    TInsertTemplate t;
    t.entry = RepListTB.FieldByName("ListType").AsBytes();
    for (int d = 1; d <= 4; ++d) t.dates[static_cast<std::size_t>(d - 1)] = RepListTB.FieldByName(kDateFields[d]).AsBytes();
    insertTemplate_ = t;
}

void TReportLists::RepListTBAfterInsert() {
    // A new entry starts with the key and dates of the entry the cursor was on. The key is
    // replaced as cells are left and composed again in RepListTBBeforePost.
    if (insertTemplate_) {
        RepListTB.FieldByName("ListType").SetAsBytes(insertTemplate_->entry);
        for (int d = 1; d <= 4; ++d)
            RepListTB.FieldByName(kDateFields[d]).SetAsBytes(insertTemplate_->dates[static_cast<std::size_t>(d - 1)]);
    } else {
        ShowDefaultDates();
    }
    // RepListTBBeforePost writes the date fields from Dtp, so the pickers must be loaded for each
    // record opened; otherwise the dates of the previous record would be saved into this one.
    for (int d = 1; d <= 4; ++d) Dtp[static_cast<std::size_t>(d)] = RepListTB.FieldByName(kCalcDates[d]).AsDateTime();
    // RepListTBAfterPost offers a dummy matter's receptors for a new entry only, and this flag is
    // how it knows one.
    EntryJustInserted = true;
}

// Loads the pickers as an insert does, but marks the record as an existing one, so saving it
// brings no offer of receptors.
void TReportLists::RepListTBAfterEdit() {
    for (int d = 1; d <= 4; ++d) Dtp[static_cast<std::size_t>(d)] = RepListTB.FieldByName(kCalcDates[d]).AsDateTime();
    EntryJustInserted = false;
}

void TReportLists::DtpEnter(int picker) {
    (void)picker;
    // Entering a picker opens the record for editing, which DtpExit requires before it writes. A
    // record already being edited or inserted is left as it is.
    if (RepListTB.State() == TDataSetState::dsBrowse) RepListTB.Edit();
}

void TReportLists::DtpExit(int picker) {
    if (picker < 1 || picker > 4 || !Editing(RepListTB)) return;
    const rtl::TDateTime date = Dtp[static_cast<std::size_t>(picker)];
    // A picker at 0 holds no date and leaves the field untouched; the replacement for a missing
    // date is chosen in RepListDBGColExit or at the save.
    if (date != 0) RepListTB.FieldByName(kDateFields[picker]).SetAsString(DateToFileDate(date, true));
}

// Keeps ListType, the composed key of the entry, in step with the cell being left. Each check runs
// before the key is rebuilt, and a failed one raises EAbort, so the key is not composed from a
// refused value.
void TReportLists::RepListDBGColExit(const std::string& column) {
    if (!Editing(RepListTB)) return;
    titan::TField& entry = RepListTB.FieldByName("ListType");
    titan::TField& client = RepListTB.FieldByName("ListClient");
    titan::TField& suffix = RepListTB.FieldByName("ListSuffix");
    const char type = ListType();
    if (rtl::SameText(column, "ListClient")) {
        client.SetAsString(UpperCase(client.AsString()));
        if (!EditClt()) Refuse();
        // The key pads the client on the right and the suffix on the left, seven characters each:
        // client "abc" with suffix "12" gives "ABC    " followed by "     12". FindKey needs the
        // same padding to match.
        const std::string c = Format("%-7s", UpperCase(Trim(client.AsString())));
        std::string s = Format("%7s", UpperCase(Trim(suffix.AsString())));
        MatterTB.SetIndexName("1");
        // A suffix that is none of this client's matters goes; "+" stands for all of them.
        if (Trim(s) != "+" && !MatterTB.FindKey({c, s})) s = std::string(7, ' ');
        // When the suffix was dropped, the key keeps seven blanks in its place, so it stays 14
        // characters long.
        entry.SetAsString(c + s);
    } else if (rtl::SameText(column, "ListSuffix") && type == 'C') {
        const std::string c = Format("%-7s", UpperCase(Trim(client.AsString())));
        // "+" names no single matter, so it goes into the key without EditMatter, right-aligned
        // like any other suffix.
        if (Trim(suffix.AsString()) == "+") {
            entry.SetAsString(c + "      +");
            return;
        }
        suffix.SetAsString(UpperCase(suffix.AsString()));
        if (!EditMatter()) Refuse();
        entry.SetAsString(c + Format("%7s", UpperCase(Trim(suffix.AsString()))));
    } else if (rtl::SameText(column, "ListSuffix") && type == 'S') {
        // In a suffix list the suffix is the whole key, seven characters and right-aligned, with
        // no client before it.
        if (!EditSuffix()) Refuse();
        entry.SetAsString(Format("%7s", UpperCase(Trim(suffix.AsString()))));
    } else if (rtl::SameText(column, "ListAltID")) {
        if (!EditAltID()) Refuse();
        // The alternate ID is padded to 20 characters but not trimmed or upper-cased, so blanks
        // within it and its letter case count.
        entry.SetAsString(Format("%-20s", RepListTB.FieldByName("ListAltID").AsString()));
    } else if (rtl::SameText(column, "ListInv")) {
        if (!EditInv()) Refuse();
        entry.SetAsString(Format("%-8s", Trim(RepListTB.FieldByName("ListInv").AsString())));
    } else if (const int d = DateColumn(column); d != 0 && Dtp[static_cast<std::size_t>(d)] == 0) {
        // Leaving a date column whose picker is empty fills it: a starting date (1 or 3) becomes
        // January 1, 1981, an ending date (2 or 4) the system date. DtpExit then writes it to the
        // field.
        Dtp[static_cast<std::size_t>(d)] = d == 1 || d == 3 ? rtl::EncodeDate(1981, 1, 1) : SysDate;
        DtpExit(d);
    }
}

void TReportLists::RepListTBBeforePost() {
    // Reset before any return, so a dummy matter found by an earlier save cannot lead to an offer
    // after this one.
    dummyLocated_ = false;
    // With no Focus recorded, the record is saved as it stands: no duplicate test, no checks, and
    // no rewriting of key or dates.
    if (Focus.empty()) return;
    const char type = ListType();
    if (Use.unpost && type == 'I')
        Information("Date ranges are ignored when unposting invoices.\r\rThe changes you have made will apply to other "
                    "reports that use this list.");
    // Every picker's focus name starts with "DTP". The cursor goes back to the grid's key column,
    // so a refused save leaves the user on the entry itself.
    if (Focus.rfind("DTP", 0) == 0) {
        Focus = "RepListDBG";
        GridColumn = KeyColumn();
    }
    // While this is set, RepListTBBeforeCancel asks before it lets the change go. It is therefore
    // cleared on each refusal below, and after a successful save in RepListTBAfterPost; a save
    // that passes the checks but fails in the write leaves it set.
    ListEditPending = true;
    if (DeleteDups() == ui::mrYes) {
        // Cleared ahead of Cancel, or the user, who has just answered about the duplicate, would
        // be asked again whether to cancel. The Refuse that follows is still needed to stop the
        // save in progress.
        ListEditPending = false;
        DupCancelled = true;
        RepListTB.Cancel();
        Refuse();
    }
    // Runs the checks in the order given and stops at the first that fails. The order matters for
    // a client-matter entry: the client is checked before the matter that belongs to it.
    const auto checked = [this](std::initializer_list<bool (TReportLists::*)()> checks) {
        for (auto check : checks)
            if (!(this->*check)()) {
                ListEditPending = false;
                Refuse();
            }
    };
    titan::TField& entry = RepListTB.FieldByName("ListType");
    switch (type) {
    case 'C': {
        checked({&TReportLists::EditClt, &TReportLists::EditMatter, &TReportLists::EditDateOrder});
        const std::string suffix = Trim(RepListTB.FieldByName("ListSuffix").AsString());
        // The key is composed afresh from the columns, so it is right even when no cell was left
        // on the way here, as for receptors added by AddReceptorsToRptList.
        entry.SetAsString(ListEntryText('C', Trim(RepListTB.FieldByName("ListClient").AsString()), suffix));
        // EditMatter has left the case table on the matter entered.
        dummyLocated_ = suffix != "+" && MatterTB.FieldByName("Case Status 2").AsString() == "D";
        break;
    }
    case 'S':
        checked({&TReportLists::EditSuffix, &TReportLists::EditDateOrder});
        entry.SetAsString(ListEntryText('S', Trim(RepListTB.FieldByName("ListSuffix").AsString())));
        break;
    case 'A':
        checked({&TReportLists::EditAltID, &TReportLists::EditDateOrder});
        entry.SetAsString(ListEntryText('A', RepListTB.FieldByName("ListAltID").AsString()));
        break;
    default:
        // Any type other than C, S or A is handled as an invoice list, as in KeyColumn.
        checked({&TReportLists::EditInv, &TReportLists::EditDateOrder});
        entry.SetAsString(ListEntryText('I', RepListTB.FieldByName("ListInv").AsString()));
        break;
    }
    for (int d = 1; d <= 4; ++d) {
        // All four dates are written from the pickers, not just the changed ones. An empty
        // starting date is stored as "010101" and an empty ending date as today's, so no date
        // field is left blank by a checked save.
        const rtl::TDateTime date = Dtp[static_cast<std::size_t>(d)];
        RepListTB.FieldByName(kDateFields[d])
            .SetAsString(date != 0 ? DateToFileDate(date, true) : d == 1 || d == 3 ? "010101" : DateToFileDate(SysDate, true));
    }
}

void TReportLists::RepListTBAfterPost() {
    ListEditPending = false;
    CancelCaseRange();
    // The answer is taken before the flags are cleared, and they are cleared before the receptors
    // are added: each receptor's own save comes back through this handler and must find no offer
    // pending.
    const bool offer = EntryJustInserted && dummyLocated_;
    EntryJustInserted = false;
    dummyLocated_ = false;
    if (!offer) return;
    // Copied into local strings, because saving the receptors runs EditMatter, which moves the
    // case table to other matters.
    const std::string client = Trim(MatterTB.FieldByName("Client Code").AsString());
    const std::string suffix = Trim(MatterTB.FieldByName("Case Suffix").AsString());
    if (Asked(client + "-" + suffix + " is a dummy matter.\r\rDo you want all receptors included in the list?"))
        AddReceptorsToRptList(client, suffix);
}

void TReportLists::RepListTBBeforeCancel() {
    if (Focus.empty()) return;
    if (Focus.rfind("DTP", 0) == 0) {
        Focus = "RepListDBG";
        GridColumn = KeyColumn();
    }
    // Without a pending save the change is dropped unasked. Answering No raises EAbort, which
    // stops the cancel and leaves the record open.
    if (ListEditPending && !Asked("Cancel this change?")) Refuse();
}

void TReportLists::RepListTBAfterCancel() {
    CancelCaseRange();
    EntryJustInserted = false;
}

void TReportLists::RepListTBBeforeDelete() {
    // A delete that was already confirmed passes once without a question, and the flag is used up
    // by it.
    if (DeleteAnswered) {
        DeleteAnswered = false;
        return;
    }
    if (!Asked("Delete this record?")) Refuse();
    // A changed record is first put back as it was. The flag is set just for the length of the
    // Cancel, so a delete event raised during it is not asked about a second time.
    if (RepListTB.State() == TDataSetState::dsEdit) {
        DeleteAnswered = true;
        RepListTB.Cancel();
        DeleteAnswered = false;
    }
}

// ---- Receptors of a dummy matter ----------------------------------------------------------------------

bool TReportLists::OpenFeeSplitTB() {
    // The table stays open after the first use, so the file test and the opening are skipped on
    // later calls. The index is set each time, since the look-up of receptors depends on it.
    if (!FeeSplitTB.Active()) {
        if (!fs::FileExists(SideFilePath(TSideFile::FeeSplit))) {
            Error("File " + DataPath + "\\FSplit.lf  is missing. \r\rUnable to add receptors to the list." + ContactSuffix);
            return false;
        }
        try {
            FeeSplitTB.SetTableName(SideTableName(TSideFile::FeeSplit));
            FeeSplitTB.Open();
        } catch (const std::exception& e) {
            Error("Unable to open file " + DataPath + "\\Fsplit.lf. " + ContactSuffix + "\r\r" + e.what());
            return false;
        }
    }
    FeeSplitTB.SetIndexName("1");
    return true;
}

void TReportLists::AddReceptorsToRptList(const std::string& client, const std::string& suffix) {
    if (!OpenFeeSplitTB()) return;
    // Client and suffix arrive trimmed and are padded again to the seven-character halves of the
    // key. Each receptor then goes through the ordinary insert and save, so the list limit, the
    // duplicate test and the checks apply to it too.
    for (const TFeeSplitRec& receptor : ReadReceptors(FeeSplitTB, Format("%-7s", client), Format("%7s", suffix))) {
        const std::string receptorClient = Trim(FieldAsString(receptor.ReceptorClient));
        const std::string receptorCase = Trim(FieldAsString(receptor.ReceptorCase));
        try {
            RepListTB.Append();
        } catch (const std::exception& e) {
            Error("Unable to append to file " + DialogFileName + "." + ContactSuffix + "\r\r" + e.what());
            return;
        }
        // The receptors themselves are never offered as dummies.
        EntryJustInserted = false;
        // The new record still carries the key copied from the entry before it, and takes that
        // entry's dates. Setting the two columns is enough, since RepListTBBeforePost composes the
        // key from them.
        RepListTB.FieldByName("ListClient").SetAsString(receptorClient);
        RepListTB.FieldByName("ListSuffix").SetAsString(receptorCase);
        try {
            RepListTB.Post();
        } catch (const std::exception& e) {
            // The unsaved record is dropped and the remaining receptors are not tried; those saved
            // before it stay in the list. EAbort shows no further message, because the check that
            // raised it has spoken already.
            if (Editing(RepListTB)) RepListTB.Cancel();
            if (dynamic_cast<const titan::EAbort*>(&e) == nullptr)
                Error("Unable to write to the file " + DialogFileName + "." + ContactSuffix + "\r\r" + e.what());
            return;
        }
    }
}

// ---- Look-ups --------------------------------------------------------------------------------------------

void TReportLists::PutInEditMode(const std::string& failure) {
    // On failure the message is shown and EAbort raised. The look-ups catch that silently, so the
    // chosen value is not written and the user sees one message.
    if (Editing(RepListTB)) return;
    try {
        RepListTB.Edit();
    } catch (const std::exception& e) {
        Error(failure + "\r\r" + e.what());
        Refuse();
    }
}

void TReportLists::RepListDBGDblClick(const std::string& column) {
    // Outside an edit a double-click only explains the keys; the look-ups below write to the
    // record and need it open.
    if (!Editing(RepListTB)) {
        Information("To add a record to the list, press the + key.\r\r"
                    "To edit an existing record, highlight the record and press the ^ key.\r\r"
                    "To delete a record, highlight and press the - key.\r\r"
                    "To replace ALL dates in the list with the first record's dates, click on client/suffix/invoice "
                    "column title.\r\r"
                    "To replace all dates in one column with the date in the first record, click on that column title.");
        return;
    }
    titan::TField& client = RepListTB.FieldByName("ListClient");
    titan::TField& suffix = RepListTB.FieldByName("ListSuffix");
    if (rtl::SameText(column, "ListClient")) {
        try {
            ClientTB.SetIndexName("1");
            client.SetAsString(UpperCase(client.AsString()));
            // Opens the look-up on the client typed so far, or on the first client when the code
            // is not found.
            if (!ClientTB.FindKey({Format("%-7s", Trim(client.AsString()))})) ClientTB.First();
            LookupIndexNo = 1;
            // ShowLookup may be unset, which counts as a cancelled look-up. LookupIndexNo is set
            // before the call and read again after it, so the table ends in the order that number
            // then names.
            const bool ok = ShowLookup && ShowLookup("Client", ClientTB);
            ClientTB.SetIndexName(rtl::IntToStr(LookupIndexNo));
            if (!ok) return;
            PutInEditMode("Unable to put file " + RepListTB.Name + " in edit mode.");
            const std::string code = Trim(ClientTB.FieldByName("Client Code").AsString());
            // Choosing a client empties the suffix in both key and column, so a matter of the
            // former client cannot remain under the new one.
            RepListTB.FieldByName("ListType").SetAsString(Format("%-7s", code) + std::string(7, ' '));
            client.SetAsString(code);
            suffix.SetAsString("");
        } catch (const titan::EAbort&) {
        } catch (const std::exception& e) {
            Error(std::string("Error when trying to execute ClientLUD\r\r") + e.what());
        }
        return;
    }
    if (rtl::SameText(column, "ListSuffix")) {
        const char type = ListType();
        try {
            suffix.SetAsString(UpperCase(suffix.AsString()));
            // A range left from earlier use would hide matters from the look-up.
            MatterTB.CancelRange();
            MatterTB.Refresh();
            const std::string c = Format("%-7s", UpperCase(Trim(client.AsString())));
            const std::string s = Format("%7s", Trim(suffix.AsString()));
            if (type == 'C') {
                LookupIndexNo = 1;
                MatterTB.SetIndexName("1");
                RepListTB.FieldByName("ListType").SetAsString(c + s);
                try {
                    // Limits the look-up to one client's matters, from a blank suffix to
                    // "ZZZZZZZ". Without the range the dialog would run on into other clients.
                    MatterTB.SetRange({c, std::string(7, ' ')}, {c, "ZZZZZZZ"});
                } catch (const std::exception& e) {
                    Error("Unable to set range for Ycase.lf.\rFrom: " + Trim(c) + "  to: " + Trim(c) + "ZZZZZZZ\r\r" +
                          e.what());
                    return;
                }
                if (!MatterTB.FindKey({c, s})) MatterTB.First();
            } else {
                // A suffix list has no client to limit it, so the whole case table is shown under
                // index 2 and searched by suffix alone.
                LookupIndexNo = 2;
                MatterTB.SetIndexName("2");
                if (!MatterTB.FindKey({s})) MatterTB.First();
            }
            const bool ok = ShowLookup && ShowLookup("Case", MatterTB);
            if (ok) {
                PutInEditMode("Unable to put the file " + RepListTB.Name + " in edit mode.");
                // Both codes are copied before the range is lifted and First moves the table off
                // the chosen matter.
                const std::string chosenClient = Trim(MatterTB.FieldByName("Client Code").AsString());
                const std::string chosenSuffix = Trim(MatterTB.FieldByName("Case Suffix").AsString());
                RepListTB.FieldByName("ListType")
                    .SetAsString(type == 'C' ? ListEntryText('C', chosenClient, chosenSuffix)
                                             : ListEntryText('S', chosenSuffix));
                suffix.SetAsString(chosenSuffix);
            }
            // Done after a cancelled look-up as well: the matter checks search this same table and
            // need it without the range.
            MatterTB.CancelRange();
            MatterTB.Refresh();
            MatterTB.SetIndexName(rtl::IntToStr(LookupIndexNo));
            MatterTB.First();
        } catch (const titan::EAbort&) {
        } catch (const std::exception& e) {
            Error(std::string("Error when trying to execute CaseLUD\r\r") + e.what());
        }
        return;
    }
    if (rtl::SameText(column, "ListAltID")) {
        try {
            LookupIndexNo = 3;
            try {
                MatterTB.SetIndexName("3");
                // Positioning is a convenience here. When the index or the search fails, the
                // dialog still opens wherever the table stands.
                MatterTB.FindKey({Format("%-20s", RepListTB.FieldByName("ListAltID").AsString())});
            } catch (const std::exception&) {
            }
            const bool ok = ShowLookup && ShowLookup("AltID", MatterTB);
            // Read before the index is changed, while the table is on the record the dialog left.
            // It is not trimmed, so key and column receive the same text.
            const std::string id = MatterTB.FieldByName("Alternate ID").AsString();
            try {
                MatterTB.SetIndexName(rtl::IntToStr(LookupIndexNo));
            } catch (const std::exception&) {
                // An index number the table refuses is replaced by index 1, so the case table is
                // left in a known order.
                MatterTB.SetIndexName("1");
            }
            if (!ok) return;
            PutInEditMode("Unable to put file " + RepListTB.Name + " in edit mode.");
            RepListTB.FieldByName("ListType").SetAsString(id);
            RepListTB.FieldByName("ListAltID").SetAsString(id);
        } catch (const titan::EAbort&) {
        } catch (const std::exception& e) {
            Error(std::string("Error when trying to execute AltidLUD\r\r") + e.what());
        }
    }
}

// ---- Dates from the first entry --------------------------------------------------------------------------

bool TReportLists::ChangeAllDates(int column, rtl::TDateTime date) {
    // A number outside 1 to 4 is refused before the table is touched, as it would run past the
    // field names.
    if (column < 1 || column > 4) return false;
    return ChangeDates({{column, date}});
}

bool TReportLists::ChangeDates(const std::vector<std::pair<int, rtl::TDateTime>>& dates) {
    RepListTB.DisableControls();
    // Turns the grid's updating back on at every way out, the failed ones included.
    struct Resume {
        titan::TTable& t;
        ~Resume() { t.EnableControls(); }
    } resume{RepListTB};
    RepListTB.First();
    // Starts at the second entry, because the first is the source of the dates. A failure stops
    // the walk, and the entries before it keep their new dates.
    for (RepListTB.Next(); !RepListTB.Eof(); RepListTB.Next()) {
        try {
            RepListTB.Edit();
        } catch (const std::exception& e) {
            Error("Unable to put file " + RepListTB.Name + " in edit mode." + ContactSuffix + "\r\r" + e.what());
            return false;
        }
        for (const auto& [column, date] : dates) {
            // Both are needed: RepListTBBeforePost writes the fields from Dtp and would undo a
            // change made to the field alone, while a save without Focus skips that step and keeps
            // what the field holds.
            Dtp[static_cast<std::size_t>(column)] = date;
            RepListTB.FieldByName(kDateFields[column]).SetAsString(DateToFileDate(date, true));
        }
        try {
            RepListTB.Post();
        } catch (const std::exception& e) {
            if (Editing(RepListTB)) RepListTB.Cancel();
            // A refused check has said why already.
            if (dynamic_cast<const titan::EAbort*>(&e) == nullptr)
                Error("Unable to write to file " + RepListTB.Name + "." + ContactSuffix + "\r\r" + e.what());
            return false;
        }
    }
    return true;
}

void TReportLists::RepListDBGTitleButtonClick(const std::string& column) {
    // An open change is dropped first, since the walk over the list moves the cursor. With one
    // entry or none there is nothing to copy to.
    if (Editing(RepListTB)) RepListTB.Cancel();
    if (RepListTB.RecordCount() <= 1) return;
    static const char* const kQuestions[5] = {
        "",
        "Do you want to make all STARTING BILLING DATES in this list the same as the first STARTING BILLING DATE (",
        "Do you want to make all ENDING BILLING DATES in this list the same as the first ENDING BILLING DATE (",
        "Do you want to make all BEGINNING TRANSACTION DATES in this list the same as the first beginning transaction "
        "date (",
        "Do you want to make all ENDING TRANSACTION DATES in this list the same as the first ending transaction date ("};
    // Goes back to the first entry on each call, so the date does not depend on where the cursor
    // was.
    const auto firstDate = [this](int d) {
        RepListTB.First();
        return RepListTB.FieldByName(kCalcDates[d]).AsDateTime();
    };
    // A date column's title changes that column alone; any other title stands for all four dates.
    if (const int d = DateColumn(column); d != 0) {
        const rtl::TDateTime date = firstDate(d);
        if (!Asked(kQuestions[d] + FileDateToDisplayDate(DateToFileDate(date, true), true) + ")?")) return;
        if (!ChangeAllDates(d, date)) Error("Unable to change dates automatically.");
        return;
    }
    if (!Asked("Do you want to make ALL dates in this list the same as the first record's dates?")) return;
    // All four in one write per entry: column by column, an entry would pass through a
    // range whose end lies before its start, which its save refuses.
    std::vector<std::pair<int, rtl::TDateTime>> dates;
    for (int d = 1; d <= 4; ++d) dates.emplace_back(d, firstDate(d));
    if (!ChangeDates(dates)) ui::ShowMessage("Unable to change dates automatically.");
}

// ---- Clearing and re-ordering -------------------------------------------------------------------------------

void TReportLists::ClearListSBClick() {
    const int count = RepListTB.RecordCount();
    if (!Asked("Clear (erase) all " + rtl::IntToStr(count) + " members from this list?")) return;
    if (Editing(RepListTB)) RepListTB.Cancel();
    // The list's tables are closed while its file is rewritten. They are opened again at the end
    // whether or not that worked, so the screen shows what the file now holds.
    CloseListTables();
    try {
        RewriteListFile(CurrentListName, {});
    } catch (const std::exception& e) {
        Error("Unable to clear the list " + CurrentListName + "." + ContactSuffix + "\r\r" + e.what());
    }
    OpenRepListTB();
}

void TReportLists::BitBtnResortListClick() {
    // An open change must be settled before the file is read, or the new order would be built
    // without it. When it cannot be settled, nothing is re-ordered.
    if (Editing(RepListTB) && !CheckListState()) return;
    CloseListTables();
    try {
        const std::vector<TListRecord> records = ReadListRecords(CurrentListName);
        std::vector<std::string> lines;
        lines.reserve(records.size());
        for (const TListRecord& r : records) lines.push_back(FormatReorderLine(r.entry));
        // Line i describes record i, which is what the returned numbers refer to. No dialog, or a
        // cancelled one, gives no order and leaves the file alone.
        const std::optional<std::vector<int>> order = AskReOrder ? AskReOrder(CurrentListName, lines) : std::nullopt;
        if (order) {
            // The dialog only moves lines; the records move with them, and what other
            // workstations did to the list while it was open stands.
            std::vector<int> check = *order;
            std::sort(check.begin(), check.end());
            std::vector<int> all(records.size());
            std::iota(all.begin(), all.end(), 0);
            // Sorted, a valid order is exactly 0 to n-1. With three records 2,0,1 passes, while
            // 0,0,2 fails, as it would double one entry and lose another. The exception is
            // reported by the handler below.
            if (check != all) throw rtl::ESilentAbort("The new order does not hold every entry once.");
            std::vector<std::string> keys;
            keys.reserve(records.size());
            // Order 2,0,1 lists the keys of the third, first and second record. Keys rather than
            // positions go to the file, as positions may have shifted meanwhile.
            for (int i : *order) keys.push_back(records[static_cast<std::size_t>(i)].key);
            ReorderListFile(CurrentListName, keys);
        }
    } catch (const std::exception& e) {
        Error("Unable to re-order the list " + CurrentListName + "." + ContactSuffix + "\r\r" + e.what());
    }
    OpenRepListTB();
}

// ---- The re-ordering dialog's lines -------------------------------------------------------------------------

TReOrderList::TReOrderList(std::vector<std::string> lines) : lines_(std::move(lines)), order_(lines_.size()) {
    // order_[i] is the original position of the line now at i, so it starts as 0, 1, 2 and so on.
    // Its size is taken from lines_, which must therefore be declared before it in the class.
    std::iota(order_.begin(), order_.end(), 0);
}

// Line and original position move together; changing one alone would give an order that does not
// match what the user sees.
void TReOrderList::Swap(int a, int b) {
    std::swap(lines_[static_cast<std::size_t>(a)], lines_[static_cast<std::size_t>(b)]);
    std::swap(order_[static_cast<std::size_t>(a)], order_[static_cast<std::size_t>(b)]);
}

void TReOrderList::Up() {
    // No moves while the list is sorted, nor from the top line or without a valid selection. The
    // selection follows the line, so repeated calls carry the same line further.
    if (sorted_ || Selected <= 0 || Selected >= static_cast<int>(lines_.size())) return;
    Swap(Selected, Selected - 1);
    --Selected;
}

void TReOrderList::Down() {
    if (sorted_ || Selected < 0 || Selected + 1 >= static_cast<int>(lines_.size())) return;
    Swap(Selected, Selected + 1);
    ++Selected;
}

void TReOrderList::SetSorted(bool sorted) {
    // Switching sorting off only allows moves again; the lines stay in their sorted order.
    sorted_ = sorted;
    if (!sorted) return;
    std::vector<std::size_t> idx(lines_.size());
    std::iota(idx.begin(), idx.end(), 0);
    // Positions are sorted instead of the lines, so both arrays can be rebuilt alike. Letter case
    // is ignored and equal lines keep their order: "b", "a", "A" becomes "a", "A", "b", with order
    // 1, 2, 0 when nothing was moved before.
    std::stable_sort(idx.begin(), idx.end(),
                     [this](std::size_t a, std::size_t b) { return rtl::CompareText(lines_[a], lines_[b]) < 0; });
    std::vector<std::string> lines;
    std::vector<int> order;
    for (std::size_t i : idx) {
        lines.push_back(lines_[i]);
        // Goes through order_ instead of taking i itself, because earlier moves may already have
        // changed the positions.
        order.push_back(order_[i]);
    }
    lines_ = std::move(lines);
    order_ = std::move(order);
}

}  // namespace reports
