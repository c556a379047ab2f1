/*
 * Runs the printing-choices dialog without its window: stored settings and user clicks go in, and
 * the global Print variables come out as the answer. BeginRequest resets the controls, then loads
 * the report's record through GetPrintTBInfo or takes up an earlier answer through ReopenAnswer.
 * The handlers keep the controls consistent and call one another through the Select methods, so
 * the order in which groups are enabled and selected matters. OKBBClick checks the folder, lets
 * IsAllDone form the answer, and refuses by returning false. Callers read the result from the
 * globals, which a cancelled or closed dialog clears in part.
 */
#include "core/PrntDefLogic.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/PdfReg.h"
#include "core/PrintWsid.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"
#include "platform/print/PaperBins.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/DbErrors.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"
#include "platform/win/Tick.h"

using namespace prntdef;

// 0 means no output, 100 a file, and 255 the printer or a PDF outside the PdfWritesFile reports.
// Screen output is 100 together with PrintToScreen at 1.
int PrintDest = 0;
int PrintMode = 0;
// Set for mode 2 requests, for which PrintMode itself is stored as 1.
bool PrintStackRequest = false;
std::string PrintFullName;
std::string PrintFilePath;
std::string PrintFileName;
std::string PrinterName;
ShortStr<2> PrinterNumCode{"10"};
ShortStr<1> PrintSizeCode;
ShortStr<3> PrintPageLen;
ShortStr<20> PrintRptName;
ShortStr<1> PrintToFileCode{"N"};
bool PrintToPdf = false;
bool PrintEmail = false;
bool PrintDebugRun = false;
bool PrintColumnHeaders = false;
ShortStr<4> PrintTimeName;
// One place holds the position in the bin list and one the bin's number; -1 stands for unset in
// both. PositionBinList brings the two into agreement once the list is filled.
std::array<int, 3> FirstPageBin = {0, -1, -1};
std::array<int, 3> OtherPagesBin = {0, -1, -1};
int PrintPostingTrail = 0;
bool StatementPdfBlocked = false;
// Remembers the chosen entry of the printer list between requests; ShowAvailPrinters falls back on
// it when the stored name is not found.
int PrintPrinterIndex = 0;
// GetDefaults sets this and BeginRequest clears it before loading, so defaults accepted for one
// request do not carry over to the next one that loads a record.
bool PrintDefaultsInUse = false;

// Repeats the starting values of the definitions above, so a changed or added starting value
// belongs in both places. PrintToScreen is not among the variables reset.
void ResetPrintingChoices() {
    PrintDest = 0;
    PrintMode = 0;
    PrintStackRequest = false;
    PrintFullName.clear();
    PrintFilePath.clear();
    PrintFileName.clear();
    PrinterName.clear();
    PrinterNumCode = "10";
    PrintSizeCode = "";
    PrintPageLen = "";
    PrintRptName = "";
    PrintToFileCode = "N";
    PrintToPdf = false;
    PrintEmail = false;
    PrintDebugRun = false;
    PrintColumnHeaders = false;
    PrintTimeName = "";
    FirstPageBin = {0, -1, -1};
    OtherPagesBin = {0, -1, -1};
    PrintPostingTrail = 0;
    StatementPdfBlocked = false;
    PrintPrinterIndex = 0;
    PrintDefaultsInUse = false;
}

namespace prntdef {

// The selection is cleared without running a handler. ShowAvailPrinters relies on that: the next
// SelectOrientation then sees a change and brings PrintSizeCode into line with the new list.
void RadioGroup::SetItems(std::vector<std::string> captions) {
    items = std::move(captions);
    itemEnabled.assign(items.size(), true);
    itemIndex = -1;
}

// An index outside the group counts as disabled, so callers may pass one unchecked.
bool RadioGroup::ItemEnabled(int index) const {
    return index >= 0 && index < static_cast<int>(itemEnabled.size()) && itemEnabled[static_cast<std::size_t>(index)];
}

// Used when a choice is clicked. The list for OK differs from this one by report 63 alone.
bool IsScreenRefused(int r) { return (r >= 38 && r <= 41) || r == 43 || r == 44 || r == 63; }
bool IsScreenRefusedAtOk(int r) { return (r >= 38 && r <= 41) || r == 43 || r == 44; }
// For these reports a PDF answer has PrintDest 100, for the others 255. Membership also makes PDF
// available through IsPdfAllowed.
bool PdfWritesFile(int r) {
    return r == 3 || r == 5 || r == 6 || r == 7 || r == 9 || r == 10 || r == 11 || r == 13 || r == 14;
}

}  // namespace prntdef

namespace {

const std::string kScreenRefusedMsg = "Unable to print this report to the screen.";
const std::string kAppendPdfMsg = "The 'Append' option is not available when creating a report in PDF format.";

bool IsReportWriter(int r) { return r >= 31 && r <= 35; }

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
bool Ask(const std::string& text) { return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes; }

// A folder as the folder tree holds it: no trailing backslash but on a root.
std::string TreeFolder(const std::string& folder) {
    // Folders are compared as text, so each must have one form: "C:\DATA\" becomes "C:\DATA", "C:"
    // becomes "C:\", and "C:\" stays as it is.
    std::string f = rtl::Trim(folder);
    if (f.size() > 3 || (f.size() == 3 && f[1] != ':')) f = fs::ExcludeTrailingPathDelimiter(f);
    if (f.size() == 2 && f[1] == ':') f += "\\";
    return f;
}

// A path without a drive is taken to be on drive C.
std::string RootOf(const std::string& path) {
    const std::string drive = fs::ExtractFileDrive(path);
    return drive.empty() ? std::string("C:\\") : fs::IncludeTrailingPathDelimiter(drive);
}

// The list is a pointer that may be null, and it may be empty; both give an empty name.
std::string FirstPrinter() { return PrinterList && !PrinterList->empty() ? PrinterList->front() : std::string(); }

// Makes the file, empty, unless it is there already: the existence test and the making
// are one step, so a second program naming its files the same way cannot take it too.
bool CreateNewEmptyFile(const std::string& winPath) {
    const std::filesystem::path host = fs::ResolvePath(winPath);
    if (host.empty()) return false;
    // O_EXCL with O_CREAT makes the open fail when the file exists. False therefore means either
    // "already there" or "cannot be made", and DoViewer asks again for the file to tell the two
    // apart.
    const int fd = fs::OpenNoFollow(host, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Works on a file that exists, unlike CreateNewEmptyFile, and is used once the user has agreed to
// lose the old contents.
bool EmptyFile(const std::string& winPath) { return fs::WriteFileAtomic(winPath, ""); }

}  // namespace

// The order of the captions must match the Dest, Fmt and Ex index constants used in the switches.
// The format captions are also looked up as text by FormatIndexOf, so rewording "Data" or "PDF"
// would break the enabling and disabling of that format.
TPrntDefLogic::TPrntDefLogic() {
    PrinterFileScreenRG.SetItems({"Printer", "File", "Screen", "Exit without printing"});
    PrinterFileScreenRG.columns = 2;
    PrintOrientationRG.SetItems({"Portrait", "Landscape"});
    PrintOrientationRG.columns = 2;
    DataOrTextRG.SetItems({"Text", "Data", "PDF"});
    DataOrTextRG.columns = 3;
    DelAppPrintFileExitRG.SetItems({"Delete the existing file", "Append to the existing file",
                                    "Change print file name", "Print report to a printer",
                                    "Display report on Screen", "Exit without printing report"});
    DelAppPrintFileExitRG.visible = false;
    PaperBinGB.visible = false;
    CheckBoxDuplex.visible = false;
    DriveComboBox1.items = AvailableDrives();
}

std::vector<std::string> TPrntDefLogic::AvailableDrives() {
    std::vector<std::string> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const auto target = fs::DriveTarget(letter);
        std::error_code ec;
        // The error code overload keeps a drive that cannot be examined from throwing; it is just
        // left out. The letters are upper case, which SetFolder's search depends on.
        if (target && std::filesystem::is_directory(*target, ec)) drives.push_back(std::string(1, letter) + ":");
    }
    return drives;
}

// ---- Small pieces ---------------------------------------------------------------------------

bool TPrntDefLogic::IsPdfAllowed() const {
    // For Statements a flag set outside this class decides; other reports have a fixed answer by
    // number.
    const int r = rptNum_;
    if (r == 1) return !StatementPdfBlocked;
    return IsReportWriter(r) || PdfWritesFile(r);
}

int TPrntDefLogic::FormatIndexOf(const std::string& caption) const {
    for (std::size_t i = 0; i < DataOrTextRG.items.size(); ++i)
        if (DataOrTextRG.items[i] == caption) return static_cast<int>(i);
    return -1;
}

// A caption that is not in the group is ignored. Enabling PDF for Statements has the side effect
// of taking Text and Data away.
void TPrntDefLogic::EnableFileFormat(const std::string& caption) {
    const int i = FormatIndexOf(caption);
    if (i < 0) return;
    DataOrTextRG.itemEnabled[static_cast<std::size_t>(i)] = true;
    // Statements go to a file only as PDF while PDF is allowed for them.
    if (i == FmtPdf && rptNum_ == 1 && IsPdfAllowed()) {
        DataOrTextRG.itemEnabled[FmtText] = false;
        DataOrTextRG.itemEnabled[FmtData] = false;
    }
}

// The flag alone changes: a format already selected stays selected.
void TPrntDefLogic::DisableFileFormat(const std::string& caption) {
    const int i = FormatIndexOf(caption);
    if (i >= 0) DataOrTextRG.itemEnabled[static_cast<std::size_t>(i)] = false;
}

// Clears the tick as well as disabling the box, so a tick set earlier cannot come back when the
// box is enabled again.
void TPrntDefLogic::EmailOff() {
    CBEmail.checked = false;
    CBEmail.enabled = false;
}

void TPrntDefLogic::LabelsOff() {
    CBLabels.checked = false;
    CBLabels.enabled = false;
}

void TPrntDefLogic::SetBinLists(bool enabled) {
    PaperBinFirstPageCB.enabled = enabled;
    PaperBinOtherPagesCB.enabled = enabled;
}

void TPrntDefLogic::UpdateFileLabel() { PrintFileL = DoPrintPathFileName(Folder, PrintFileNameEB.text); }

// The drive list follows the folder, not the other way round. A drive that is not listed leaves
// the list without a selection, while the folder is still taken.
void TPrntDefLogic::SetFolder(const std::string& folder) {
    Folder = TreeFolder(folder);
    const std::string drive = rtl::UpperCase(fs::ExtractFileDrive(Folder));
    const auto it = std::find(DriveComboBox1.items.begin(), DriveComboBox1.items.end(), drive);
    DriveComboBox1.itemIndex = it == DriveComboBox1.items.end() ? -1 : static_cast<int>(it - DriveComboBox1.items.begin());
}

// A blank or vanished folder is replaced without a question; GetNewPrintFileName is the place that
// offers to create one.
void TPrntDefLogic::SetFolderOrFallback(const std::string& folder) {
    if (!rtl::Trim(folder).empty() && fs::DirectoryExists(folder))
        SetFolder(folder);
    else
        SetFolder(FallbackPrintFolder());
}

// Describes the format chosen in the dialog now. While the record is being read the groups are not
// set yet, and StoredNameFormat answers from the stored code instead.
PrintNameFormat TPrntDefLogic::NameFormat() const {
    PrintNameFormat f;
    f.pdfChosen = DataOrTextRG.itemIndex == FmtPdf;
    f.pdfAllowed = IsPdfAllowed();
    f.statementsText = rptNum_ == 1 && DataOrTextRG.itemIndex == FmtText;
    return f;
}

PrintNameFormat TPrntDefLogic::StoredNameFormat() const {
    PrintNameFormat f;
    f.pdfChosen = storedCode_ == "P";
    f.pdfAllowed = IsPdfAllowed();
    f.statementsText = rptNum_ == 1 && storedCode_ == "Y";
    return f;
}

// The search starts from the last bracket because a bin's own name may contain one: "Tray [A]
// [257]" gives 257. Missing brackets or text that is no number give 0.
int TPrntDefLogic::GetBinNumber(const std::string& entry) {
    const std::size_t open = entry.rfind('[');
    if (open == std::string::npos) return 0;
    const std::size_t close = entry.find(']', open);
    if (close == std::string::npos) return 0;
    int n = 0;
    return rtl::TryStrToInt(entry.substr(open + 1, close - open - 1), n) ? n : 0;
}

// ---- The data-folder check -----------------------------------------------------------------

const std::vector<std::string>& TPrntDefLogic::DataFolders() {
    // The list is read once and kept until FrameClose, since each folder check would otherwise
    // read the settings again.
    if (!dataFolders_) {
        dataFolders_.emplace();
        ListHDataNames();
        for (const std::string& name : HDataNames) {
            // A name that starts with "D_" leads to the value stored under "H_" and the same
            // ending: "D_MAIN" reads "H_MAIN". Other names are skipped, as are blank values.
            if (name.size() < 2 || rtl::UpCase(name[0]) != 'D' || name[1] != '_') continue;
            const std::string path = rtl::Trim(ReadHDataValue("H_" + name.substr(2)));
            if (!path.empty()) dataFolders_->push_back(path);
        }
    }
    return *dataFolders_;
}

// Refuses the program folder, the current data folder and the other listed data folders, compared
// without regard to case. The test is for the same folder, so a folder below one of them is
// accepted.
bool TPrntDefLogic::IsFolderAccepted(const std::string& folder) {
    const std::string f = rtl::UpperCase(TreeFolder(folder));
    std::vector<std::string> refused{PgmPath, DataPath};
    for (const std::string& d : DataFolders()) refused.push_back(d);
    const std::filesystem::path host = fs::ResolvePath(f);
    for (const std::string& r : refused) {
        if (rtl::Trim(r).empty()) continue;
        if (f == rtl::UpperCase(TreeFolder(r))) return false;
        // The same folder reached through another drive letter is the same folder.
        std::error_code ec;
        const std::filesystem::path other = fs::ResolvePath(TreeFolder(r));
        // With an error code this gives false for folders that cannot be compared, and such a pair
        // then rests on the comparison of names above.
        if (!host.empty() && !other.empty() && std::filesystem::equivalent(host, other, ec)) return false;
    }
    return true;
}

std::string TPrntDefLogic::FallbackPrintFolder() {
    // Nearest first: the data drive's root, the folders above the data folder, drive C:,
    // the folders above the program, and the user's own folder.
    std::vector<std::string> candidates{RootOf(DataPath)};
    const auto addParents = [&candidates](const std::string& folder) {
        // Climbs until a root is reached: from "C:\QV\DATA" it adds "C:\QV" and then "C:\". The
        // length test ends the loop if a parent does not get shorter.
        for (std::string up = TreeFolder(folder); up.size() > 3;) {
            const std::string parent = TreeFolder(fs::ExtractFileDir(up));
            if (parent.empty() || parent.size() >= up.size()) break;
            candidates.push_back(parent);
            up = parent;
        }
    };
    addParents(DataPath);
    candidates.push_back("C:\\");
    addParents(PgmPath);
    if (const char* home = std::getenv("HOME"); home && *home) candidates.push_back(fs::ToWindowsPath(home));
    for (const std::string& c : candidates)
        if (!c.empty() && fs::DirectoryExists(c) && IsFolderAccepted(c)) return TreeFolder(c);
    // With no acceptable candidate the data drive's root is returned untested, so callers get a
    // folder in every case.
    return RootOf(DataPath);
}

void TPrntDefLogic::NoPgmOrDataDir(bool& ok) {
    Inform("Please do NOT use the Quorvant Program directory\r    " + PgmPath + "\r\r" +
           "or ANY Quorvant Data directory for reports." + "\r\r" + "Please choose another path.");
    ok = false;
}

// The folder matters for a file destination alone. While the existing-file group is shown the
// destination group is hidden but keeps its choice of File, so the check still applies.
bool TPrntDefLogic::IsPrintFilePathOK() {
    if (PrinterFileScreenRG.itemIndex != DestFile) return true;
    if (IsFolderAccepted(Folder)) return true;
    bool ok = true;
    NoPgmOrDataDir(ok);
    return ok;
}

bool TPrntDefLogic::IsPrintFileNameOK(std::string& name) {
    // This must be settled before the check, which may change the name. A changed name goes back
    // into the box when that is where it came from.
    const bool fromBox = name == PrintFileNameEB.text;
    const bool ok = ::IsPrintFileNameOK(name, NameFormat());
    if (fromBox && name != PrintFileNameEB.text) {
        PrintFileNameEB.text = name;
        UpdateFileLabel();
    }
    return ok;
}

// ---- Reading the settings ---------------------------------------------------------------------

void TPrntDefLogic::GetDefaults() {
    // Marks the settings as not coming from the file; while it is set, GetPrintTBInfo stops after
    // opening the table.
    PrintDefaultsInUse = true;
    PrintRptName = "Statements";
    PrinterNumCode = "10";
    PrintSizeCode = "C";
    PrintPageLen = "66";
    PrintToFileCode = "N";
    // The rest of the dialog goes by this code, so "N" makes BeginRequest preset the printer as
    // the destination.
    storedCode_ = "N";
    printerAndScreenAllowed_ = true;
    PrinterName = FirstPrinter();
    PrintFileName.clear();
    PrintFullName.clear();
}

// Loads the current report's two records into the globals. A missing file, a failed open or read,
// and a missing settings record each lead to a question: yes takes GetDefaults and true, no gives
// false and ends the request.
bool TPrntDefLogic::GetPrintTBInfo() {
    // Under this program name a blank workstation ID is taken from the first two characters of the
    // fourth parameter. It has to happen first, since the ID is part of the settings file's name.
    if (rtl::UpperCase(fs::ExtractFileName(ParamStr(0))).find("FARLINK") != std::string::npos &&
        rtl::Trim(Wsid.str()).empty())
        Wsid = rtl::Copy(ParamStr(4), 1, 2);
    storedNameFault_.clear();
    rptNum_ = CurRptNum;

    if (!fs::FileExists(PrintWsidFileName())) {
        if (!Ask("The PRINT" + Wsid + ".LC file is missing." + "\r" + "Do you want to use the default settings?"))
            return false;
        // The new file comes from an empty template and has no record for this report yet, so this
        // request goes on with the defaults whether or not the copy succeeds.
        CreatePrintWSid();
        GetDefaults();
        return true;
    }

    titan::TTable table("PrintTB");
    table.SetTableName(PrintWsidTableName());
    table.ReadOnly = true;
    try {
        table.Open();
    } catch (const std::exception&) {
        if (!Ask("The " + DataPath + "\\PRINT" + Wsid + ".LC file cannot be opened." + "\r" +
                 "Do you want to use the default settings?"))
            return false;
        GetDefaults();
        return true;
    }
    if (PrintDefaultsInUse) return true;

    const std::string key = PrintReportKey(CurRptNum);
    std::optional<TPrintRec> settings, printer;
    // The index is chosen before the lookups because the key is a report number. The printer
    // record is sought once the settings record is found, as it is of no use alone.
    try {
        table.SetIndexName(PrintReportNumIndex);
        settings = FindPrintRec(table, CurRptNum);
        if (settings) printer = FindPrintRec(table, PrinterRecordNum(CurRptNum));
    } catch (const titan::EDatabaseError&) {
        table.Close();
        if (!Ask("The " + DataPath + "\\PRINT" + Wsid + ".LC file cannot be opened." + "\r" +
                 "Do you want to use the default settings?"))
            return false;
        GetDefaults();
        return true;
    }
    // Both records are copies by now, so the table need not stay open while the questions below
    // wait for the user.
    table.Close();

    if (!settings) {
        if (!Ask("The PRINT" + Wsid + ".LC  file is damaged or incomplete - can't find report number " + key + "." +
                 "\r" + "Do you want to use the default settings for printing?"))
            return false;
        GetDefaults();
        return true;
    }

    // Report 41 serves two purposes; in unposting it takes a title and file name of its own in
    // place of the stored ones.
    const bool unposting = CurRptNum == 41 && PrintUnpostMode;
    PrintRptName = unposting ? std::string("Unpost from History") : settings->RptName;
    PrinterNumCode = "10";
    PrintSizeCode = settings->PrintSize;
    PrintPageLen = settings->PageLen;
    PrintToFileCode = settings->PrntToFile;
    // A separate copy is kept because the handlers overwrite PrintToFileCode while the dialog is
    // set up.
    storedCode_ = PrintToFileCode;
    // With code "R" the report goes to a file alone, and BeginRequest disables the Printer and
    // Screen buttons.
    printerAndScreenAllowed_ = storedCode_ != "R";
    PrintFilePath = settings->DirPath;
    PrintFileName = unposting ? std::string("Unpost.txt") : settings->FileName;
    if (!PrintFileName.empty() && (PrintFileName[0] == '*' || PrintFileName[0] == '+'))
        PrintFileName = StarPlus(PrintFileName);
    // A stored name meets the rules a typed one does before it is put in a folder: the
    // settings file is written elsewhere (Report Setup, a copy from another workstation),
    // and a name such as "..\X" or "A:B" would reach outside the folder it is joined to.
    if (!rtl::Trim(PrintFileName).empty()) {
        if (const auto fault = PrintFileNameFault(PrintFileName, StoredNameFormat())) {
            storedNameFault_ = *fault;
            PrintFileName.clear();
        }
    }
    // A blank folder and name make no file name, not a lone backslash.
    const bool noFile = !storedNameFault_.empty() || (rtl::Trim(PrintFilePath).empty() && PrintFileName.empty());
    PrintFullName = noFile ? std::string() : DoPrintPathFileName(PrintFilePath, PrintFileName);

    if (CurRptNum == 1) {
        // One digit for the list position; "-" or blank for none. A bin beyond the ninth
        // keeps "-" and its number in Free, by which the dialog finds it again.
        const auto readBin = [&](const std::string& field, int which, std::array<int, 3>& bin) {
            // A readable digit sets the position and leaves the number 0 until the list is filled.
            // A "-" leaves the position at -1 and takes the number from Free.
            int position = -1;
            if (!rtl::Trim(field).empty() && rtl::TryStrToInt(rtl::Trim(field), position) && position >= 0) {
                bin[BinListPos] = position;
                bin[BinNumberPos] = 0;
            } else {
                bin[BinListPos] = -1;
                bin[BinNumberPos] = StoredBinNumber(settings->Free, which);
                // 0 is turned into unset because PositionBinList searches for numbers above 0.
                if (bin[BinNumberPos] <= 0) bin[BinNumberPos] = -1;
            }
        };
        // The bin lists take these places when the dialog has filled them for the printer.
        readBin(settings->PaperBinFirstPage, 0, FirstPageBin);
        readBin(settings->PaperBinOtherPages, 1, OtherPagesBin);
    }

    if (printer) {
        PrinterName = rtl::TrimLeft(printer->DirPath);
        return true;
    }
    // The settings record exists but its printer record does not, so the user is offered the first
    // printer. Declining ends the request.
    const std::string first = FirstPrinter();
    if (first.empty()) {
        // Nothing to offer in its place: the request goes on without a printer.
        PrinterName.clear();
        return true;
    }
    if (!Ask("The PRINT" + Wsid + ".LC  file is damaged or incomplete - can't find default printer name." + "\r" +
             "Do you want to use the " + rtl::Trim(first) + " printer?"))
        return false;
    PrinterName = first;
    return true;
}

// The bin list at the stored position: a position below 0 counts as the first entry, a
// position beyond the list as its last, and a bin known only by its number is looked up.
// An empty list selects nothing and leaves the bin unset.
void TPrntDefLogic::PositionBinList(ListControl& list, std::array<int, 3>& bin) {
    const int count = static_cast<int>(list.items.size());
    if (count == 0) {
        list.itemIndex = -1;
        bin[BinListPos] = -1;
        bin[BinNumberPos] = -1;
        return;
    }
    int position = bin[BinListPos];
    // The number finds the bin even if the driver now lists its bins in another order. If it is
    // not found, the position stays -1 and the first entry is shown.
    if (position < 0 && bin[BinNumberPos] > 0) {
        for (int i = 0; i < count; ++i)
            if (GetBinNumber(list.items[static_cast<std::size_t>(i)]) == bin[BinNumberPos]) {
                position = i;
                bin[BinListPos] = i;
                break;
            }
    }
    // With four entries a stored position of 7 becomes 3, and the stored value is corrected too.
    if (position >= count) {
        position = count - 1;
        bin[BinListPos] = position;
    }
    list.itemIndex = std::max(position, 0);
    // The number is read from the entry now shown, so it is set even where the position itself
    // stays at -1.
    bin[BinNumberPos] = GetBinNumber(list.Selected());
}

// ---- Printers and bins ------------------------------------------------------------------------

void TPrntDefLogic::ShowAvailPrinters() {
    // Shows the printers with the wanted one selected, then sets up the layout choices and, for
    // Statements, the bins. It must run before PositionBinList, which needs filled lists.
    AvailPrintersCB.items = PrinterList ? *PrinterList : std::vector<std::string>{};
    const int count = static_cast<int>(AvailPrintersCB.items.size());
    const std::string wanted = rtl::Trim(PrinterName);
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i)
        if (rtl::Trim(AvailPrintersCB.items[static_cast<std::size_t>(i)]) == wanted) found = i;
    // A name as long as the record's field may be a longer name cut to fit.
    if (found < 0 && wanted.size() >= 40) {
        int matches = 0;
        for (int i = 0; i < count; ++i)
            if (rtl::Trim(AvailPrintersCB.items[static_cast<std::size_t>(i)]).rfind(wanted, 0) == 0) {
                found = i;
                ++matches;
            }
        // Two printers that share the first 40 characters cannot be told apart, so neither is
        // taken.
        if (matches != 1) found = -1;
    }
    // When nothing matches, the index from before stays and the clamp below fits it to the present
    // list.
    if (found >= 0) PrintPrinterIndex = found;
    if (count == 0)
        AvailPrintersCB.itemIndex = -1;
    else
        AvailPrintersCB.itemIndex = std::clamp(PrintPrinterIndex, 0, count - 1);

    // The report decides how many layouts there are: two for Statements and for the general case,
    // three for report 2. The old selection is dropped with the old captions.
    if (rptNum_ == 1) {
        FillPaperBins();
        PaperBinGB.visible = true;
        PaperBinGB.enabled = true;
        PrintOrientationRG.SetItems({"10 cpi/6 lpi", "12 cpi/8 lpi"});
        PrintOrientationRG.columns = 2;
    } else if (rptNum_ == 2) {
        PaperBinGB.visible = false;
        PrintOrientationRG.SetItems({"Condensed portrait", "Condensed landscape", "10 pitch dot matrix"});
        PrintOrientationRG.columns = 1;
    } else {
        PaperBinGB.visible = false;
        PrintOrientationRG.SetItems({"Portrait", "Landscape"});
        PrintOrientationRG.columns = 2;
    }
    const std::string size = PrintSizeCode;
    // "C" is the second layout and "D" the third where one exists. On a report with two layouts
    // "D" selects the first, and the handler then stores "R".
    if (size == "C")
        SelectOrientation(1);
    else if (size == "D")
        SelectOrientation(PrintOrientationRG.items.size() == 3 ? 2 : 0);
    else
        SelectOrientation(0);
    AvailPrintersCB.enabled = true;
    PrintOrientationRG.enabled = true;
}

// Fills both bin lists with the same entries for the selected printer. They are emptied first, so
// a printer without bins, or no printer, leaves no entries of the one before.
void TPrntDefLogic::FillPaperBins() {
    PaperBinFirstPageCB.items.clear();
    PaperBinOtherPagesCB.items.clear();
    PaperBinFirstPageCB.itemIndex = -1;
    PaperBinOtherPagesCB.itemIndex = -1;
    if (!AvailPrintersCB.HasSelection()) return;
    const auto bins = print::PaperBins(rtl::Trim(AvailPrintersCB.Selected()));
    // No result means the query itself failed. The user may go on with empty lists; declining
    // throws an exception that leaves the dialog altogether.
    if (!bins) {
        Error("Quorvant failed to obtain information from the operationg system about your printer's bins.\r\r"
              "The value of NumCaps is -1." + ContactSuffix);
        if (!Ask("Statements may not print correctly.  Do you wish to continue?"))
            throw rtl::ESilentAbort("Program terminated by user.");
        return;
    }
    std::size_t listed = 0;
    for (const print::PaperBin& bin : *bins) {
        // The limit counts bins with blank names too, although those are left out of the lists. A
        // list position is therefore not the bin's place in the driver's own order.
        if (listed == 100) break;
        ++listed;
        const std::string name = rtl::Copy(bin.name, 1, 24);
        if (rtl::Trim(name).empty()) continue;
        // The bracketed number at the end is what GetBinNumber reads back, so the two must change
        // together.
        const std::string entry = name + rtl::Format("     [%d]", bin.number);
        PaperBinFirstPageCB.items.push_back(entry);
        PaperBinOtherPagesCB.items.push_back(entry);
    }
    if (!PaperBinFirstPageCB.items.empty()) {
        PaperBinFirstPageCB.itemIndex = 0;
        PaperBinOtherPagesCB.itemIndex = 0;
    }
}

// The lists show their first entry after refilling, but the stored choices stay unset until the
// user picks a bin.
void TPrntDefLogic::AvailPrintersCBChange(int index) {
    AvailPrintersCB.itemIndex = index;
    if (rptNum_ != 1) return;
    FillPaperBins();
    // The other printer's bins are not this one's: both choices start again unset.
    FirstPageBin[BinListPos] = -1;
    FirstPageBin[BinNumberPos] = -1;
    OtherPagesBin[BinListPos] = -1;
    OtherPagesBin[BinNumberPos] = -1;
}

// Position and number are stored together, so an answer that is reopened can find the bin again by
// its place in the list.
void TPrntDefLogic::PaperBinFirstPageCBChange(int index) {
    PaperBinFirstPageCB.itemIndex = index;
    if (!PaperBinFirstPageCB.HasSelection()) return;
    FirstPageBin[BinListPos] = index;
    FirstPageBin[BinNumberPos] = GetBinNumber(PaperBinFirstPageCB.Selected());
}

void TPrntDefLogic::PaperBinOtherPagesCBChange(int index) {
    PaperBinOtherPagesCB.itemIndex = index;
    if (!PaperBinOtherPagesCB.HasSelection()) return;
    OtherPagesBin[BinListPos] = index;
    OtherPagesBin[BinNumberPos] = GetBinNumber(PaperBinOtherPagesCB.Selected());
}

// ---- Selections and their handlers -----------------------------------------------------------

void TPrntDefLogic::UserChoosesDestination(int index) {
    if (!PrinterFileScreenRG.ItemEnabled(index)) return;
    PrinterFileScreenRG.itemIndex = index;
    PrinterFileScreenRGClick();
}

void TPrntDefLogic::UserChoosesFormat(int index) {
    // The whole group may be disabled while its buttons are not, so both are tested.
    if (!DataOrTextRG.enabled || !DataOrTextRG.ItemEnabled(index)) return;
    DataOrTextRG.itemIndex = index;
    DataOrTextRGClick();
}

void TPrntDefLogic::UserChoosesExisting(int index) {
    if (index < 0 || index >= static_cast<int>(DelAppPrintFileExitRG.items.size())) return;
    DelAppPrintFileExitRG.itemIndex = index;
    DelAppPrintFileExitRGClick();
}

void TPrntDefLogic::UserChoosesOrientation(int index) {
    if (index < 0 || index >= static_cast<int>(PrintOrientationRG.items.size())) return;
    PrintOrientationRG.itemIndex = index;
    PrintOrientationRGClick();
}

// Used by the code itself rather than for clicks. The handler runs on a real change alone, which
// keeps handlers that select from calling each other without end; -1 clears the choice without a
// handler.
void TPrntDefLogic::SelectDestination(int index) {
    if (PrinterFileScreenRG.itemIndex == index) return;
    PrinterFileScreenRG.itemIndex = index;
    if (index >= 0) PrinterFileScreenRGClick();
}

void TPrntDefLogic::SelectFormat(int index) {
    if (DataOrTextRG.itemIndex == index) return;
    DataOrTextRG.itemIndex = index;
    if (index >= 0) DataOrTextRGClick();
}

void TPrntDefLogic::SelectOrientation(int index) {
    if (PrintOrientationRG.itemIndex == index) return;
    PrintOrientationRG.itemIndex = index;
    if (index >= 0) PrintOrientationRGClick();
}

void TPrntDefLogic::PrintOrientationRGClick() {
    // The letters follow the order of the layout captions, and ShowAvailPrinters translates them
    // back the same way.
    static const char* const kCodes[] = {"R", "C", "D"};
    const int i = PrintOrientationRG.itemIndex;
    if (i >= 0 && i < 3) PrintSizeCode = kCodes[i];
}

// Sets the controls for the chosen destination. Labels go off first in every case;
// SetRadioButtonsAndEMail may switch them on again for a file.
void TPrntDefLogic::PrinterFileScreenRGClick() {
    LabelsOff();
    switch (PrinterFileScreenRG.itemIndex) {
    case DestPrinter:
        // The box alone is cleared. PrintFileName keeps the name, and the File case below puts it
        // back.
        PrintFileNameEB.text.clear();
        PrintFileNameEB.enabled = false;
        PrintFilePathDLB.enabled = false;
        DriveComboBox1.enabled = false;
        AvailPrintersCB.enabled = true;
        PrintOrientationRG.enabled = true;
        PrinterGB.enabled = true;
        SetBinLists(true);
        DataOrTextRG.enabled = false;
        EmailOff();
        // PDF is a file format and is taken away here; choosing File brings it back through
        // SetRadioButtonsAndEMail where the report has it.
        DisableFileFormat("PDF");
        break;
    case DestFile:
        PrintFileNameEB.text = PrintFileName;
        PrintFileNameEB.enabled = true;
        PrintFilePathDLB.enabled = true;
        DriveComboBox1.enabled = true;
        // The group must be enabled before SelectFormat runs below, because the format handler
        // stores "N" while it finds the group disabled.
        DataOrTextRG.enabled = true;
        SetRadioButtonsAndEMail();
        // The stored code serves as the preset once; a format the user has already chosen is kept.
        if (DataOrTextRG.itemIndex < 0) {
            if (storedCode_ == "Y")
                SelectFormat(FmtText);
            else if (storedCode_ == "P")
                SelectFormat(FmtPdf);
        }
        // A PDF is still laid out for a printer, so the printer, layout and bins stay available;
        // plain files need none of them.
        if (DataOrTextRG.itemIndex == FmtPdf) {
            AvailPrintersCB.enabled = true;
            PrintOrientationRG.enabled = true;
            PrinterGB.enabled = true;
            if (PaperBinGB.visible) SetBinLists(true);
        } else {
            AvailPrintersCB.enabled = false;
            PrintOrientationRG.enabled = false;
            SetBinLists(false);
        }
        PrintDest = 100;
        break;
    case DestScreen:
        // Reports that cannot go to the screen are switched to File. That call runs this whole
        // handler again for File before it returns here.
        if (IsScreenRefused(rptNum_)) {
            Inform(kScreenRefusedMsg);
            SelectDestination(DestFile);
            break;
        }
        PrintFileNameEB.text.clear();
        PrintFileNameEB.enabled = false;
        PrintFilePathDLB.enabled = false;
        DriveComboBox1.enabled = false;
        AvailPrintersCB.enabled = false;
        SetBinLists(false);
        DataOrTextRG.enabled = false;
        EmailOff();
        break;
    default:
        break;
    }
    UpdateFileLabel();
}

// Offers the formats and the e-mail and label boxes this report may have. The second part can undo
// what the first allowed, so the order of the two matters.
void TPrntDefLogic::SetRadioButtonsAndEMail() {
    const int r = rptNum_;
    if (!IsReportWriter(r)) {
        DisableFileFormat("Data");
        if (!IsPdfAllowed()) {
            DisableFileFormat("PDF");
            EmailOff();
        }
    } else if (IsPdfAllowed()) {
        EnableFileFormat("PDF");
        CBEmail.enabled = true;
        CBEmail.checked = false;
        // Labels belong to data files of report writers. The box starts ticked here, and choosing
        // Text or PDF clears it.
        CBLabels.enabled = true;
        CBLabels.checked = true;
    }
    if (IsPdfAllowed()) {
        if (r == 1 || (r >= 31 && r <= 34)) {
            CBEmail.enabled = true;
            EnableFileFormat("PDF");
        } else if (PdfWritesFile(r)) {
            EnableFileFormat("PDF");
            EmailOff();
        } else {
            // Report 35 is the one that arrives here: it counts as allowed and gets PDF and e-mail
            // in the part above, then loses both.
            DisableFileFormat("PDF");
            EmailOff();
        }
    }
}

// Presets the format of a report writer from PrintToFileCode. BeginRequest calls this while the
// group is still disabled, so a selection made then leaves the button set but the code at "N".
void TPrntDefLogic::DataOrText() {
    DataOrTextRG.visible = true;
    LabelsOff();
    const std::string code = PrintToFileCode;
    if (code == "Y") {
        SelectFormat(FmtText);
    } else if (code == "D") {
        SelectFormat(FmtData);
    } else if (code == "P" && IsPdfAllowed()) {
        EnableFileFormat("PDF");
        SelectFormat(FmtPdf);
    } else if (code == "N") {
        // The selection is cleared directly, without the handler, so the label and e-mail boxes
        // are not touched.
        DataOrTextRG.itemIndex = -1;
        if (!IsPdfAllowed()) DataOrTextRG.enabled = false;
    }
    if (IsPdfAllowed()) {
        EnableFileFormat("PDF");
    } else {
        DisableFileFormat("PDF");
        EmailOff();
    }
}

// Adjusts the code, the name's extension and the printer controls to the chosen format. For a
// report with neither PDF nor report-writer formats nothing depends on the choice, and its code
// stays as it was.
void TPrntDefLogic::DataOrTextRGClick() {
    if (!IsPdfAllowed() && !IsReportWriter(rptNum_)) return;
    const int i = DataOrTextRG.itemIndex;
    if (i < 0) {
        PrintToFileCode = "N";
        CBEmail.checked = false;
        CBLabels.checked = false;
        return;
    }
    if (!DataOrTextRG.enabled) {
        PrintToFileCode = "N";
        return;
    }
    if (i == FmtText || i == FmtData) {
        PrintToFileCode = i == FmtText ? "Y" : "D";
        // The extension follows the format: "AB.PDF" becomes "AB.TXT" for Text and stays as it is
        // for Data.
        PrintFileNameEB.text = FixPrintFileExt(PrintFileNameEB.text, i == FmtText ? PrintFileFormat::Text
                                                                                : PrintFileFormat::Data);
        PrinterGB.enabled = false;
        PrintOrientationRG.enabled = false;
        AvailPrintersCB.enabled = false;
        SetBinLists(false);
        CBEmail.checked = false;
        if (i == FmtData)
            CBLabels.checked = CBLabels.enabled;
        else
            CBLabels.checked = false;
    } else {
        // "P" is the code while the dialog is open. IsDataorTextOK turns it into "Y" at OK, and
        // PrintToPdf then carries the difference.
        PrintToFileCode = "P";
        PrintFileNameEB.text = FixPrintFileExt(PrintFileNameEB.text, PrintFileFormat::Pdf);
        PrinterGB.enabled = true;
        PrintOrientationRG.enabled = true;
        // A PDF needs a layout, so one is chosen if none is.
        if (PrintOrientationRG.itemIndex < 0) SelectOrientation(0);
        AvailPrintersCB.enabled = true;
        if (PaperBinGB.visible) SetBinLists(true);
        CBLabels.checked = false;
    }
    UpdateFileLabel();
}

// Unticking needs no check. Without a chosen format the tick is refused as well, unlike the label
// box, which accepts it.
void TPrntDefLogic::CBEmailClick() {
    if (!CBEmail.checked) return;
    const int i = DataOrTextRG.itemIndex;
    if (i == FmtData || i < 0) {
        Inform("The Email option is only available for text or PDF format.");
        CBEmail.checked = false;
    }
}

void TPrntDefLogic::CBLabelsClick() {
    if (!CBLabels.checked) return;
    const int i = DataOrTextRG.itemIndex;
    if (i >= 0 && i != FmtData) {
        Inform("The Labels option is only available for data format.");
        CBLabels.checked = false;
    }
}

// ---- The name box, the folder and the drive ----------------------------------------------------

void TPrntDefLogic::PrintFileNameEBChange(const std::string& text) {
    PrintFileNameEB.text = text;
    UpdateFileLabel();
}

// False tells the caller to drop the key; the message has been shown by then.
bool TPrntDefLogic::PrintFileNameEBKeyPress(char key) {
    if (!IsRefusedNameKey(key)) return true;
    Error(RefusedNameKeyMsg);
    return false;
}

// False keeps the user in the box. The length rules apply to what was typed, and a pattern is
// replaced by its real name after it has passed them.
bool TPrntDefLogic::PrintFileNameEBExit() {
    const std::string name = PrintFileNameEB.text;
    if (const auto fault = EditFileNameFault(name)) {
        Error(*fault);
        FocusRequest = "PrintFileNameEB";
        return false;
    }
    if (!name.empty() && (name[0] == '*' || name[0] == '+')) {
        PrintFileNameEB.text = StarPlus(name);
        UpdateFileLabel();
    }
    return true;
}

void TPrntDefLogic::PrintFilePathDLBChange(const std::string& folder) {
    SetFolder(folder);
    UpdateFileLabel();
}

// Called when the folder list loses focus; the argument names the control that gets it next.
bool TPrntDefLogic::PrintFilePathDLBExit(const std::string& newFocus) {
    // Leaving for a choice that may not need a folder at all asks nothing yet.
    if (newFocus == "CancelBB" || newFocus == "PrinterFileScreenRG" || newFocus == "DelAppPrintFileExitRG")
        return true;
    if (IsPrintFilePathOK()) return true;
    // The refused folder is replaced at once, so the user returns to a list that already shows an
    // acceptable one.
    SetFolder(FallbackPrintFolder());
    UpdateFileLabel();
    FocusRequest = "PrintFilePathDLB";
    return false;
}

bool TPrntDefLogic::DriveComboBox1Click(int index) {
    if (index < 0 || index >= static_cast<int>(DriveComboBox1.items.size())) return false;
    const std::string drive = DriveComboBox1.items[static_cast<std::size_t>(index)];
    // The drive may have gone since the list was made, so it is tested again before the folder
    // changes.
    if (!fs::DirectoryExists(drive + "\\")) {
        Error("Drive " + drive + " is not ready.");
        SetFolder(Folder);  // the list goes back to the folder's drive
        return false;
    }
    SetFolder(drive + "\\");
    UpdateFileLabel();
    return true;
}

// The key means something for Statements alone; the result says whether it was used, not what was
// answered.
bool TPrntDefLogic::DebugKeyPress() {
    if (rptNum_ != 1) return false;
    PrintDebugRun = Ask("Run with debugging on?");
    return true;
}

// ---- The request ------------------------------------------------------------------------------

void TPrntDefLogic::Initialize() {
    // Mode 2 keeps the earlier answer. This is what lets BeginRequest find a PrintDest other than
    // 0 and reopen it; in the other modes the answer starts empty.
    if (modeArg_ != 2) {
        PrintToScreen = 0;
        PrintDest = 0;
        PrinterName.clear();
        PrintFilePath.clear();
        PrintFileName.clear();
        PrintFullName.clear();
        PrintToFileCode = "N";
    }
    PrintFileNameEB.enabled = false;
    PrintFilePathDLB.enabled = false;
    DriveComboBox1.enabled = false;
    DriveComboBox1.items = AvailableDrives();  // a drive mapped meanwhile is offered too
    AvailPrintersCB.enabled = false;
    DataOrTextRG.enabled = false;
    DataOrTextRG.itemIndex = -1;
    CBEmail.checked = false;
    CBEmail.enabled = false;
    PrinterNumCode = "10";
    PrintFileNameEB.text.clear();
    // Every request starts from the same dialog: no destination chosen (so that the
    // preset's choice runs its handler), every button offered until this report's
    // rules take some away, and no existing-file question.
    PrinterFileScreenRG.itemIndex = -1;
    PrinterFileScreenRG.visible = true;
    std::fill(PrinterFileScreenRG.itemEnabled.begin(), PrinterFileScreenRG.itemEnabled.end(), true);
    std::fill(DataOrTextRG.itemEnabled.begin(), DataOrTextRG.itemEnabled.end(), true);
    DelAppPrintFileExitRG.visible = false;
    DelAppPrintFileExitRG.itemIndex = -1;
    OKBB.enabled = true;
    CBLabels.enabled = true;
    CBLabels.checked = false;
    PrinterGB.enabled = true;
    FocusRequest.clear();
}

// Prepares the dialog for one report: caption, reset, settings, folder, printers, formats and
// finally the destination. False means the user declined to go on without proper settings, and the
// dialog should not be shown.
bool TPrntDefLogic::BeginRequest(int mode, int rptNum) {
    if (rptNum == 41 && PrintPostingTrail == 1)
        Caption = PrintingChoicesCaption + " (Posting)";
    else if (rptNum == 41 && PrintPostingTrail == 0)
        Caption = PrintingChoicesCaption + " (Unposting)";
    else
        Caption = PrintingChoicesCaption;

    PrintMode = mode;
    PrintStackRequest = false;
    modeArg_ = mode;
    rptNum_ = rptNum;
    storedNameFault_.clear();
    Initialize();
    if (mode == 2) {
        PrintMode = 1;
        PrintStackRequest = true;
    }

    // Because Initialize has just cleared PrintDest in other modes, this branch is taken in mode 2
    // alone, when a stack request is opened again.
    if (PrintDest != 0) {
        CurRptNum = rptNum;
        storedCode_ = PrintToFileCode;
        printerAndScreenAllowed_ = true;
        ReopenAnswer();
        return true;
    }

    PrintDefaultsInUse = false;
    // The global number must be set before loading: the record lookup and the prefix of a
    // generated name both use it.
    CurRptNum = rptNum;
    PrintToScreen = 0;
    // The printers must be listed before GetPrintTBInfo, which may offer the first one or put it
    // into the defaults.
    LoadPrinterList();
    if (!GetPrintTBInfo()) {
        PrintDest = 0;
        return false;
    }
    PrinterFileScreenRG.itemEnabled[DestPrinter] = printerAndScreenAllowed_;
    PrinterFileScreenRG.itemEnabled[DestScreen] = printerAndScreenAllowed_;

    // The folder.
    PrintFileL = DoPrintPathFileName(PrintFilePath, PrintFileName);
    // The folder comes from the report's record, then from the one remembered at the last OK, then
    // from the root of the data drive. If the result does not exist, SetFolderOrFallback looks for
    // another.
    std::string folder = PrintFilePath;
    if (rtl::Trim(folder).empty()) folder = ReadHostValue("DefPrintToFilePath");
    if (rtl::Trim(folder).empty()) folder = RootOf(DataPath);
    SetFolderOrFallback(folder);
    PrintFilePathDLB.enabled = mode != 2;
    PrintFileNameEB.enabled = mode != 2;

    // Printers and layout.
    PrinterFileScreenRG.visible = true;
    ShowAvailPrinters();
    CheckBoxDuplex.checked = false;
    CheckBoxDuplex.visible = rptNum == 2;

    // The formats of this report.
    const int r = rptNum;
    // Report 36 and those from 38 up write text alone. The next branch covers numbers up to 30 and
    // 37, and the report writers 31 to 35 are left for DataOrText.
    if (r == 36 || r >= 38) {
        EmailOff();
        LabelsOff();
        DisableFileFormat("Data");
        DisableFileFormat("PDF");
    } else if (r <= 30 || r == 37) {
        DisableFileFormat("Data");
        LabelsOff();
        if (r == 1) {
            PositionBinList(PaperBinFirstPageCB, FirstPageBin);
            PositionBinList(PaperBinOtherPagesCB, OtherPagesBin);
            if (IsPdfAllowed()) {
                EnableFileFormat("PDF");
            } else {
                DisableFileFormat("PDF");
                EmailOff();
            }
            // File is selected before Text because that enables the format group; in the other
            // order the format handler would store "N".
            if (storedCode_ == "Y") SelectDestination(DestFile);
            if (storedCode_ == "Y")
                SelectFormat(FmtText);
            else if (storedCode_ == "P")
                SelectFormat(FmtPdf);
        } else {
            // This is not final for a report such as 5: choosing File offers PDF again through
            // SetRadioButtonsAndEMail.
            DisableFileFormat("PDF");
            EmailOff();
        }
    }
    if (IsReportWriter(r)) DataOrText();
    DelAppPrintFileExitRG.visible = false;

    // The destination.
    if (storedCode_ != "N") {
        SelectDestination(DestFile);
        if (mode == 2) {
            EmailOff();
            // This has to follow SelectDestination, whose handler fills the label and the name box
            // from PrintFileName.
            PrintFileL = DoPrintPathFileName(PrintFilePath, "*+");
            PrintFileNameEB.text = "*";
            PrintFileNameEB.enabled = false;
            PrintFilePathDLB.enabled = true;
            DriveComboBox1.enabled = true;
        } else {
            GetNewPrintFileName();
        }
        // The File handler may have enabled e-mail just now. It starts off here and becomes
        // available when the user chooses File again.
        CBEmail.checked = false;
        CBEmail.enabled = false;
    } else {
        SelectDestination(DestPrinter);
        DataOrTextRG.enabled = false;
        EmailOff();
    }
    return true;
}

// Settles the folder and name for a file destination and fills the box with them. It runs when a
// request is preset to a file and when the user chooses to change an existing file's name.
void TPrntDefLogic::GetNewPrintFileName() {
    std::string folder = PrintFilePath;
    if (rtl::Trim(folder).empty()) folder = Folder;
    if (!fs::DirectoryExists(folder)) {
        // Declining and failing to create the folder both end at the fallback folder, so a usable
        // path is shown either way.
        if (!Ask("The directory listed in the Report Setup screen does not exist.\r" + folder + "\r\r" +
                 "Do you want to create it?")) {
            folder = FallbackPrintFolder();
        } else if (!fs::ForceDirectories(folder)) {
            Error("Unable to create the directory." + ContactSuffix);
            folder = FallbackPrintFolder();
        }
    }
    SetFolder(folder);
    // A fault found while the record was read is shown once and then cleared. Otherwise the name
    // is checked now, which may add ".PDF" to it; a refused name leaves the box empty.
    if (!storedNameFault_.empty()) {
        Error(storedNameFault_);
        storedNameFault_.clear();
        PrintFileName.clear();
    } else if (!::IsPrintFileNameOK(PrintFileName, NameFormat())) {
        PrintFileName.clear();
    }
    PrintFileNameEB.text = PrintFileName;
    UpdateFileLabel();
    PrintFileNameEB.enabled = true;
    PrintFilePathDLB.enabled = true;
    DriveComboBox1.enabled = true;
}

// Rebuilds the dialog from the answer in the globals instead of the stored record. The printers
// come first, since filling them resets the layout and bin lists.
void TPrntDefLogic::ReopenAnswer() {
    LoadPrinterList();
    ShowAvailPrinters();
    const int count = static_cast<int>(AvailPrintersCB.items.size());
    AvailPrintersCB.itemIndex = count == 0 ? -1 : std::clamp(PrintPrinterIndex, 0, count - 1);
    const std::string size = PrintSizeCode;
    const int layouts = static_cast<int>(PrintOrientationRG.items.size());
    // The smaller of the two values keeps the index inside a group that has two layouts.
    SelectOrientation(std::min(size == "R" ? 0 : size == "D" ? 2 : 1, layouts - 1));
    if (rptNum_ == 1) {
        PositionBinList(PaperBinFirstPageCB, FirstPageBin);
        PositionBinList(PaperBinOtherPagesCB, OtherPagesBin);
    }
    if (PrintToScreen == 1) {
        SelectDestination(DestScreen);
        PrintFileNameEB.text.clear();
        PrintFileNameEB.enabled = false;
        // The Screen handler has just disabled the folder and the drive; for a reopened screen
        // answer both are opened again.
        PrintFilePathDLB.enabled = true;
        DriveComboBox1.enabled = true;
        AvailPrintersCB.enabled = false;
    } else {
        AvailPrintersCB.enabled = true;
        PrintOrientationRG.enabled = true;
        if (rptNum_ >= 31 && rptNum_ <= 34) DataOrText();
        if (PrintDest == 100) {
            SelectDestination(DestFile);
            // The remembered folder is put back after the handler has run, and is replaced if it
            // no longer exists.
            SetFolderOrFallback(PrintFilePath);
            PrintFileNameEB.enabled = true;
            PrintFileNameEB.text = PrintFileName;
        } else {
            SelectDestination(DestPrinter);
            PrintFileNameEB.enabled = false;
            PrintFilePathDLB.enabled = false;
            DriveComboBox1.enabled = false;
        }
    }
    DelAppPrintFileExitRG.visible = false;
    EmailOff();
    UpdateFileLabel();
}

void TPrntDefLogic::FormShow() {
    DataOrTextRG.visible = true;
    if (IsPdfAllowed()) {
        CBEmail.checked = false;
    } else {
        DisableFileFormat("PDF");
        EmailOff();
    }
}

// ---- OK ------------------------------------------------------------------------------------------

bool TPrntDefLogic::IsDataorTextOK() {
    // A hidden or disabled group means that the output is not a file, so there is no format to ask
    // for.
    if (!DataOrTextRG.visible || !DataOrTextRG.enabled) {
        PrintToFileCode = "N";
        return true;
    }
    switch (DataOrTextRG.itemIndex) {
    case FmtData: PrintToFileCode = "D"; return true;
    // Text and PDF share "Y" in the answer; PrintToPdf tells them apart.
    case FmtText:
    case FmtPdf: PrintToFileCode = "Y"; return true;
    default: break;
    }
    if (rptNum_ == 36 || rptNum_ >= 38) {
        // These reports have one format, so it is filled in without asking.
        SelectFormat(FmtText);
        PrintToFileCode = "Y";
        return true;
    }
    std::vector<int> enabled;
    for (int i = 0; i < 3; ++i)
        if (DataOrTextRG.ItemEnabled(i)) enabled.push_back(i);
    // With a single format left there is nothing to ask: Statements with PDF allowed have just
    // PDF. The code is set after SelectFormat because its handler would leave "P".
    if (enabled.size() == 1 && (enabled[0] == FmtText || enabled[0] == FmtPdf)) {
        SelectFormat(enabled[0]);
        PrintToFileCode = "Y";
        return true;
    }
    if (IsReportWriter(rptNum_) && IsPdfAllowed())
        Inform("Please choose Text, Data or PDF format.");
    else if (IsPdfAllowed())
        Inform("Please choose Text or PDF format.");
    else
        Inform("Please choose Text or Data format.");
    FocusRequest = "DataOrTextRG";
    return false;
}

// Both e-mail rules set the flag and do not clear it; IsAllDone clears it at the start of each
// attempt.
void TPrntDefLogic::EmailTextRule() {
    if (IsPdfAllowed() && CBEmail.enabled && CBEmail.checked && DataOrTextRG.itemIndex == FmtText) PrintEmail = true;
}

void TPrntDefLogic::EmailPdfRule() {
    if (IsPdfAllowed() && CBEmail.enabled && CBEmail.checked) PrintEmail = true;
}

// Without a selection nothing changes and false is returned, so each caller can decide what a
// missing printer means.
bool TPrntDefLogic::TakeSelectedPrinter() {
    if (!AvailPrintersCB.HasSelection()) return false;
    PrintPrinterIndex = AvailPrintersCB.itemIndex;
    PrinterNumCode = "10";
    PrinterName = AvailPrintersCB.Selected();
    return true;
}

// The printer as the destination: with none installed, OK is refused with what printing
// says then, not in silence.
bool TPrntDefLogic::TakePrinterDestination() {
    if (TakeSelectedPrinter()) return true;
    if (AvailPrintersCB.items.empty()) Inform(NoPrintersMsg);
    return false;
}

// A PDF is written to its file and needs no printer: the one chosen goes with it when
// the workstation has any, and without one the answer names none rather than the
// stored printer that is not there.
void TPrntDefLogic::TakePrinterForPdf() {
    if (TakeSelectedPrinter()) return;
    PrinterNumCode = "10";
    PrinterName.clear();
}

// Swaps the destination group for the existing-file question with Delete preselected, without
// running its handler. From then on IsAllDone reads this group instead.
void TPrntDefLogic::ShowExistingGroup() {
    PrinterFileScreenRG.visible = false;
    PrintFileNameEB.enabled = false;
    PrintFilePathDLB.enabled = false;
    DelAppPrintFileExitRG.visible = true;
    DelAppPrintFileExitRG.itemIndex = ExDelete;
}

// Leaving without printing is also a successful OK, so the caller has to look at PrintDest, which
// is 0, and not at the result alone.
void TPrntDefLogic::ExitChoice() {
    PrintDest = 0;
    PrinterNumCode = "10";
    PrinterName.clear();
    PrintFilePath.clear();
    PrintFileName.clear();
    PrintFullName.clear();
    PrintSizeCode = "";
    PrintToFileCode = "N";
}

// A file destination from the name box and the folder: "File" in the destination group
// and "Change print file name" in the existing-file group.
bool TPrntDefLogic::FileChoice() {
    std::string name = PrintFileNameEB.text;
    // A stack request holds a pattern in its name box: each run gets the name it stands for.
    if (!name.empty() && (name[0] == '*' || name[0] == '+')) name = StarPlus(name);
    if (!::IsPrintFileNameOK(name, NameFormat())) return false;
    PrintFileNameEB.text = name;
    PrintDest = 100;
    PrintToScreen = 0;
    PrinterNumCode = "10";
    PrintFileName = name;
    PrintFilePath = Folder;
    PrintFullName = DoPrintPathFileName(PrintFilePath, PrintFileName);
    UpdateFileLabel();
    if (DataOrTextRG.itemIndex == FmtPdf) {
        PrintToPdf = true;
        // The PDF itself is not created here. Its name is merely tested, so an old file leads to
        // the question first.
        PrintDest = PdfWritesFile(rptNum_) ? 100 : 255;
        if (DoesPrintFileExist(PrintFullName)) {
            ShowExistingGroup();
            return false;
        }
        TakePrinterForPdf();
        EmailPdfRule();
        return true;
    }
    if (DoesPrintFileExist(PrintFullName)) {
        ShowExistingGroup();
        return false;
    }
    // A text or data file is created empty at once, which reserves the name until the report
    // writes to it.
    if (!CreateNewEmptyFile(PrintFullName)) {
        Error("Unable to create the file " + PrintFullName + ".");
        return false;
    }
    EmailTextRule();
    return true;
}

// Forms the answer from whichever question is on display. True closes the matter; false leaves the
// dialog open after a message or after switching to the existing-file group.
bool TPrntDefLogic::IsAllDone() {
    // An earlier OK may have been refused after setting these, so each attempt starts with them
    // cleared.
    PrintEmail = false;
    PrintColumnHeaders = false;
    PrintToPdf = false;
    // This comes before the label flag and the PDF test because it may itself select a format.
    if (!IsDataorTextOK()) return false;
    PrintColumnHeaders = CBLabels.enabled && CBLabels.checked && DataOrTextRG.itemIndex == FmtData;
    const bool pdf = DataOrTextRG.itemIndex == FmtPdf;

    if (!DelAppPrintFileExitRG.visible) {
        switch (PrinterFileScreenRG.itemIndex) {
        case DestPrinter:
            PrintToScreen = 0;
            if (!TakePrinterDestination()) return false;
            PrintDest = 255;
            PrintFullName.clear();  // a printer answer names no file
            return true;
        case DestFile:
            return FileChoice();
        case DestScreen:
            if (!DoViewer()) return false;
            // A screen answer without a folder takes the data folder, which OKBBClick then
            // remembers.
            if (rtl::Trim(PrintFilePath).empty()) PrintFilePath = DataPath;
            return true;
        case DestExit:
            ExitChoice();
            return true;
        default:
            return false;
        }
    }

    // The file is there already: each choice says again where the output goes, as an
    // earlier click in the group ("Exit", say) may have changed the answer meanwhile.
    switch (DelAppPrintFileExitRG.itemIndex) {
    case ExDelete:
        if (pdf) {
            // A file that has vanished meanwhile is no error. For PDF the old file is removed,
            // whereas a text or data file is emptied and kept.
            if (DoesPrintFileExist(PrintFullName) && !fs::DeleteFile(PrintFullName)) {
                Error("Unable to delete and re-create the file " + PrintFullName);
                return false;
            }
            PrintToPdf = true;
            PrintDest = PdfWritesFile(rptNum_) ? 100 : 255;
            TakePrinterForPdf();
            EmailPdfRule();
        } else {
            if (!EmptyFile(PrintFullName)) {
                Error("Unable to delete and re-create the file " + PrintFullName);
                return false;
            }
            PrintDest = 100;
            EmailTextRule();
        }
        PrintToScreen = 0;
        return true;
    case ExAppend:
        if (pdf) {
            Inform(kAppendPdfMsg);
            return false;
        }
        // The existing file is left untouched; the code set by IsDataorTextOK still gives its
        // format.
        PrintDest = 100;
        PrintToScreen = 0;
        EmailTextRule();
        return true;
    case ExChange:
        PrinterNumCode = "10";
        // If the new name is taken as well, FileChoice shows the same question again.
        return FileChoice();
    case ExPrinter:
        if (!TakePrinterDestination()) return false;
        // The output goes to the printer, so the file names already placed in the globals are
        // withdrawn and the code returns to "N".
        PrintFilePath.clear();
        PrintFileName.clear();
        PrintFullName.clear();
        PrintToFileCode = "N";
        PrintToScreen = 0;
        PrintDest = 255;
        return true;
    case ExScreen:
        return DoViewer();
    case ExExit:
        ExitChoice();
        return true;
    default:
        return false;
    }
}

// Sets the controls for a choice about the existing file. The first lines enable again what an
// earlier click on Exit disabled.
void TPrntDefLogic::DelAppPrintFileExitRGClick() {
    OKBB.enabled = true;
    AvailPrintersCB.enabled = true;
    PrinterGB.enabled = true;
    const bool pdf = DataOrTextRG.itemIndex == FmtPdf;
    switch (DelAppPrintFileExitRG.itemIndex) {
    case ExDelete:
        PrintFileNameEB.enabled = true;
        PrintFilePathDLB.enabled = true;
        DriveComboBox1.enabled = true;
        // The file is written again in its format, also after "Exit" or "Printer" took
        // the format group away.
        DataOrTextRG.enabled = true;
        SetBinLists(false);
        break;
    case ExAppend:
    case ExChange:
        // Appending to a PDF is refused here and again at OK. The choice returns to Delete
        // directly, so this handler does not run a second time.
        if (DelAppPrintFileExitRG.itemIndex == ExAppend && pdf) {
            Inform(kAppendPdfMsg);
            DelAppPrintFileExitRG.itemIndex = ExDelete;
            break;
        }
        PrintFileNameEB.enabled = true;
        PrintFilePathDLB.enabled = true;
        DriveComboBox1.enabled = true;
        DataOrTextRG.enabled = true;
        SetBinLists(false);
        // The controls must suit the format before GetNewPrintFileName checks the name against it.
        SetRadioButtonsAndEMail();
        if (DelAppPrintFileExitRG.itemIndex == ExChange) {
            PrintFileNameEB.text = PrintFileName;
            GetNewPrintFileName();
        }
        break;
    case ExPrinter:
        PrintFileNameEB.enabled = false;
        PrintFilePathDLB.enabled = false;
        DriveComboBox1.enabled = false;
        PrintOrientationRG.enabled = true;
        SetBinLists(true);
        DataOrTextRG.enabled = false;
        break;
    case ExScreen:
        if (IsScreenRefused(rptNum_)) {
            Inform(kScreenRefusedMsg);
            DelAppPrintFileExitRG.itemIndex = ExDelete;
            break;
        }
        PrintFileNameEB.enabled = false;
        PrintFilePathDLB.enabled = false;
        DriveComboBox1.enabled = false;
        SetBinLists(false);
        DataOrTextRG.enabled = false;
        break;
    case ExExit:
        // The answer is withdrawn at the click, not at OK, so the other choices have to set
        // PrintDest again in IsAllDone.
        PrintToScreen = 0;
        PrintDest = 0;
        PrintFileNameEB.enabled = false;
        PrintFilePathDLB.enabled = false;
        DriveComboBox1.enabled = false;
        AvailPrintersCB.enabled = false;
        SetBinLists(false);
        DataOrTextRG.enabled = false;
        break;
    default:
        break;
    }
}

// Tests whether the PDF component can be used, from the cheapest evidence to a repair. A
// registration is accepted if it names an existing file under the program folder or that folder's
// short path, or if the component is in the program folder anyway.
bool TPrntDefLogic::IsPdfComponentUsable() {
    std::string location;
    if (GetPdfDllLocation(location)) {
        const std::string registered = rtl::UpperCase(rtl::Trim(location));
        if (registered.rfind(rtl::UpperCase(PgmPath), 0) == 0 && fs::FileExists(location)) return true;
        // The registration names the program folder's component by its short path.
        if (registered == rtl::UpperCase(GetShortDllPath(PgmPath + "\\"))) return true;
        if (fs::FileExists(PgmPath + "\\" + PdfDllName)) return true;
        Inform("It appears that the file PDFREPXP.DLL is not in the Quorvant program folder (" + PgmPath +
               ").  You will need to copy this file to the " +
               "correct location before you can print a report in PDF format.");
        return false;
    }
    // Without a registration the program folder's component is registered now; failure there gets
    // the message about rights.
    if (RegisterPdfDll(PgmPath + "\\")) return true;
    Error("Quorvant is unable to gain access to a portion of the Windows Registry that appears to require "
          "permissions or user rights that are currently not in place.  \r\rTo resolve this problem, find the "
          "program 'QVREGFIX' in your Quorvant program folder, RIGHT-CLICK on it and select 'RUN AS "
          "ADMINISTRATOR'.  Select 'Yes' on the next window that appears and then click on 'Write PDFREPORT values "
          "to registry'.\r\rYou will not be able to use Quorvant's PDF creation feature until this is accomplished." +
          ContactSuffix);
    return false;
}

// The folder is checked before IsAllDone because that step may create, empty or delete a file.
// False at any point keeps the dialog open.
bool TPrntDefLogic::OKBBClick() {
    if (PrintDest == 100 && PrintToScreen == 1 && IsScreenRefusedAtOk(rptNum_)) {
        Inform(kScreenRefusedMsg);
        SelectDestination(DestFile);
        return false;
    }
    if (!IsPrintFilePathOK()) return false;
    if (!IsAllDone()) return false;
    // The folder is remembered for requests whose record has none. It is written before the PDF
    // test, so it stays even if that fails. A blank one counts as none in BeginRequest.
    WriteHostValue("DefPrintToFilePath", PrintFilePath);
    // Statements allowed as PDF are viewed as a PDF: the screen answer from DoViewer is turned
    // into a PDF answer with a fixed name. The PDF test below must come after this.
    if (PrintToScreen == 1 && ScreenIsPdf()) {
        PrintToScreen = 0;
        PrintToPdf = true;
        PrintDest = 255;
        PrintFileName = "VIEWING.PDF";
    }
    if (PrintToPdf) return IsPdfComponentUsable();
    return true;
}

// Clears the answer and the name box but leaves the selected buttons, which Initialize resets at
// the next request.
void TPrntDefLogic::CancelBBClick() {
    PrintToScreen = 0;
    PrintDest = 0;
    PrinterNumCode = "10";
    PrinterName.clear();
    PrintFilePath.clear();
    PrintFileName.clear();
    PrintFullName.clear();
    PrintFileNameEB.text.clear();
    PrintToFileCode = "N";
    PrintSizeCode = "";
}

// The answer is gone after this, so it has to be read first. The data folders are forgotten too
// and read afresh for the next check.
void TPrntDefLogic::FrameClose() {
    PrintToScreen = 0;
    PrintDest = 0;
    dataFolders_.reset();
}

// ---- The screen ------------------------------------------------------------------------------------

bool TPrntDefLogic::ScreenIsPdf() const { return rptNum_ == 1 && IsPdfAllowed(); }

// Makes a screen answer: PrintFullName gets the screen's marker name, PrintToScreen 1 and
// PrintDest 100. Outside stack and PDF requests it also reserves a file in the data folder, known
// by PrintTimeName.
bool TPrntDefLogic::DoViewer() {
    // A stack request gets no file here; the answer merely records that each run goes to the
    // screen.
    if (PrintStackRequest) {
        PrintFullName = ScreenFullName;
        PrintToScreen = 1;
        PrintDest = 100;
        return true;
    }
    // OK turns this answer into a PDF to view: a screen file would never be written to,
    // only left behind in the data folder.
    if (ScreenIsPdf()) {
        PrintFullName = ScreenFullName;
        PrintToScreen = 1;
        PrintDest = 100;
        PrintTimeName = "";
        return true;
    }
    // A name taken already is drawn again with the next tick; a folder full of them
    // ends the attempt instead of holding the dialog for ever.
    constexpr int kAttempts = 2000;
    std::string name;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // GetTimeName reduces the count it is given, so it works on a fresh local value each time.
        std::int64_t ticks = win::GetTickCount();
        PrintTimeName = GetTimeName(ticks);
        // The name is the prefix, the four time characters and the workstation ID, as in "BS8RFK"
        // followed by the ID. A report without a prefix gives blanks, which the check below
        // refuses.
        name = ReportPrefix(rptNum_) + PrintTimeName + Wsid;
        // The name is generated, not typed: it is checked as a plain name, never given
        // an extension, since the report finds its file by exactly these characters.
        if (!::IsPrintFileNameOK(name, PrintNameFormat{})) {
            PrintToScreen = 0;
            PrintDest = 0;
            PrintTimeName = "";
            return false;
        }
        const std::string full = DataPath + "\\" + name;
        if (!DoesPrintFileExist(full)) {
            if (!CreateNewEmptyFile(full)) {
                // The creation failed because the name was taken after the test, so another one is
                // drawn; a failure with no such file is a real error.
                if (DoesPrintFileExist(full)) continue;  // made by someone else meanwhile
                Error("Unable to create the file " + name);
                return false;
            }
            PrintFullName = ScreenFullName;
            PrintToScreen = 1;
            PrintDest = 100;
            return true;
        }
        // The pause lets the tick count move on before the next draw. With 2000 attempts a full
        // folder is given up after about two seconds or somewhat more.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Error("Unable to create the file " + name);
    PrintToScreen = 0;
    PrintDest = 0;
    PrintTimeName = "";
    return false;
}
