// Post to History as a user reaches it: the main window's item opens the report screen,
// a range run is confirmed, the audit trail goes to a file through Printing Choices, and
// the posting window moves the paid invoice to the history files.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "billing/forms/Postu.h"
#include "billing/tests/PostKit.h"
#include "core/FileDates.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "mainwin/tests/MenuKit.h"
#include "reports/forms/Reportu.h"

namespace {

using namespace mainwintest;

// Printing Choices answered with the audit trail to a file.
ui::ModalResult AuditTo(QDialog& d, const char* caption, const char* file) {
    auto& f = static_cast<TPrntDefF&>(d);
    EXPECT_EQ(f.windowTitle().toStdString(), caption);
    f.PrinterFileScreenRG->Button(1)->click();
    f.PrintFileNameEB->selectAll();
    QTest::keyClicks(f.PrintFileNameEB, file);
    f.OKBB->click();
    return Closed(f);
}
ui::ModalResult AuditToFile(QDialog& d) { return AuditTo(d, "Printing Choices (Posting)", "postaud.txt"); }

// The report screen run in range mode over every case billed in 2025.
ui::ModalResult RunOverTheYear(QDialog& d) {
    auto& f = static_cast<TReportF&>(d);
    static_cast<forms::RadioGroup*>(f.Control("RangeOrListRG"))->Button(0)->click();
    static_cast<QDateEdit*>(f.Control("BillDateStDTP"))->setDate(QDate(2025, 1, 1));
    static_cast<QDateEdit*>(f.Control("BillDateEndDTP"))->setDate(QDate(2025, 12, 31));
    static_cast<QDateEdit*>(f.Control("TransDateEndDTP"))->setDate(QDate(2025, 12, 31));
    static_cast<QPushButton*>(f.Control("RunReportSB"))->click();
    return ui::mrCancel;
}

class PostToHistory : public MainMenus {
protected:
    std::vector<std::string> Field(const std::string& file, const char* resource, const char* field) {
        std::vector<std::string> out;
        for (const std::string& r : ws_.Data().Records(file)) out.push_back(testsupport::FieldText(resource, r, field));
        std::sort(out.begin(), out.end());
        return out;
    }
    // The files as they were, but for the cases a posting visited: their last update is
    // the working date.
    static std::vector<std::vector<std::string>> Updated(std::vector<std::vector<std::string>> files,
                                                         const std::vector<std::string>& cases) {
        for (std::string& line : files.back())
            for (const std::string& c : cases)
                if (line.rfind("ACME   |" + std::string(7 - c.size(), ' ') + c + "|", 0) == 0)
                    line.replace(line.find('|', 16) + 1, 6, SysDateStr);
        return files;
    }
    std::vector<std::vector<std::string>> Files() {
        std::vector<std::vector<std::string>> files;
        for (const char* f : {"Bill.lf", "Hbill.lf", "Fee.lf", "Hfee.lf", "Ycase.lf"})
            files.push_back(postkit::FileLines(ws_.Data(), f));
        return files;
    }
    void Fixture() {
        testsupport::DataFolder& data = ws_.Data();
        data.Clients({{{"Client Code", "ACME"}}});
        data.Cases({postkit::Case("ACME", "1"), postkit::Case("ACME", "2")});
        // Statuses as the balances have them: 101 paid, 102 not.
        data.Bills({postkit::Bill("ACME", "1", "B", "450201", "P", "1000.00", "101"),
                    postkit::Bill("ACME", "1", "P", "450210", " ", "-1000.00", "101"),
                    postkit::Bill("ACME", "2", "B", "450201", " ", "40.00", "102")});
        data.Fees({postkit::Fee("ACME", "1", "F", " ", "450115", "1000.00", "1000.00", "101"),
                   postkit::Fee("ACME", "2", "F", " ", "450115", "40.00", "40.00", "102")});
    }
};

TEST_F(PostToHistory, TheMenuItemPostsAPaidInvoiceAndLeavesTheUnpaidOneWithItsAuditTrailInAFile) {
    StartLoggedIn();
    Fixture();
    testsupport::DataFolder& data = ws_.Data();

    bool screenShown = false, postShown = false;
    ui_->PushModal([&](QDialog& d) {
        screenShown = true;
        return RunOverTheYear(d);
    });
    ui_->PushAnswer(ui::mrYes);  // "Are you sure you want to POST this now?"
    ui_->PushModal(AuditToFile);
    ui_->PushModal([&](QDialog& d) {
        auto& f = static_cast<TPostF&>(d);
        postShown = true;
        // The run has happened on the window's first showing.
        EXPECT_EQ(f.MatterST->text(), " Post to history is done. ");
        return ui::mrCancel;
    });
    Choose("Post to History");

    EXPECT_TRUE(screenShown);
    EXPECT_TRUE(postShown);
    // Invoice 101 is paid: its billing, its payment and its fee are in history; 102 keeps
    // its billing record until it is paid.
    EXPECT_EQ(Field("Bill.lf", "BILLS", "Invoice Number"), (std::vector<std::string>{"     102"}));
    EXPECT_EQ(Field("Hbill.lf", "BILLS", "Invoice Number"), (std::vector<std::string>{"     101", "     101"}));
    EXPECT_EQ(Field("Hfee.lf", "FEES", "Invoice Number"), (std::vector<std::string>{"     101", "     102"}));
    const billing::CaseLayout& l = billing::CaseFields();
    std::vector<billing::Hundredths> fees;
    for (const std::string& r : data.Records("Ycase.lf")) fees.push_back(billing::TCaseRec(r).Scaled(l.actFees));
    std::sort(fees.begin(), fees.end());
    EXPECT_EQ(fees, (std::vector<billing::Hundredths>{4000, 100000}));
    // A name without a folder is written at the root of the data drive.
    EXPECT_EQ(PrintFullName, "C:\\POSTAUD.TXT");
    std::ifstream audit(ws_.Host(PrintFullName), std::ios::binary);
    const std::string trail((std::istreambuf_iterator<char>(audit)), std::istreambuf_iterator<char>());
    EXPECT_NE(trail.find("ACME"), std::string::npos);
    EXPECT_NE(trail.find("101"), std::string::npos);
}

// Unposting what was posted puts the files and the case totals back as they were; the
// cases keep the date of their last update.
TEST_F(PostToHistory, UnpostFromTheMenuPutsThePostedInvoiceBackAsItWas) {
    StartLoggedIn(QDate(2026, 1, 15));
    Fixture();
    const auto before = Files();
    ui_->PushModal(RunOverTheYear);
    ui_->PushAnswer(ui::mrYes);
    ui_->PushModal(AuditToFile);
    ui_->PushModal([](QDialog&) { return ui::mrCancel; });
    Choose("Post to History");
    ASSERT_NE(Files(), before);
    ui_->ClearShown();

    ui_->PushModal(RunOverTheYear);
    ui_->PushAnswer(ui::mrYes);  // "Are you sure you want to UNPOST this now?"
    ui_->PushModal([](QDialog& d) { return AuditTo(d, "Printing Choices (Unposting)", "unpost.txt"); });
    ui_->PushModal([](QDialog& d) { return Closed(d); });  // the unpost window runs and closes itself
    ui_->PushModal([](QDialog& d) { return Closed(d); });  // its pass over invoice 101
    ui_->PushModal([](QDialog& d) { return Closed(d); });  // and over 102, posted unpaid
    Choose("Unpost History");
    ASSERT_EQ(SysDateStr, "460115");
    EXPECT_EQ(Files(), Updated(before, {"1", "2"}));
    const std::vector<std::string> shown = Texts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "The Unpost procedure completed successfully.");
    std::ifstream audit(ws_.Host("C:\\UNPOST.TXT"), std::ios::binary);
    const std::string trail((std::istreambuf_iterator<char>(audit)), std::istreambuf_iterator<char>());
    EXPECT_NE(trail.find("101"), std::string::npos);
}

// Nothing of the range is posted: the unpost window still gives each case its pass for
// its trust (ticked on the screen), but nothing comes back, so the screen says there
// was nothing to do and the audit file Printing Choices made is not left behind empty.
TEST_F(PostToHistory, UnpostFromTheMenuOfARangeWithNothingPostedSaysThereIsNothingToDo) {
    StartLoggedIn(QDate(2026, 1, 15));
    Fixture();
    const auto before = Files();
    ui_->PushModal(RunOverTheYear);
    ui_->PushAnswer(ui::mrYes);  // "Are you sure you want to UNPOST this now?"
    ui_->PushModal([](QDialog& d) { return AuditTo(d, "Printing Choices (Unposting)", "unpost.txt"); });
    bool unpostShown = false;
    ui_->PushModal([&](QDialog& d) {
        unpostShown = true;
        return Closed(d);
    });
    ui_->PushModal([](QDialog& d) { return Closed(d); });  // the trust pass of ACME-1
    ui_->PushModal([](QDialog& d) { return Closed(d); });  // and of ACME-2
    Choose("Unpost History");
    EXPECT_TRUE(unpostShown);
    EXPECT_EQ(Files(), before);
    const std::vector<std::string> shown = Texts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Nothing to do!");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "The Unpost procedure completed successfully."), 0);
    EXPECT_FALSE(std::filesystem::exists(ws_.Host("C:\\UNPOST.TXT")));
}

// The unattended Unpost, "U" in column 15 of the parameter, after an unattended Post of
// the same invoice: the files are as they were but for the posted case's last update,
// today, the working date of a run without a user; and each run ends the program.
TEST_F(PostToHistory, AnUnattendedUnpostPutsBackTheInvoiceAnUnattendedPostPosted) {
    ws_.Complete();
    ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc");
    Fixture();
    const auto before = Files();
    ui_->PushModal([](QDialog& d) { return Closed(d); });
    ui_->PushAnswer(ui::mrYes);
    ui_->PushModal(AuditToFile);
    ui_->PushModal([](QDialog& d) { return Closed(d); });
    Start({"x", "ACME         1 00000101" "02/01/2025" "12/31/2025"});
    ASSERT_NE(QvlMainF, nullptr);
    QvlMainF->Main();
    ASSERT_TRUE(ui::Terminated());
    ASSERT_NE(Files(), before);
    End();
    ResetEverything();
    ui_->ClearShown();

    ui_->PushModal([](QDialog& d) { return Closed(d); });
    ui_->PushAnswer(ui::mrYes);  // "Are you sure you want to UNPOST this now?"
    ui_->PushModal([](QDialog& d) { return AuditTo(d, "Printing Choices (Unposting)", "unpost.txt"); });
    ui_->PushModal([](QDialog& d) { return Closed(d); });  // the unpost window
    ui_->PushModal([](QDialog& d) { return Closed(d); });  // its pass over invoice 101
    // The invoice as its field holds it, right-aligned in blanks.
    Start({"x", "ACME         1U     101" "02/01/25"});
    ASSERT_NE(QvlMainF, nullptr);
    QvlMainF->Main();
    EXPECT_TRUE(CmdUnpostRun);
    EXPECT_FALSE(CmdUnpostSilent);
    EXPECT_TRUE(ui::Terminated());
    ASSERT_EQ(SysDateStr, DateToFileDate(rtl::Date(), true));
    EXPECT_EQ(Files(), Updated(before, {"1"}));
    const std::vector<std::string> shown = Texts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[1], "You are about to UNPOST FROM HISTORY using the following parameters.\r\rInvoice number "
                        "101 belonging to matter ACME-1.\r\rAre you sure you want to UNPOST this now?");
    EXPECT_EQ(shown.back(), "The Unpost procedure completed successfully.");
}

// The second command-line parameter names the case, the invoice and the dates; the run
// asks only its confirmation, posts and ends the program.
TEST_F(PostToHistory, AnUnattendedRunFromTheCommandLinePostsTheInvoiceItNamesAndEndsTheProgram) {
    ws_.Complete();
    ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc");
    Fixture();
    // No login: the unattended run goes on without a user. The report screen runs as it
    // is shown.
    ui_->PushModal([](QDialog& d) { return Closed(d); });
    ui_->PushAnswer(ui::mrYes);  // "Are you sure you want to POST this now?"
    ui_->PushModal(AuditToFile);
    ui_->PushModal([](QDialog& d) { return Closed(d); });  // the posting window closes itself
    Start({"x", "ACME         1 00000101" "02/01/2025" "12/31/2025"});
    ASSERT_NE(QvlMainF, nullptr);
    QvlMainF->Main();  // the first idle moment's deferred start-up
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "ReportF",
                           "You are about to POST TO HISTORY using the following parameters.\r\rInvoice number "
                           "00000101 belonging to matter ACME-1 and using a transaction ending date of "
                           "12/31/2025.\r\rAre you sure you want to POST this now?",
                           "PrntDefF", "PostF"}));
    EXPECT_TRUE(CmdPostRun);
    EXPECT_TRUE(ui::Terminated());
    EXPECT_EQ(Field("Hbill.lf", "BILLS", "Invoice Number"), (std::vector<std::string>{"     101", "     101"}));
    EXPECT_EQ(Field("Bill.lf", "BILLS", "Invoice Number"), (std::vector<std::string>{"     102"}));
}

}  // namespace
