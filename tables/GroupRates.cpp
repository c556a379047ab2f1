/*
 * Maintains the group rates in YGrate.lf, prints their report and supplies the employee and code
 * lists used to choose them. Two routes reach the file: TGroupRates works through a table for
 * editing and a read-only one for look-ups, while the employee panel opens numbered slots for the
 * length of one operation. Both build their data bytes in GroupRateData, so a rate is laid out
 * alike whichever route stores it. Before a rate is written, its amount is checked and the stored
 * record is looked at for another workstation's work; what is found ends in a message and a false
 * result.
 */
#include "tables/GroupRates.h"

#include <functional>
#include <utility>

#include "core/BtrFiles.h"
#include "core/DynCharArr.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/UserRights.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "tables/EmpRecords.h"
#include "tables/LegacyEngine.h"
#include "tables/NarrativeTableFile.h"
#include "tables/OpenedSlot.h"
#include "tables/TableRecord.h"

const std::string GroupRateExists = "This group rate already exists.";
const std::string GroupRatePostError = "Error while attempting to post to Group Rate table\r\r";
const std::string EmpGroupRateDeleted = "The record was successfully deleted.";
const std::string EmpGroupRateNotDeleted = "Unable to delete this record.";
const std::string EmpGroupRateEditMissing = "Unable to change this record. It may have been deleted by another user.";
const std::string GroupRateDeleted = "This group rate has been deleted by another user.";
const std::string GroupRateChanged = "This group rate has been changed by another user.";

namespace grouprates {

// A row's position is the type number that TypeOf returns and the rest of the code indexes with,
// so rows cannot be moved without changing the type constants as well.
const std::array<GroupKind, TypeCount>& Kinds() {
    static const std::array<GroupKind, TypeCount> kinds = {{
        {'E', "Employee", "Employee Group Rate", "Employee", "Fee group", "$", ' ', ' '},
        {'D', "Department", "Department Group Rate", "Department", "Rate code or Fee Group", "$", 'D', ' '},
        {'M', "Employee Class", "Employee Class Group Rate", "Employee Class", "Rate code or Fee Group", "$", 'M', ' '},
        {'R', "Direct Cost", "Direct Cost Group Rate", "Direct cost", " ", " ", 'G', 'D'},
        {'I', "Indirect Cost", "Indirect Cost Group Rate", "Indirect cost", " ", " ", 'G', 'I'},
    }};
    return kinds;
}

// An unknown letter gives -1, which must not be used as an index into Kinds; ShowType turns it
// down.
int TypeOf(char typeOfRate) {
    for (int i = 0; i < TypeCount; ++i)
        if (Kinds()[static_cast<std::size_t>(i)].typeOfRate == typeOfRate) return i;
    return -1;
}

// True means stop: the user has already been told, so callers return without a message of their
// own.
bool Refused(int right) {
    if (!RightRefused(FileRights, right)) return false;
    ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
    return true;
}

// The sign is taken off first because the remainder of a negative number is negative. For -1205
// the whole is 1205, the cents "5" are filled to "05", and the result is "-12.05".
std::string AmountText(billing::Hundredths amount) {
    const billing::Hundredths whole = amount < 0 ? -amount : amount;
    std::string cents = rtl::IntToStr(whole % 100);
    if (cents.size() < 2) cents = "0" + cents;
    return (amount < 0 ? "-" : "") + rtl::IntToStr(whole / 100) + "." + cents;
}

// An empty result means the amount is acceptable. The text in shown is what the message quotes, so
// a screen can pass the rate just as it was typed.
std::string AmountRefusal(billing::Hundredths amount, std::string_view shown) {
    // Rates are never negative, and the files' readers take nothing above 99,999.00.
    if (amount < 0) return "Negative rate is not allowed!";
    if (amount > MaxAmount) return std::string(shown) + " exceeds maximum rate of 99,999.00.";
    return {};
}

}  // namespace grouprates

using namespace grouprates;

namespace {

constexpr int kKeyIndex = 1;
constexpr int kEmpCodeIndex = 1, kEmpNameIndex = 2;

// An empty text opens no box, which lets an operation be ended with ESilentAbort("") without a
// message from here.
void ShowError(const std::string& text) {
    if (!text.empty()) ui::MessageDlg(text, ui::mtError, {ui::mbOK});
}
void ShowInformation(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

// Gives exactly width characters, cutting or filling with blanks: "AB" at width 4 becomes "AB" and
// two blanks. The keys and the report record rely on these fixed widths.
std::string Cut(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

const billing::LayoutDefinition& GroupRateLayoutDef() {
    static const billing::LayoutDefinition def("GRATES");
    return def;
}

// The employee group rates' file for one operation of the panel: slot 20 on index 1,
// and the employees as standard file 3 when asked for.
class TPanelFiles {
public:
    // If the employees cannot be opened, the exception still destroys rates_, which is complete by
    // then. Its empty text makes PanelOperation return false without showing a box.
    explicit TPanelFiles(bool employees) : rates_(YGrateNum, BtrDataPath + "\\YGrate.lf;YG") {
        SetIndex(YGrateNum, kKeyIndex);
        if (!employees) return;
        employees_.emplace(YEmplNum);
        if (!employees_->Open()) throw rtl::ESilentAbort("");
        SetIndex(YEmplNum, kEmpCodeIndex);
    }

private:
    TOpenedSlot rates_;
    std::optional<TOpenedSlot> employees_;
};

// An operation of the panel; what the record layer raises is said.
bool PanelOperation(bool employees, const std::function<bool()>& operation) {
    try {
        // Not named again, but it must live until the operation returns, because the slots the
        // operation reads and writes belong to it.
        const TPanelFiles files(employees);
        return operation();
    } catch (const rtl::ESilentAbort& e) {
        // Other exception types are not handled here and pass on to the caller.
        ShowError(e.message());
        return false;
    }
}

std::string EmployeeName(const TEmpRec& emp) {
    const std::string first = emp.FirstName();
    return first.empty() ? emp.LastName() : first + " " + emp.LastName();
}

}  // namespace

// ---- The record ------------------------------------------------------------------------

const GroupRateLayout& GroupRateFields() {
    // The fields are looked up by name once and kept for later calls. The names must match those
    // in the GRATES layout.
    static const GroupRateLayout layout = [] {
        const billing::LayoutDefinition& d = GroupRateLayoutDef();
        GroupRateLayout l;
        l.typeOfRate = d("TypeOfRate");
        l.code = d("Code");
        l.rateOrGroupFlag = d("RG Rate/Group code");
        l.rateOrGroupCode = d("Rate/Group code");
        l.fixedFeeSwitch = d("FixedFeeSwitch");
        l.rateOrAmount = d("RateOrAmount");
        l.unassigned = d("Unassigned");
        l.length = d.Length();
        return l;
    }();
    return layout;
}

// An empty string stands for a new record and is replaced by the layout's blank one; other input
// is taken as raw record bytes.
TGroupRateRec::TGroupRateRec(std::string bytes)
    : billing::TRecordBytes(bytes.empty() ? GroupRateLayoutDef().Blank() : std::move(bytes), GroupRateFields().length) {
}

char TGroupRateRec::TypeOfRate() const { return Text(GroupRateFields().typeOfRate)[0]; }
std::string TGroupRateRec::Code() const { return Text(GroupRateFields().code); }
char TGroupRateRec::RateOrGroupFlag() const { return Text(GroupRateFields().rateOrGroupFlag)[0]; }
std::string TGroupRateRec::RateOrGroupCode() const { return Text(GroupRateFields().rateOrGroupCode); }
char TGroupRateRec::FixedFeeSwitch() const { return Text(GroupRateFields().fixedFeeSwitch)[0]; }
billing::Hundredths TGroupRateRec::Amount() const { return Scaled(GroupRateFields().rateOrAmount); }
// Cuts the key out as one piece, which relies on the type, code, flag and rate or group code lying
// side by side in that order: 1 + 4 + 1 + 4 = 10 bytes.
std::string TGroupRateRec::Key() const {
    const GroupRateLayout& f = GroupRateFields();
    return Bytes().substr(f.typeOfRate.offset,
                          f.rateOrGroupCode.offset + f.rateOrGroupCode.length - f.typeOfRate.offset);
}

namespace {

// The values as they are stored: the type's letter, codes left-aligned, an employee's
// rate always by fee group, a cost group without rate or group.
TGroupRateRec Normalised(const TGroupRateValues& v) {
    const GroupRateLayout& f = GroupRateFields();
    // Starting from the blank record gives the unassigned bytes a defined content. The amount is
    // not set here, because that step can fail and GroupRateData has to report it.
    TGroupRateRec rec;
    // The type is used as an index unchecked, so callers must pass one from 0 to TypeCount - 1.
    rec.SetText(f.typeOfRate, std::string(1, Kinds()[static_cast<std::size_t>(v.type)].typeOfRate));
    rec.SetText(f.code, rtl::Trim(v.code));
    if (IsCostType(v.type)) {
        rec.SetText(f.rateOrGroupFlag, " ");
        rec.SetText(f.rateOrGroupCode, "");
    } else {
        rec.SetText(f.rateOrGroupFlag, std::string(1, v.type == EmployeeType ? 'G' : v.flag));
        rec.SetText(f.rateOrGroupCode, rtl::Trim(v.rateOrGroup));
    }
    rec.SetText(f.fixedFeeSwitch, std::string(1, v.fixedFeeSwitch));
    return rec;
}

}  // namespace

// Look-ups use the same normalised values as the stored record, so a code typed with blanks around
// it still finds its rate.
std::string GroupRateKey(const TGroupRateValues& values) { return Normalised(values).Key(); }

std::optional<std::string> GroupRateData(const TGroupRateValues& values) {
    TGroupRateRec rec = Normalised(values);
    // No value means the amount does not fit the record's field; nothing may be written then.
    if (!rec.SetScaled(GroupRateFields().rateOrAmount, values.amount)) return std::nullopt;
    // The data begins behind the record's first four bytes. Whoever uses layout offsets on it must
    // allow for that: Post puts four bytes back in front, EditEmpGroupRate subtracts 4.
    return rec.Bytes().substr(4);
}

// ---- The screen's tables ---------------------------------------------------------------

TGroupRates::TGroupRates(std::string dataPath) : dataPath_(std::move(dataPath)) {
    GRateTB.Name = "GRateTB";
    Grate2TB.Name = "Grate2TB";
    // Both tables read the same file. GRateTB carries the range, the current row and the edits of
    // the screen, while Grate2TB can search without disturbing any of them.
    for (titan::TTable* t : {&GRateTB, &Grate2TB}) {
        t->SetDatabaseName("QVWIN");
        t->SetTableName(dataPath_ + "\\ygrate.lf;RES:Grates");
    }
    Grate2TB.ReadOnly = true;
    // A rate another workstation holds is waited for, then asked about.
    locks_.Attach(GRateTB);
}

TGroupRates::~TGroupRates() {
    // Each table has its own try, so a failure on the first does not keep the second open, and no
    // exception leaves the destructor.
    for (titan::TTable* t : {&GRateTB, &Grate2TB}) {
        try {
            if (t->Active()) t->Close();
        } catch (const std::exception&) {
            // Closing at the end has nobody left to tell.
        }
    }
}

void TGroupRates::Fail(const std::string& text) const { ShowError(text); }

bool TGroupRates::EnsureFile(const std::string& programPath) {
    const std::string file = dataPath_ + "\\YGrate.lf";
    // The template is needed just once, when the rate file does not exist; a file already there is
    // left as it is.
    if (!fs::FileExists(file)) {
        const std::string templ = programPath + "\\Ygrate.clo";
        if (!fs::FileExists(templ)) {
            Fail("File " + programPath + "\\YGrate.clo is missing." + ContactSuffix);
            return false;
        }
        if (!fs::CopyFile(templ, dataPath_ + "\\Ygrate.lf", true)) {
            Fail("Unable to create file " + file + "\r" + ContactSuffix);
            return false;
        }
    }
    // Ytable.lf is only checked for. It is not created from a template here, so its absence is an
    // error.
    if (!fs::FileExists(dataPath_ + "\\Ytable.lf")) {
        Fail("File " + dataPath_ + "\\YTable.lf is missing." + ContactSuffix);
        return false;
    }
    return true;
}

bool TGroupRates::OpenGrateTB() {
    for (titan::TTable* t : {&GRateTB, &Grate2TB}) {
        // Tables already active are skipped, so an operation can call this first whether or not an
        // earlier one opened them.
        if (t->Active()) continue;
        const std::string name = t == &GRateTB ? "GrateTB" : "Grate2TB";
        try {
            t->Open();
        } catch (const std::exception& e) {
            Fail(std::string(e.what()) + "\r\rUnable to open " + dataPath_ + "\\YGrate.lf (" + name + ")." +
                 ContactSuffix);
            return false;
        }
        try {
            // The searches and the range below give their values in the order of this index,
            // beginning with the type letter.
            t->SetIndexName("1");
        } catch (const std::exception&) {
            Fail("Unable to set index 1 of " + name + "." + ContactSuffix);
            return false;
        }
    }
    return true;
}

bool TGroupRates::ShowType(int type) {
    // The type is tested before it indexes Kinds. False can mean an unknown type, a table that did
    // not open or a type without rates; in the last case type_ and the range are set all the same.
    if (type < 0 || type >= TypeCount || !OpenGrateTB()) return false;
    type_ = type;
    const std::string letter(1, Kinds()[static_cast<std::size_t>(type)].typeOfRate);
    // The same letter as lower and upper bound, on the first key field alone, keeps the rates of
    // one type in view.
    GRateTB.SetRange({letter}, {letter});
    GRateTB.First();
    return !GRateTB.IsEmpty();
}

bool TGroupRates::HasRates(int type) {
    if (!OpenGrateTB()) return false;
    // Refreshed first, so that rates other workstations have added or removed since the last look
    // count.
    Grate2TB.Refresh();
    Grate2TB.FindNearest({std::string(1, Kinds()[static_cast<std::size_t>(type)].typeOfRate)});
    // FindNearest stops at the next higher key when there is no match: with no 'D' rates it can
    // land on an 'E' one. The letter must therefore be compared, and Eof covers the case where
    // nothing follows.
    return !Grate2TB.Eof() && Grate2TB.FieldByName("TypeOfRate").AsString() ==
                                  std::string(1, Kinds()[static_cast<std::size_t>(type)].typeOfRate);
}

namespace {

// The key's four fields, as a table's FindKey takes them.
std::vector<titan::TValue> KeyValues(const TGroupRateValues& values) {
    // Splits the ten bytes at 0, 1, 5 and 6: employee JS with group AB gives "E", "JS" with two
    // blanks, "G", and "AB" with two blanks.
    const std::string key = GroupRateKey(values);
    return {key.substr(0, 1), key.substr(1, 4), key.substr(5, 1), key.substr(6, 4)};
}

}  // namespace

bool TGroupRates::IsItDupGrateKey(const TGroupRateValues& values) {
    // False is also the answer when the tables do not open, so it does not prove the key free; Add
    // opens them before asking.
    if (!OpenGrateTB()) return false;
    Grate2TB.Refresh();
    // The search runs on Grate2TB because GRateTB may be holding a new record the user is still
    // filling in.
    return Grate2TB.FindKey(KeyValues(values));
}

bool TGroupRates::Locate(const TGroupRateValues& values) {
    return GRateTB.Active() && GRateTB.FindKey(KeyValues(values));
}

// GRateTB must already be in insert or edit state. Add and Change see to that.
bool TGroupRates::Post(const TGroupRateValues& values) {
    const std::string refusal = AmountRefusal(values.amount, AmountText(values.amount));
    const std::optional<std::string> data = GroupRateData(values);
    // Both checks come before the first field is set, and Cancel gives up the insert or edit the
    // caller began.
    if (!refusal.empty() || !data) {
        GRateTB.Cancel();
        Fail(refusal);
        return false;
    }
    const GroupRateLayout& f = GroupRateFields();
    // Four zero bytes take the place of the ones GroupRateData leaves off, so the layout's offsets
    // fit again. They are not copied to the table, which gets just the six fields below.
    const TGroupRateRec rec(std::string(4, '\0') + *data);
    GRateTB.FieldByName("TypeOfRate").SetAsBytes(rec.Text(f.typeOfRate));
    GRateTB.FieldByName("Code").SetAsBytes(rec.Text(f.code));
    GRateTB.FieldByName("RG Rate/Group code").SetAsBytes(rec.Text(f.rateOrGroupFlag));
    GRateTB.FieldByName("Rate/Group code").SetAsBytes(rec.Text(f.rateOrGroupCode));
    GRateTB.FieldByName("FixedFeeSwitch").SetAsBytes(rec.Text(f.fixedFeeSwitch));
    // The amount goes over as whole hundredths, so no floating-point rounding can creep in.
    GRateTB.FieldByName("RateOrAmount").SetAsScaledInt(rec.Amount());
    return Write(values, [this] { GRateTB.Post(); });
}

bool TGroupRates::Write(const TGroupRateValues& values, const std::function<void()>& write) {
    // Cleared before each attempt, so that afterwards it tells whether this write met another
    // workstation's work.
    othersWork_ = false;
    try {
        write();
        // The look-up table has to see the change, or the next duplicate check would work on old
        // data.
        Grate2TB.Refresh();
        return true;
    } catch (const rtl::ESilentAbort&) {
        // A lock the user gave up on: nothing written.
        GRateTB.Cancel();
        return false;
    } catch (const std::exception& e) {
        // Cancelled before anything else, so that the searches and refreshes in Settle start from
        // a table that is no longer editing.
        GRateTB.Cancel();
        const auto* file = dynamic_cast<const titan::EDatabaseError*>(&e);
        // Errors that do not come from the database cannot be another workstation's work and are
        // reported as plain post errors.
        const TOthersWork work = file != nullptr ? OthersWorkOf(GRateTB, *file) : TOthersWork::None;
        if (work == TOthersWork::None)
            Fail(GroupRatePostError + e.what());
        else
            Settle(work, values);
        return false;
    }
}

void TGroupRates::Settle(TOthersWork work, const TGroupRateValues& values) {
    othersWork_ = true;
    if (work == TOthersWork::KeyTaken) {
        // Stored meanwhile by another workstation: the stored rate is the one shown.
        Locate(values);
        ShowInformation(GroupRateExists);
    } else {
        // The row was changed or deleted elsewhere, so the screen's table is read again before the
        // message appears and the user sees the present state.
        GRateTB.Refresh();
        ShowInformation(work == TOthersWork::RowDeleted ? GroupRateDeleted : GroupRateChanged);
    }
    Grate2TB.Refresh();
}

bool TGroupRates::Add(const TGroupRateValues& values) {
    othersWork_ = false;
    if (Refused(AddRight) || !OpenGrateTB()) return false;
    if (IsItDupGrateKey(values)) {
        // An insert the screen has begun is dropped before Locate moves the table to the rate that
        // already exists.
        if (GRateTB.State() == titan::TDataSetState::dsInsert) GRateTB.Cancel();
        Locate(values);
        ShowInformation(GroupRateExists);
        return false;
    }
    // The screen may have started the insert itself; a second one would discard what is there. The
    // duplicate check above can still be overtaken by another workstation, which Write then
    // reports as a taken key.
    if (GRateTB.State() != titan::TDataSetState::dsInsert) GRateTB.Insert();
    return Post(values);
}

bool TGroupRates::Change(const TGroupRateValues& values) {
    othersWork_ = false;
    if (Refused(ChangeRight) || !OpenGrateTB() || GRateTB.IsEmpty()) return false;
    // One update of the stored record: a delete followed by an insert that the file
    // refuses would lose the rate.
    if (GRateTB.State() != titan::TDataSetState::dsEdit) {
        // Edit reads the stored rate again under its lock. Changed since the screen showed
        // it, the change would undo another workstation's without anyone seeing it.
        const std::string shown = TableRecordBytes(GRateTB, GroupRateFields().length);
        // The bytes in shown have to be copied before this call, because Edit replaces the record
        // they are compared with.
        if (!Write(values, [this] { GRateTB.Edit(); })) return false;
        if (TableRecordBytes(GRateTB, GroupRateFields().length) != shown) {
            // Cancel comes before the message, so the record is not kept locked while the box
            // waits for an answer.
            GRateTB.Cancel();
            Settle(TOthersWork::RowChanged, values);
            return false;
        }
    }
    return Post(values);
}

bool TGroupRates::Delete() {
    othersWork_ = false;
    if (Refused(DeleteRight) || !GRateTB.Active() || GRateTB.IsEmpty()) return false;
    // The current row is what gets deleted. Write uses the values just to find a key that is
    // already taken, so empty ones do here.
    return Write({}, [this] { GRateTB.Delete(); });
}

// ---- The report ---------------------------------------------------------------------------

std::optional<std::string> GroupRateReportRecord(char reportType, std::string& refusal) {
    const std::string fileDest = GetLibraPathFmt(PrintToScreen == 1 ? DataPath : PrintFilePath) + PrintFileName;
    const std::optional<std::string> print = KrvPrintColumns(fileDest, "the group rate report", refusal);
    if (!print) return std::nullopt;
    // A fixed-column record: date 6, "GR" 2, blanks 4, workstation 2 and report type 2 put the
    // print columns at offset 16. A change of one width shifts everything behind it.
    return Cut(SysDateStr, 6) + "GR" + "    " + Cut(Wsid.str(), 2) + Cut(std::string(1, reportType), 2) + *print;
}

bool RunGroupRateReport(char reportType, const std::string& caption) {
    // The name has to be made before the record is built, because GroupRateReportRecord puts
    // PrintFileName into the destination path.
    if (PrintDest == 100 && PrintToScreen == 1) PrintFileName = "TB" + PrintTimeName.str() + Wsid.str();
    std::string refusal;
    const std::optional<std::string> record = GroupRateReportRecord(reportType, refusal);
    if (!record) {
        // Asked afresh next time: the same answer would be refused again.
        PrintDest = 0;
        ShowError(refusal);
        return false;
    }
    if (!StartKrv(KrvJob::GroupRateReport, *record)) {
        ShowInformation(rtl::TrimLeft(caption) + "\rYou may not print the group rate table at this time." +
                        ContactSuffix);
        return false;
    }
    PrintDest = 0;
    return true;
}

// ---- The employee panel ---------------------------------------------------------------

std::string EmpGroupRateKey(std::string_view empCode, std::string_view groupCode) {
    // Must give the same ten bytes as the stored key: employee JS and group A become "E", "JS"
    // with two blanks, "G", "A" with one blank, and two more blanks for the unused half of the
    // group field.
    return "E" + Cut(rtl::Trim(empCode), 4) + "G" + Cut(rtl::Trim(groupCode), 2) + "  ";
}

std::optional<std::string> EmpGroupRateData(std::string_view empCode, std::string_view groupCode, bool fixed,
                                            billing::Hundredths amount) {
    return GroupRateData({EmployeeType, std::string(empCode), 'G', std::string(groupCode), fixed ? 'F' : 'H', amount});
}

namespace {

// The record's data bytes, or nothing after the message why the amount is refused.
std::optional<std::string> StorableEmpGroupRate(std::string_view empCode, std::string_view groupCode, bool fixed,
                                                billing::Hundredths amount) {
    // Checked before the file is opened, so a refused amount costs no file access.
    const std::string refusal = AmountRefusal(amount, AmountText(amount));
    if (!refusal.empty()) {
        ShowError(refusal);
        return std::nullopt;
    }
    return EmpGroupRateData(empCode, groupCode, fixed, amount);
}

}  // namespace

std::vector<TEmpGroupRateRow> LoadEmpGroupRates() {
    std::vector<TEmpGroupRateRow> rows;
    // If a read fails midway, the message is shown and the rows gathered so far are still
    // returned.
    PanelOperation(true, [&rows] {
        TDynCharArr buffer(GroupRateFields().length);
        TDynCharArr empBuffer(EmpFields().length);
        bool eof = false;
        // Index 1 begins with the type: the employee rates are one run from "E".
        for (FindRec(YGrateNum, "E", buffer, eof, SearchGreaterOrEqual); !eof;
             GetNextRec(YGrateNum, buffer, eof, NoLock)) {
            const TGroupRateRec rec(buffer.Str().substr(0, GroupRateFields().length));
            if (rec.TypeOfRate() != 'E') break;
            TEmpGroupRateRow row;
            row.empCode = rec.Code();
            // An employee who is not found leaves the name empty, but the rate stays in the list
            // and can still be changed or deleted.
            if (GetEqualRec(YEmplNum, PaddedEmpCode(row.empCode), empBuffer, NoLock))
                row.name = EmployeeName(TEmpRec(empBuffer.Str().substr(0, EmpFields().length)));
            // The code field is four bytes wide, of which a fee group uses two. A trailing blank
            // kept here does no harm, since EmpGroupRateKey trims and pads again.
            row.groupCode = rec.RateOrGroupCode().substr(0, 2);
            // Whatever is not 'H' counts as fixed. EditEmpGroupRate must use the same test, or a
            // rate with some other switch would look changed as soon as it is edited.
            row.fixed = rec.FixedFeeSwitch() != 'H';
            row.amount = rec.Amount();
            rows.push_back(std::move(row));
        }
        return true;
    });
    return rows;
}

bool AddEmpGroupRate(std::string_view empCode, std::string_view groupCode, bool fixed, billing::Hundredths amount) {
    const std::optional<std::string> data = StorableEmpGroupRate(empCode, groupCode, fixed, amount);
    if (!data) return false;
    return PanelOperation(false, [&] {
        const std::string key = EmpGroupRateKey(empCode, groupCode);
        TDynCharArr buffer(GroupRateFields().length);
        // Answers the ordinary duplicate before an insert is tried.
        if (GetEqualRec(YGrateNum, key, buffer, NoLock)) {
            ShowError(GroupRateExists);
            return false;
        }
        // The key was free a moment ago, but another workstation may take it before the insert, so
        // the text for an existing rate is handed on here as well.
        WriteAfterLookUp(YGrateNum, key, true, GroupRateExists, [&] { InsertRec(YGrateNum, *data); });
        return true;
    });
}

bool EditEmpGroupRate(const TEmpGroupRateRow& shown, bool fixed, billing::Hundredths amount) {
    const std::optional<std::string> data = StorableEmpGroupRate(shown.empCode, shown.groupCode, fixed, amount);
    if (!data) return false;
    return PanelOperation(false, [&] {
        const std::string key = EmpGroupRateKey(shown.empCode, shown.groupCode);
        TDynCharArr buffer(GroupRateFields().length);
        // This read also fills the buffer used below, for the comparison, the reserved bytes and
        // the update.
        if (!GetEqualRec(YGrateNum, key, buffer, NoLock)) {
            ShowError(EmpGroupRateEditMissing);
            return false;
        }
        // Changed since the grid showed it, the edit would undo another workstation's.
        const TGroupRateRec stored(buffer.Str().substr(0, GroupRateFields().length));
        // Both values the user can edit are compared with what the grid showed; the codes need no
        // test, as the record was found by them.
        if ((stored.FixedFeeSwitch() != 'H') != shown.fixed || stored.Amount() != shown.amount) {
            ShowInformation(GroupRateChanged);
            return false;
        }
        // The same key, rewritten in place: nothing is lost if the write is refused.
        const billing::Field& reserved = GroupRateFields().unassigned;
        std::string bytes = *data;
        // The new data has blanks in the unassigned field, so the stored bytes are put back. The
        // data lacks the record's first four bytes, hence offset - 4 on that side and the full
        // offset in the buffer.
        bytes.replace(reserved.offset - 4, reserved.length, buffer.Str().substr(reserved.offset, reserved.length));
        WriteAfterLookUp(YGrateNum, key, false, EmpGroupRateEditMissing, [&] { UpdateRec(YGrateNum, bytes, buffer); });
        return true;
    });
}

bool DeleteEmpGroupRate(std::string_view empCode, std::string_view groupCode) {
    return PanelOperation(false, [&] {
        const std::string key = EmpGroupRateKey(empCode, groupCode);
        TDynCharArr buffer(GroupRateFields().length);
        if (!GetEqualRec(YGrateNum, key, buffer, NoLock)) {
            ShowError(EmpGroupRateNotDeleted);
            return false;
        }
        // DeleteRec is given no key: the look-up decides which record goes, so no other read of
        // this file may come between them.
        WriteAfterLookUp(YGrateNum, key, false, EmpGroupRateNotDeleted, [] { DeleteRec(YGrateNum); });
        // Reached only when the delete did not raise, since an exception leaves the operation
        // before this message.
        ShowInformation(EmpGroupRateDeleted);
        return true;
    });
}

std::vector<TEmpChoice> EmployeeChoices(bool byName) {
    std::vector<TEmpChoice> choices;
    try {
        const TOpenedSlot file(YEmplNum);
        if (!file.Open()) return choices;
        // The slot may already be in use with another order, so its index is noted before it is
        // switched.
        const int index = GetIndex(YEmplNum);
        // The list is not sorted in memory; its order is that of the chosen index.
        SetIndex(YEmplNum, byName ? kEmpNameIndex : kEmpCodeIndex);
        TDynCharArr buffer(EmpFields().length);
        bool eof = false;
        for (GetFirstRec(YEmplNum, buffer, eof, NoLock); !eof; GetNextRec(YEmplNum, buffer, eof, NoLock)) {
            const TEmpRec emp(buffer.Str().substr(0, EmpFields().length));
            choices.push_back({emp.Code(), emp.LastName() + ", " + emp.FirstName()});
        }
        // A file open before is left on its own index.
        SetIndex(YEmplNum, index);
    } catch (const rtl::ESilentAbort& e) {
        ShowError(e.message());
    }
    return choices;
}

std::vector<TFeeGroupChoice> CodeChoices(char table, char group) {
    std::vector<TFeeGroupChoice> codes;
    // A blank group asks for every code under the table letter: 'D' and ' ' give the prefix "D",
    // while 'G' and 'D' give "GD".
    const std::string prefix = group == ' ' ? std::string(1, table) : std::string{table, group};
    try {
        const TCodeTableUse file(codetable::kCodeIndex);
        TDynCharArr buffer(codetable::kRecordLength);
        bool eof = false;
        // Index 3 orders by table letter and group type: the codes wanted are one run.
        for (FindRec(YTableNum, prefix, buffer, eof, SearchGreaterOrEqual); !eof;
             GetNextRec(YTableNum, buffer, eof, NoLock)) {
            // The search starts at the first key not below the prefix, which may already belong to
            // another table or group, so the first record is tested like the rest.
            if (buffer.Copy(codetable::kTypePos, static_cast<int>(prefix.size())) != prefix) break;
            codes.push_back({rtl::TrimRight(buffer.Copy(codetable::kCodePos, 4)),
                             rtl::TrimRight(buffer.Copy(codetable::kDescriptionPos, 120))});
        }
    } catch (const rtl::ESilentAbort& e) {
        ShowError(e.message());
    }
    return codes;
}

bool CodeTableIsEmpty() {
    try {
        const TCodeTableUse file(codetable::kCodeIndex);
        TDynCharArr buffer(codetable::kRecordLength);
        bool eof = false;
        GetFirstRec(YTableNum, buffer, eof, NoLock);
        return eof;
    } catch (const rtl::ESilentAbort& e) {
        ShowError(e.message());
        // A table that cannot be read is not reported as empty; the user has seen the error
        // instead.
        return false;
    }
}

std::string FeeGroupDescription(std::string_view groupCode) {
    try {
        const TCodeTableUse file(codetable::kCodeIndex);
        TDynCharArr buffer(codetable::kRecordLength);
        // The key is six characters: "GF", the group in two and two blanks, so group A is looked
        // up as "GFA" and three blanks.
        if (GetEqualRec(YTableNum, "GF" + Cut(rtl::Trim(groupCode), 2) + "  ", buffer, NoLock))
            return rtl::TrimRight(buffer.Copy(codetable::kDescriptionPos, 120));
    } catch (const rtl::ESilentAbort& e) {
        ShowError(e.message());
    }
    // An unknown group and a failed read both end here with an empty text; the failed read has
    // shown its error.
    return {};
}

TEmpRateCheck CheckEmpGroupRate(bool addMode, std::string_view fixedHourly, std::string_view empCode,
                                std::string_view empName, std::string_view groupCode, std::string_view groupDescription,
                                std::string_view rateText) {
    // The checks run in a fixed order and the first failure is returned with the input it
    // concerns, so one message appears at a time.
    if (fixedHourly != "Fixed" && fixedHourly != "Hourly")
        return {TEmpRateCheck::FixedHourly, "Please select Fixed or Hourly."};
    // Employee and group make up the key, which an edit does not change, so they are required just
    // when adding.
    if (addMode && (rtl::Trim(empCode).empty() || rtl::Trim(empName).empty()))
        return {TEmpRateCheck::Employee, "Please select an employee."};
    if (addMode && (rtl::Trim(groupCode).empty() || rtl::Trim(groupDescription).empty()))
        return {TEmpRateCheck::Group, "Please select a group."};
    double value = 0;
    std::optional<std::int64_t> scaled;
    // The text is converted first and rounded to hundredths only if that worked: "12.5" gives
    // 1250. An empty scaled value is refused in the same way as text that is no number.
    if (!rtl::TryStrToFloat(rateText, value) || !(scaled = rtl::RoundToScaled(value, 2)))
        return {TEmpRateCheck::Rate, std::string(rateText) + " is not a valid rate."};
    // A value just below zero rounds to zero, yet it is refused as negative too.
    std::string refusal = AmountRefusal(value < 0 ? -1 : *scaled, rateText);
    if (!refusal.empty()) return {TEmpRateCheck::Rate, std::move(refusal)};
    // The rounded amount goes back with the result, so the caller can store exactly what was
    // checked.
    return {TEmpRateCheck::None, "", *scaled};
}
