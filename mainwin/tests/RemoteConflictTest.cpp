// The remote conflict check of the main program: started with "CONFLICT" and a WSID, it
// runs the check only for this workstation's own WSID and only when the data folder's
// permission list holds it, opens the conflict window with nothing but the check, and
// ends once the window has closed.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "conflict/forms/ConflictU.h"
#include "conflict/forms/ConfCheckU.h"
#include "mainwin/tests/MainwinFixture.h"

namespace mainwintest {
namespace {

std::string Missing() {
    return "A required file is missing or damaged.  Unable to determine if you have permission to run a conflicts "
           "check.\r\rYou will not be able to access this function at this time." +
           ContactSuffix;
}
std::string NoOwnWsid() {
    return "This workstation has no WSID.  Unable to determine if you have permission to run a conflicts check.\r\rYou "
           "will not be able to access this function at this time." +
           ContactSuffix;
}
const std::string kNotListed =
    "You do not have permission to run a conflicts check.\r\rAsk your Quorvant Host operator to give you permission.";
const std::string kOtherWsid =
    "The WSID CD is not this workstation's WSID (AB).\r\rA remote conflicts check can only be run for this "
    "workstation.";

class RemoteConflict : public MainwinTest {
protected:
    // A workstation whose INI file names own, with a complete data folder.
    void Prepare(const std::optional<std::string>& permissions, const std::string& own = "AB") {
        ws_.Registry();
        ws_.Ini(own, own);
        if (!fs::FileExists(kData + "\\PrintAB.lc")) ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc");
        ASSERT_TRUE(win::Registry().CreateKey(RemoteKey));
        if (permissions) ws_.Text(kData + "\\RmConIds", *permissions);
    }
    // The start and its deferred part, as the first idle moment runs it.
    void StartRemote(const std::string& wsid) {
        Start({"x", "CONFLICT", wsid});
        ASSERT_FALSE(ui::Terminated());
        ASSERT_NE(QvlMainF, nullptr);
        QvlMainF->Main();
    }
};

TEST_F(RemoteConflict, ARefusedCheckSaysWhyAndEndsTheProgram) {
    const struct {
        const char* what;
        std::optional<std::string> permissions;
        std::string wsid;
        std::string text;
        std::string own = "AB";
    } cases[] = {
        {"not listed", "CD\r\n", "AB", kNotListed},
        {"the file missing", std::nullopt, "AB", Missing()},
        {"another WSID on the command line, listed too", "AB\r\nCD\r\n", "CD", kOtherWsid},
        // Text of the INI file that is no WSID names no files, whatever the list holds.
        {"an INI file that names no WSID, listed as it is", "*\r\n", "", NoOwnWsid(), "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare(c.permissions, c.own);
        StartRemote(c.wsid);
        EXPECT_TRUE(ui::Terminated());
        EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
        EXPECT_FALSE(QvlMainF->DashboardCB->isEnabled());
        EXPECT_FALSE(QvlMainF->Dashboard1->isEnabled());
        End();
        fs::DeleteFile(kData + "\\RmConIds");
        ui_->ClearShown();
        ResetEverything();
    }
}

// The own WSID listed (in lower case as well): the conflict window opens with only its
// check, the check screen opens in its remote mode at once, and closing it closes the
// window and ends the program.
TEST_F(RemoteConflict, TheOwnListedWsidRunsTheCheckAloneAndThenEnds) {
    Prepare("CD\r\nab\r\n");
    std::vector<std::pair<std::string, bool>> items;
    bool checkShownRemote = false;
    ui_->PushModal([&](QDialog& form) {
        auto& conf = dynamic_cast<TConfF&>(form);
        for (QPushButton* b : {conf.DataMaintBB, conf.ConCheckBB, conf.ConListBB, conf.RelatBB})
            items.emplace_back(b->objectName().toStdString(), b->isEnabled());
        for (QAction* a : {conf.MIDataMaint, conf.MIConCheck, conf.MIConflictList, conf.MIRelation,
                           conf.Krvinterrupt1, conf.ConflictImport1, conf.RemoteConflictsCheckPermissions1})
            items.emplace_back(a->text().toStdString(), a->isEnabled());
        // The window closes itself once the check screen has closed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }));
        return Closed(form);
    });
    ui_->PushModal([&](QDialog& form) {
        auto& check = dynamic_cast<conflict::TConCkF&>(form);
        // No exclusion word and no PDF in the remote check.
        checkShownRemote = !check.Individ3EB->isEnabled() && !check.DisplayPDFCB->isEnabled();
        check.Exit2BBClick();
        return Closed(form);
    });
    StartRemote("ab");
    EXPECT_TRUE(ui::Terminated());
    EXPECT_TRUE(checkShownRemote);
    EXPECT_EQ(items, (std::vector<std::pair<std::string, bool>>{{"DataMaintBB", false},
                                                                {"ConCheckBB", true},
                                                                {"ConListBB", false},
                                                                {"RelatBB", false},
                                                                {"Conflicts file data maintenance", false},
                                                                {"Conflicts check", true},
                                                                {"Conflict file list", false},
                                                                {"Relationship file maintenance", false},
                                                                {"Krv interrupt", false},
                                                                {"Conflict Import", false},
                                                                {"Remote Conflicts Check Permissions", false}}));
    EXPECT_EQ(ConfWsid, "AB");
    EXPECT_EQ(Wsid.str(), "AB");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ConfF", "ConCkF"}));
    EXPECT_FALSE(QvlMainF->Dashboard1->isEnabled());
}

}  // namespace
}  // namespace mainwintest
