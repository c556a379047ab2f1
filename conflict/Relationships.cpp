/*
 * Fills the relationship table with the codes found in the conflict table, and prints that table
 * as a paged report. The build walks the conflict records and hands each code to AddToRelFile, so
 * the loop itself only watches for a failed add. The print path turns the whole table into
 * finished text lines first and then lets the report printer page them. Both work on the data
 * module's one relationship table and move its current record.
 */
#include "conflict/Relationships.h"

#include "conflict/ConflictText.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/ReportPrinter.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace conflict {

TRelatBuild BuildRelationships(TConfDM& dm, TRelationships& relationships,
                               const std::function<void(int maximum, int position)>& progress) {
    relationships.DupQuiet = false;
    if (ui::MessageDlg("Do you want to copy ALL relationship codes from the conflict file into the relationship "
                       "file?\r\r(Duplicate codes will be ignored and descriptions will be blank.)",
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return TRelatBuild::Declined;
    titan::TTable& conflict = dm.ConflictTB;
    if (!dm.OpenTable(conflict)) return TRelatBuild::NotOpened;
    if (!dm.OpenTable(dm.RelatTB)) return TRelatBuild::NotOpened;
    // A dropped duplicate moves the table to the stored code, which needs the code order.
    const std::string order = dm.RelatTB.IndexName();
    dm.RelatTB.SetIndexName("1");
    conflict.SetIndexName("1");
    conflict.First();
    const int maximum = conflict.RecordCount();
    if (progress) progress(maximum, 0);
    bool errors = false;
    int counter = 0;
    // The first failed add ends the walk. With three records of which the second fails, progress
    // gets (3, 0) and (3, 1), and the result is Errors.
    for (; !conflict.Eof(); conflict.Next()) {
        relationships.DupQuiet = true;
        if (!relationships.AddToRelFile(conflict.FieldByName("Relationship").AsString(), "")) {
            errors = true;
            break;
        }
        if (progress) progress(maximum, ++counter);
    }
    relationships.DupQuiet = false;
    conflict.Close();
    // With no earlier index name to put back, the table stays on index 1.
    if (!order.empty()) dm.RelatTB.SetIndexName(order);
    dm.RelatTB.First();
    ui::MessageDlg(errors ? "There were errors in building your Relationship file."
                          : "The Relationship file build is done.",
                   ui::mtInformation, {ui::mbOK});
    return errors ? TRelatBuild::Errors : TRelatBuild::Done;
}

// The description starts in column 20, after 10 + 5 + 4 characters. The walk leaves the table at
// its end, so a caller that needs a current record must reposition it.
std::vector<std::string> RelationshipListLines(titan::TTable& relat) {
    std::vector<std::string> lines;
    for (relat.First(); !relat.Eof(); relat.Next())
        lines.push_back(std::string(10, ' ') + LeftIn(relat.FieldByName("RelationCode").AsString(), 5) +
                        std::string(4, ' ') + rtl::TrimRight(relat.FieldByName("Description").AsString()));
    return lines;
}

bool PrintRelationshipList(TConfDM& dm, const std::function<void(int mode, int rptNum)>& askPrintingChoices) {
    // Cleared so that a destination left by an earlier report cannot pass the PrintDest test
    // below.
    PrintDest = 0;
    PrintToScreen = 0;
    titan::TTable& relat = dm.RelatTB;
    if (!dm.OpenTable(relat)) return false;
    if (relat.RecordCount() == 0) {
        ui::MessageDlg("There are no records in the the " + dm.DataPath() + "\\Relat.lc file.", ui::mtInformation,
                       {ui::mbOK});
        return false;
    }
    const std::vector<std::string> lines = RelationshipListLines(relat);
    relat.First();
    TReportPrinter printer({"You will not be able to print", RelationshipListNumber, askPrintingChoices});
    if (askPrintingChoices) askPrintingChoices(1, RelationshipListNumber);
    if (PrintDest == 0 || !printer.BeginPrintReport()) return false;

    const std::string title = TReportPrinter::DatedTitle(
        "       Quorvant Conflict of Interest  Relationship file      ", false);
    const auto heading = [title](TReportPrinter& p) {
        p.PrintLine(" ", 1);
        p.PrintLine(p.Header(title) + "   Page " + rtl::IntToStr(p.PageNum()), 3);
    };
    TListReport report;
    report.subject = "Relationship file";
    report.firstHeading = heading;
    report.nextHeading = heading;
    // The body holds references to lines and printer, so both must live until PrintListReport
    // returns.
    report.body = [&lines, &printer](TListBody& body) {
        // After each group of five a line holding one blank; a new page starts a new group.
        int inGroup = 0, page = printer.PageNum();
        for (const std::string& line : lines) {
            if (printer.PageNum() != page) {
                page = printer.PageNum();
                inGroup = 0;
            }
            // The blank is written only when another line follows: seven lines print as five, a
            // blank and two, while ten lines end without a trailing blank.
            if (inGroup == 5) {
                body.BodyLine(" ");
                inGroup = 0;
                // The blank line may itself turn the page. Without this new reading, the next pass
                // would reset the count after one line and the group would grow to six.
                page = printer.PageNum();
            }
            body.BodyLine(line);
            ++inGroup;
        }
    };
    return PrintListReport(printer, report);
}

}  // namespace conflict
