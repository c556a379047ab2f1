// The conflict window offscreen: data maintenance through its buttons and grid, the
// rights that keep it shut, copying selected rows, and the import form it opens.
#include <gtest/gtest.h>

#include <map>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "conflict/ConflictText.h"
#include "conflict/forms/ConListU.h"
#include "conflict/forms/ConflictImpU.h"
#include "conflict/forms/ConRelatU.h"
#include "conflict/forms/ConflictU.h"
#include "conflict/forms/LookupCombo.h"
#include "conflict/tests/ConflictKit.h"
#include "conflict/tests/ConflictStation.h"
#include "core/QvGlobals.h"
#include "platform/titan/tests/TitanKit.h"
#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/win/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "testsupport/QtApp.h"

namespace conflicttest {
namespace {

using Btn = TConfF::NavigateBtn;

class ConflictFormTest : public ConflictTest {
protected:
    void SetUp() override {
        ResetGlobals();
        ConflictTest::SetUp();
        testsupport::QtApp();
        PgmPath = data->TemplateFolder();
        ModuleFlags[ModSecurity] = 1;
        FileRights[41] = FileRights[42] = FileRights[43] = "Y";
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
    }
    void TearDown() override {
        ConflictTest::TearDown();
        ResetGlobals();
    }
    // The grid's rows as "client-matter last first comment".
    static std::vector<std::string> Entries(const TConfF& f) {
        std::vector<std::string> rows;
        for (int r = 0; r < f.RowCount(); ++r)
            rows.push_back(rtl::Trim(f.CellText(r, 0)) + "-" + rtl::Trim(f.CellText(r, 1)) + " " +
                           rtl::Trim(f.CellText(r, 2)) + " " + rtl::Trim(f.CellText(r, 3)) + " " +
                           rtl::Trim(f.CellText(r, 5)));
        return rows;
    }
    // The conflict file's entries in the same form, in key 1 order.
    std::vector<std::string> Stored() {
        std::vector<std::string> out;
        for (const std::string& r : data->Records("Conflict.lc", 1))
            out.push_back(rtl::Trim(r.substr(4, 7)) + "-" + rtl::Trim(r.substr(11, 7)) + " " +
                          rtl::Trim(r.substr(48, 30)) + " " + rtl::Trim(r.substr(103, 20)) + " " +
                          rtl::Trim(r.substr(128, 50)));
        return out;
    }
    static std::vector<std::string> Rows(const TConfF& f) {
        std::vector<std::string> rows;
        for (int r = 0; r < f.RowCount(); ++r)
            rows.push_back(f.CellText(r, 0) + "-" + rtl::Trim(f.CellText(r, 1)) + " " + f.CellText(r, 2) + " " + f.CellText(r, 3));
        return rows;
    }
};

TEST_F(ConflictFormTest, OpensDirectlyOnDataMaintenanceAndAddsAName) {
    Conflict("A", "1", "Smith", "Ann");
    ConfOpenMaint = true;
    TConfF form;
    form.show();
    EXPECT_FALSE(ConfOpenMaint);
    EXPECT_EQ(form.windowTitle().toStdString(), "Conflict of Interest  - Data Maintenance");
    EXPECT_TRUE(form.ConflictDBG->isVisible());
    EXPECT_FALSE(form.DataMaintBB->isVisible());
    EXPECT_EQ(Rows(form), std::vector<std::string>{"A-1 Smith Ann"});

    form.ClientDBLUC->setText("b");
    form.MatterDBLUC->setText("2");
    form.NavigatorButton(Btn::Insert)->click();
    form.ConflictDBG->item(1, 0)->setText("b");
    form.ConflictDBG->setItem(1, 2, new QTableWidgetItem(" o'Hara "));
    form.ConflictDBG->setItem(1, 3, new QTableWidgetItem("Kim"));
    form.NavigatorButton(Btn::Post)->click();
    EXPECT_EQ(Rows(form), (std::vector<std::string>{"A-1 Smith Ann", "B-2 o'Hara Kim"}));
    const std::vector<std::string> records = data->Records("Conflict.lc", 1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].substr(4, 14), "B            2");
    EXPECT_EQ(rtl::Trim(records[1].substr(18, 30)), "O'HARA");
    EXPECT_TRUE(ui->Texts().empty());

    form.ExitBB->click();
    EXPECT_TRUE(form.DataMaintBB->isVisible());
    EXPECT_EQ(form.windowTitle().toStdString(), "Conflict of Interest");
}

void TypeIntoCell(TConfF& f, int row, int column, const char* text) {
    ASSERT_TRUE(conflicttest::TypeIntoCell(f.ConflictDBG, row, column, QString::fromUtf8(text))) << "no editor opened";
}

// "No" to a second entry of the same name keeps the new entry in edit with what was
// typed, for the user to change or to save after all.
TEST_F(ConflictFormTest, NoToAnotherOfTheSameNameKeepsTheEntryAsTyped) {
    Conflict("A", "1", "Smith", "Ann");
    ConfOpenMaint = true;
    TConfF form;
    form.show();
    form.ClientDBLUC->setText("A");
    form.MatterDBLUC->setText("1");
    QTest::mouseClick(form.NavigatorButton(Btn::Insert), Qt::LeftButton);
    TypeIntoCell(form, 1, 2, "smith");
    TypeIntoCell(form, 1, 3, "Ann");
    ui->PushAnswer(ui::mrNo);
    QTest::mouseClick(form.NavigatorButton(Btn::Post), Qt::LeftButton);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"You have an entry in A-1 with this first and last name\rAnn smith\r"
                                                    "Do you wish to add another?"});
    EXPECT_EQ(Rows(form), (std::vector<std::string>{"A-1 Smith Ann", "A-1 smith Ann"}));
    EXPECT_EQ(form.Maint.Conflict4TB.State(), titan::TDataSetState::dsInsert);
    EXPECT_EQ(data->Records("Conflict.lc").size(), 1u);
    ui->PushAnswer(ui::mrYes);
    QTest::mouseClick(form.NavigatorButton(Btn::Post), Qt::LeftButton);
    EXPECT_EQ(Rows(form), (std::vector<std::string>{"A-1 Smith Ann", "A-1 smith Ann"}));
    EXPECT_EQ(data->Records("Conflict.lc").size(), 2u);
}

// A changed entry the rules refuse stays in edit too, and is saved in its normal forms
// once it is put right.
TEST_F(ConflictFormTest, ARefusedChangeStaysInEditUntilPutRight) {
    Conflict("A", "1", "Smith", "Ann");
    ConfOpenMaint = true;
    TConfF form;
    form.show();
    form.ConflictDBG->item(0, 2)->setText(" ");
    for (int attempt = 0; attempt < 2; ++attempt) {
        QTest::mouseClick(form.NavigatorButton(Btn::Post), Qt::LeftButton);
        EXPECT_EQ(rtl::Trim(data->Records("Conflict.lc").at(0).substr(48, 30)), "Smith") << attempt;
    }
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"You must enter a last name", "You must enter a last name"}));
    TypeIntoCell(form, 0, 2, " van Dyke");
    QTest::mouseClick(form.NavigatorButton(Btn::Post), Qt::LeftButton);
    const std::vector<std::string> records = data->Records("Conflict.lc");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].substr(18, 30), conflict::LeftIn("VAN DYKE", 30));
    EXPECT_EQ(records[0].substr(48, 30), conflict::LeftIn("van Dyke", 30));
    EXPECT_EQ(records[0].substr(78, 25), conflict::LeftIn("VNDK", 25));
    EXPECT_EQ(ui->Texts().size(), 2u);
}

// What is typed reaches the record as Windows-1252 bytes: the right single quotation
// mark as byte 0x92, and a character Windows-1252 lacks (the capital omega) not at all.
TEST_F(ConflictFormTest, TypedTextIsStoredInItsWindows1252Bytes) {
    ConfOpenMaint = true;
    TConfF form;
    form.show();
    // The search group's look-ups: client and matter in the records' own capitals.
    const std::pair<TLookupCombo*, const char*> lookups[] = {
        {form.ClientDBLUC, "A\x80\xDF"}, {form.MatterDBLUC, "A\x80\xDF"}, {form.CltNameDBLUC, "a\x80\xDF"}};
    for (const auto& [lookup, kept] : lookups) {
        SCOPED_TRACE(lookup->objectName().toStdString());
        TypeKeys(lookup->lineEdit(), QString::fromUtf16(u"a\u20AC\u03A9\u00DF"));
        EXPECT_EQ(rtl::FromQString(lookup->lineEdit()->text()), kept);
        lookup->ClearText();
    }
    form.ClientDBLUC->setText("A");
    form.MatterDBLUC->setText("1");
    QTest::mouseClick(form.NavigatorButton(Btn::Insert), Qt::LeftButton);
    TypeIntoCell(form, 0, 2, "O\u2019Neil");
    TypeIntoCell(form, 0, 3, "Zo\u03A9e");
    QTest::mouseClick(form.NavigatorButton(Btn::Post), Qt::LeftButton);
    const std::vector<std::string> records = data->Records("Conflict.lc");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].substr(18, 30), conflict::LeftIn("O\x92NEIL", 30));
    EXPECT_EQ(records[0].substr(48, 30), conflict::LeftIn("O\x92Neil", 30));
    EXPECT_EQ(records[0].substr(103, 20), conflict::LeftIn("Zoe", 20));
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
}

// Another workstation deletes or changes the entry whose row the user is changing or
// deleting. The grid says so in the system's words and shows the row as the file now
// holds it; nothing is saved over the other station's work, nor over an entry that took
// the place of one deleted.
TEST_F(ConflictFormTest, ARowChangedOrDeletedAtAnotherWorkstation) {
    const std::string deleted = "This entry has been deleted by another user.";
    const std::string changed =
        "This entry has been changed by another user. It now shows as it was saved there; your change has not "
        "been saved.";
    const std::string notDeleted =
        "This entry has been changed by another user. It now shows as it was saved there, and it has not been "
        "deleted.";
    struct Case {
        const char* what;
        bool deleting;  // Delete pressed on the row, else a comment typed into it and saved
        bool theyDelete;
        std::vector<std::string> theyAdd;
        std::string theirComment;
        std::vector<std::string> texts, grid, stored;
    };
    const std::vector<std::string> jones = {"A-1 Jones Bob "};
    const std::vector<std::string> jonesAndIntruder = {"A-1 Jones Bob ", "B-2 Intruder Eve "};
    const std::vector<std::string> theirs = {"A-1 Jones Bob ", "A-1 Smith Ann Theirs"};
    const std::vector<Case> cases = {
        {"typed into, deleted there", false, true, {}, "", {deleted}, jones, jones},
        {"typed into, deleted there and its place taken", false, true, {"B|2|Intruder|Eve"}, "", {deleted}, jones,
         jonesAndIntruder},
        {"typed into, changed there", false, false, {}, "Theirs", {changed}, theirs, theirs},
        {"deleted, changed there", true, false, {}, "Theirs", {"Delete this record?", notDeleted}, theirs, theirs},
        {"deleted, deleted there and its place taken", true, true, {"B|2|Intruder|Eve"}, "",
         {"Delete this record?", deleted}, jones, jonesAndIntruder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        ui->ClearShown();
        const std::uint32_t smith = Conflict("A", "1", "Smith", "Ann", "", "Ours");
        Conflict("A", "1", "Jones", "Bob");
        ConfOpenMaint = true;
        TConfF form;
        form.show();
        ASSERT_EQ(Entries(form), (std::vector<std::string>{"A-1 Jones Bob ", "A-1 Smith Ann Ours"}));
        std::vector<std::pair<std::uint32_t, std::string>> comments;
        if (!c.theirComment.empty()) comments.push_back({smith, c.theirComment});
        const auto station = [&] {
            EXPECT_EQ(OtherStation(dataPath, c.theyDelete ? std::vector<std::uint32_t>{smith} : std::vector<std::uint32_t>{},
                                   c.theyAdd, comments),
                      0);
        };
        if (c.deleting) {
            QTest::mouseClick(form.ConflictDBG->viewport(), Qt::LeftButton, {},
                              form.ConflictDBG->visualItemRect(form.ConflictDBG->item(1, 2)).center());
            station();
            ui->PushAnswer(ui::mrYes);
            QTest::mouseClick(form.NavigatorButton(Btn::Delete), Qt::LeftButton);
        } else {
            TypeIntoCell(form, 1, 5, "Mine");
            station();
            QTest::mouseClick(form.NavigatorButton(Btn::Post), Qt::LeftButton);
        }
        EXPECT_EQ(ui->Texts(), c.texts);
        EXPECT_EQ(Entries(form), c.grid);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(form.Maint.Conflict4TB.State(), titan::TDataSetState::dsBrowse);
    }
}

// An entry another workstation is changing at this moment (it holds its lock) is not
// saved over: the grid says so, keeps what was typed, and saves it once it is free.
TEST_F(ConflictFormTest, ARowBeingChangedAtAnotherWorkstationIsSavedOnceItIsFree) {
    Conflict("A", "1", "Smith", "Ann", "", "Ours");
    ConfOpenMaint = true;
    TConfF form;
    form.show();
    titantest::Peer other;
    ASSERT_EQ(other.Status("open " + dataPath + "\\Conflict.lc"), 0);
    ASSERT_EQ(other.Status("lock 2 " + conflict::LeftIn("SMITH", 30)), 0);
    TypeIntoCell(form, 0, 5, "Mine");
    QTest::mouseClick(form.NavigatorButton(Btn::Post), Qt::LeftButton);
    EXPECT_EQ(ui->Texts(),
              std::vector<std::string>{"This entry is being changed by another user. Please try again in a moment."});
    EXPECT_EQ(Entries(form), std::vector<std::string>{"A-1 Smith Ann Mine"});
    EXPECT_EQ(Stored(), std::vector<std::string>{"A-1 Smith Ann Ours"});
    ASSERT_EQ(other.Status("unlock"), 0);
    QTest::mouseClick(form.NavigatorButton(Btn::Post), Qt::LeftButton);
    EXPECT_EQ(Stored(), std::vector<std::string>{"A-1 Smith Ann Mine"});
    EXPECT_EQ(ui->Texts().size(), 1u);
}

// The navigator's fourteen buttons, found by their names and clicked with the mouse: the
// six moves, a bookmark and the way back to it, Edit on the current row; the table stands
// on the row the grid does, so that "One" shows that row's matter.
TEST_F(ConflictFormTest, TheNavigatorsFourteenButtons) {
    for (int i = 1; i <= 12; ++i)
        Conflict("A", i == 12 ? "2" : "1", "Name" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    ConfOpenMaint = true;
    TConfF form;
    form.show();
    const std::vector<std::pair<std::string, std::string>> buttons = {
        {"First", "First record"},     {"Prior10", "Move backward 10 records"},
        {"Prior", "Prior record"},     {"Next", "Next record"},
        {"Next10", "Move forward 10 records"}, {"Last", "Last record"},
        {"Insert", "Insert record"},   {"Delete", "Delete record"},
        {"Edit", "Edit record"},       {"Post", "Post edit"},
        {"Cancel", "Cancel edit"},     {"Refresh", "Refresh data"},
        {"Bookmark", "Bookmark"},      {"GotoBookmark", "Go back to saved bookmark"}};
    std::map<std::string, QAbstractButton*> nav;
    for (const auto& [name, hint] : buttons) {
        nav[name] = form.ConflictDBN->findChild<QAbstractButton*>(QString::fromStdString("ConflictDBN" + name));
        ASSERT_NE(nav[name], nullptr) << name;
        EXPECT_EQ(nav[name]->toolTip().toStdString(), hint);
    }
    const auto click = [&nav](const char* name) { QTest::mouseClick(nav[name], Qt::LeftButton); };
    const struct {
        const char* button;
        int row;
    } moves[] = {{"Last", 11},   {"First", 0},   {"Next10", 10}, {"Next10", 11},
                 {"Prior", 10},  {"Prior10", 0}, {"Prior", 0},   {"Next", 1}};
    for (const auto& m : moves) {
        click(m.button);
        EXPECT_EQ(form.ConflictDBG->currentRow(), m.row) << m.button;
    }
    click("Bookmark");
    click("Last");
    click("GotoBookmark");
    EXPECT_EQ(form.ConflictDBG->currentRow(), 1);

    // Edit opens the current cell's editor; what is typed there is saved by Post.
    form.ConflictDBG->setCurrentCell(1, 5);
    click("Edit");
    auto* editor = form.ConflictDBG->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    TypeKeys(editor, "Seen");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    click("Post");
    EXPECT_EQ(rtl::Trim(data->Records("Conflict.lc", 1).at(1).substr(128, 50)), "Seen");

    // "One" shows the matter of the row the user is on.
    click("Last");
    QTest::mouseClick(form.ShowOneBB, Qt::LeftButton);
    EXPECT_EQ(Rows(form), std::vector<std::string>{"A-2 Name12 "});
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());

    // Deleting rows: the moves only; moving entries: every button, the guards refuse.
    QTest::mouseClick(form.ShowAllBB, Qt::LeftButton);
    QTest::mouseClick(form.DeleteNamesBB, Qt::LeftButton);
    for (std::size_t b = 0; b < buttons.size(); ++b)
        EXPECT_EQ(nav[buttons[b].first]->isEnabled(), b < 6) << buttons[b].first;
    QTest::mouseClick(form.DeleteExit, Qt::LeftButton);
    QTest::mouseClick(form.MoveNamesBB, Qt::LeftButton);
    for (const auto& [name, button] : nav) EXPECT_TRUE(button->isEnabled()) << name;
}

// While the relationship file is in use, the relationship column is a look-up of its
// codes, and a code it does not hold is asked about: Yes adds it with the description
// given, No takes it as typed; a code completed from the list is not asked about.
TEST_F(ConflictFormTest, ARelationshipCodeTheFileLacksIsAskedAbout) {
    data->Insert("Relat.lc", "RELAT", {{{"RelationCode", "OPP"}, {"Description", "Opposing party"}}});
    const std::string question = "The relationship code  WIT  is not in the relationship file. Do you want to add it to the file?";
    ConfOpenMaint = true;
    TConfF form;
    form.show();
    struct Case {
        const char* typed;
        std::vector<ui::ModalResult> answers;
        std::string stored;
        std::vector<std::string> texts;
        std::vector<std::string> codes;  // the relationship file's afterwards
    };
    const std::string opp = conflict::LeftIn("OPP", 5) + conflict::LeftIn("Opposing party", 50);
    const std::string wit = conflict::LeftIn("WIT", 5) + conflict::LeftIn("Witness", 50);
    const Case cases[] = {
        {"WIT", {ui::mrNo}, "WIT", {question}, {opp}},
        {"o", {}, "OPP", {}, {opp}},
        {"WIT", {ui::mrYes}, "WIT", {question, "ConRelDescF"}, {opp, wit}},
        {"WIT", {}, "WIT", {}, {opp, wit}},  // now in the file
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui->ClearShown();
        for (ui::ModalResult a : c.answers) ui->PushAnswer(a);
        if (!c.answers.empty() && c.answers.front() == ui::mrYes)
            ui->PushModal([](QDialog& d) {
                auto& description = dynamic_cast<conflict::TConRelDescF&>(d);
                EXPECT_TRUE(description.DescEB->text().isEmpty());
                TypeKeys(description.DescEB, "Witness");
                QTest::mouseClick(description.SaveDescBB, Qt::LeftButton);
                return ui::mrOk;
            });
        form.ClientDBLUC->setText("A");
        form.MatterDBLUC->setText("1");
        QTest::mouseClick(form.NavigatorButton(Btn::Insert), Qt::LeftButton);
        const int row = form.RowCount() - 1;
        TypeIntoCell(form, row, 2, ("Name" + std::to_string(++n)).c_str());
        // The first key opens the cell's editor, which has the focus when the key comes up.
        const QString typed = QString::fromUtf8(c.typed);
        form.ConflictDBG->setCurrentCell(row, 4);
        QTest::sendKeyEvent(QTest::Press, form.ConflictDBG, Qt::Key_unknown, typed.left(1), Qt::NoModifier);
        auto* lookup = form.ConflictDBG->viewport()->findChild<TLookupCombo*>("RelatDBLUC");
        ASSERT_NE(lookup, nullptr) << "the relationship column's editor is the look-up";
        QTest::sendKeyEvent(QTest::Release, lookup, Qt::Key_unknown, typed.left(1), Qt::NoModifier);
        TypeKeys(lookup, typed.mid(1));
        QTest::keyClick(lookup, Qt::Key_Return);
        // The grid takes the text from a call Return posts, and that call posts the look-up
        // of the code: one round of the event loop each.
        QCoreApplication::processEvents();
        EXPECT_EQ(form.CellText(row, 4), c.stored);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseClick(form.NavigatorButton(Btn::Post), Qt::LeftButton);
        EXPECT_EQ(ui->Texts(), c.texts);
        std::string stored;
        for (const std::string& r : data->Records("Conflict.lc"))
            if (rtl::Trim(r.substr(48, 30)) == "Name" + std::to_string(n)) stored = rtl::Trim(r.substr(123, 5));
        EXPECT_EQ(stored, c.stored);
        std::vector<std::string> codes;
        for (const std::string& r : data->Records("Relat.lc", 1)) codes.push_back(r.substr(4, 55));
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_F(ConflictFormTest, WithoutAConflictFileRightDataStaysShut) {
    FileRights[41] = FileRights[42] = FileRights[43] = "N";
    TConfF form;
    form.show();
    form.DataMaintBB->click();
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{NoAccessMsg});
    EXPECT_FALSE(form.ConflictDBG->isVisible());
    // The import adds names, so it takes the right to add them too.
    ui->ClearShown();
    form.ConflictImport1->trigger();
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{NoAccessMsg});
}

TEST_F(ConflictFormTest, CopiesTheSelectedRowsToAnotherMatter) {
    Conflict("A", "1", "Smith", "Ann");
    Conflict("A", "1", "Jones", "Bob");
    TConfF form;
    form.show();
    form.DataMaintBB->click();
    form.CopyNamesBB->click();
    ASSERT_TRUE(form.CopyGB->isVisible());
    EXPECT_EQ(form.CopyAllBB->text().toStdString(), "COPY All");
    // The rows may be moved between, not changed.
    EXPECT_TRUE(form.NavigatorButton(Btn::Next)->isEnabled());
    EXPECT_FALSE(form.NavigatorButton(Btn::Insert)->isEnabled());
    EXPECT_FALSE(form.NavigatorButton(Btn::GotoBookmark)->isEnabled());
    form.SelectRows({1});  // Smith
    form.CopyToClientDBLUC->setText("C");
    form.CopyToMatterDBLUC->setText("9");
    ui->PushAnswer(ui::mrYes);
    form.CopyBB->click();
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"1 items will be COPIED to C-9.\rIs this what you wish to do?"});
    form.ExitCopyMoveBB->click();
    EXPECT_FALSE(form.CopyGB->isVisible());
    EXPECT_EQ(Rows(form), (std::vector<std::string>{"A-1 Jones Bob", "A-1 Smith Ann", "C-9 Smith Ann"}));
}

// Rows chosen with the mouse are moved to the matter of one of them: that one stays as
// it is, the other goes.
TEST_F(ConflictFormTest, MovesTheRowsChosenWithTheMouse) {
    Conflict("A", "1", "Smith", "Ann");
    Conflict("A", "1", "Jones", "Bob");
    Conflict("A", "2", "Brown", "Cy");
    ConfOpenMaint = true;
    TConfF form;
    form.show();
    QTest::mouseClick(form.MoveNamesBB, Qt::LeftButton);
    ASSERT_TRUE(form.CopyGB->isVisible());
    EXPECT_EQ(form.CopyBB->text().toStdString(), "MOVE");
    for (int row : {2, 0}) {  // A-2 Brown, then A-1 Jones
        const QRect cell = form.ConflictDBG->visualItemRect(form.ConflictDBG->item(row, 2));
        QTest::mouseClick(form.ConflictDBG->viewport(), Qt::LeftButton, {}, cell.center());
    }
    form.CopyToClientDBLUC->setText("A");
    form.CopyToMatterDBLUC->setText("1");
    ui->PushAnswer(ui::mrYes);
    QTest::mouseClick(form.CopyBB, Qt::LeftButton);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"2 items will be MOVED to A-1.\rIs this what you wish to do?"});
    QTest::mouseClick(form.ExitCopyMoveBB, Qt::LeftButton);
    EXPECT_EQ(Rows(form), (std::vector<std::string>{"A-1 Brown Cy", "A-1 Jones Bob", "A-1 Smith Ann"}));
}

TEST_F(ConflictFormTest, ImportFormOpensOnTheFormatEditorUntilAFormatIsSaved) {
    TConflictImpF form;
    form.show();
    EXPECT_TRUE(form.ListBox2->isVisible());
    EXPECT_FALSE(form.InputGB->isVisible());
    EXPECT_EQ(form.ListBox2->count(), 7);
    for (int row : {0, 1, 2}) form.ListBox2Click(row);
    EXPECT_EQ(form.Label2->text().toStdString(), "3 fields");
    form.SaveFileDefBB->click();
    EXPECT_FALSE(form.SaveFileDefBB->isEnabled());
    form.ConvertFileBB->click();
    EXPECT_TRUE(form.InputGB->isVisible());
    EXPECT_TRUE(form.ConvertBB->isEnabled());
    EXPECT_EQ(form.Format, "%0%1%2%");
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(ConflictFormTest, TheImportFileIsTypedInWindows1252) {
    TConflictImpF form;
    form.show();
    form.ConvertFileBB->click();
    form.InPutFileEB->clear();
    TypeKeys(form.InPutFileEB, QString::fromUtf16(u"C:\\O\u2019Ne\u03A9il.txt"));
    EXPECT_EQ(rtl::FromQString(form.InPutFileEB->text()), "C:\\O\x92Neil.txt");
}

// The check asks about a name being typed, saves it on Yes and opens on the start screen.
TEST_F(ConflictFormTest, CheckSavesThePendingEntryFirst) {
    ReportRights[28] = "Y";
    TConfF form;
    form.show();
    form.DataMaintBB->click();
    form.ClientDBLUC->setText("A");
    form.NavigatorButton(Btn::Insert)->click();
    form.ConflictDBG->setItem(0, 2, new QTableWidgetItem("Lee"));
    ui->PushAnswer(ui::mrYes);
    std::string shownOn;
    ui->PushModal([&form, &shownOn](QDialog&) {
        shownOn = form.windowTitle().toStdString();
        return ui::mrCancel;
    });
    form.ConCheckBB->click();
    EXPECT_EQ(shownOn, "Conflict of Interest");
    ASSERT_GE(ui->Texts().size(), 2u);
    EXPECT_EQ(ui->Texts()[0], "Do you want to save the last changes made?");
    EXPECT_EQ(data->Records("Conflict.lc").size(), 1u);
    EXPECT_TRUE(form.Options1->isEnabled());
}

TEST_F(ConflictFormTest, ListWindowWritesTheDelimitedFile) {
    ReportRights[27] = "Y";
    Conflict("A", "1", "Smith", "Ann", "ADV");
    Conflict("A", "2", "Jones", "Bob", "OPP");
    fs::ForceDirectories(dataPath + "\\OUT");
    TConfF form;
    form.show();
    ui->PushModal([](QDialog& d) {
        auto& list = dynamic_cast<TConListF&>(d);
        list.RelationshipEB->setText("OPP");
        QTest::keyClicks(list.MatterStatus1EB, "cqc");
        EXPECT_EQ(list.MatterStatus1EB->text().toStdString(), "C");
        list.MatterStatus1EB->clear();
        list.ConListDelimitedBB->click();
        return ui::mrCancel;
    });
    // The dialog for the file: the root folder is refused, a folder is taken.
    ui->PushModal([this](QDialog& d) {
        auto& file = dynamic_cast<TCLFileF&>(d);
        file.Edit1->setText("C:\\LIST.TXT");
        file.BitBtnSave->click();
        file.Edit1->setText(QString::fromStdString(dataPath + "\\OUT\\LIST.TXT"));
        file.BitBtnSave->click();
        return file.result();
    });
    form.ConListBB->click();
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"ConListF", "CLFileF",
                                                     "Please do not use the root folder for your report destination."}));
    EXPECT_EQ(*fs::ReadFileBytes(dataPath + "\\OUT\\LIST.TXT"),
              "\"A\",\"2\",\"Not in client file\",\"- not in case file\",\"\",\"\",\"\",\"Jones, Bob\",\"OPP\",\"\"\r\n");
}

}  // namespace
}  // namespace conflicttest
