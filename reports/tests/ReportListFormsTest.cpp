// The report lists on the report screen's form, offscreen: choosing and creating a list
// from a report, entries typed into the grid reaching the file, the look-ups, re-ordering
// through the dialog, unpost mode's list types, and the list offered for saving or
// deleting when the screen leaves it.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "platform/fs/Files.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "reports/forms/ListDialogs.h"
#include "reports/forms/ReOrderU.h"
#include "reports/forms/Reportu.h"
#include "reports/tests/ListFileKit.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/ModalSteps.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using testsupport::Rj;
using Texts = std::vector<std::string>;
using Nav = TReportF::ListNavBtn;

using listkit::Entry;
using listkit::kDates;
using listkit::CheckedInList;

class ReportListFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        ResetReportScreenGlobals();
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
        DataPath = machine.DataFolder();
        SysDate = rtl::EncodeDate(2006, 3, 17);
        titan::SetTableResourceProvider(resources::FindTableResource);
        data = std::make_unique<testsupport::DataFolder>(DataPath);
        PgmPath = data->TemplateFolder();
        data->Clients({{{"Client Code", "C0001"}, {"Client First Name", "Ann"}, {"Client Last Name", "Able"}},
                       {{"Client Code", "C0002"}, {"Client First Name", "Bob"}, {"Client Last Name", "Baker"}}});
        data->Cases({{{"Client Code", "C0001"}, {"Case Suffix", Rj("1", 7)}, {"Description Line 1", "Lease"}},
                     {{"Client Code", "C0001"}, {"Case Suffix", Rj("2", 7)}, {"Description Line 1", "Sale"}},
                     {{"Client Code", "C0002"}, {"Case Suffix", Rj("7", 7)}, {"Description Line 1", "Will"}}});
    }
    void TearDown() override {
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(nullptr);
        ResetGlobals();
        ResetReportScreenGlobals();
    }
    std::string Path(const std::string& name) { return DataPath + "\\" + name; }
    void MakeList(const std::string& name, const Texts& entries) { listkit::MakeList(*data, name, entries); }
    Texts FileEntries(const std::string& name) { return listkit::FileEntries(*data, name); }
    // Every message box and question, in order.
    Texts Messages() {
        Texts out;
        for (const ui::ShownText& s : ui->Shown())
            if (s.kind == ui::ShownKind::MessageDlg) out.push_back(s.text);
        return out;
    }
    Texts Errors() {
        Texts out;
        for (const ui::ShownText& s : ui->Shown())
            if (s.kind == ui::ShownKind::MessageDlg && s.type != ui::mtConfirmation) out.push_back(s.text);
        return out;
    }
    static void Click(TReportF& f, const char* button) { static_cast<QPushButton*>(f.Control(button))->click(); }
    // The list chosen in the open dialog from the List button.
    static void ChooseList(TReportF& f, testsupport::ScriptedUi& ui, const std::string& path) {
        ui->PushFileName(path);
        Click(f, "ListFormatSB");
        // The list dialog also takes the name of a list to be made.
        for (const ui::ShownText& s : ui->Shown())
            EXPECT_TRUE(s.kind != ui::ShownKind::OpenFileName || s.mayNameNewFile) << s.caption;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::unique_ptr<testsupport::DataFolder> data;
};

TEST_F(ReportListFormTest, ANewListIsCreatedFromTheScreenAndItsEntriesReachTheFile) {
    ReportNum = 1;
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    ASSERT_EQ(f.Screen.ButtonBarMode, 9);
    // A name without extension: the type question comes, answered with its radio group.
    ui->PushFileName(Path("newone"));
    ui->PushModal([](QDialog& d) {
        auto& form = dynamic_cast<TListTypeF&>(d);
        EXPECT_EQ(testsupport::FormGeometryFaults(form), Texts{});
        form.ListTypeRG->Button(0)->click();
        return ui::mrOk;
    });
    Click(f, "ListFormatSB");
    const reports::TReportLists& lists = f.ListSide()->Lists;
    ASSERT_EQ(lists.CurrentListName, Path("NEWONE.LIC"));
    EXPECT_EQ(f.windowTitle().toStdString(), "   Statements  using list - " + Path("NEWONE.LIC"));
    EXPECT_EQ(f.Screen.ButtonBarMode, 6);
    EXPECT_EQ(ListModeFlag, 1);
    EXPECT_FALSE(f.RepListDBG->isHidden());
    EXPECT_FALSE(f.BitBtnResortList->isHidden());
    EXPECT_EQ(f.Label8->text().toStdString(), Path("NEWONE.LIC"));
    EXPECT_EQ(f.Control("RepListDBG"), f.RepListDBG);
    EXPECT_FALSE(f.MenuItem("ListFormat1")->isEnabled());
    EXPECT_TRUE(f.MenuItem("GotoFirst1")->isEnabled());
    // Statements' columns: the key, then the billing dates and the ending payment date.
    ASSERT_EQ(f.RepListDBG->columnCount(), 5);
    EXPECT_EQ(f.ListColumnTitle(0), "Client");
    EXPECT_EQ(f.ListColumnTitle(4), "Ending\nPaymt date  ");
    EXPECT_EQ(f.ListPicker(4), 4);
    // The list-mode controls stand below the navigator; the list's column titles fit.
    for (const std::string& name : f.Screen.VisibleParamControls())
        EXPECT_GE(f.Control(name)->y(), f.Screen.ListNavigatorBottom) << name;
    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::FormGeometryFaults(f), Texts{});

    // The new list starts with an empty entry being inserted.
    ASSERT_EQ(f.ListRowCount(), 1);
    f.TypeInListCell(0, "c0001");
    ASSERT_TRUE(f.GoToListColumn(1));
    f.TypeInListCell(1, "1");
    f.SetListDate(1, rtl::EncodeDate(2006, 2, 1));
    f.ListNavigatorClick(Nav::Post);
    EXPECT_EQ(FileEntries("NEWONE.LIC"), Texts{Entry("C0001        1", "260201260317010101260317")});

    // The insert item starts from the current entry; a client whose matters lack the
    // suffix loses it on leaving the cell.
    f.GotoFirst1Click(4);
    ASSERT_EQ(f.ListRowCount(), 2);
    EXPECT_EQ(f.ListCellText(1, 0), "C0001");
    f.TypeInListCell(0, "C0002");
    ASSERT_TRUE(f.GoToListColumn(1));
    EXPECT_EQ(f.ListCellText(1, 1), "");
    f.TypeInListCell(1, "7");
    f.GotoFirst1Click(8);
    EXPECT_EQ(FileEntries("NEWONE.LIC"), (Texts{Entry("C0001        1", "260201260317010101260317"),
                                                Entry("C0002        7", "260201260317010101260317")}));

    // A refused check keeps the entry in the grid and writes nothing.
    ui->ClearShown();
    ASSERT_TRUE(f.GoToListRow(0));
    f.TypeInListCell(1, "9");
    EXPECT_FALSE(f.GoToListRow(1));
    EXPECT_EQ(Errors(), Texts{"This is not a valid client/matter code!"});
    EXPECT_EQ(f.ListCurrentRow(), 0);

    // Changing it into the other entry is a duplicate, and Yes drops the change.
    ui->ClearShown();
    f.TypeInListCell(0, "C0002");
    f.TypeInListCell(1, "7");
    ui->PushAnswer(ui::mrYes);
    f.ListNavigatorClick(Nav::Post);
    EXPECT_EQ(FileEntries("NEWONE.LIC"), (Texts{Entry("C0001        1", "260201260317010101260317"),
                                                Entry("C0002        7", "260201260317010101260317")}));
    EXPECT_EQ(Messages(), Texts{"This record is a duplicate of another item in the list. Do you want to delete this "
                                 "duplicate item?"});
    EXPECT_EQ(f.ListCellText(0, 0), "C0001");
}

// The name of a list not made yet, typed into the list dialog as a user does, makes the
// list from its template and opens it for its first entry.
TEST_F(ReportListFormTest, ANewListNameTypedIntoTheListDialogMakesTheList) {
    ReportNum = 3;
    TReportF f;
    f.show();
    ASSERT_EQ(f.Screen.ButtonBarMode, 9);
    {
        testsupport::ModalSteps steps;
        steps.Then(testsupport::TypeFileName("aging.lic"));
        QTest::mouseClick(static_cast<QPushButton*>(f.Control("ListFormatSB")), Qt::LeftButton);
        EXPECT_EQ(steps.StepsLeft(), 0u);
        EXPECT_TRUE(steps.Unexpected().empty());
    }
    EXPECT_TRUE(fs::FileExists(Path("AGING.LIC")));
    EXPECT_EQ(f.ListSide()->Lists.CurrentListName, Path("AGING.LIC"));
    EXPECT_EQ(f.Screen.ButtonBarMode, 6);
    EXPECT_FALSE(f.RepListDBG->isHidden());
    EXPECT_EQ(f.ListRowCount(), 1) << "an empty entry waits for the user";
    EXPECT_TRUE(Messages().empty());
    f.ListNavigatorClick(Nav::Cancel);
    ui->PushAnswer(ui::mrNo);  // the empty list is kept
    f.reject();
}

TEST_F(ReportListFormTest, TheClientLookUpFillsTheEntryWithTheClientChosen) {
    ReportNum = 2;
    MakeList("LOOK.LIC", {Entry("C0001        1", kDates)});
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    ChooseList(f, ui, Path("LOOK.LIC"));
    ASSERT_EQ(f.ListSide()->Lists.CurrentListName, Path("LOOK.LIC"));
    f.ListNavigatorClick(Nav::Edit);
    ui->PushModal([](QDialog& d) {
        auto& form = dynamic_cast<TLookupF&>(d);
        EXPECT_EQ(form.objectName().toStdString(), "ClientLUD");
        EXPECT_EQ(testsupport::FormGeometryFaults(form), Texts{});
        EXPECT_EQ(form.windowTitle().toStdString(), "Find Client");
        EXPECT_EQ(form.RowCount(), 2);
        EXPECT_EQ(form.LookupDBG->currentRow(), 0) << "on the entry's client";
        form.Search("c0002");
        EXPECT_EQ(form.CellText(form.LookupDBG->currentRow(), 1), "Baker");
        form.accept();
        return ui::mrOk;
    });
    f.ListDblClick(f.ListColumnIndex("ListClient"));
    EXPECT_EQ(f.ListCellText(0, 0), "C0002");
    EXPECT_EQ(f.ListCellText(0, 1), "");
    ui->PushModal([](QDialog& d) {
        auto& form = dynamic_cast<TLookupF&>(d);
        EXPECT_EQ(form.objectName().toStdString(), "CaseLUD");
        // Only the entry's client's matters.
        EXPECT_EQ(form.RowCount(), 1);
        form.accept();
        return ui::mrOk;
    });
    f.ListDblClick(f.ListColumnIndex("ListSuffix"));
    f.ListNavigatorClick(Nav::Post);
    EXPECT_EQ(FileEntries("LOOK.LIC"), Texts{Entry("C0002        7", kDates)});
}

TEST_F(ReportListFormTest, TheReOrderDialogWritesTheCheckedInListInItsNewOrder) {
    ReportNum = 2;
    const Texts entries = CheckedInList("ReOrderAltIds.txt");
    ASSERT_EQ(entries.size(), 3u);
    MakeList("ALTS.LIA", entries);
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    ChooseList(f, ui, Path("ALTS.LIA"));
    ASSERT_EQ(f.ListSide()->Lists.ListType(), 'A');
    EXPECT_EQ(f.ListCellText(0, 0), "ALPHA-0001-BETA-GAMM");

    // Exit leaves the file untouched.
    ui->PushModal([](QDialog& d) {
        dynamic_cast<TReOrderF&>(d).BitBtnExit->click();
        return ui::mrCancel;
    });
    f.BitBtnResortList->click();
    EXPECT_EQ(FileEntries("ALTS.LIA"), entries);

    Texts shown;
    ui->PushModal([&shown](QDialog& d) {
        auto& form = dynamic_cast<TReOrderF&>(d);
        EXPECT_EQ(testsupport::FormGeometryFaults(form), Texts{});
        EXPECT_EQ(form.windowTitle().toStdString(), "Quorvant List Mode - Re-Order List");
        for (int i = 0; i < form.ListBoxReOrder->count(); ++i)
            shown.push_back(form.ListBoxReOrder->item(i)->text().toStdString());
        form.ListBoxReOrder->setCurrentRow(2);
        form.UpBitBtn->click();
        form.UpBitBtn->click();
        EXPECT_EQ(form.ListBoxReOrder->currentRow(), 0);
        form.BitBtnSave->click();
        return ui::mrOk;
    });
    f.BitBtnResortList->click();
    EXPECT_EQ(FileEntries("ALTS.LIA"), CheckedInList("ReOrderAltIdsMoved.txt"));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], entries[2].substr(0, 14) + " 01/02/06 02/01/06 ******** 03/01/06 03/31/06");
    // The list is open again and the grid shows the new order.
    EXPECT_TRUE(f.ListSide()->Lists.RepListTB.Active());
    EXPECT_EQ(f.ListCellText(0, 0), "CASE-ID-XXXXXX260102");
}

TEST_F(ReportListFormTest, UnpostingRefusesSuffixListsAndHidesTheDatesOfInvoiceLists) {
    ReportNum = 17;
    UnpostMode = true;
    MakeList("SUFF.LIS", {Entry(Rj("7", 7), kDates)});
    MakeList("INV.LII", {Entry("123", kDates)});
    MakeList("ALT.LIA", {Entry("X1", kDates)});
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    // Found without its extension and refused: no list, and the bar offers List and Range.
    ChooseList(f, ui, Path("ALT"));
    EXPECT_EQ(f.Screen.ButtonBarMode, 10);
    EXPECT_FALSE(f.Control("ListFormatSB")->isHidden());
    EXPECT_FALSE(f.Control("RangeFormatSB")->isHidden());
    ui->ClearShown();
    ui->PushFileName(Path("SUFF.LIS"));
    ui->PushFileName(std::nullopt);
    Click(f, "ListFormatSB");
    EXPECT_EQ(Errors(), Texts{"Only a Client/Matter code list or an Invoice number list can be used to Unpost from "
                              "History."});
    EXPECT_FALSE(f.ListSide()->Lists.RepListTB.Active());
    // The cancelled dialog leaves the screen in range mode.
    EXPECT_EQ(ListModeFlag, 0);
    EXPECT_EQ(f.Screen.ButtonBarMode, 9);
    EXPECT_TRUE(f.RepListDBG->isHidden());

    ChooseList(f, ui, Path("INV.LII"));
    EXPECT_EQ(f.windowTitle().toStdString(), "   Unpost from History     using list - " + Path("INV.LII"));
    ASSERT_EQ(f.ListColumnIndex("ListInv"), 0);
    EXPECT_NE(f.RepListDBG->item(0, 0)->foreground().color(), QColor(Qt::white));
    EXPECT_EQ(f.RepListDBG->item(0, 1)->foreground().color(), QColor(Qt::white));
}

TEST_F(ReportListFormTest, LeavingAListOffersItsUnsavedChangeAndClosingDeletesAnEmptyList) {
    ReportNum = 1;
    MakeList("KEEP.LIC", {Entry("C0001        1", kDates)});
    MakeList("EMPTY.LIC", {});
    {
        TReportF f;
        ASSERT_TRUE(f.FormShow());
        ChooseList(f, ui, Path("KEEP.LIC"));
        f.TypeInListCell(1, "2");
        // Another report: the change is offered for saving first.
        ui->PushAnswer(ui::mrYes);
        QAction* other = nullptr;
        for (QAction* a : f.Reports1->actions())
            if (a->data().toInt() == 2) other = a;
        ASSERT_NE(other, nullptr);
        other->trigger();
        EXPECT_EQ(Messages(), Texts{"Do you want to save the changes in the current list " + Path("KEEP.LIC") + "?"});
        EXPECT_EQ(FileEntries("KEEP.LIC"), Texts{Entry("C0001        2", kDates)});
        EXPECT_TRUE(f.RepListDBG->isHidden());
        EXPECT_FALSE(f.ListSide()->Lists.RepListTB.Active());

        ui->ClearShown();
        ChooseList(f, ui, Path("EMPTY.LIC"));
        ASSERT_TRUE(f.ListSide()->Lists.RepListTB.Active());
        ui->PushAnswer(ui::mrYes);
        f.reject();
    }
    EXPECT_EQ(Messages(), Texts{"This list is empty.  Do you wish to delete it?"});
    EXPECT_FALSE(fs::FileExists(Path("EMPTY.LIC")));
    EXPECT_TRUE(fs::FileExists(Path("KEEP.LIC")));
}

}  // namespace
