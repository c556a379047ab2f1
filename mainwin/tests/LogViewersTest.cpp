// The log viewers from their menu items. The statement e-mail log: kept to its newest
// entries, its blank lines left alone within the limit, the rows sorted by a title
// pressed. The billing generator's history: its switch turned on when asked, the first
// 50 runs in order, by workstation and back.
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <QRadioButton>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/forms/FormKit.h"
#include "mainwin/BGLogU.h"
#include "mainwin/SEmlLog.h"
#include "mainwin/SEmlLogU.h"
#include "mainwin/tests/MenuKit.h"
#include "platform/fs/TextLines.h"
#include "tables/SysOpRec.h"
#include "testsupport/Golden.h"

namespace mainwintest {
namespace {

// Opens two log viewers from their menu items and checks both what they show and what they leave
// on disk. A case logs in, copies a log from the test data into the program's data folder and
// queues a function that plays the user in the viewer. Triggering the item runs that function
// before it returns, so the locals it fills can be checked right after. The e-mail log may be
// rewritten when it is viewed, so its bytes are compared too; the billing log depends on a switch
// letter in the system options record.
const stdfs::path kData = stdfs::path(QV_TEST_SOURCE_DIR) / "data";

// Read in binary, so that line ends count in a comparison. A file that cannot be opened gives an
// empty text.
std::string Bytes(const stdfs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// QTableWidget gives null for a cell that was not filled, so row and column have to lie within
// what the viewer shows.
std::string Cell(const TSEmlLogF& f, int row, int column) {
    return f.StringGrid1->item(row, column)->text().toStdString();
}

// The whole text has to be a number: "12x" gives the default 150, not 12. A negative number is
// still a number and becomes 0, not 150.
TEST(EmailLogLimit, IsTheHostValueAsANumberElse150AndNeverBelowNothing) {
    const std::pair<const char*, int> cases[] = {{"", 150}, {"abc", 150}, {"12x", 150}, {"20", 20},
                                                 {"0", 0},  {"-5", 0},    {"1000", 1000}};
    for (const auto& [value, limit] : cases) EXPECT_EQ(EmailLogLimit(value), limit) << value;
}

TEST(EmailLogRow, CutsTheFixedColumnsAndShowsTheWsidAfterThreeBlanks) {
    // The columns are 8, 14, 2 and 40 characters wide, and the file name takes the rest. The
    // number is 13 characters and a blank; the address is 11 characters padded with 29 blanks.
    const std::string line = "12/27/26" + std::string("000123-000004") + " " + "07" + "a@b.example" +
                             std::string(29, ' ') + "C:\\DATA\\S1.PDF";
    const TEmailLogRow row = EmailLogRow(line);
    EXPECT_EQ(row[0], "12/27/26");
    EXPECT_EQ(row[1], "000123-000004 ");
    EXPECT_EQ(row[2], "   07");
    EXPECT_EQ(row[3], "a@b.example" + std::string(29, ' '));
    EXPECT_EQ(row[4], "C:\\DATA\\S1.PDF");
    // A line that ends early gives empty columns, not an error. The workstation's column still
    // gets its three blanks.
    EXPECT_EQ(EmailLogRow("short"), (TEmailLogRow{"short", "", "   ", "", ""}));
}

class LogViewers : public MainMenus {
protected:
    stdfs::path LogFile() { return ws_.Host(DataPath + "\\StatEmail.log"); }
    void PutLog(const std::string& fixture) {
        stdfs::copy_file(kData / fixture, LogFile(), stdfs::copy_options::overwrite_existing);
    }
    // The viewer opened from its item, driven by `drive` while it is shown.
    void View(std::function<void(TSEmlLogF&)> drive) {
        // Queued before the item is triggered, since the viewer is shown during the trigger. The
        // cast to a reference throws when some other form opens, so a wrong form cannot pass
        // unnoticed.
        ui_->PushModal([drive](QDialog& d) {
            drive(dynamic_cast<TSEmlLogF&>(d));
            return ui::mrCancel;
        });
        F().ViewStatementEmailLog1->trigger();
    }
};

TEST_F(LogViewers, AMissingLogSaysSoAndOpensNoViewer) {
    StartLoggedIn();
    F().ViewStatementEmailLog1->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Nothing to do! No log entries yet."});
}

TEST_F(LogViewers, ALogOverTheLimitKeepsItsNewest150EntriesInTheFileAndTheViewer) {
    StartLoggedIn();
    PutLog("StatEmail200.log");
    int rows = 0;
    std::string first;
    View([&](TSEmlLogF& f) {
        rows = f.StringGrid1->rowCount();
        first = Cell(f, 0, 4);
    });
    EXPECT_EQ(rows, 150);
    // No limit is set here, so the default of 150 applies: of 200 entries the oldest 50 go, and
    // S00050 becomes the first row.
    EXPECT_EQ(first, "C:\\DATA\\STMT\\S00050.PDF");
    testsupport::ExpectMatchesGolden(Bytes(LogFile()), kData / "StatEmail150.log");
    // The new file took the log's name: nothing is left beside it.
    int logs = 0;
    // Counts each name that contains "StatEmail", so a temporary or backup copy under a similar
    // name would make it more than one.
    for (const auto& entry : stdfs::directory_iterator(LogFile().parent_path()))
        logs += entry.path().filename().string().find("StatEmail") != std::string::npos;
    EXPECT_EQ(logs, 1);
}

TEST_F(LogViewers, ALimitBelowNothingKeepsNoEntries) {
    StartLoggedIn();
    ws_.Host("StatementEmailLogLimit", "-5");
    PutLog("StatEmail200.log");
    // Starts at -1, so that a viewer that did not open cannot pass for one with no rows.
    int rows = -1;
    View([&](TSEmlLogF& f) { rows = f.StringGrid1->rowCount(); });
    EXPECT_EQ(rows, 0);
    // The limit of 0 empties the file as well as the grid.
    EXPECT_EQ(Bytes(LogFile()), "");
}

TEST_F(LogViewers, ALogWithinTheLimitKeepsItsBlankLinesWhileTheViewerShowsTheEntries) {
    StartLoggedIn();
    ws_.Host("StatementEmailLogLimit", "20");
    PutLog("StatEmailBlanks.log");
    int rows = 0;
    View([&](TSEmlLogF& f) { rows = f.StringGrid1->rowCount(); });
    // The entries just fill the limit of 20. Were blank lines counted too, the log would be over
    // it and the file would be cut.
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(Bytes(LogFile()), Bytes(kData / "StatEmailBlanks.log"));
}

TEST_F(LogViewers, APressedTitleSortsByItsColumnAgainReversesAndTheOrderOfEqualRowsIsTheirNumbersAsText) {
    StartLoggedIn();
    ws_.Host("StatementEmailLogLimit", "20");
    PutLog("StatEmailBlanks.log");
    std::vector<std::string> byRecipient, reversed, byDate;
    View([&](TSEmlLogF& f) {
        QHeaderView* titles = f.StringGrid1->horizontalHeader();
        // Presses a title 5 pixels inside its left edge, at half the header's height. The click
        // goes to the viewport, the part of a header that takes the mouse in Qt.
        auto press = [&](int column) {
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                              QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
        };
        // Names the rows by their file: "C:\DATA\STMT\" is 13 characters long, so the six after it
        // are a name such as S00011.
        auto files = [&] {
            std::vector<std::string> out;
            for (int r = 0; r < f.StringGrid1->rowCount(); ++r) out.push_back(Cell(f, r, 4).substr(13, 6));
            return out;
        };
        press(3);
        byRecipient = files();
        EXPECT_EQ(EmailLogSortCol, 3);
        press(3);
        reversed = files();
        press(0);
        byDate = files();
        // A click in the grid itself, not on a title, ends the sorting and sets the column back to
        // -1.
        QTest::mouseClick(f.StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(EmailLogSortCol, -1);
    });
    // Recipients without regard to case: adams, Baker, cole, dunn, smith. The adams rows
    // are rows 2, 7, 12 and 17, ordered "12", "17", "2", "7"; the smith rows 1, 6, 11 and
    // 16, ordered "1", "11", "16", "6".
    ASSERT_EQ(byRecipient.size(), 20u);
    // Row numbers count from 1 and file numbers from 0, so row 12 is S00011 and row 2 is S00001.
    EXPECT_EQ(std::vector<std::string>(byRecipient.begin(), byRecipient.begin() + 4),
              (std::vector<std::string>{"S00011", "S00016", "S00001", "S00006"}));
    EXPECT_EQ(std::vector<std::string>(byRecipient.end() - 4, byRecipient.end()),
              (std::vector<std::string>{"S00000", "S00010", "S00015", "S00005"}));
    // The second press turns the whole order round, rows with equal recipients included.
    EXPECT_EQ(reversed, std::vector<std::string>(byRecipient.rbegin(), byRecipient.rend()));
    ASSERT_EQ(byDate.size(), 20u);
    EXPECT_EQ(byDate.front(), "S00000");  // 01/01/26, then 01/13/26
    EXPECT_EQ(byDate[1], "S00012");
}

}  // namespace
}  // namespace mainwintest

namespace mainwintest {
namespace {

// The switch is a single letter in the options record, and its case carries the state: 'n' and 'y'
// mean the log is on, 'N' and 'Y' that it is off. Turning it on therefore keeps the letter and
// changes only its case.
class BillingGeneratorLog : public MainMenus {
protected:
    void PutLog() {
        stdfs::copy_file(kData / "bglog80.txt", ws_.Host(DataPath + "\\bglog.txt"),
                         stdfs::copy_options::overwrite_existing);
    }
    void SetLetter(char letter) {
        // The record is changed on disk behind the running program, so the cases also rely on the
        // menu item reading it afresh.
        ASSERT_EQ(ChangeSysOpRaw(DataPath, [letter](TSysOpRec& rec) { rec.ClCaAdd[0] = letter; }),
                  TSysOpRawResult::Done);
    }
    char Letter() {
        TSysOpRec rec{};
        EXPECT_EQ(ReadSysOpRaw(DataPath, rec), TSysOpRawResult::Done);
        return rec.ClCaAdd[0];
    }
    // The "Run On..." column of each row, and of the hidden sort key.
    static std::vector<std::string> Keys(const TBGLogF& f) {
        std::vector<std::string> keys;
        // Joined in this order, the three columns give the first 18 characters of a log line, the
        // same key FileOrder() cuts from the file.
        for (const TBgLogRow& row : f.Rows()) keys.push_back(row[3] + row[4] + row[0]);
        return keys;
    }
    std::vector<std::string> FileOrder() {
        std::ifstream in(kData / "bglog80.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<std::string> keys;
        for (const std::string& line : fs::TextLines(text.str()))
            if (!line.empty()) keys.push_back(line.substr(0, 18));
        // Sorted before it is cut to 50: the viewer shows the first 50 runs in order, not the
        // first 50 lines of the file. The log needs at least 50 entries, as resize() would fill up
        // with empty keys.
        std::sort(keys.begin(), keys.end());
        keys.resize(50);
        return keys;
    }
};

TEST_F(BillingGeneratorLog, ALogSwitchedOnOpensWithoutAQuestionShowingTheFirst50RunsInOrder) {
    StartLoggedIn();
    SetLetter('n');
    PutLog();
    std::vector<std::string> shown;
    ui_->PushModal([&](QDialog& d) {
        shown = Keys(dynamic_cast<TBGLogF&>(d));
        return ui::mrCancel;
    });
    F().ViewBillingGeneratorlog1->trigger();
    // The form's name is the only text, so no question came before it.
    EXPECT_EQ(Texts(), std::vector<std::string>{"BGLogF"});
    EXPECT_EQ(shown, FileOrder());
    EXPECT_EQ(Letter(), 'n');
}

TEST_F(BillingGeneratorLog, YesTurnsTheSwitchOnByItsCaseAndTheLogOpens) {
    StartLoggedIn();
    SetLetter('Y');
    PutLog();
    ui_->PushAnswer(ui::mrYes);
    ui_->PushModal([](QDialog&) { return ui::mrCancel; });
    F().ViewBillingGeneratorlog1->trigger();
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[1], "BGLogF");
    EXPECT_EQ(Letter(), 'y');
}

TEST_F(BillingGeneratorLog, NoLeavesTheSwitchAndALetterTheOptionsDoNotKnowIsNotTurned) {
    StartLoggedIn();
    SetLetter('N');
    PutLog();
    // After a No the single text is the question: the viewer stays closed although the log is
    // there.
    ui_->PushAnswer(ui::mrNo);
    F().ViewBillingGeneratorlog1->trigger();
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Letter(), 'N');

    // 'Q' is asked about like a switch that is off, but a Yes has no lower-case partner to turn it
    // to: a message follows, and the letter stays.
    SetLetter('Q');
    ui_->ClearShown();
    ui_->PushAnswer(ui::mrYes);
    F().ViewBillingGeneratorlog1->trigger();
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[1], "Unable to set the Billing Generator Log switch.");
    EXPECT_EQ(Letter(), 'Q');
}

TEST_F(BillingGeneratorLog, AMissingLogSaysSo) {
    StartLoggedIn();
    // With the switch on there is no question, so the message about the missing file stands alone.
    SetLetter('y');
    F().ViewBillingGeneratorlog1->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{"The Billing Generator log file does not have any entries yet."});
}

TEST_F(BillingGeneratorLog, SortingByWorkstationAndBackGivesTheFirstOrderExactly) {
    StartLoggedIn();
    SetLetter('y');
    PutLog();
    std::vector<std::string> first, byWsid, back;
    ui_->PushModal([&](QDialog& d) {
        auto& f = dynamic_cast<TBGLogF&>(d);
        first = Keys(f);
        // On the button's circle: a radio button takes only clicks on its circle and text.
        const auto choose = [&](int i) {
            QRadioButton* b = f.RadioGroup1->Button(i);
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        };
        choose(1);
        byWsid = Keys(f);
        choose(0);
        back = Keys(f);
        return ui::mrCancel;
    });
    F().ViewBillingGeneratorlog1->trigger();
    ASSERT_EQ(byWsid.size(), 50u);
    // Characters 6 and 7 of a key are the workstation. Moved to the front, they make the order
    // expected here: by workstation, then by the key's first six characters. Equal neighbours are
    // allowed.
    for (std::size_t i = 1; i < byWsid.size(); ++i)
        EXPECT_LE(byWsid[i - 1].substr(6, 2) + byWsid[i - 1].substr(0, 6), byWsid[i].substr(6, 2) + byWsid[i].substr(0, 6));
    // Shows that the first choice did reorder the rows; otherwise the return to the first order
    // would prove nothing.
    EXPECT_NE(byWsid, first);
    EXPECT_EQ(back, first);
}

}  // namespace
}  // namespace mainwintest
