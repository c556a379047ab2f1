#pragma once
// Printing Choices without its widgets: the answer every report, list and audit trail
// reads after asking where its output goes, and the decisions behind the dialog (what
// each report is offered, the presets from the workstation's report settings, the
// reactions of the controls and the checks behind OK).
//
// TPrntDefLogic holds the state of each control of the dialog as plain data; the form
// TPrntDefF shows that state, hands every user action to the handler of the same name
// and shows the state again. Handlers that a click on a radio group would run are also
// run when a preset changes the group's selection, as the dialog's own code relies on.
// Messages and questions go through the ui seam.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/PrintNames.h"
#include "core/ShortStr.h"

// ---- The answer ----------------------------------------------------------------------
// 0 no destination, 100 a file (also the screen), 255 a printer (also a PDF made through
// the printer path). A PDF (PrintToPdf) needs no printer: PrinterName is empty with it
// when the workstation has none.
extern int PrintDest;
extern int PrintMode;               // 0 or 1; a stack request (mode 2) is recorded as 1
extern bool PrintStackRequest;
extern std::string PrintFullName;   // folder and name; ScreenFullName for the screen
extern std::string PrintFilePath;
extern std::string PrintFileName;
extern std::string PrinterName;
extern ShortStr<2> PrinterNumCode;  // always "10"
extern ShortStr<1> PrintSizeCode;   // "R", "C", "D"; empty after Cancel
extern ShortStr<3> PrintPageLen;
extern ShortStr<20> PrintRptName;
extern ShortStr<1> PrintToFileCode;  // "N", "Y", "D" (and the stored "R", "P" while open)
extern bool PrintToPdf;
extern bool PrintEmail;
extern bool PrintDebugRun;
extern bool PrintColumnHeaders;
extern ShortStr<4> PrintTimeName;
// Statements' bins: [BinListPos] the position in the bin list, [BinNumberPos] the bin
// number; -1 is not set.
inline constexpr int BinListPos = 1;
inline constexpr int BinNumberPos = 2;
extern std::array<int, 3> FirstPageBin;
extern std::array<int, 3> OtherPagesBin;

// ---- What callers set before asking --------------------------------------------------
extern int PrintPostingTrail;  // 1 posting audit trail, 0 unposting
extern bool StatementPdfBlocked;

// ---- Kept between requests -------------------------------------------------------------
extern int PrintPrinterIndex;
extern bool PrintDefaultsInUse;

inline const std::string ScreenFullName = "NONE (PRINTING TO SCREEN)";
inline const std::string PrintingChoicesCaption = "Printing Choices";

// Every variable above back to its start-of-run value.
void ResetPrintingChoices();

namespace prntdef {

enum Destination { DestPrinter = 0, DestFile = 1, DestScreen = 2, DestExit = 3 };
enum Format { FmtText = 0, FmtData = 1, FmtPdf = 2 };
enum ExistingFile { ExDelete = 0, ExAppend = 1, ExChange = 2, ExPrinter = 3, ExScreen = 4, ExExit = 5 };

struct Control {
    bool enabled = true;
    bool visible = true;
};

struct CheckBox : Control {
    bool checked = false;
};

struct Edit : Control {
    std::string text;
};

struct ListControl : Control {
    std::vector<std::string> items;
    int itemIndex = -1;
    bool HasSelection() const { return itemIndex >= 0 && itemIndex < static_cast<int>(items.size()); }
    const std::string& Selected() const { return items[static_cast<std::size_t>(itemIndex)]; }
};

struct RadioGroup : ListControl {
    std::vector<bool> itemEnabled;
    int columns = 1;
    void SetItems(std::vector<std::string> captions);
    bool ItemEnabled(int index) const;
};

// The reports that differ in what they are offered.
bool IsScreenRefused(int rptNum);         // reports that cannot go to the screen
bool IsScreenRefusedAtOk(int rptNum);     // the same at OK, where 63 is let through
bool PdfWritesFile(int rptNum);           // a PDF of these reports is a file of their own (100)

}  // namespace prntdef

class TPrntDefLogic {
public:
    TPrntDefLogic();

    // ---- The controls -----------------------------------------------------------------
    std::string Caption = PrintingChoicesCaption;
    prntdef::RadioGroup PrinterFileScreenRG;    // Printer, File, Screen, Exit without printing
    prntdef::ListControl AvailPrintersCB;
    prntdef::Control PrinterGB;
    prntdef::RadioGroup PrintOrientationRG;
    prntdef::RadioGroup DataOrTextRG;           // Text, Data, PDF
    prntdef::CheckBox CBEmail, CBLabels, CheckBoxDuplex;
    prntdef::ListControl DriveComboBox1;        // drive letters "C:", ...
    prntdef::Control PrintFilePathDLB;          // the folder tree, showing Folder
    std::string Folder;
    prntdef::Edit PrintFileNameEB;
    std::string PrintFileL;                     // the full name shown under the folder
    prntdef::Control PaperBinGB;
    prntdef::ListControl PaperBinFirstPageCB, PaperBinOtherPagesCB;
    prntdef::RadioGroup DelAppPrintFileExitRG;  // the existing-file group
    prntdef::Control OKBB;
    // The control that should have the focus next (its component name); the form
    // gives it the focus and clears this.
    std::string FocusRequest;

    // ---- The request ------------------------------------------------------------------
    // Presets the dialog for a request. False when there is nothing to show: the
    // settings could not be read and the defaults were declined (PrintDest is 0).
    bool BeginRequest(int mode, int rptNum);
    // Run when the dialog is shown: the format group visible, "Email" as PDF allows.
    void FormShow();

    // ---- Services -----------------------------------------------------------------------
    bool GetPrintTBInfo();
    void GetDefaults();
    static void NoPgmOrDataDir(bool& ok);
    bool DoViewer();
    // Statements to the screen are a PDF to view, while PDF is allowed for them.
    bool ScreenIsPdf() const;
    bool IsPdfAllowed() const;
    void ShowAvailPrinters();
    void FillPaperBins();
    static int GetBinNumber(const std::string& entry);
    void DataOrText();
    void SetRadioButtonsAndEMail();
    void EnableFileFormat(const std::string& caption);
    void DisableFileFormat(const std::string& caption);
    bool IsPrintFilePathOK();
    // The full name check for the format chosen now; an amended name that came from the
    // name box goes back into it.
    bool IsPrintFileNameOK(std::string& name);
    bool IsDataorTextOK();
    bool IsAllDone();
    // The check behind OK on one folder, without messages.
    bool IsFolderAccepted(const std::string& folder);
    // A folder the check accepts, for where the system falls back to the data folder
    // or its drive: the data drive's root, else the nearest folder above the data
    // folder, drive C:, a folder above the program, the user's own folder.
    std::string FallbackPrintFolder();

    // ---- Handlers ---------------------------------------------------------------------------
    // A user's choice: the selection changes and the group's handler runs.
    void UserChoosesDestination(int index);
    void UserChoosesFormat(int index);
    void UserChoosesExisting(int index);
    void UserChoosesOrientation(int index);
    // Preset selections: the handler runs only when the selection changes.
    void SelectDestination(int index);
    void SelectFormat(int index);
    void SelectOrientation(int index);

    void PrinterFileScreenRGClick();
    void DataOrTextRGClick();
    void PrintOrientationRGClick();
    void DelAppPrintFileExitRGClick();
    // The user ticked or unticked the box (checked holds the new state).
    void CBEmailClick();
    void CBLabelsClick();
    void AvailPrintersCBChange(int index);
    void PaperBinFirstPageCBChange(int index);
    void PaperBinOtherPagesCBChange(int index);
    // The name box: its text changed; a key typed (false: the key is dropped); the focus
    // leaves it (false: the focus goes back).
    void PrintFileNameEBChange(const std::string& text);
    bool PrintFileNameEBKeyPress(char key);
    bool PrintFileNameEBExit();
    // The folder tree: the user went to another folder; the focus leaves it for the
    // control named (false: the folder was refused and the focus stays).
    void PrintFilePathDLBChange(const std::string& folder);
    bool PrintFilePathDLBExit(const std::string& newFocus);
    // The drive list: false when the drive is not ready and the choice is abandoned.
    bool DriveComboBox1Click(int index);
    // "=" during a Statements request: true when the key was taken.
    bool DebugKeyPress();
    // True when the dialog may close with the answer.
    bool OKBBClick();
    void CancelBBClick();
    // Closed by its frame (neither OK nor Cancel).
    void FrameClose();

    int RptNum() const { return rptNum_; }
    bool PrinterAndScreenAllowed() const { return printerAndScreenAllowed_; }
    // The drives the drive list offers: letters whose folder exists.
    static std::vector<std::string> AvailableDrives();

private:
    void Initialize();
    void ReopenAnswer();
    void GetNewPrintFileName();
    void SetFolder(const std::string& folder);
    void SetFolderOrFallback(const std::string& folder);
    void UpdateFileLabel();
    void EmailOff();
    void LabelsOff();
    void SetBinLists(bool enabled);
    void PositionBinList(prntdef::ListControl& list, std::array<int, 3>& bin);
    PrintNameFormat NameFormat() const;
    PrintNameFormat StoredNameFormat() const;
    bool TakeSelectedPrinter();
    bool TakePrinterDestination();
    void TakePrinterForPdf();
    bool FileChoice();
    void ShowExistingGroup();
    void ExitChoice();
    void EmailTextRule();
    void EmailPdfRule();
    bool IsPdfComponentUsable();
    const std::vector<std::string>& DataFolders();
    int FormatIndexOf(const std::string& caption) const;

    int rptNum_ = 0;
    int modeArg_ = 0;
    std::string storedCode_;               // the settings record's print-to-file code
    bool printerAndScreenAllowed_ = true;  // false for a report that must go to a file
    std::string storedNameFault_;          // why the stored file name was refused
    std::optional<std::vector<std::string>> dataFolders_;
};
