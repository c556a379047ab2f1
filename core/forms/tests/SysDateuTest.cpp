/*
 * Runs the working date dialog TSysDateF on a temporary machine and checks what it leaves in the
 * globals SysDate, ViewBatchesRequested and the format settings. Opening the dialog reads the
 * Sysop file, where one byte selects the date order, and the export folder in the registry, so a
 * test prepares these beforehand. Show queues a callback that acts as the user while the dialog is
 * up, then reports how it ended. The format settings outlive the form, so SetUp and TearDown both
 * reset them.
 */
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QLineEdit>

#include <fstream>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/DateBox.h"
#include "core/forms/FormKit.h"
#include "core/forms/SysDateu.h"
#include "platform/fs/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

// What a modal run of the form would have answered: nothing while it is still open.
ui::ModalResult Closed(const QDialog& form) {
    // Has to come first: a dialog that was never finished has result 0, the same number as
    // QDialog::Rejected, and would read as cancelled.
    if (form.isVisible()) return ui::mrNone;
    return form.result() == QDialog::Accepted ? ui::mrOk : form.result() == QDialog::Rejected ? ui::mrCancel
                                                                                              : form.result();
}

QDate QDateOf(rtl::TDateTime date) {
    unsigned short y, m, d;
    rtl::DecodeDate(date, y, m, d);
    return QDate(y, m, d);
}

class SysDateForm : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        rtl::ResetFormatSettings();
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(resources::FindTableResource);
        DataPath = machine.DataFolder();
        ProgramTitle = "Quorvant 9.2";
        // Carries the time of day as well, which is why tests that expect today compare
        // DateOf(SysDate).
        SysDate = rtl::Now();
    }
    void TearDown() override {
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(nullptr);
        rtl::ResetFormatSettings();
    }
    void MakeSysop(char dateFmt) {
        const TKeySegment key{0, 0, 1, 4, 0, 0, 1, 0};
        std::string message;
        ASSERT_TRUE(CreateBtrFile(DataPath + "\\Sysop.lc", 504, 1, message, false, std::span(&key, 1))) << message;
        OpenBtrFile(200, DataPath + "\\Sysop.lc", 0);
        std::string record(500, ' ');
        // The file is made with records of 504 bytes, but the text passed to InsertRec has 500, so
        // positions in it are 4 lower: position 22 of the record is index 18 here.
        record[22 - 4] = dateFmt;
        InsertRec(200, record);
        CloseBtrFile(200);
    }
    // The folder has to exist already, because ofstream does not create one and reports nothing
    // here. The stream is a temporary, so the file is closed at once.
    void Touch(const std::string& winPath) { std::ofstream(machine.HostPath(winPath)) << "batch"; }
    void SetExportDir(const std::string& folder) {
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(RemoteKey, true));
        ASSERT_TRUE(reg.WriteString("ExportDir", folder));
    }
    // Shows the dialog through the seam with the batch labels shown, as the main window
    // does when the remote module is there; drive runs while it is up.
    ui::ModalResult Show(TSysDateF& form, const std::function<void(TSysDateF&)>& drive, bool batchLabels = false) {
        // The labels are shown before ShowModal because their state decides during opening whether
        // batches are counted; while they are hidden their text stays empty.
        if (batchLabels) {
            form.LabelNumUnimportedBatches->show();
            form.LabelUnImportedclick->show();
        }
        // Closed is asked after drive has run, so the result is mrNone when nothing in drive
        // closed the dialog. The captured references hold because the callback runs before Show
        // returns.
        ui->PushModal([&](QDialog&) {
            drive(form);
            return Closed(form);
        });
        return ui::ShowModal(form);
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(SysDateForm, CreationSetsTheCaptionTheLimitsAndTheHandshake) {
    FormInitOk = false;
    TSysDateF form;
    EXPECT_TRUE(FormInitOk);
    EXPECT_EQ(form.windowTitle(), "Quorvant 9.2");
    EXPECT_EQ(form.SysDateDTP->minimumDate(), QDate(1981, 1, 1));
    EXPECT_EQ(form.SysDateDTP->maximumDate(), QDate(2079, 12, 31));
    EXPECT_EQ(form.LabelName->text(), "Missing");
    EXPECT_EQ(form.LabelInstructions->text(),
              "To add your WSID to the list of Quorvant users, go to Options/WSID Names.");
    // A child of a form that was never shown is not visible in any case, so isVisible would prove
    // nothing; isHidden tells that the label itself was hidden.
    EXPECT_TRUE(form.LabelNumUnimportedBatches->isHidden());
    EXPECT_TRUE(form.LabelUnImportedclick->isHidden());
}

TEST_F(SysDateForm, DateFmtDGivesDayFirstDatesEverywhereAfterwards) {
    MakeSysop('d');
    {
        TSysDateF form;
        Show(form, [](TSysDateF& f) { f.OKBBClick(); });
        // Qt writes the month as MM, since mm means minutes there, while the rtl format below uses
        // mm.
        EXPECT_EQ(form.SysDateDTP->displayFormat(), "dd/MM/yyyy");
    }
    // The form is gone; its format stays for every later display.
    EXPECT_EQ(rtl::FormatSettings.ShortDateFormat, "dd/mm/yy");
    // 5 March 2024 comes out as 05/03/24; with the month first it would be 03/05/24.
    EXPECT_EQ(rtl::DateToStr(rtl::EncodeDate(2024, 3, 5)), "05/03/24");
    // The first pair of the file date gives the year: 1980 + 44 = 2024.
    EXPECT_EQ(FileDateToShortDisplayDate("440305", true), "05/03/24");
    EXPECT_EQ(FileDateToDisplayDate("440305", true), "05/03/2024");
    EXPECT_EQ(ui->Shown().size(), 1u);  // the form, and no message
}

TEST_F(SysDateForm, ConfirmingTodayClosesWithoutAQuestion) {
    MakeSysop('M');
    TSysDateF form;
    EXPECT_EQ(Show(form, [](TSysDateF& f) { f.OKBBClick(); }), ui::mrOk);
    ASSERT_EQ(ui->Shown().size(), 1u);
    EXPECT_EQ(ui->Shown()[0].kind, ui::ShownKind::ShowModal);
    EXPECT_EQ(rtl::DateOf(SysDate), rtl::Date());
    EXPECT_EQ(rtl::FormatSettings.ShortDateFormat, "mm/dd/yy");
}

TEST_F(SysDateForm, YesterdayAnsweredNoComesBackToTodayAndStaysOpen) {
    MakeSysop('M');
    const rtl::TDateTime yesterday = rtl::Date() - 1;
    const std::string yesterdayText = rtl::FormatDateTime("mm/dd/yy", yesterday);
    const std::string dayName = rtl::FormatDateTime("dddd", yesterday);
    TSysDateF form;
    const ui::ModalResult result = Show(form, [&](TSysDateF& f) {
        // Changing the date emits the picker's signal, so SysDate and the day name follow before
        // OK is clicked. The No queued next waits for the question that OKBBClick asks.
        f.SysDateDTP->setDate(QDateOf(yesterday));  // the user's choice
        ui->PushAnswer(ui::mrNo);
        EXPECT_EQ(SysDate, yesterday);
        EXPECT_EQ(f.Label1->text().toStdString(), dayName);
        f.OKBBClick();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.SysDateDTP->date(), QDate::currentDate());
        EXPECT_EQ(rtl::DateOf(SysDate), rtl::Date());
        EXPECT_EQ(f.Label1->text().toStdString(), rtl::FormatDateTime("dddd", rtl::Date()));
    });
    EXPECT_EQ(result, ui::mrNone);
    // Entry 0 is the dialog itself and entry 1 the question.
    ASSERT_EQ(ui->Shown().size(), 2u);
    EXPECT_EQ(ui->Shown()[1].type, ui::mtConfirmation);
    EXPECT_EQ(ui->Shown()[1].buttons, ui::mbYesNo);
    EXPECT_EQ(ui->Shown()[1].text, "You have changed the system date to \r\r" + dayName + ", " + yesterdayText +
                                       ". \r\r Is this the date you want?");
}

TEST_F(SysDateForm, YesterdayAnsweredYesIsTheWorkingDate) {
    MakeSysop('M');
    const rtl::TDateTime yesterday = rtl::Date() - 1;
    TSysDateF form;
    EXPECT_EQ(Show(form, [&](TSysDateF& f) {
                  f.SysDateDTP->setDate(QDateOf(yesterday));
                  ui->PushAnswer(ui::mrYes);
                  f.OKBBClick();
              }),
              ui::mrOk);
    // Compared exactly: a date taken from the picker has no time of day.
    EXPECT_EQ(SysDate, yesterday);
}

// The date typed as a user types it after a click in the box, then OK pressed with the
// mouse: the working date is the typed one.
TEST_F(SysDateForm, ADateTypedIntoTheBoxIsTheWorkingDateOk) {
    MakeSysop('M');
    // Typed without and with separators; both have to end as 11/30/2026.
    for (const char* typed : {"11302026", "11/30/2026"}) {
        SCOPED_TRACE(typed);
        ui->ClearShown();
        // The pass before left 30 November 2026 here, and without the reset the second pass would
        // start from the very date it types.
        SysDate = rtl::Now();
        TSysDateF form;
        const ui::ModalResult result = Show(form, [&](TSysDateF& f) {
            // QDateEdit keeps its text in an inner QLineEdit, which is where a user's click lands.
            QLineEdit* text = f.SysDateDTP->findChild<QLineEdit*>();
            ASSERT_NE(text, nullptr);
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() - 30, text->height() / 2));
            QTest::keyClicks(f.SysDateDTP, typed);
            EXPECT_EQ(text->text(), "11/30/2026");
            EXPECT_EQ(f.Label1->text(), "Monday");
            ui->PushAnswer(ui::mrYes);
            // Goes through the button, so its connection to the handler is tested too; the other
            // tests call OKBBClick directly.
            QTest::mouseClick(f.OKBB, Qt::LeftButton);
        });
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_EQ(SysDate, rtl::EncodeDate(2026, 11, 30));
        ASSERT_EQ(ui->Shown().size(), 2u);
        EXPECT_EQ(ui->Shown()[1].text, "You have changed the system date to \r\rMonday, 11/30/26. \r\r Is this the date you want?");
    }
}

TEST_F(SysDateForm, AMissingSysopIsReportedAndThePickerStillShowsTheWorkingDate) {
    // A date chosen earlier in the run, then the dialog again from the change command.
    SysDate = rtl::EncodeDate(2024, 2, 1);
    // Set beforehand so that the check in the callback shows that it was cleared by then.
    ViewBatchesRequested = true;
    TSysDateF form;
    Show(form, [](TSysDateF& f) {
        EXPECT_EQ(f.SysDateDTP->date(), QDate(2024, 2, 1));
        EXPECT_EQ(f.Label1->text(), "Thursday");
        EXPECT_FALSE(ViewBatchesRequested);
    });
    ASSERT_GE(ui->Shown().size(), 2u);
    EXPECT_EQ(ui->Shown()[0].kind, ui::ShownKind::ShowModal);
    EXPECT_EQ(ui->Shown()[1].kind, ui::ShownKind::ShowMessage);
    EXPECT_EQ(ui->Shown()[1].text,
              "The file C:\\QVDATA\\Sysop.lc is missing.\r\rPlease go to Tables/System Options and create the file or "
              "\r\rPlease contact Tamsel, Inc. for assistance.");
    // A new TFormatSettings holds the defaults, so this says that without a Sysop file the date
    // order was left alone.
    EXPECT_EQ(rtl::FormatSettings.ShortDateFormat, rtl::TFormatSettings{}.ShortDateFormat);
}

TEST_F(SysDateForm, ASysopThatCannotBeOpenedShowsWhy) {
    std::ofstream(machine.HostPath(DataPath + "\\Sysop.lc")) << "this is not a data file";
    TSysDateF form;
    Show(form, [](TSysDateF&) {});
    ASSERT_EQ(ui->Shown().size(), 2u);
    EXPECT_EQ(ui->Shown()[1].type, ui::mtError);
    const std::string& text = ui->Shown()[1].text;
    const std::string tail = "\r\rUnable to open file C:\\QVDATA\\Sysop.lc.\r\rPlease contact Tamsel, Inc. for assistance.";
    // Guards the subtraction below, which would wrap round for a shorter text and make substr
    // throw. Being strictly greater, it also demands some text before the tail, where the reason
    // stands; its wording is left open.
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(rtl::FormatSettings.ShortDateFormat, rtl::TFormatSettings{}.ShortDateFormat);
}

TEST_F(SysDateForm, TheBatchLabelsCountTheWaitingBatches) {
    MakeSysop('M');
    ASSERT_TRUE(fs::ForceDirectories("C:\\REMOTE"));
    SetExportDir("C:\\REMOTE");
    Touch("C:\\REMOTE\\TRIN01.RME");
    Touch("C:\\REMOTE\\TRIN02.RME");
    // A folder whose name fits the pattern of the two files; the expected count of 2 shows that
    // folders are left out.
    ASSERT_TRUE(fs::CreateDir("C:\\REMOTE\\TRIN03.RME"));
    {
        TSysDateF form;
        // Starts at a number no count can give, so 2 has to come from the call.
        int count = -1;
        form.CountUnimportedBatches(count);
        EXPECT_EQ(count, 2);
        Show(form, [](TSysDateF& f) {
            EXPECT_EQ(f.LabelNumUnimportedBatches->text(), "You have 2 unimported Quorvant Remote batches.");
            EXPECT_EQ(f.LabelUnImportedclick->text(), "Click here to view them upon the close this window");
            EXPECT_TRUE(f.LabelUnImportedclick->isVisible());
            EXPECT_GT(f.LabelNumUnimportedBatches->y(), f.LabelInstructions->y());
            EXPECT_EQ(f.focusWidget(), f.OKBB);
        }, true);
    }
    // One file fewer, and a new form has to count again and switch both labels to their singular
    // wording.
    ASSERT_TRUE(fs::DeleteFile("C:\\REMOTE\\TRIN02.RME"));
    {
        TSysDateF form;
        Show(form, [](TSysDateF& f) {
            EXPECT_EQ(f.LabelNumUnimportedBatches->text(), "You have 1 unimported Quorvant Remote batch.");
            EXPECT_EQ(f.LabelUnImportedclick->text(), "Click here to view it upon the close of this window.");
        }, true);
    }
}

TEST_F(SysDateForm, NoExportFolderMeansNoBatches) {
    MakeSysop('M');
    TSysDateF form;
    Show(form, [](TSysDateF& f) {
        EXPECT_EQ(f.LabelNumUnimportedBatches->text(), "You have no unimported Remote batches.");
        EXPECT_TRUE(f.LabelNumUnimportedBatches->isVisible());
        EXPECT_FALSE(f.LabelUnImportedclick->isVisible());
    }, true);
    // The test sets no export folder, yet the key is expected to exist once the dialog has been
    // shown.
    EXPECT_TRUE(win::Registry().KeyExists(RemoteKey));
}

TEST_F(SysDateForm, WithoutTheRemoteModuleNothingIsCounted) {
    MakeSysop('M');
    // An export folder is set so that the empty text cannot be put down to its absence. Had the
    // count run, the label would hold a sentence even for no batches.
    SetExportDir("C:\\REMOTE");
    TSysDateF form;
    Show(form, [](TSysDateF& f) {
        EXPECT_FALSE(f.LabelNumUnimportedBatches->isVisible());
        EXPECT_EQ(f.LabelNumUnimportedBatches->text(), "");
    });
}

TEST_F(SysDateForm, TheClickLabelMovesDownOnceWhileItsTimerRuns) {
    MakeSysop('M');
    ASSERT_TRUE(fs::ForceDirectories("C:\\REMOTE"));
    SetExportDir("C:\\REMOTE");
    Touch("C:\\REMOTE\\TRIN01.RME");
    TSysDateF form;
    Show(form, [](TSysDateF& f) {
        const int y = f.LabelUnImportedclick->y();
        // Emits the signal to test the connection as well; the second click below calls the
        // handler directly.
        emit f.LabelUnImportedclick->Clicked();
        EXPECT_TRUE(ViewBatchesRequested);
        EXPECT_EQ(f.LabelUnImportedclick->y(), y + 2);
        EXPECT_TRUE(f.ClickTimer->isActive());
        EXPECT_EQ(f.ClickTimer->interval(), TSysDateF::ClickMoveMs);
        EXPECT_TRUE(f.ClickTimer->isSingleShot());
        // Clicked again before the timer ends: it stays two pixels down, not four.
        f.LabelUnImportedclickClick();
        EXPECT_EQ(f.LabelUnImportedclick->y(), y + 2);
        // Stopping the timer keeps the real timeout from firing too. The handler is then called by
        // hand, so the test sees the label return from y + 2 to y without waiting.
        f.ClickTimer->stop();
        f.ClickTimerTimer();
        EXPECT_EQ(f.LabelUnImportedclick->y(), y);
        EXPECT_TRUE(f.isVisible());  // the dialog stays open
    }, true);
    EXPECT_TRUE(ViewBatchesRequested);
}

}  // namespace
