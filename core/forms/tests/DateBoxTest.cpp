// The date box as a user meets it: the date typed with digits or slashes wherever the
// click put the cursor, in the workstation's day and month order, and one display format
// whatever the machine's locale.
#include "core/forms/DateBox.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <optional>

#include "platform/rtl/FormatSettings.h"
#include "testsupport/QtApp.h"

namespace {

using forms::DateBox;
using forms::TypedDate;

// Folds the success flag and the decoded date into one optional, so a refused text and a wrong
// date both show up as a mismatch in the same comparison.
std::optional<QDate> Typed(const std::string& text, bool dayFirst) {
    rtl::TDateTime date = 0;
    if (!TypedDate(text, dayFirst, date)) return std::nullopt;
    unsigned short y = 0, m = 0, d = 0;
    rtl::DecodeDate(date, y, m, d);
    return QDate(y, m, d);
}

TEST(TypedDate, DigitsAndSlashesInTheWorkstationsOrder) {
    const struct {
        const char* typed;
        bool dayFirst;
        std::optional<QDate> date;
    } cases[] = {
        {"11302026", false, QDate(2026, 11, 30)},
        {"113026", false, QDate(2026, 11, 30)},
        {"11/30/2026", false, QDate(2026, 11, 30)},
        {"1/5/26", false, QDate(2026, 1, 5)},
        {"01/05/2026", false, QDate(2026, 1, 5)},
        {"30112026", true, QDate(2026, 11, 30)},
        {"30/11/2026", true, QDate(2026, 11, 30)},
        {"5/1/26", true, QDate(2026, 1, 5)},
        // Two-digit years fall in 1980-2079.
        {"12/31/79", false, QDate(2079, 12, 31)},
        {"01/01/80", false, QDate(1980, 1, 1)},
        {"010199", false, QDate(1999, 1, 1)},
        // No such day, or the day and month the other way round.
        {"02/30/2026", false, std::nullopt},
        {"30/11/2026", false, std::nullopt},
        {"11302026", true, std::nullopt},
        // Not the shape of a date.
        {"", false, std::nullopt},
        {"1130", false, std::nullopt},
        {"1130202", false, std::nullopt},
        {"113020261", false, std::nullopt},
        {"11/30/226", false, std::nullopt},
        {"11//2026", false, std::nullopt},
        {"11/30/2026/", false, std::nullopt},
        {"111/30/2026", false, std::nullopt},
        {"11/30", false, std::nullopt},
    };
    // The text and the order are streamed because one loop covers the whole table: without them a
    // failure would not say which row broke.
    for (const auto& c : cases) EXPECT_EQ(Typed(c.typed, c.dayFirst), c.date) << c.typed << " " << c.dayFirst;
}

// Owns the window that holds the box, and puts the format and the default locale back after each
// test, as both are process-wide.
class DateBoxTest : public ::testing::Test {
protected:
    DateBoxTest() {
        // Qt needs its application object before the first widget is made, so this comes ahead of
        // anything Box() does.
        testsupport::QtApp();
        rtl::ResetFormatSettings();
        rtl::FormatSettings.ShortDateFormat = "mm/dd/yy";
    }
    ~DateBoxTest() override {
        rtl::ResetFormatSettings();
        QLocale::setDefault(QLocale::c());
    }
    // A box on a window of its own with a button to move to, showing 03/17/2026.
    DateBox& Box() {
        // Assigning the new window destroys the one from an earlier call together with its box and
        // line edit. A reference kept from that call is then dead, which is why the loops ask for
        // a new one on each pass.
        window = std::make_unique<QWidget>();
        box = new DateBox(window.get());
        box->setGeometry(10, 10, 140, 26);
        // The range starts in 1981, which is what makes 01/01/1975 a date the box refuses later
        // on, although the day exists.
        box->setDateRange(QDate(1981, 1, 1), QDate(2079, 12, 31));
        box->setDate(QDate(2026, 3, 17));
        next = new QLineEdit(window.get());
        next->setGeometry(10, 50, 140, 26);
        window->show();
        window->activateWindow();
        // Typing and focus changes need an active window. This is an EXPECT because gtest's ASSERT
        // macros return without a value and cannot be used in a function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *box;
    }
    // A click in the box as a user makes it: on its year, at the right of the text.
    void ClickIn(DateBox& b) {
        // The text is drawn by a line edit inside the date box, so the click has to go to that
        // child to place the cursor as a real click does.
        QLineEdit* text = b.findChild<QLineEdit*>();
        ASSERT_NE(text, nullptr);
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() - 30, text->height() / 2));
    }
    // Reads the text on screen, which differs from date() while something is being typed.
    QString Shown(DateBox& b) { return b.findChild<QLineEdit*>()->text(); }

    std::unique_ptr<QWidget> window;
    DateBox* box = nullptr;
    QLineEdit* next = nullptr;
};

TEST_F(DateBoxTest, ADateTypedAfterAClickInTheBoxIsTheDate) {
    for (const char* typed : {"11302026", "11/30/2026"}) {
        SCOPED_TRACE(typed);
        DateBox& b = Box();
        int changes = 0;
        // Connected after Box() has set the starting date, so that change is not counted and the
        // single one expected is the typed date. A count above one would mean that half-typed
        // dates reached the listeners.
        QObject::connect(&b, &QDateEdit::dateChanged, [&] { ++changes; });
        ClickIn(b);
        QTest::keyClicks(&b, typed);
        // No key has left the box yet: eight digits, or a date with a four-digit year, are
        // complete in themselves and are taken at the last key.
        EXPECT_EQ(b.date(), QDate(2026, 11, 30));
        EXPECT_EQ(Shown(b), "11/30/2026");
        EXPECT_FALSE(b.Typing());
        EXPECT_EQ(changes, 1) << "one change, the date typed";
    }
}

TEST_F(DateBoxTest, AShortDateIsTakenOnLeavingTheBox) {
    const struct {
        const char* typed;
        int leave;  // the key that leaves, 0 for a click elsewhere
        QDate date;
    } cases[] = {
        {"113026", Qt::Key_Tab, QDate(2026, 11, 30)},
        {"1/5/26", Qt::Key_Return, QDate(2026, 1, 5)},
        {"11/30/26", 0, QDate(2026, 11, 30)},
        // Unfinished: the date stays as it was.
        {"11/3", Qt::Key_Tab, QDate(2026, 3, 17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        DateBox& b = Box();
        ClickIn(b);
        QTest::keyClicks(&b, c.typed);
        // A two-digit year could still be the start of a four-digit one, so 113026 stays pending
        // until the box is left.
        EXPECT_TRUE(b.Typing());
        EXPECT_EQ(Shown(b), c.typed) << "the box shows what is typed";
        EXPECT_EQ(b.date(), QDate(2026, 3, 17)) << "nothing taken yet";
        if (c.leave)
            QTest::keyClick(&b, static_cast<Qt::Key>(c.leave));
        else
            QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_FALSE(b.Typing());
        EXPECT_EQ(b.date(), c.date);
        EXPECT_EQ(Shown(b), c.date.toString("MM/dd/yyyy"));
    }
}

TEST_F(DateBoxTest, BackspaceCorrectsAndWhatIsNoDateLeavesTheDateItHad) {
    DateBox& b = Box();
    ClickIn(b);
    // Backspace turns 11/31 into 11/3, and the next keys make it 11/30/2026. The wrong day must
    // not have been taken or refused on the way.
    QTest::keyClicks(&b, "11/31");
    QTest::keyClick(&b, Qt::Key_Backspace);
    QTest::keyClicks(&b, "0/2026");
    EXPECT_EQ(b.date(), QDate(2026, 11, 30));

    // Four reasons to refuse: no month 13 when the month comes first, no 30 February, a day before
    // the range's start, and a one-digit year. The box must fall back to 11/30/2026, the date
    // typed above, and not to the one it was created with.
    for (const char* typed : {"13/01/2026", "02/30/2026", "01/01/1975", "11/30/2"}) {
        SCOPED_TRACE(typed);
        ClickIn(b);
        QTest::keyClicks(&b, typed);
        QTest::keyClick(&b, Qt::Key_Tab);
        EXPECT_EQ(b.date(), QDate(2026, 11, 30));
        EXPECT_EQ(Shown(b), "11/30/2026");
    }

    // Escape drops the typing only.
    ClickIn(b);
    // Four digits are too few for a date, so the typing is still pending when Escape arrives.
    QTest::keyClicks(&b, "0101");
    QTest::keyClick(&b, Qt::Key_Escape);
    EXPECT_FALSE(b.Typing());
    EXPECT_EQ(Shown(b), "11/30/2026");
}

TEST_F(DateBoxTest, DayFirstWorkstationsTypeAndSeeTheDayFirst) {
    // Set before the box is built, so that it starts in this order: 17 March then reads
    // 17/03/2026.
    rtl::FormatSettings.ShortDateFormat = "dd/mm/yy";
    DateBox& b = Box();
    EXPECT_EQ(Shown(b), "17/03/2026");
    ClickIn(b);
    QTest::keyClicks(&b, "30112026");
    EXPECT_EQ(b.date(), QDate(2026, 11, 30));
    EXPECT_EQ(Shown(b), "30/11/2026");
}

TEST_F(DateBoxTest, OneFormatWhateverTheLocale) {
    // German dates are normally written with dots, so a box that followed the default locale would
    // fail the checks below. The fixture's destructor puts the default back.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DateBox& b = Box();
    EXPECT_EQ(b.displayFormat(), "MM/dd/yyyy");
    EXPECT_EQ(Shown(b), "03/17/2026");
    // The order follows the workstation's format when the box shows again.
    window->hide();
    // Changed while the window is hidden, because showing it again is the moment at which the box
    // must pick up the new order.
    rtl::FormatSettings.ShortDateFormat = "dd/mm/yy";
    window->show();
    EXPECT_EQ(Shown(b), "17/03/2026");
}

// A grid whose cells are edited in a date box: the delegate commits on Tab.
class DateCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The parent owns the editor, and the view disposes of it when the editing ends.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        return new DateBox(parent);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<DateBox*>(editor)->setDate(index.data(Qt::EditRole).toDate());
    }
    // Reads date(), not the text. A short date still being typed must therefore be taken by the
    // box before the delegate commits, or the old date would go into the model.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<DateBox*>(editor)->date(), Qt::EditRole);
    }
};

TEST_F(DateBoxTest, AGridCellTakesTheTypedDateWhenTheDelegateCommitsIt) {
    // The second column gives Tab a cell to move on to.
    QTableWidget grid(1, 2);
    // setItemDelegate does not take ownership, so the grid is made the delegate's parent to have
    // it deleted.
    grid.setItemDelegate(new DateCells(&grid));
    for (int column = 0; column < 2; ++column) {
        auto* item = new QTableWidgetItem;
        item->setData(Qt::EditRole, QDate(2026, 3, 17));
        grid.setItem(0, column, item);
    }
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setCurrentCell(0, 0);
    grid.editItem(grid.item(0, 0));
    // The open editor is found by its type among the grid's descendants, as the view made it and
    // hands out no pointer to it.
    auto* editor = grid.findChild<DateBox*>();
    ASSERT_NE(editor, nullptr);
    // Six digits leave the date pending, so the Tab that follows has to finish the typing and
    // commit the cell in that order. There is no click first: the typing must replace the date
    // even when the editor has just opened.
    QTest::keyClicks(editor, "113026");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(grid.item(0, 0)->data(Qt::EditRole).toDate(), QDate(2026, 11, 30));
}

}  // namespace
