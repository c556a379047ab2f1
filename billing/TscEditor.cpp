/*
 * Keeps one table of statement characteristics in memory while it is edited, and carries it
 * between Tsc.lc and the values on the screen. Open comes first and fills the code list; Show then
 * reads a table into R1, R2 and Extra and unpacks the screen values from them. The first change
 * goes through BeginEdit, which takes the hold on the table, and Save checks the values, packs
 * them back and writes them. editing_ and held_ are separate: a user without the right to change
 * edits without a hold and is stopped at Post. asRead_ keeps the records as last read, so that a
 * hold can tell whether the file has moved on.
 */
#include "billing/TscEditor.h"

#include "billing/StmtLayout.h"
#include "core/BtrFiles.h"
#include "core/DynCharArr.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "core/UserRights.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace billing {

const std::string TscMissingMsg = "Table of statement characteristics (Tsc.lc) is missing!";

namespace {

constexpr int kEditorTab = 17;
// Checked under FileRights when an edit begins, when a control is changed and again before
// posting. Deleting asks for a different right.
constexpr int kRightChange = 23;

void ShowError(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

std::string MissingRecord2(const std::string& code, const std::string& folder) {
    return "Record 2 of table " + code + "\r\r in " + folder + "\\Tsc.lc doesn't exist." + ContactSuffix;
}

TDynCharArr TscBuffer() {
    int length = 0;
    GetRecLength(TscNum, length);
    return TDynCharArr(static_cast<size_t>(length));
}

// Anything but Yes, closing the box included, counts as no.
bool Ask(const std::string& question) { return ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes; }

void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

std::string HeldElsewhere(const std::string& code) {
    return "Table " + code + " is being changed at another workstation. It can be changed here once it has been "
           "saved or cancelled there.";
}

}  // namespace

TTscEditor::TTscEditor(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

TTscEditor::~TTscEditor() { Release(); }

// held_ is cleared before the call, so a release that fails is not tried again by the destructor
// or the next Show.
void TTscEditor::Release() {
    if (!held_) return;
    held_ = false;
    try {
        ReleaseTscTables();
    } catch (const rtl::ESilentAbort&) {
        // Closing the file lets go of its locks all the same.
    }
}

bool TTscEditor::Open() {
    if (!fs::FileExists(dataFolder_ + "\\Tsc.lc")) {
        ShowError(TscMissingMsg + ContactSuffix);
        return false;
    }
    OpenTscFiles();
    LoadList();
    return true;
}

void TTscEditor::LoadList() {
    Codes = TscTableCodes();
    TscDescList = LoadTSCDescs();
}

// The code is put through TscKey and cut back to the code part, so it has the form of a key's code
// before the exact comparison with Codes. The result is a position in the list as last loaded, and
// goes stale with the next LoadList.
int TTscEditor::IndexOf(std::string_view code) const {
    const std::string key = TscKey(TscCode(code), '1').substr(0, kTscCodeLength);
    for (size_t i = 0; i < Codes.size(); ++i)
        if (Codes[i] == key) return static_cast<int>(i);
    return -1;
}

// Lets go of the table shown before, then replaces the whole state from the file. Without record 1
// it returns before Code or the records are touched. Without record 2 it returns later, with Code
// and R1 already those of the new table.
bool TTscEditor::Show(std::string_view code) {
    Release();
    const std::string c = TscCode(code);
    const TscTableBytes records = ReadTscTable(c);
    if (!records[0]) return false;
    editing_ = false;
    Code = c;
    asRead_ = records;
    R1 = TStChar1Rec(*records[0]);
    if (!records[1]) {
        ShowError(MissingRecord2(c, dataFolder_));
        return false;
    }
    R2 = TStChar2Rec(*records[1]);
    // Set only once record 2 was really read. Post compares it with Code to notice an R2 left over
    // from the table shown before.
    R2Code = c;
    // While this is set, SetField and SetNumberField skip BeginEdit, so filling the screen neither
    // takes a hold nor counts as a change.
    Loading = true;
    // A table first shown gets its inch margins and loses an old narrative code, in what
    // is shown only: whoever saves the table next writes them, and a user who may not
    // change it changes nothing by looking at it.
    InitInchMargins(R1, R2);
    ClearStaleFeesBeforeDiscountCode(R1);
    // Record 3 may be absent: it is passed on unchecked, unlike the first two.
    Extra.FromRecord(records[2]);
    Entries = Extra.Read();
    ReadUnbound();
    Description = GetTableDesc(c).value_or("");
    DescEntry = Description;
    Loading = false;
    return true;
}

// Unpacks the values that have no plain field of their own on the screen. An empty flag field is
// read as a blank, so that its first character can be taken.
void TTscEditor::ReadUnbound() {
    const std::string hrs = R2.Get("FeeIncHrs");
    FeeHours = {};
    ReadFeeHours(hrs.empty() ? ' ' : hrs[0], FeeHours);
    StringEntries.ticked = R2.Get("StringEntries") == "Y";
    // Showing hours depends on stringing entries: a record with StringEntries "N" and
    // StringShowHours "Y" shows the second box unticked, and the next save stores "N" for it.
    StringShowHours = {StringEntries.ticked && R2.Get("StringShowHours") == "Y", StringEntries.ticked};
    RoundRecep.ticked = R2.Get("RoundRecepToTenth") == "Y";
    ShowRecepFees.ticked = R2.Get("ShowRecepFees") == "Y";
    const std::string compound = R2.Text(R2.F("NotUsed10"));
    CompoundInterest.ticked = compound[0] == 'Y';
    FeeAnal = ReadFeeAnal(R2);
    const char* ytd[] = {"ShowYTDBillings", "ShowYTDPayments", "ShowCTDBillings", "ShowCTDPayments"};
    for (size_t i = 0; i < YtdCtd.size(); ++i) {
        const std::string v = R1.Get(ytd[i]);
        YtdCtd[i] = PairOf(v.empty() ? ' ' : v[0]);
    }
    GrossHrs = GetComposite(R1, GrossHrsCaption);
    CumHours = GetComposite(R2, FeeAnalCumHours);
    CumAmount = GetComposite(R2, FeeAnalCumAmount);
    // The lists offer the data folder's images; a stored name is chosen when its file is
    // there, whatever the case of either.
    Jpegs = JpegFilesOf(dataFolder_);
    for (auto [image, piece] : {std::pair{&FirstImage, &FirstPageImage}, std::pair{&DetailImage, &DetailPageImage}}) {
        *image = {};
        // The stored name has no extension: "Logo" becomes "LOGO" and matches a file "logo.jpg"
        // through "LOGO.JPG". Without a match the entry keeps its defaults.
        const std::string stored = rtl::UpperCase(GetComposite(R2, *piece));
        for (const std::string& name : Jpegs)
            if (!stored.empty() && rtl::UpperCase(name) == stored + ".JPG") *image = {true, "", name};
    }
}

// The way back from ReadUnbound, run by Post before the layout is worked out. Captions are cut to
// the length of their composite. The images are not among these values: Save has put them into R2
// by then.
void TTscEditor::WriteUnbound() {
    SetComposite(R1, GrossHrsCaption, GrossHrs.substr(0, CompositeLength(GrossHrsCaption)));
    SetComposite(R2, FeeAnalCumHours, CumHours.substr(0, CompositeLength(FeeAnalCumHours)));
    SetComposite(R2, FeeAnalCumAmount, CumAmount.substr(0, CompositeLength(FeeAnalCumAmount)));
    R2.Set("FeeIncHrs", std::string(1, FeeIncHrsOf(FeeHours)));
    R2.Set("StringEntries", StringEntries.ticked ? "Y" : "N");
    R2.Set("StringShowHours", StringEntries.ticked && StringShowHours.ticked ? "Y" : "N");
    R2.Set("RoundRecepToTenth", RoundRecep.ticked ? "Y" : "N");
    R2.Set("ShowRecepFees", ShowRecepFees.ticked ? "Y" : "N");
}

// True means the caller may go on and change the records. A second call during the same edit
// returns at once, so the hold is taken once per edit.
bool TTscEditor::BeginEdit() {
    if (editing_) return true;
    // A user who may not change tables saves nothing, and so holds nothing up elsewhere.
    if (!RightRefused(FileRights, kRightChange)) {
        switch (HoldTscTable(Code, asRead_)) {
            case TscHold::Held: held_ = true; break;
            case TscHold::HeldElsewhere: Inform(HeldElsewhere(Code)); return false;
            case TscHold::Changed: {
                const std::string code = Code;
                LoadList();
                if (IndexOf(code) >= 0) {
                    Inform("Table " + code + " was saved at another workstation after it was shown here. It is "
                           "shown again as it is now; please make your change again.");
                    Show(code);
                } else {
                    Inform("Table " + code + " was deleted at another workstation.");
                    if (!Codes.empty()) Show(Codes.front());
                }
                // False even though a table is now shown: the caller's change was meant for the
                // old contents and must not land in the records just read.
                return false;
            }
        }
    }
    editing_ = true;
    R1.SetNumber("Letterhead1Tab", kEditorTab);
    return true;
}

// The length is checked before BeginEdit, so text that is too long is refused without taking a
// hold or starting an edit.
bool TTscEditor::SetField(bool record2, std::string_view field, std::string_view text) {
    TStCharRec& r = record2 ? static_cast<TStCharRec&>(R2) : static_cast<TStCharRec&>(R1);
    if (text.size() > r.F(field).length) return false;
    if (!Loading && !BeginEdit()) return false;
    return r.Set(field, text);
}

bool TTscEditor::SetNumberField(bool record2, std::string_view field, int value) {
    TStCharRec& r = record2 ? static_cast<TStCharRec&>(R2) : static_cast<TStCharRec&>(R1);
    if (!Loading && !BeginEdit()) return false;
    return r.SetNumber(field, value);
}

// Lets everything through while the form is being built or filled, so that controls set by the
// program raise no message. It only asks; the hold is left to BeginEdit.
bool TTscEditor::ChangeAllowed() const {
    if (!FormReady || Loading || !RightRefused(FileRights, kRightChange)) return true;
    ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
    return false;
}

std::array<std::string, 12> TTscEditor::HeadComments() const {
    std::array<std::string, 12> lines;
    for (int i = 0; i < 12; ++i) lines[static_cast<size_t>(i)] = R1.Get(TscHeadCommentField(i));
    return lines;
}

std::array<std::string, 12> TTscEditor::TailComments() const {
    std::array<std::string, 12> lines;
    for (int i = 0; i < 12; ++i) lines[static_cast<size_t>(i)] = R1.Get("TailComment" + std::to_string(i + 1));
    return lines;
}

// Starts an edit even when nothing was changed, so Post does write the table. LastRefusal is left
// only by the image, discount and marker checks; other failures return false with it empty.
bool TTscEditor::Save() {
    LastRefusal.reset();
    if (!BeginEdit()) return false;
    // Images first, as the user sees them: a refused name stops before anything else.
    struct Marked {
        bool all = false;
        std::string base;
    };
    std::array<Marked, 2> forAll;
    const std::array<std::pair<const TscImageEntry*, const TscComposite*>, 2> images = {
        std::pair{&FirstImage, &FirstPageImage}, std::pair{&DetailImage, &DetailPageImage}};
    for (size_t i = 0; i < images.size(); ++i) {
        const bool first = i == 0;
        const TscImageEntry& e = *images[i].first;
        const TscImageSave s = ChooseImage(first, e.ticked, e.entry, e.selected, GetComposite(R2, *images[i].second));
        if (s.refusal) {
            LastRefusal = s.refusal;
            ShowError(s.refusal->message);
            return false;
        }
        if (!s.changed) continue;
        SetComposite(R2, *images[i].second, s.base);
        // The question is put only for a ticked image whose name changed. Unticking one affects
        // this table alone.
        if (!e.ticked) continue;
        forAll[i].base = s.base;
        forAll[i].all = Ask(std::string("Do you wish to use this ") + (first ? "first page" : "detail page") +
                            " letterhead image for all of your Statement Characteristics tables?");
    }
    // The first refusal found is the one shown, the discount check ahead of the markers.
    for (const std::optional<TscRefusal>& r : {DiscountRefusal(Entries), MarkerRefusal(HeadComments(), TailComments())})
        if (r) {
            LastRefusal = r;
            ShowError(r->message);
            return false;
        }
    if (!Post()) return false;
    // Comes after Post, so the other tables are touched only once this one is stored. A false from
    // here therefore means that the current table was saved all the same.
    for (size_t i = 0; i < forAll.size(); ++i)
        if (forAll[i].all && !ApplyImageToAll(i == 0, forAll[i].base)) return false;
    return true;
}

// Gives no message itself, so Post returns false silently when the right is lacking.
bool TTscEditor::PostRefusedByRight() { return RightRefused(FileRights, kRightChange); }

bool TTscEditor::Post() {
    if (!editing_) return true;
    if (PostRefusedByRight()) return false;
    // A table shown without its record 2 cannot be saved: record 2 is another table's.
    if (R2Code != Code) {
        ShowError(MissingRecord2(Code, dataFolder_));
        return false;
    }
    WriteUnbound();
    if (auto refusal = Tsc3Refusal(Entries)) {
        ShowError(*refusal);
        return false;
    }
    // Laid out on a copy: a refusal leaves R2 as the user has it, without half a layout in it.
    TStChar2Rec laidOut = R2;
    if (auto refusal = LayOutTsc2(R1, laidOut)) {
        ShowError(*refusal);
        return false;
    }
    R2 = laidOut;
    return WriteRecords();
}

// Writes records 1 and 2, record 3's values and the description inside one transaction. Commit is
// reached only when all of them went through; each failure returns before it, with editing_ and
// the hold still in place so that the user can try again.
bool TTscEditor::WriteRecords() {
    // Record 3's remembered values follow the file: back to these when nothing is saved.
    const TTsc3Extra extra = Extra;
    try {
        OpenTscFiles();
        TRecordTransaction transaction;
        TDynCharArr buffer = TscBuffer();
        for (const TStCharRec* r : {static_cast<const TStCharRec*>(&R1), static_cast<const TStCharRec*>(&R2)}) {
            const char number = r == &R1 ? '1' : '2';
            // Fetches the stored record first, so that the update below applies to the record with
            // this key.
            if (!GetEqualRec(TscNum, TscKey(Code, number), buffer, NoLock))
                throw rtl::ESilentAbort("Record " + std::string(1, number) + " of table " + Code + " is missing.");
            // The first four bytes are left out of what is handed over, here as in
            // ApplyImageToAll; the two must stay alike.
            UpdateRec(TscNum, r->Bytes().substr(4), buffer);
        }
        if (auto refusal = Extra.WriteTsc2Extra(Code, Entries)) throw rtl::ESilentAbort(*refusal);
        try {
            // Caught separately because a failed description has a message of its own.
            WriteTableDesc(Code, DescEntry);
        } catch (const rtl::ESilentAbort&) {
            Extra = extra;
            ShowError(TableDescWriteFailure());
            return false;
        }
        transaction.Commit();
    } catch (const rtl::ESilentAbort& e) {
        Extra = extra;
        ShowError(e.what());
        return false;
    }
    Description = DescEntry;
    // Read again while the table is still held, so no other station can get in between. With the
    // old bytes kept, the next BeginEdit would take this very save for a change made elsewhere.
    asRead_ = ReadTscTable(Code);
    Release();
    editing_ = false;
    return true;
}

// Reads each table's own record 2 and replaces just the image name in it, so the other settings
// there stay as stored. A table without record 2 is reported and passed over; an abort ends the
// run.
bool TTscEditor::ApplyImageToAll(bool firstPage, const std::string& base) {
    const TscComposite& piece = firstPage ? FirstPageImage : DetailPageImage;
    // Declared outside the try so that the message can name the table being worked on.
    std::string key;
    try {
        OpenTscFiles();
        TDynCharArr buffer = TscBuffer();
        for (const std::string& code : Codes) {
            const std::string c = rtl::TrimRight(code);
            // The current table got its image through Post.
            if (c == Code) continue;
            key = TscKey(c, '2');
            if (!GetEqualRec(TscNum, key, buffer, NoLock)) {
                ShowError("Can't find record 2 of table " + c);
                continue;
            }
            TStChar2Rec other(buffer.Str());
            SetComposite(other, piece, base);
            UpdateRec(TscNum, other.Bytes().substr(4), buffer);
        }
    } catch (const rtl::ESilentAbort& e) {
        ShowError("TblKey=" + key + "\r" + e.what());
        return false;
    }
    return true;
}

// Drops the changes by reading the table again from the file; Show also lets go of the hold.
void TTscEditor::Cancel() {
    editing_ = false;
    const std::string code = Code;
    Show(code);
}

// Copying and deleting come only after the table being changed was saved or cancelled:
// they show another table, and a delete lets go of every table this station holds.
bool TTscEditor::Copy(std::string_view source, std::string_view newCode, std::string_view description) {
    const std::string n = TscCode(newCode);
    if (n.empty() || editing_) return false;
    if (!CopyTscTable(source, n, description)) return false;
    // Reloaded before showing, so that the new code is already in the list.
    LoadList();
    return Show(n);
}

bool TTscEditor::Delete(std::string_view code) {
    const std::string t = TscCode(code);
    if (editing_) return false;
    if (t == DefaultTscTable) {
        ShowError("You can't delete table ###");
        return false;
    }
    if (ui::MessageDlg("You are about to delete the table of statement characteristics\rtable " + t +
                           "\rAre you sure you want to delete it?",
                       ui::mtWarning, ui::mbYesNo) != ui::mrYes)
        return false;
    if (RightRefused(FileRights, 25)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        ShowError("Unable to delete " + t + " Record 1");
        return false;
    }
    // A table being changed elsewhere is not taken from under its user.
    if (HoldTscTable(t, ReadTscTable(t)) != TscHold::Held) {
        Inform(HeldElsewhere(t));
        return false;
    }
    // Recorded here because the hold was taken without BeginEdit; otherwise Release would do
    // nothing, after a failed delete too.
    held_ = true;
    // Taken before the delete, since the code is gone from the list afterwards.
    const int at = IndexOf(t);
    const bool deleted = DeleteTscTable(t);
    Release();
    if (!deleted) return false;
    LoadList();
    // Shows the table that moved into the deleted one's place, or the new last one. With five
    // codes, deleting position 1 shows the former position 2; deleting position 4 leaves four
    // codes, and min(4, 3) shows position 3.
    if (!Codes.empty()) Show(Codes[static_cast<size_t>(std::min<int>(at, static_cast<int>(Codes.size()) - 1))]);
    return true;
}

std::string TscHeadCommentField(int line) {
    return line == 6 ? "Headcomment7" : "HeadComment" + std::to_string(line + 1);
}

// The boxes as they stand on the screen. For fees the hours come from FeeHours, because R2
// receives them only at Post and would still show the old choice during an edit. The rate and
// description rules run last, on the hours just put in.
TscDetailBoxes ShownDetail(const TTscEditor& editor, TscTrans type) {
    TscDetailBoxes b = DetailBoxesOf(type, editor.R2);
    if (type == TscTrans::Fee) {
        b.Hrs = editor.FeeHours.Hrs;
        b.WdHrs = editor.FeeHours.WdHrs;
        IncRateYN(b, true);
        IncDescYN(type, b);
    }
    return b;
}

}  // namespace billing
