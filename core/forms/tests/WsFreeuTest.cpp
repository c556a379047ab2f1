/*
 * Checks the screen that lists which functions workstations have in use and lets a user remove
 * entries. Tests write entries through `dm` and hand the same object to the form, so both work on
 * one table. FormActivate fills the grid, so it comes before a row is selected; answers to the
 * questions are queued before the button is pressed. Results are read back from the table as codes
 * and from the grid as full names.
 */
#include <gtest/gtest.h>

#include <QTableWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "core/WsFuncDM.h"
#include "core/forms/WsFreeu.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/DateUtils.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using Texts = std::vector<std::string>;

class WsFunctionScreen : public ::testing::Test {
protected:
    // The globals are set after the reset. Wsid makes 01 this workstation, which the refresh rules
    // treat differently from the others, and UserInitials and SysDate turn up again in the grid as
    // an entry's initials and date.
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        titan::SetTableResourceProvider(resources::FindTableResource);
        PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
        std::filesystem::copy_file(std::filesystem::path(testsupport::DataFolder::BuiltProgramFolder()) / "WsFunc.clo",
                                   machine.ProgramFolder() / "WsFunc.clo");
        Wsid = "01";
        UserInitials = "JD";
        ProgramTitle = "Quorvant 9.2";
        SysDate = rtl::EncodeDate(2026, 3, 5);
    }
    void TearDown() override {
        titan::SetTableResourceProvider(nullptr);
        ResetGlobals();
    }
    // Takes short codes such as "Init" and turns them into function numbers. A failed ASSERT
    // leaves only this helper, so the calling test goes on.
    void Add(const std::vector<std::pair<std::string, std::string>>& entries) {
        for (const auto& [wsid, code] : entries) ASSERT_TRUE(dm.WriteToWsFunc(wsid, WsFuncNumber(code)));
    }
    // The table's entries as WSID + code, in key 3 order.
    Texts Entries() {
        Texts out;
        // Opens the table itself, so a test can call this without regard to what the screen has
        // done with it.
        dm.OpenWsFunc();
        for (const TWsFuncEntry& e : dm.ReadEntries()) out.push_back(e.Wsid + e.Function);
        return out;
    }
    // Joins the first two columns, giving "01|Initialize" where Entries gives "01Init".
    Texts Rows(const TWsFreeF& form) {
        Texts out;
        for (int r = 0; r < form.WsFuncSG->rowCount(); ++r)
            out.push_back(form.CellText(r, 0) + "|" + form.CellText(r, 1));
        return out;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    TWsDM dm;
};

TEST_F(WsFunctionScreen, TheGridListsEveryEntryByWsidAndFunction) {
    // Added out of order, so the sorted rows below must come from the screen. Within workstation
    // 02, the global change comes before Initialize.
    Add({{"03", "Back"}, {"01", "Init"}, {"02", "Init"}, {"02", "GloC"}});
    FormInitOk = false;
    TWsFreeF form(nullptr, &dm);
    ASSERT_TRUE(FormInitOk);
    form.FormActivate();
    EXPECT_EQ(form.windowTitle(), "Quorvant 9.2  Workstation function list");
    EXPECT_EQ(Rows(form), (Texts{"01|Initialize", "02|Global change of client/matter", "02|Initialize", "03|Backup"}));
    EXPECT_TRUE(form.WsFuncSG->isColumnHidden(2));
    EXPECT_EQ(form.WsFuncSG->horizontalHeaderItem(0)->text(), "  Wsid");
    // Formatted by the same routine as the cell, so the test does not depend on the date format in
    // force.
    EXPECT_EQ(form.CellText(0, 3), rtl::DateToStr(rtl::EncodeDate(2026, 3, 5)));
    EXPECT_EQ(form.CellText(0, 5), "JD");
}

TEST_F(WsFunctionScreen, ThisWorkstationsOwnInitEntryCannotBeRefreshed) {
    Add({{"01", "Init"}});
    TWsFreeF form(nullptr, &dm);
    form.FormActivate();
    form.SelectRow(form.FindRow("01", "Init"));
    // No answer is queued, because the refusal comes before any question.
    form.RefreshBBClick();
    EXPECT_EQ(ui->Texts(), Texts{"You may not refresh your own initialization record. It will be refreshed when you "
                                 "exit Quorvant."});
    EXPECT_EQ(Entries(), Texts{"01Init"});
}

TEST_F(WsFunctionScreen, RefreshingAnotherStationsInitWithABackupAsksAgainAndRemovesBoth) {
    Add({{"01", "Init"}, {"02", "Init"}, {"02", "Back"}, {"03", "Init"}});
    TWsFreeF form(nullptr, &dm);
    form.FormActivate();
    form.SelectRow(form.FindRow("02", "Init"));
    // Two answers are needed: one for the entry itself and one because removing an Init entry
    // takes the station's other entries with it. Here 02's Backup goes too, while 01 and 03 stay.
    ui->PushAnswer(ui::mrYes);
    ui->PushAnswer(ui::mrYes);
    form.RefreshBBClick();
    EXPECT_EQ(Entries(), (Texts{"01Init", "03Init"}));
    EXPECT_EQ(
        ui->Texts(),
        (Texts{"You are about to refresh the following entry.\r\r  Workstation 02\r\r  Initialize\r\rAre you SURE "
               "workstation 02 is not using Quorvant?",
               "If you refresh the initialization record for the workstation\r\rALL records for that workstation "
               "will be refresh.\r\rIs that what you want?"}));
    EXPECT_EQ(Rows(form).size(), 2u) << "the grid is filled again";
}

TEST_F(WsFunctionScreen, RefreshingOneFunctionEntryRemovesOnlyIt) {
    Add({{"02", "Init"}, {"02", "Back"}});
    TWsFreeF form(nullptr, &dm);
    form.FormActivate();
    form.SelectRow(form.FindRow("02", "Back"));
    // An entry other than Init brings one question per click, so No and Yes are queued one at a
    // time. The row is still selected after No, and the second click works on it again.
    ui->PushAnswer(ui::mrNo);
    form.RefreshBBClick();
    EXPECT_EQ(Entries().size(), 2u) << "No refreshes nothing";
    ui->PushAnswer(ui::mrYes);
    form.RefreshBBClick();
    EXPECT_EQ(Entries(), Texts{"02Init"});
    EXPECT_EQ(ui->Texts().back(),
              "You are about to refresh the following entry.\r\r  Workstation 02\r\r  Backup\r\rAre you sure this what "
              "you want to do?");
}

TEST_F(WsFunctionScreen, RefreshAllOnAnEmptyTableStillSignsThisStationIn) {
    TWsFreeF form(nullptr, &dm);
    form.FormActivate();
    // The table is empty, so the 01Init found afterwards was written by the refresh.
    ui->PushAnswer(ui::mrYes);
    form.RefreshAllBBClick();
    EXPECT_EQ(Entries(), Texts{"01Init"});
    EXPECT_EQ(Rows(form), Texts{"01|Initialize"});
}

TEST_F(WsFunctionScreen, RefreshAllRemovesEveryStationsEntries) {
    // Covers this station, another one and a function other than Init; of the three, just this
    // station's Init entry is there at the end.
    Add({{"01", "Init"}, {"02", "Init"}, {"03", "Rest"}});
    TWsFreeF form(nullptr, &dm);
    form.FormActivate();
    ui->PushAnswer(ui::mrYes);
    form.RefreshAllBBClick();
    EXPECT_EQ(Entries(), Texts{"01Init"});
}

TEST_F(WsFunctionScreen, ClosingTheScreenClosesTheTable) {
    Add({{"01", "Init"}});
    {
        TWsFreeF form(nullptr, &dm);
        form.FormActivate();
        EXPECT_TRUE(dm.WsFuncTB.Active());
        // Leaving the screen closes the table and clears its name. The table belongs to `dm`,
        // which outlives the form, so it can be checked after the click and used again below.
        form.ExitBBClick();
        EXPECT_FALSE(dm.WsFuncTB.Active());
        EXPECT_EQ(dm.WsFuncTB.TableName(), "");
    }
    EXPECT_TRUE(dm.WriteToWsFunc(Wsid, WsFuncInit)) << "opened anew by the next operation";
}

}  // namespace
