// The calendar items of the main window: the coming days' items of one timekeeper or of
// all, read from the calendar file at the start and on demand, with their narratives
// expanded and their times in the 12-hour form; the number of days and the timekeeper.
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <tuple>
#include <QPushButton>
#include <QTableWidget>

#include "core/FileDates.h"
#include "mainwin/CalRptu.h"
#include "mainwin/CalendarReport.h"
#include "mainwin/tests/MenuKit.h"

namespace mainwintest {
namespace {

// Makes one CALENDAR record for ACME's case 1, the matter StartWith puts in the data folder, so a
// test states just what differs. Dates are six digits, "450314" being 14 March 2025, and times
// four, "1330". The end time travels in the field called Unused, and the default item code HR is
// one StartWith defines as Hearing.
testsupport::Row CalRow(const std::string& atty, const std::string& date, const std::string& time,
                        const std::string& join = "", const std::string& text = "", const std::string& item = "HR",
                        const std::string& place = "", const std::string& end = "") {
    return {{"Client", "ACME"}, {"Case", testsupport::Rj("1", 7)}, {"Atty", atty}, {"Date", date},
            {"Time", time},     {"JoinPrefix", join},              {"itemcode1", item}, {"ItemDesc1", text},
            {"PlaceName", place}, {"Unused", end}};
}

// A timekeeper entry as the chooser lists it and the Host value keeps it: the code padded to 4,
// two blanks, the name padded to 36. The name therefore begins at index 6, and the trailing blanks
// count when entries are compared.
const std::string kJohn = rtl::Format("%-4s  %-36s", "JDS", "John Smith");

// The report's grid as the user reads it: a row a line, the two columns shown parted by
// "|" (the third, of no width, holds the join key).
std::vector<std::string> Rows(const QTableWidget& grid) {
    std::vector<std::string> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::string line;
        for (int c = 0; c < 2; ++c)
            line += (c ? "|" : "") + (grid.item(r, c) ? rtl::FromQString(grid.item(r, c)->text()) : std::string());
        // Padding at the end of a row is dropped, while leading blanks stay because they are the
        // report's indentation. A row of two empty cells still reads "|".
        rows.push_back(rtl::TrimRight(line));
    }
    return rows;
}

// Host values that the start-up has to see must be written before StartWith, because it runs the
// whole start, including the deferred part that makes the report.
class Calendar : public MainMenus {
protected:
    // A workstation on 14 March 2025 (a Friday) whose calendar holds these items, started
    // to its main menu.
    void StartWith(const testsupport::Rows& items) {
        ws_.Complete();
        ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc");
        ws_.Data().Clients({{{"Client Code", "ACME"}, {"Client Last Name", "Acme"}, {"Client First Name", "Anna"}}});
        ws_.Data().Cases({{{"Client Code", "ACME"},
                           {"Case Suffix", testsupport::Rj("1", 7)},
                           {"Description Line 1", "Lease +ABC"}}});
        const auto code = [](char letter, const char* c, const char* description) {
            return testsupport::Row{{"type code", std::string(1, letter)}, {"code", c}, {"Description", description}};
        };
        ws_.Data().CodeTables({code('I', "HR", "Hearing"), code('N', "ABC", "telephone conference")});
        ws_.Data().Employees({{{"Employee Code", "JDS"}, {"Employee First Name", "John"}, {"Employee Last Name", "Smith"}},
                              {{"Employee Code", "ABCD"}, {"Employee First Name", "Ann"}, {"Employee Last Name", "Cole"}}});
        if (!items.empty()) ws_.Data().Insert("Cal.lf", "CALENDAR", items);
        // The login runs inside Start, so its answer has to be queued first. The same holds for
        // the working date, answered before the deferred start-up asks for it.
        ui_->PushModal(LogIn("AB"));
        Start();
        ASSERT_NE(QvlMainF, nullptr);
        AnswerWorkingDate(QDate(2025, 3, 14));
        RunDeferredStartUp();
    }
    const TCalRptF* Report() { return F().CalRptF; }
    // What was shown once the working date was confirmed: the deferred start-up's report.
    std::vector<std::string> TextsAfterStart() {
        // Cuts off everything up to and including the first working-date question. If that
        // question was not shown, the whole list comes back, so no text is lost from a failing
        // comparison.
        std::vector<std::string> all = Texts();
        auto date = std::find_if(all.begin(), all.end(), [](const std::string& t) {
            return t.find("Is this the date you want?") != std::string::npos;
        });
        return date == all.end() ? all : std::vector<std::string>(date + 1, all.end());
    }
};

// A window of 1 day covers the working date and the day after: JDS's items of the 14th and 15th
// are listed, those of the 13th and 16th are not, nor is ABCD's. Three items of four rows each
// give the twelve rows expected.
TEST_F(Calendar, OneTimekeepersItemsFromTheWorkingDateToTheLastDayOfTheWindow) {
    ws_.Host("NumDaysCalDisplay", "1");
    ws_.Host("CalendarTimekeeper", kJohn);
    StartWith({CalRow("JDS", "450313", "1000", "", "the day before"),
               CalRow("JDS", "450314", "1330", "", "call +ABC re contract.", "HR", "Court 5", "1500"),
               CalRow("JDS", "450315", "0000", "", "+ABC with client", "XX"),
               CalRow("JDS", "450315", "ab12", "", "a time that is no time"),
               CalRow("JDS", "450316", "0900", "", "the day after"),
               CalRow("ABCD", "450314", "0800", "", "somebody else's")});
    ASSERT_NE(Report(), nullptr);
    EXPECT_TRUE(Report()->isVisible());
    EXPECT_EQ(rtl::FromQString(Report()->windowTitle()), "Upcoming appointments for " + kJohn.substr(6));
    const std::string friday = rtl::Format("%-15s  ", "Fri " + FileDateToShortDisplayDate("450314", true));
    const std::string saturday = rtl::Format("%-15s  ", "Sat " + FileDateToShortDisplayDate("450315", true));
    // An item's four rows are date, times, timekeeper and client; item and matter; place and text;
    // and a blank one. "1330" with the end "1500" reads 1:30PM to 3:00PM. "+ABC" inside a sentence
    // expands as stored, but at the beginning of the text it gets a capital: "Telephone conference
    // with client".
    EXPECT_EQ(Rows(*Report()->StringGrid1),
              (std::vector<std::string>{
                  friday + "  1:30PM -   3:00PM" + "JDS |Anna Acme",
                  "  Hearing|Lease telephone conference",
                  "  Court 5|call telephone conference re contract.",
                  "|",
                  saturday + rtl::Format("%-17s", "  0:00AM") + "JDS |Anna Acme",
                  "  not found|Lease telephone conference",
                  "  |Telephone conference with client",
                  "|",
                  saturday + rtl::Format("%-17s", "") + "JDS |Anna Acme",
                  "  Hearing|Lease telephone conference",
                  "  |a time that is no time",
                  "|",
              }));
    // The working date's items in red, the others in navy.
    EXPECT_EQ(Report()->StringGrid1->item(0, 0)->foreground().color(), QColor(Qt::red));
    // Row 4 is the first row of the second item, which is dated the 15th.
    EXPECT_EQ(Report()->StringGrid1->item(4, 0)->foreground().color(), QColor(0, 0, 128));
    // The single message comes from "ab12", whose item is still listed with its time left blank.
    // Midnight as "0000" and the empty end times raise none.
    EXPECT_EQ(TextsAfterStart(), (std::vector<std::string>{"Unable to translate time value."}));
}

// The three J1 records merge into one item. With the unjoined ones of ZZZ and CD that makes three
// items, hence twelve rows; J2 lies a day past the window.
TEST_F(Calendar, AllTimekeepersListAJoinedItemOnceWithEveryTimekeeper) {
    ws_.Host("NumDaysCalDisplay", "1");
    ws_.Host("CalendarTimekeeper", "All");
    // In date, time and timekeeper order the first record of the file is ZZZ's, then
    // ABCD's.
    StartWith({CalRow("JDS", "450314", "0900", "J1", "closing"), CalRow("ABCD", "450314", "0900", "J1", "closing"),
               CalRow("XYZ", "450314", "0900", "J1", "closing"), CalRow("ZZZ", "450314", "0700", "", "first"),
               CalRow("CD", "450315", "1000", "", "unjoined"), CalRow("JDS", "450316", "1000", "J2", "after")});
    ASSERT_NE(Report(), nullptr);
    EXPECT_EQ(rtl::FromQString(Report()->windowTitle()), "Upcoming appointments for all employees");
    const std::vector<std::string> rows = Rows(*Report()->StringGrid1);
    ASSERT_EQ(rows.size(), 12u) << ::testing::PrintToString(rows);
    const auto after = [](const std::string& row, const std::string& time) {
        return rtl::TrimLeft(row.substr(row.find(time) + time.size()));
    };
    EXPECT_EQ(after(rows[0], "7:00AM"), "ZZZ |Anna Acme");
    EXPECT_EQ(rows[2], "  |first");
    // The joined codes come in alphabetical order, not in the order of insertion. Each is padded
    // to four and followed by a blank, which is why "JDS" has two blanks after it.
    EXPECT_EQ(after(rows[4], "9:00AM"), "ABCD JDS  XYZ|Anna Acme");
    // The hidden third column holds the join key padded to eight characters.
    EXPECT_EQ(rtl::FromQString(Report()->StringGrid1->item(4, 2)->text()), "J1      ");
    EXPECT_EQ(rows[6], "  |closing");
    EXPECT_EQ(after(rows[8], "10:00AM"), "CD  |Anna Acme");
    EXPECT_TRUE(TextsAfterStart().empty()) << ::testing::PrintToString(Texts());
}

// Two days from the 14th end on the 16th, so JDS's item of the 17th misses the window by one day,
// and AB's of the 13th is already past.
TEST_F(Calendar, NoItemsInTheWindowIsSaid) {
    ws_.Host("NumDaysCalDisplay", "2");
    ws_.Host("CalendarTimekeeper", kJohn);
    StartWith({CalRow("JDS", "450317", "1000"), CalRow("ABCD", "450318", "1000"), CalRow("AB", "450313", "1000")});
    EXPECT_EQ(Report(), nullptr);
    EXPECT_EQ(TextsAfterStart(), (std::vector<std::string>{"There are no appointments scheduled in the next 2 days for John Smith."}));

    // On demand, for all of them.
    ui_->ClearShown();
    ws_.Host("CalendarTimekeeper", "All");
    // The program is already running, so its own copy of the timekeeper is changed along with the
    // stored value.
    CalTimekeeper = "All";
    // Zero days switches the calendar off and disables the item that shows it; choosing one day
    // enables it again.
    F().CD[0]->trigger();
    EXPECT_FALSE(F().ShowCalendarItems1->isEnabled());
    F().CD[1]->trigger();
    ASSERT_TRUE(F().ShowCalendarItems1->isEnabled());
    F().ShowCalendarItems1->trigger();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"There are no appointments scheduled in the next 1 days for any timekeepers."}));
}

// The item lies inside the three days, so the missing timekeeper is the one reason left for there
// being no report.
TEST_F(Calendar, WithoutATimekeeperTheReportAsksForOne) {
    ws_.Host("NumDaysCalDisplay", "3");
    StartWith({CalRow("JDS", "450314", "1000")});
    EXPECT_EQ(Report(), nullptr);
    EXPECT_EQ(TextsAfterStart(), (std::vector<std::string>{CalNoTimekeeperText}));
}

// With no stored number the count is 0: the start makes no report and the item stays disabled.
// Choosing 3 days reaches the 17th, so both records are listed, two items of four rows making 8.
TEST_F(Calendar, TheNumberOfDaysIsKeptAndShown) {
    ws_.Host("CalendarTimekeeper", kJohn);
    StartWith({CalRow("JDS", "450314", "1000"), CalRow("JDS", "450317", "1000")});
    EXPECT_EQ(Report(), nullptr);
    EXPECT_FALSE(F().ShowCalendarItems1->isEnabled());
    Item({"Options", "Number of days for calendar items display (0-9): 0", "3 days"})->trigger();
    EXPECT_EQ(ws_.HostValue("NumDaysCalDisplay"), std::optional<std::string>("3"));
    EXPECT_EQ(Plain(F().CalDisplayDays1->title()), "Number of days for calendar items display (0-9): 3");
    EXPECT_TRUE(F().CD[3]->isChecked());
    ASSERT_TRUE(F().ShowCalendarItems1->isEnabled());
    F().ShowCalendarItems1->trigger();
    ASSERT_NE(Report(), nullptr);
    EXPECT_EQ(Report()->StringGrid1->rowCount(), 8);
    // Asked again while it shows: the same window comes to the front.
    const TCalRptF* first = Report();
    F().ShowCalendarItems1->trigger();
    EXPECT_EQ(Report(), first);
    EXPECT_TRUE(TextsAfterStart().empty()) << ::testing::PrintToString(Texts());
}

TEST_F(Calendar, TheEmployeeChosenIsKeptOnlyWhenSaved) {
    StartWith({});
    // Makes a dialog handler that picks an entry and leaves by Save or Exit. The inner function
    // copies both arguments because it runs after this one has returned.
    const auto choose = [](const std::string& entry, bool save) {
        return [entry, save](QDialog& form) {
            auto& chooser = dynamic_cast<TEmpCodeF&>(form);
            const int index = chooser.ComboBox1->findText(QString::fromStdString(entry));
            EXPECT_GE(index, 0) << entry;
            chooser.ComboBox1->setCurrentIndex(index);
            QTest::mouseClick(save ? chooser.SaveBitBtn : chooser.ExitBitBtn, Qt::LeftButton);
            return Closed(form);
        };
    };
    const std::string ann = rtl::Format("%-4s  %-36s", "ABCD", "Ann Cole");
    ui_->PushModal([&](QDialog& form) {
        auto& chooser = dynamic_cast<TEmpCodeF&>(form);
        std::vector<std::string> entries;
        for (int i = 0; i < chooser.ComboBox1->count(); ++i) entries.push_back(rtl::FromQString(chooser.ComboBox1->itemText(i)));
        // "All" leads the list and the employees follow by code, ABCD before JDS, although JDS was
        // entered first. With nothing stored yet the chooser opens on "All".
        EXPECT_EQ(entries, (std::vector<std::string>{"All", ann, kJohn}));
        EXPECT_EQ(chooser.ComboBox1->currentIndex(), 0);
        return choose(ann, true)(form);
    });
    F().SpecifyEmployeeForCalendarReport1->trigger();
    EXPECT_EQ(ws_.HostValue("CalendarTimekeeper"), std::optional<std::string>(ann));
    EXPECT_EQ(CalTimekeeper, ann);

    // The second opening starts on the saved entry. Leaving by Exit after picking "All" must
    // change neither the Host value nor the program's variable.
    ui_->PushModal([&](QDialog& form) {
        EXPECT_EQ(dynamic_cast<TEmpCodeF&>(form).ComboBox1->currentText().toStdString(), ann);
        return choose("All", false)(form);
    });
    F().SpecifyEmployeeForCalendarReport1->trigger();
    EXPECT_EQ(ws_.HostValue("CalendarTimekeeper"), std::optional<std::string>(ann));
    EXPECT_EQ(CalTimekeeper, ann);
}

TEST(CalendarTimes, TwelveHourTimes) {
    rtl::ResetFormatSettings();
    // Midnight reads 0:00AM, not 12:00AM. Four blanks are a valid absence of a time, while "12:3"
    // and "-100" have the right length but are refused for not being all digits.
    for (const auto& [hhmm, text, valid] : std::vector<std::tuple<std::string, std::string, bool>>{
             {"1330", "  1:30PM", true}, {"1500", "  3:00PM", true}, {"0000", "  0:00AM", true},
             {"1200", " 12:00PM", true}, {"0945", "  9:45AM", true}, {"    ", "", true},
             {"ab12", "", false}, {"12:3", "", false}, {"-100", "", false}}) {
        // Starting from the opposite of the expected result shows that the function sets the flag
        // both ways.
        bool ok = !valid;
        EXPECT_EQ(FormatCalendarTime(hhmm, ok), text) << hhmm;
        EXPECT_EQ(ok, valid) << hhmm;
    }
    // Separator and suffix come from the global format settings. The text is filled with blanks to
    // eight characters, so "1.30 pm" gets one in front where "1:30PM" gets two. The reset at the
    // end keeps the change from later tests.
    rtl::FormatSettings.TimeSeparator = '.';
    rtl::FormatSettings.TimePMString = " pm";
    bool ok = false;
    EXPECT_EQ(FormatCalendarTime("1330", ok), " 1.30 pm");
    rtl::ResetFormatSettings();
}

}  // namespace
}  // namespace mainwintest
