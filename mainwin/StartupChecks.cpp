/*
 * Checks at start-up that the data folder's path, the workstation's record of it in the program
 * folder and the workstation's printer settings file can be used, creating or completing the two
 * files where needed. The path check runs first inside IsQvDirOk, which reports a bad drive
 * through DataPathInvalid so that the caller can tell it from other failures. Both file checks
 * borrow a table from the caller, close it if it is open, point it at this workstation's file and
 * close it when they have finished with that file. They read the globals DataPath, PgmPath and
 * Wsid, which must be set beforehand.
 */
#include "mainwin/StartupChecks.h"

#include <array>
#include <exception>

#include "core/PrintWsid.h"
#include "core/QvGlobals.h"
#include "core/RegDMu.h"
#include "mainwin/Cursor.h"
#include "mainwin/MainState.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"

namespace {

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

std::string Field(titan::TTable& t, const char* name) { return rtl::UpperCase(rtl::Trim(t.FieldByName(name).AsString())); }

// Reports 1-14, 31-34, 36-44 and 61-66: the settings records of the 33-row template,
// whose printer records (report number + 15) a complete file holds as well.
constexpr std::array<int, 33> kTemplateReports = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 31, 32, 33,
                                                  34, 36, 37, 38, 39, 40, 41, 42, 43, 44, 61, 62, 63, 64, 65, 66};
// Kept out of the template list because its settings record is built by a function of its own;
// CkPrintLcFile adds its two rows in a separate last step.
constexpr int kCaseManagementReport = 35;

// Sets the record's fields on the table in insert mode.
void PutRow(titan::TTable& t, const TPrintRec& rec) {
    // Posting is left to the caller, whose try block covers both calls, so that a failure at
    // either point gets the same message and clean-up.
    t.Insert();
    WritePrintRec(t, rec);
}

// Searches by the index in use, so PrintReportNumIndex has to be set before the call; both loops
// in CkPrintLcFile do this.
bool HasReportNum(titan::TTable& t, const std::string& reportNum) { return t.FindKey({titan::TValue(reportNum)}); }

// Turned on by "P" or "p" as the first program argument; each printer row added is then announced
// by a message box before and after.
bool TracingPrint() { return rtl::UpperCase(ParamStr(1)) == "P"; }

void TracePrint(const std::string& text) {
    if (TracingPrint()) ui::ShowMessage(text);
}

}  // namespace

int DefaultPrinterRowCount() { return static_cast<int>(kTemplateReports.size()); }
// index runs from 0 to 32. Beyond that at() throws std::out_of_range, and so does a negative
// index, which the cast turns into a huge one.
int DefaultPrinterRowReport(int index) { return kTemplateReports.at(static_cast<std::size_t>(index)); }

bool IsDataDriveInvalid() {
    // Only the first three characters count: "f:\data" gives "F:\" and passes, a path starting
    // with two backslashes fails. The size is tested first so that a shorter path is not indexed
    // past its end.
    const std::string first3 = rtl::UpperCase(rtl::Copy(DataPath, 1, 3));
    const bool valid = first3.size() == 3 && first3[0] >= 'A' && first3[0] <= 'Z' && first3[1] == ':' && first3[2] == '\\';
    if (valid) return false;
    // An empty path has no wrong letter to quote and gets only the second message.
    if (!first3.empty())
        Error("Quorvant is reading your data path drive letter from the registry as " + first3 + ".\r\r" +
              "This is invalid. You may be able to go to the registry and replace the incorrect " +
              "drive designation with the correct one.\r\rQuorvant will not function until this problem is fixed.");
    Error("Your Quorvant data path does not begin with a mapped drive letter. \r\r(Data path is " + DataPath +
          ")\r\rYou can correct this by going to File/Settings.\r\r"
          "Quorvant will not function properly until the correct drive letter is supplied.");
    return true;
}

QvDirValues ExpectedQvDirValues() {
    // For "F:\Data\Law", characters 1-2 give "F:" and those from 4 on give "DATA\LAW"; the
    // backslash at position 3 is dropped and a "/" is put in front instead.
    return {rtl::UpperCase(rtl::Trim(DataPathDesc)), rtl::UpperCase(rtl::Trim(rtl::Copy(DataPath, 1, 2))),
            rtl::UpperCase(rtl::Trim("/" + rtl::Copy(DataPath, 4, static_cast<int>(DataPath.size()))))};
}

bool IsQvDirOk(titan::TTable& qvDirTB) {
    HourglassCursor hourglass;
    if (IsDataDriveInvalid()) {
        // The window's creation clears this flag before the call and reads it after: when set, it
        // leaves out its own hint about the settings and stops there, so that the window still
        // opens for correcting the path.
        DataPathInvalid = true;
        return false;
    }
    const std::string file = QvdirFileName();
    const std::string upperName = PgmPath + "\\QVDIR" + Wsid;
    const QvDirValues expected = ExpectedQvDirValues();
    const std::string careful = "(Don't choose Cancel unless you are absolutely sure you know what you are doing!)";
    if (qvDirTB.Active()) qvDirTB.Close();
    qvDirTB.SetTableName(QvdirTableName());

    // What the registry says, written as the settings form writes it (not upper-cased).
    auto putValues = [&] {
        // Shared by the rewrite and the creation below, so both store the same form; the table
        // must already be in edit or insert mode.
        const TQvdirValues values = QvdirValuesOf(DataPathDesc, DataPath);
        qvDirTB.FieldByName("DataPathDescription").SetAsString(values.DataPathDescription);
        qvDirTB.FieldByName("DataDrive").SetAsString(values.DataDrive);
        qvDirTB.FieldByName("DataPath").SetAsString(values.DataPath);
    };
    // A folder too long for the record would be stored cut, naming another folder, and
    // every later start would find the record disagreeing with the registry again.
    auto refuseLongPath = [&]() -> bool {
        if (QvdirPathFits(DataPath)) return false;
        ShowDataPathTooLong(DataPath);
        return true;
    };
    // Post, closing the table either way; false after the message.
    auto post = [&]() -> bool {
        try {
            qvDirTB.Post();
        } catch (const std::exception& e) {
            Error("Unable to write to " + file + ContactSuffix + "\r\r" + e.what());
            qvDirTB.Close();
            return false;
        }
        qvDirTB.Close();
        return true;
    };

    if (fs::FileExists(file)) {
        try {
            qvDirTB.Open();
        } catch (const std::exception& e) {
            Error(std::string(e.what()) + "\r\rUnable to open file " + upperName + "." + ContactSuffix);
            return false;
        }
        qvDirTB.First();
        // Both sides are trimmed and upper-cased before they are compared, so a record that
        // differs only in case or outer blanks counts as agreeing and is not rewritten.
        const std::string storedDesc = Field(qvDirTB, "DataPathDescription");
        const std::string storedDrive = Field(qvDirTB, "DataDrive");
        const std::string storedPath = Field(qvDirTB, "DataPath");
        if (storedDesc == expected.description && storedDrive == expected.drive && storedPath == expected.path) {
            qvDirTB.Close();
            return true;
        }
        // Asked before the prompt, so the user is not offered a rewrite that could not be stored.
        if (refuseLongPath()) {
            qvDirTB.Close();
            return false;
        }
        const ui::ModalResult answer = ui::MessageDlg(
            "The Qvdir" + Wsid + " file doesn't point to the same data path as the registry!\r\rQvdir" + Wsid +
                ":\r  Description = " + qvDirTB.FieldByName("DataPathDescription").AsString() +
                "  Datapath = " + qvDirTB.FieldByName("DataDrive").AsString() +
                qvDirTB.FieldByName("DataPath").AsString() + "\r\rRegistry:\r  Description = " + DataPathDesc +
                "\r  Data path = " + expected.drive + expected.path + "    (" + DataPath + ")\r\rThe QvDir" + Wsid +
                " file will now be changed to be the same as the registry.\r\r" + careful,
            ui::mtError, ui::mbOKCancel);
        // Cancel leaves the record as it stands and the check still passes, unlike Cancel at the
        // creation prompt further down, which returns false.
        if (answer != ui::mrOk) {
            qvDirTB.Close();
            return true;
        }
        try {
            // Changes the first record in place, the one just compared, rather than adding
            // another.
            qvDirTB.Edit();
        } catch (const std::exception& e) {
            Error("Unable to put file " + upperName + " in edit mode." + ContactSuffix + "\r" + e.what());
            qvDirTB.Close();
            return false;
        }
        putValues();
        return post();
    }

    if (ui::MessageDlg("The Qvdir" + Wsid + " file is missing!  It will now be created.\r\r" + careful, ui::mtError,
                       ui::mbOKCancel) != ui::mrOk)
        return false;
    // Refused before the template is copied, so that no new file is left behind without its
    // record.
    if (refuseLongPath()) return false;
    const std::string templateFile = PgmPath + "\\QvdirWs.clo";
    if (!fs::FileExists(templateFile)) {
        Error("The file " + PgmPath + "\\Qvdirws.clo is missing.\r" + ContactSuffix);
        return false;
    }
    if (!fs::CopyFile(templateFile, PgmPath + "\\qvdir" + Wsid, true)) {
        Error("Unable to create file " + file + "\r" + ContactSuffix);
        return false;
    }
    try {
        qvDirTB.Open();
    } catch (const std::exception& e) {
        Error(std::string(e.what()) + "\r\rUnable to open file " + upperName + "." + ContactSuffix);
        return false;
    }
    try {
        // A newly made file has a record added, where an existing one has its first record edited.
        qvDirTB.Insert();
    } catch (const std::exception& e) {
        Error("Unable to put file " + upperName + " into insert mode." + ContactSuffix + "\r" + e.what());
        qvDirTB.Close();
        return false;
    }
    putValues();
    return post();
}

bool CkPrintLcFile(titan::TTable& reportTB) {
    const std::string file = DataPath + "\\Print" + Wsid + ".lc";
    if (reportTB.Active()) reportTB.Close();
    reportTB.SetTableName(file + ";RES:Print");

    // Answering No ends the check with false and no further message; after Yes the copied template
    // goes through the same row completion below as an existing file.
    if (!fs::FileExists(DataPath + "\\print" + Wsid + ".lc")) {
        if (ui::MessageDlg(file + " does not exist.\r\rThis file is necessary in order to run reports.\r\r"
                                  "Do you want to create this file with default values?",
                           ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            return false;
        if (!fs::FileExists(PgmPath + "\\print.clo")) {
            Error("The file " + PgmPath + "\\Print.clo is missing! We are unable to create your " + file +
                  " file without it." + ContactSuffix);
            return false;
        }
        if (!fs::CopyFile(PgmPath + "\\print.clo", file, true)) {
            Error("The " + file + " file" + " cannot be created at this time." + ContactSuffix);
            return false;
        }
    }

    try {
        reportTB.Open();
    } catch (const std::exception& e) {
        Error(std::string(e.what()) + "\r\rUnable to open " + file + ContactSuffix);
        return false;
    }

    // The default printer for the rows added below; an empty name when the list is null or has no
    // entries.
    const std::string firstPrinter = PrinterList && !PrinterList->empty() ? PrinterList->front() : std::string();
    // Each failure closes the table; the file then counts as unusable.
    auto fail = [&](const std::string& text, const std::exception& e) {
        // A pending edit or insert is cancelled before the table is closed. An error from Cancel
        // itself is swallowed so that the message shows the first failure, the one that matters.
        if (reportTB.State() != titan::TDataSetState::dsBrowse && reportTB.Active()) {
            try {
                reportTB.Cancel();
            } catch (const std::exception&) {
            }
        }
        Error(text + ContactSuffix + "\r\r" + e.what());
        reportTB.Close();
        return false;
    };

    // Taken once, before any row is added, and used by both steps. 66 is the 33 settings rows plus
    // their 33 printer rows: a file of 33 settings rows enters the first step, gains 33 rows, and
    // still enters the second because count stays 33, ending with 68. A file of exactly 66 takes
    // only the second step.
    const int count = reportTB.RecordCount();
    if (count < 66) {
        // The template's rows start without paper bins.
        reportTB.SetIndexName("");
        // Runs before the inserts, so the blanking touches only rows already in the file and the
        // added ones keep the values they were built with.
        reportTB.First();
        while (!reportTB.Eof()) {
            try {
                reportTB.Edit();
                reportTB.FieldByName("PaperBinFirstPage").SetAsString(" ");
                reportTB.FieldByName("PaperBinOtherPages").SetAsString(" ");
                reportTB.Post();
            } catch (const std::exception& e) {
                return fail("Unable to write to file " + file + " (edit)", e);
            }
            reportTB.Next();
        }
        // Only the rows whose report number is missing: a file completed part of the way
        // keeps what it has and gets the rest, where inserting every row again would
        // meet the rows already there.
        reportTB.SetIndexName(PrintReportNumIndex);
        for (int report : kTemplateReports) {
            const TPrintRec row = MakePrinterRecord(report, firstPrinter);
            // Looked up by the number in the built record, not by report, which is the number of
            // the settings record.
            if (HasReportNum(reportTB, row.ReportNum)) continue;
            TracePrint("About to insert a rec in printwsid.lc");
            try {
                PutRow(reportTB, row);
                reportTB.Post();
            } catch (const std::exception& e) {
                return fail("Unable to write to the file " + file + " (insert)", e);
            }
            TracePrint("Done inserting a rec in printwsid.lc");
        }
    }
    // A file of 66 rows or fewer has, after the rows above, the 66 of the reports with
    // printers; the case-management report's pair completes it. Larger files are left
    // as they are.
    if (count <= 66) {
        reportTB.SetIndexName(PrintReportNumIndex);
        const TPrintRec settings = MakeReport35Settings();
        const TPrintRec printer = MakePrinterRecord(kCaseManagementReport, firstPrinter);
        // row is a reference to the two records above, which outlive the loop; which only words
        // the messages.
        const struct {
            const TPrintRec& row;
            const char* which;
        } pair[] = {{settings, "1st"}, {printer, "2nd"}};
        for (const auto& p : pair) {
            // Each half is checked separately, so a file that holds just one of the two rows gets
            // the other.
            if (HasReportNum(reportTB, p.row.ReportNum)) continue;
            TracePrint(std::string("About to insert ") + p.which + " case mgmt rec in printwsid.lc");
            try {
                PutRow(reportTB, p.row);
                reportTB.Post();
            } catch (const std::exception& e) {
                return fail(std::string("Unable to add ") + p.which + " case management record to the file " + file +
                                " (post)",
                            e);
            }
            TracePrint(std::string("Done inserting ") + p.which + " case mgmt rec in printwsid.lc");
        }
    }
    reportTB.Close();
    return true;
}
