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

bool Ask(const std::string& question) { return ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes; }

}  // namespace

TTscEditor::TTscEditor(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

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

int TTscEditor::IndexOf(std::string_view code) const {
    const std::string key = TscKey(TscCode(code), '1').substr(0, kTscCodeLength);
    for (size_t i = 0; i < Codes.size(); ++i)
        if (Codes[i] == key) return static_cast<int>(i);
    return -1;
}

bool TTscEditor::Show(std::string_view code) {
    const std::string c = TscCode(code);
    const std::optional<std::string> record1 = ReadTscRecord(c, '1');
    if (!record1) return false;
    editing_ = false;
    Code = c;
    R1 = TStChar1Rec(*record1);
    const std::optional<std::string> record2 = ReadTscRecord(c, '2');
    if (!record2) {
        ShowError(MissingRecord2(c, dataFolder_));
        return false;
    }
    R2 = TStChar2Rec(*record2);
    R2Code = c;
    Loading = true;
    // A table first shown gets its inch margins and loses an old narrative code, in what
    // is shown only: whoever saves the table next writes them, and a user who may not
    // change it changes nothing by looking at it.
    InitInchMargins(R1, R2);
    ClearStaleFeesBeforeDiscountCode(R1);
    Extra.GetTsc2Extra(c);
    Entries = Extra.Read();
    ReadUnbound();
    Description = GetTableDesc(c).value_or("");
    DescEntry = Description;
    Loading = false;
    return true;
}

void TTscEditor::ReadUnbound() {
    const std::string hrs = R2.Get("FeeIncHrs");
    FeeHours = {};
    ReadFeeHours(hrs.empty() ? ' ' : hrs[0], FeeHours);
    StringEntries.ticked = R2.Get("StringEntries") == "Y";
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
        const std::string stored = rtl::UpperCase(GetComposite(R2, *piece));
        for (const std::string& name : Jpegs)
            if (!stored.empty() && rtl::UpperCase(name) == stored + ".JPG") *image = {true, "", name};
    }
}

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

void TTscEditor::BeginEdit() {
    if (editing_) return;
    editing_ = true;
    R1.SetNumber("Letterhead1Tab", kEditorTab);
}

bool TTscEditor::SetField(bool record2, std::string_view field, std::string_view text) {
    TStCharRec& r = record2 ? static_cast<TStCharRec&>(R2) : static_cast<TStCharRec&>(R1);
    if (text.size() > r.F(field).length) return false;
    if (!Loading) BeginEdit();
    return r.Set(field, text);
}

bool TTscEditor::SetNumberField(bool record2, std::string_view field, int value) {
    TStCharRec& r = record2 ? static_cast<TStCharRec&>(R2) : static_cast<TStCharRec&>(R1);
    if (!Loading) BeginEdit();
    return r.SetNumber(field, value);
}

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

bool TTscEditor::Save() {
    LastRefusal.reset();
    BeginEdit();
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
        if (!e.ticked) continue;
        forAll[i].base = s.base;
        forAll[i].all = Ask(std::string("Do you wish to use this ") + (first ? "first page" : "detail page") +
                            " letterhead image for all of your Statement Characteristics tables?");
    }
    for (const std::optional<TscRefusal>& r : {DiscountRefusal(Entries), MarkerRefusal(HeadComments(), TailComments())})
        if (r) {
            LastRefusal = r;
            ShowError(r->message);
            return false;
        }
    if (!Post(true)) return false;
    if (SaveTableDesc(Code, DescEntry)) Description = DescEntry;
    for (size_t i = 0; i < forAll.size(); ++i)
        if (forAll[i].all && !ApplyImageToAll(i == 0, forAll[i].base)) return false;
    return true;
}

bool TTscEditor::Post(bool computeTabs) {
    if (!editing_) return true;
    if (RightRefused(FileRights, kRightChange)) return false;
    // A table shown without its record 2 cannot be saved: record 2 is another table's.
    if (R2Code != Code) {
        ShowError(MissingRecord2(Code, dataFolder_));
        return false;
    }
    WriteUnbound();
    if (computeTabs) {
        if (auto refusal = Tsc3Refusal(Entries)) {
            ShowError(*refusal);
            return false;
        }
        TStChar2Rec laidOut = R2;
        if (auto refusal = LayOutTsc2(R1, laidOut)) {
            ShowError(*refusal);
            return false;
        }
        R2 = laidOut;
    }
    return WriteRecords();
}

bool TTscEditor::WriteRecords() {
    try {
        OpenTscFiles();
        TRecordTransaction transaction;
        TDynCharArr buffer = TscBuffer();
        for (const TStCharRec* r : {static_cast<const TStCharRec*>(&R1), static_cast<const TStCharRec*>(&R2)}) {
            const char number = r == &R1 ? '1' : '2';
            if (!GetEqualRec(TscNum, TscKey(Code, number), buffer, NoLock))
                throw rtl::ESilentAbort("Record " + std::string(1, number) + " of table " + Code + " is missing.");
            UpdateRec(TscNum, r->Bytes().substr(4), buffer);
        }
        Extra.WriteTsc2Extra(Code, Entries);
        transaction.Commit();
    } catch (const rtl::ESilentAbort& e) {
        ShowError(e.what());
        return false;
    }
    editing_ = false;
    return true;
}

bool TTscEditor::ApplyImageToAll(bool firstPage, const std::string& base) {
    const TscComposite& piece = firstPage ? FirstPageImage : DetailPageImage;
    std::string key;
    try {
        OpenTscFiles();
        TDynCharArr buffer = TscBuffer();
        for (const std::string& code : Codes) {
            const std::string c = rtl::TrimRight(code);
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

void TTscEditor::Cancel() {
    editing_ = false;
    const std::string code = Code;
    Show(code);
}

bool TTscEditor::Copy(std::string_view newCode, std::string_view description) {
    const std::string n = TscCode(newCode);
    if (n.empty()) return false;
    if (!CopyTscTable(Code, n, description)) return false;
    LoadList();
    return Show(n);
}

bool TTscEditor::Delete() {
    if (Code == DefaultTscTable) {
        ShowError("You can't delete table ###");
        return false;
    }
    if (ui::MessageDlg("You are about to delete the table of statement characteristics\rtable " + Code +
                           "\rAre you sure you want to delete it?",
                       ui::mtWarning, ui::mbYesNo) != ui::mrYes)
        return false;
    if (RightRefused(FileRights, 25)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        ShowError("Unable to delete " + Code + " Record 1");
        return false;
    }
    const int at = IndexOf(Code);
    if (!DeleteTscTable(Code)) return false;
    LoadList();
    if (!Codes.empty()) Show(Codes[static_cast<size_t>(std::min<int>(at, static_cast<int>(Codes.size()) - 1))]);
    return true;
}

std::string TscHeadCommentField(int line) {
    return line == 6 ? "Headcomment7" : "HeadComment" + std::to_string(line + 1);
}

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
