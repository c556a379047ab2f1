// Case Addresses as the user runs it: the report screen on report 15, Range or a list,
// the choices on its controls, Run, Printing Choices answered with a text file, and the
// file the run writes compared with the expected files in golden/.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <filesystem>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "core/forms/ViewFileu.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/Printers.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "reports/ReportTable.h"
#include "reports/forms/Reportu.h"
#include "reports/tests/CaseAddrKit.h"
#include "reports/tests/ListFileKit.h"
#include "reports/tests/PrintingChoicesKit.h"
#include "reports/tests/ScreenFormKit.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

namespace stdfs = std::filesystem;
using caseaddrkit::Address;
using testsupport::Rj;
using testsupport::Row;
using Texts = std::vector<std::string>;

const stdfs::path kGolden = stdfs::path(QV_TEST_SOURCE_DIR) / "golden";
const std::string kOutput = "CASEADDR.TXT";
const std::string kReports = "C:\\REPORTS";  // print files go outside the program and data folders

Row Matter(const std::string& client, const std::string& suffix, const std::string& status, const std::string& bcc) {
    return {{"Client Code", client}, {"Case Suffix", Rj(suffix, 7)}, {"Case Status 1", status}, {"Fee BCC", bcc}};
}

class CaseAddressesScreenTest : public screenkit::ScreenFormTest {
protected:
    void SetUp() override {
        ScreenFormTest::SetUp();
        rtl::ResetFormatSettings();
        WorkingDate(rtl::EncodeDate(2025, 6, 30));
        rtl::SetClockForTest(rtl::EncodeDate(2025, 6, 30) + rtl::EncodeTime(14, 20, 0, 0));
        stdfs::create_directories(machine.HostPath(kReports));
        Firm();
        ReportNum = 15;
    }
    void TearDown() override {
        rtl::SetClockForTest(std::nullopt);
        ScreenFormTest::TearDown();
    }

    // Four clients with matters of every status and billing cycle, and addresses of every
    // kind; DAVIS lies past the ranges the tests choose.
    void Firm() {
        Row adams = {{"Client Code", "ADAMS"},       {"Client First Name", "Abigail"},
                     {"Client Last Name", "Adams"},  {"Address Line 1", "1 Beacon Street"},
                     {"City", "Boston"},             {"State Zip Country", "MA 02108"},
                     {"Phone 1", "(617) 555-0101"},  {"Phone 2", "(617) 555-0102"}};
        Row baker = {{"Client Code", "BAKER"}, {"Client First Name", "Bob"}, {"Client Last Name", "Baker"},
                     {"City", "Albany"}, {"State Zip Country", "NY 12207"}};
        Row clark = {{"Client Code", "CLARK"}, {"Client Last Name", "Clark & Co."}};
        Row davis = {{"Client Code", "DAVIS"}, {"Client First Name", "Dana"}, {"Client Last Name", "Davis"}};
        data->Clients({adams, baker, clark, davis});
        data->Cases({Matter("ADAMS", "1", "O", "A"), Matter("ADAMS", "2", "O", "B"), Matter("BAKER", "10", "O", " "),
                     Matter("CLARK", "1", "C", "A"), Matter("DAVIS", "1", "O", "A")});
        data->Insert("CaseAddr.lf", "CASEADDR",
                     {Address("ADAMS", "1", "S", "Adams Trust",
                              {{"AddressLine1", "12 Harbor Way"}, {"City", "Salem"}, {"StateZipCountry", "MA 01970"}}),
                      Address("ADAMS", "1", "X", "Adams Extra", {{"City", "Lowell"}}),
                      Address("ADAMS", "1", "Z", "Adams Hidden", {{"Phone2", "(603) 555-0401"}}),
                      Address("ADAMS", "2", "S", "Adams Estate", {{"City", "Quincy"}, {"StateZipCountry", "MA"}}),
                      Address("BAKER", "10", "X", "Baker Annex", {{"Name2", "Attn: Legal"}, {"City", "Troy"}}),
                      Address("CLARK", "1", "S", "Clark Substitute"),
                      Address("DAVIS", "1", "S", "Davis Substitute")});
    }

    // The screen on view as the main window opens it.
    static void Open(TReportF& f) {
        f.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(f.windowTitle().toStdString(), "   " + ReportNames.at(ReportNum));
    }
    // The screen open on the report (not labels) of BAKER's matter alone.
    static void OpenOnBakersReport(TReportF& f) {
        Open(f);
        Choose(f, "RangeOrListRG", 0);
        static_cast<QLineEdit*>(f.Control("ClientBegEB"))->setText("BAKER");
        static_cast<QLineEdit*>(f.Control("ClientEndEB"))->setText("BAKER");
        Choose(f, "RepOrLabRG", 0);
    }
    static void Click(TReportF& f, const char* button) { static_cast<QPushButton*>(f.Control(button))->click(); }
    static void Choose(TReportF& f, const char* group, int item) {
        static_cast<forms::RadioGroup*>(f.Control(group))->Button(item)->click();
    }
    // Printing Choices answered with a text file (or the screen); Run pressed; the
    // screen's run over.
    void RunTo(TReportF& f, int destination) {
        ui->PushModal(destination == prntdef::DestFile ? printkit::Answer(destination, kOutput, kReports)
                                                       : printkit::Answer(destination));
        QObject::connect(&f, &QDialog::finished, [this] { ++closed; });
        Click(f, "RunReportSB");
    }
    void RunToFile(TReportF& f) { RunTo(f, prntdef::DestFile); }
    // The message boxes shown, in order.
    Texts Messages() {
        Texts out;
        for (const ui::ShownText& shown : ui->Shown())
            if (shown.kind == ui::ShownKind::MessageDlg) out.push_back(shown.text);
        return out;
    }
    std::string Output() const {
        return fs::ReadFileBytes(kReports + "\\" + kOutput).value_or("<no file>");
    }
    // What a successful run leaves: only Printing Choices shown, the file where the
    // user chose it, the screen closed with the hourglass gone.
    void ExpectRunEnded() {
        EXPECT_EQ(PrintFullName, kReports + "\\" + kOutput);
        ExpectScreenClosed();
    }
    void ExpectScreenClosed() {
        EXPECT_EQ(ui->Texts(), Texts{"PrntDefF"});
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (int slot : {int(CaseAddrNum), int(YClientNum), int(YCaseNum), 206, 207, 208})
            EXPECT_FALSE(IsFileOpen(slot)) << slot;
    }

    int closed = 0;
};

TEST_F(CaseAddressesScreenTest, ARangeReportWithItsChoicesIsWrittenToTheFileChosen) {
    TReportF f;
    Open(f);
    Choose(f, "RangeOrListRG", 0);
    ASSERT_EQ(f.Screen.ButtonBarMode, 9);
    for (const char* shown : {"SortByDBCB", "ClientBegEB", "BccEB", "StatusEB", "ClientAddCB", "SubAddCB", "AdditAddCB",
                              "HiddenAddCB", "RepOrLabRG"})
        EXPECT_FALSE(f.Control(shown)->isHidden()) << shown;
    static_cast<QComboBox*>(f.Control("SortByDBCB"))->setCurrentIndex(1);  // "Client last name"
    static_cast<QLineEdit*>(f.Control("ClientBegEB"))->setText("ADAMS");
    static_cast<QLineEdit*>(f.Control("ClientEndEB"))->setText("CLARK");
    static_cast<QLineEdit*>(f.Control("StatusEB"))->setText("O");
    // A "-" typed into the codes chooses Exclude.
    QTest::keyClicks(static_cast<QLineEdit*>(f.Control("BccEB")), "-B");
    static_cast<QCheckBox*>(f.Control("HiddenAddCB"))->click();
    Choose(f, "RepOrLabRG", 0);
    RunToFile(f);
    // ADAMS-2 is in cycle B, CLARK-1 closed, DAVIS past the range.
    testsupport::ExpectMatchesGolden(Output(), kGolden / "CaseAddrScreenRange.txt");
    ExpectRunEnded();
}

TEST_F(CaseAddressesScreenTest, LabelsAreTheScreensFirstChoiceAndFillTheColumnsOfTheTabStops) {
    data->SystemOptions({{"LabelTab1", "1"}, {"LabelTab2", "41"}, {"LabelTab3", "81"}});
    TReportF f;
    Open(f);
    Choose(f, "RangeOrListRG", 0);
    EXPECT_EQ(static_cast<forms::RadioGroup*>(f.Control("RepOrLabRG"))->ItemIndex(), 1);
    RunToFile(f);
    testsupport::ExpectMatchesGolden(Output(), kGolden / "CaseAddrScreenLabels.txt");
    ExpectRunEnded();
}

TEST_F(CaseAddressesScreenTest, AListChosenOnTheScreenPrintsEveryKindOfAddressOfItsMatters) {
    listkit::MakeList(*data, "FIRM.LIC",
                      {listkit::Entry("BAKER  " + Rj("10", 7), listkit::kDates),
                       listkit::Entry("ADAMS  " + Rj("+", 7), listkit::kDates)});
    TReportF f;
    Open(f);
    ui->PushFileName(DataPath + "\\FIRM.LIC");
    Click(f, "ListFormatSB");
    ASSERT_EQ(ListModeFlag, 1);
    ASSERT_EQ(f.Screen.ButtonBarMode, 6);
    EXPECT_FALSE(f.Control("RepOrLabRG")->isHidden());
    ui->ClearShown();
    Choose(f, "RepOrLabRG", 0);
    RunToFile(f);
    testsupport::ExpectMatchesGolden(Output(), kGolden / "CaseAddrScreenList.txt");
    ExpectRunEnded();
}

TEST_F(CaseAddressesScreenTest, ToTheScreenTheViewerIsStartedOnTheFileWrittenInTheDataFolder) {
    ASSERT_TRUE(standin::Install(folder, "Lumaro", "exit 0"));
    TReportF f;
    OpenOnBakersReport(f);
    RunTo(f, prntdef::DestScreen);
    ExpectScreenClosed();
    const std::vector<standin::Run> started = caseaddrkit::ViewerRuns(folder);
    ASSERT_EQ(started.size(), 1u);
    const Texts args(started[0].args.begin() + 1, started[0].args.end());
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], DataPath + "\\");
    // The report's code, the time name and the workstation, then the workstation again.
    EXPECT_EQ(args[1], "CA" + std::string(PrintTimeName) + "AB.AB");
    EXPECT_EQ(Texts(args.begin() + 2, args.end()), (Texts{"10", "W"}));
    const std::string shown = fs::ReadFileBytes(DataPath + "\\" + args[1]).value_or("<no file>");
    EXPECT_NE(shown.find("Bob Baker"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Abigail Adams"), std::string::npos) << shown;
}

TEST_F(CaseAddressesScreenTest, WithoutTheViewerTheViewFileFormShowsTheReportFromTheScreen) {
    TReportF f;
    OpenOnBakersReport(f);
    ui->PushModal(printkit::Answer(prntdef::DestScreen));
    std::string box, shown;
    ui->PushModal([&](QDialog& d) {
        EXPECT_EQ(d.parentWidget(), &f);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass over the report";
        auto& view = dynamic_cast<TViewFileF&>(d);
        box = rtl::FromQString(view.ViewFileEB->text());
        shown = rtl::FromQString(view.ViewRE->toPlainText());
        return ui::mrCancel;
    });
    QObject::connect(&f, &QDialog::finished, [this] { ++closed; });
    QTest::mouseClick(static_cast<QPushButton*>(f.Control("RunReportSB")), Qt::LeftButton);
    const std::string file = DataPath + "\\CA" + std::string(PrintTimeName) + "AB.AB";
    EXPECT_EQ(box, file);
    std::string report = fs::ReadFileBytes(file).value_or("");
    std::erase(report, '\r');
    EXPECT_NE(report.find("Bob Baker"), std::string::npos) << report;
    EXPECT_EQ(shown, report);
    // The form and no error box; then the screen closes as after any run.
    EXPECT_EQ(ui->Texts(), (Texts{"PrntDefF", "ViewFileF"}));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The run reads a list by its type, and an invoice number is no key of a matter: an
// invoice list is refused when it is chosen, however the screen came to Case Addresses.
TEST_F(CaseAddressesScreenTest, AnInvoiceListIsRefusedWhenItIsChosen) {
    listkit::MakeList(*data, "FIRM.LII", {listkit::Entry("00000101", listkit::kDates)});
    for (const unsigned opened : {15u, 1u}) {
        SCOPED_TRACE(opened);
        ReportNum = opened;
        ui->ClearShown();
        TReportF f;
        Open(f);
        if (opened != 15) f.MenuItem("ReportCA1")->trigger();
        ASSERT_EQ(f.windowTitle().toStdString(), "   Case Addresses");
        ui->PushFileName(DataPath + "\\FIRM.LII");  // refused, and the dialog again:
        ui->PushFileName(std::nullopt);                // cancelled
        Click(f, "ListFormatSB");
        EXPECT_EQ(Messages(), (Texts{"Do not use the Invoice number list for Case Addresses"}));
        EXPECT_NE(ListModeFlag, 1);
        EXPECT_TRUE(f.RepListDBG->isHidden());
        f.reject();
    }
}

}  // namespace
