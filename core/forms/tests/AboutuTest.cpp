/*
 * Checks the about box's labels against program files whose dates are set by hand. The fixture
 * fills the globals that the box's texts are compared with, and the tests put dated files in the
 * program folder before the form is built. The labels are read inside the scripted modal run,
 * while the form is on screen, so visibility can be checked too.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <fstream>

#include "core/AboutFiles.h"
#include "core/QvGlobals.h"
#include "core/forms/Aboutu.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/FormatSettings.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

// tm counts years from 1900 and months from 0, so 1999, 12, 30 becomes 99, 11, 30. The -1 lets
// mktime work out daylight saving itself, and noon keeps an hour's shift from changing the day.
std::time_t LocalNoon(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        rtl::ResetFormatSettings();
        rtl::FormatSettings.ShortDateFormat = "mm/dd/yy";
        machine.ProgramFolder();
        PgmPath = fs::ProgramFolder();
        DataPath = machine.DataFolder();
        Wsid = "07";
        ProgramTitle = "Quorvant 9.2";
    }
    // ShortDateFormat is shared by the whole process, so it must not leak into other tests.
    void TearDown() override { rtl::ResetFormatSettings(); }
    void Put(const std::string& name, std::time_t when) {
        // The stream is a temporary that closes at the end of its statement, so its write cannot
        // touch the file time set afterwards.
        const std::string path = PgmPath + "\\" + name;
        std::ofstream(machine.HostPath(path)) << "program";
        ASSERT_TRUE(fs::SetFileAge(path, when));
    }
    void Show(TAboutqvF& form, const std::function<void(TAboutqvF&)>& drive) {
        // The drive must be queued before ShowModal, which runs it.
        ui->PushModal([&](QDialog&) {
            drive(form);
            return ui::mrOk;
        });
        ui::ShowModal(form);
    }
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(AboutBox, MissingHelpFilesStillLeaveALastDownload) {
    Put("QvlMain.exe", LocalNoon(1999, 12, 30));
    Put("Entrovo.exe", LocalNoon(1999, 12, 31));
    Put("Kestral.exe", LocalNoon(1998, 6, 1));
    FormInitOk = false;
    TAboutqvF form;
    EXPECT_TRUE(FormInitOk);
    Show(form, [](TAboutqvF& f) {
        EXPECT_EQ(f.windowTitle(), "About  Quorvant 9.2");
        EXPECT_EQ(f.TitleL->text(), "Quorvant 9.2");
        EXPECT_EQ(f.DataPathL->text(), "Quorvant data: C:\\QVDATA");
        EXPECT_EQ(f.WsidL->text(), "WSID = 07");
        EXPECT_EQ(f.CaptionL[10]->text(), "Help Files");
        EXPECT_EQ(f.DateL[10]->text(), "Missing");
        EXPECT_EQ(f.CaptionL[0]->text(), "Account Status");
        EXPECT_EQ(f.DateL[0]->text(), "06/01/98");
        EXPECT_EQ(f.CaptionL[11]->text(), "Main Menu");
        EXPECT_EQ(f.DateL[11]->text(), "12/30/99");
        EXPECT_EQ(f.DateL[22]->text(), "12/31/99");
        EXPECT_EQ(f.DateL[1]->text(), "Missing");
        EXPECT_TRUE(f.LastDownloadL->isVisible());
        // The newest file, with its real year.
        EXPECT_EQ(f.LastDownloadL->text(), "Last Download 12/31/1999");
        // The alignment also carries a vertical flag, so the right-hand bit is masked out before
        // comparing.
        EXPECT_EQ(f.DateL[0]->alignment() & Qt::AlignRight, Qt::AlignRight);
    });
}

TEST_F(AboutBox, NoSuiteFileHidesTheLastDownload) {
    TAboutqvF form;
    Show(form, [](TAboutqvF& f) {
        for (QLabel* date : f.DateL) EXPECT_EQ(date->text(), "Missing");
        EXPECT_FALSE(f.LastDownloadL->isVisible());
    });
}

}  // namespace
