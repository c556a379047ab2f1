// The import forms as the user meets them, clicked and typed into with real mouse and
// key events: the format editor and its rules, the date layouts, the conversion screen,
// and a long run's progress bar and Cancel. Each state is judged on the screen it shows
// on (CTest runs these cases at 96 and at 120 dpi).
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/RegSettings.h"
#include "maintenance/imports/CaseImport.h"
#include "maintenance/imports/forms/CaseImpu.h"
#include "maintenance/imports/forms/CltImpu.h"
#include "maintenance/imports/forms/DateFu.h"
#include "maintenance/imports/forms/HBCaseImpu.h"
#include "maintenance/tests/ImportKit.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Text.h"
#include "testsupport/FormGeometry.h"

namespace importtest {
namespace {

// The tests share these helpers, which drive the widgets through Qt events instead of calling form
// methods, so signals and enabled states take part. Messages shown by a form collect in ui, and
// answers for its questions are queued there beforehand.
class ImportFormsTest : public ImportTest {
protected:
    // Pending show and layout events are handled first, or the geometry would be judged before the
    // widgets have settled. Comparing with an empty list makes a failure print the faults
    // themselves.
    void ExpectUsable(QWidget& form) {
        QCoreApplication::processEvents();
        EXPECT_EQ(testsupport::FormGeometryFaults(form), std::vector<std::string>{});
    }
    // A click on the list's row where it shows.
    static void ClickRow(QListWidget* list, int row, bool twice = false) {
        // A fatal failure here returns from ClickRow alone; the calling test goes on and fails at
        // its later checks.
        const QRect r = list->visualItemRect(list->item(row));
        ASSERT_FALSE(r.isEmpty());
        list->scrollToItem(list->item(row));
        // The rectangle is asked for again because scrolling moves the rows; a point taken before
        // it could hit another row or lie outside the viewport.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // A double click is a press and release, then the second press that doubles it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    static std::vector<std::string> Rows(QListWidget* list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list->count(); ++i) rows.push_back(rtl::FromQString(list->item(i)->text()));
        return rows;
    }
    // Clearing comes first because the box may already hold the remembered path, and the typed
    // keys would be added to it.
    static void TypeInput(QLineEdit* edit, const std::string& text) {
        edit->clear();
        QTest::keyClicks(edit, rtl::ToQString(text));
    }
};

TEST_F(ImportFormsTest, TheClientFormatIsBuiltByClickingItsFields) {
    TCltImpF form;
    form.show();
    QCoreApplication::processEvents();
    // No saved format yet: the editor.
    ASSERT_TRUE(form.ListBox2->isVisible());
    EXPECT_FALSE(form.InputGB->isVisible());
    ExpectUsable(form);

    // Eight clicks give six entries. 0, 2 and 1 are taken, the second 0 is refused as a duplicate,
    // 9 is taken, and 7 (State) is refused because 9 already covers state and ZIP. Filler, 23, may
    // be repeated, so both clicks count.
    for (int field : {0, 2, 1, 0, 9, 7, 23, 23}) ClickRow(form.ListBox2, field);
    EXPECT_EQ(Rows(form.FormatLB),
              (std::vector<std::string>{"Client code", "Client last name", "Client first name",
                                        "State/zip or country", "Filler", "Filler"}));
    EXPECT_EQ(ui->Texts(),
              (std::vector<std::string>{"You have a Client code in your definition list.",
                                        "You may use either the State/Zip Country field -or- State && Zip fields."}));
    EXPECT_EQ(form.Label2->text(), "6 fields");
    // The last name moves below the first name; a double click takes a Filler away.
    ClickRow(form.FormatLB, 1);
    QTest::mouseClick(form.DownBB, Qt::LeftButton);
    // Row 5 is the second Filler, the last of six rows counted from 0. Moving the last name down
    // swapped rows 1 and 2 and left this index as it was.
    ClickRow(form.FormatLB, 5, true);
    EXPECT_EQ(Rows(form.FormatLB), (std::vector<std::string>{"Client code", "Client first name", "Client last name",
                                                             "State/zip or country", "Filler"}));
    ASSERT_TRUE(form.SaveFileDefBB->isEnabled());
    QTest::mouseClick(form.SaveFileDefBB, Qt::LeftButton);
    EXPECT_FALSE(form.SaveFileDefBB->isEnabled());
    // Each number is the field's row in ListBox2, written in the order of FormatLB and closed by a
    // percent sign. The last name moved down, so 1 (first name) now stands before 2.
    EXPECT_EQ(DataText(dataPath + "\\ClImpFmt"), "%0%1%2%9%23%\r\n");

    // The conversion screen, and a run of the file typed in.
    const std::string input = Input("NEW.TXT", "A\tAnn\tLee\tNY 10001\tx\r\nB\tBo\t\t\t\r\n");
    // The path is stored while the form is already open, so finding it in the box below shows that
    // it is read when the conversion screen is entered, not when the form is built.
    WriteHostValue("ClientPaths", dataPath + "\\IN.2026\\OLD.TXT");
    QTest::mouseClick(form.ConvertFileBB, Qt::LeftButton);
    ASSERT_TRUE(form.InputGB->isVisible());
    EXPECT_FALSE(form.ListBox2->isVisible());
    EXPECT_EQ(rtl::FromQString(form.InPutFileEB->text()), dataPath + "\\IN.2026\\OLD.TXT");
    ExpectUsable(form);
    TypeInput(form.InPutFileEB, input);
    form.PrintingChoices = ToFile("AUDIT.TXT");
    // The editor's two refusals are still in the list; without clearing them the comparison below
    // would not be with the run's message alone.
    ui->ClearShown();
    QTest::mouseClick(form.ConvertBB, Qt::LeftButton);
    // By the saved format the fields are code, first name, last name, State/zip and filler. The
    // line for A fills them all; the line for B leaves the last name empty and is the one refused,
    // hence 2 read and 1 imported.
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{
                               "There were errors detected while trying to import clients from file " + input +
                               " to the Quorvant Client file. \r\r2 records were read.  1 records were imported."
                               "\r\r Reject file is named " + dataPath + "\\IN.2026\\NEW.R01"});
    EXPECT_EQ(form.RecNumL->text(), rtl::ToQString("2 Records processed  1 Records imported\r\rReject File is " +
                                                   dataPath + "\\IN.2026\\NEW.R01"));
    EXPECT_NE(ClientDump().find("A      |LEE   |Ann"), std::string::npos);
    ExpectUsable(form);
}

TEST_F(ImportFormsTest, UnsavedChangesAreAskedAbout) {
    TCltImpF form;
    form.show();
    QCoreApplication::processEvents();
    ClickRow(form.ListBox2, 0);
    ClickRow(form.ListBox2, 2);
    // Cancel keeps the editor with what was listed; No leaves it unsaved.
    ui->PushAnswer(ui::mrCancel);
    // The queued answer must be in place before the click, since the question is asked while the
    // click is being handled.
    QTest::mouseClick(form.ConvertFileBB, Qt::LeftButton);
    EXPECT_TRUE(form.ListBox2->isVisible());
    EXPECT_EQ(form.FormatLB->count(), 2);
    ui->PushAnswer(ui::mrNo);
    QTest::mouseClick(form.ConvertFileBB, Qt::LeftButton);
    EXPECT_EQ(DataText(dataPath + "\\ClImpFmt"), "");
    // Each click asks once. The third text follows the No: leaving without saving means there is
    // still no format to import by, whereas Cancel stops before that point.
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                               "Do you want to save the changes you made in the file definitions?",
                               "Do you want to save the changes you made in the file definitions?",
                               "You must create the file format definition before you can import from a file."}));
}

TEST_F(ImportFormsTest, ACaseDateFieldTakesTheLayoutChosen) {
    TCaseImpF form;
    form.show();
    QCoreApplication::processEvents();
    ClickRow(form.ListBox2, 0);
    ClickRow(form.ListBox2, 1);
    // The handler is queued before the date field is clicked, because that click opens the dialog
    // and does not return until it is closed. The cast to a reference throws if some other dialog
    // appears.
    ui->PushModal([this](QDialog& dialog) {
        auto& date = dynamic_cast<TDateF&>(dialog);
        ExpectUsable(date);
        // The second choice is the one offered.
        EXPECT_TRUE(date.Choices->button(2)->isChecked());
        // Button ids are the layout numbers, so 4 is dd/mm/yy, and the same 4 is saved after the
        // field number as "30 4".
        QTest::mouseClick(date.Choices->button(4), Qt::LeftButton);
        QTest::mouseClick(date.BitBtn1, Qt::LeftButton);
        return ui::mrOk;
    });
    ClickRow(form.ListBox2, imports::CaseDateOpened);
    EXPECT_EQ(Rows(form.FormatLB),
              (std::vector<std::string>{"Client code", "Case suffix", "Date case opened (dd/mm/yy)"}));
    QTest::mouseClick(form.SaveFileDefBB, Qt::LeftButton);
    EXPECT_EQ(DataText(dataPath + "\\CaImpFmt"), "%0%1%30 4%\r\n");

    // Read again, the entry shows its layout.
    TCaseImpF again;
    again.show();
    QCoreApplication::processEvents();
    // A format is now on disk, so the editor has to be asked for before its list can be read.
    QTest::mouseClick(again.EditFormatsBB, Qt::LeftButton);
    EXPECT_EQ(Rows(again.FormatLB),
              (std::vector<std::string>{"Client code", "Case suffix", "Date case opened (dd/mm/yy)"}));
}

TEST_F(ImportFormsTest, ACaseFormatNeedsTheClientAndTheSuffix) {
    TCaseImpF form;
    form.show();
    QCoreApplication::processEvents();
    ClickRow(form.ListBox2, 2);
    QTest::mouseClick(form.SaveFileDefBB, Qt::LeftButton);
    EXPECT_EQ(ui->Texts(),
              std::vector<std::string>{"Your Case file definition must include Client code and Case suffix!"});
    // The refused save leaves the change pending: the button stays enabled and no format is
    // written.
    EXPECT_TRUE(form.SaveFileDefBB->isEnabled());
    EXPECT_EQ(DataText(dataPath + "\\CaImpFmt"), "");
}

// A file of many lines shows its progress and can be cancelled; meanwhile the form
// cannot be closed or run again.
TEST_F(ImportFormsTest, ALongRunShowsItsProgressAndStopsAtCancel) {
    std::string bytes;
    const int piece = imports::TImportRun::LinesPerStep;
    // Two and a half pieces leave work to do after the first one, so the bar stands between its
    // ends and Cancel has something to stop. With a piece of 200 lines this makes 500. The
    // numbered codes differ, so no line is refused as a duplicate.
    for (int i = 0; i < piece * 5 / 2; ++i) bytes += "C" + std::to_string(i) + "\tAnn\tLee\r\n";
    const std::string input = Input("MANY.TXT", bytes);
    // The format is saved before the form is built, so that it opens on the conversion screen.
    imports::SaveToFmtFile(dataPath, "ClImpFmt", "%0%1%2%");
    TCltImpF form;
    form.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.ConvertBB->isVisible());
    TypeInput(form.InPutFileEB, input);
    form.PrintingChoices = ToFile("AUDIT.TXT");
    int pieces = 0;
    // This runs inside the click on ConvertBB, while the import is under way. The checks are made
    // on the first call; a later one returns at once, so Cancel is clicked a single time.
    form.OnProgress = [&] {
        if (++pieces > 1) return;
        EXPECT_TRUE(form.Running());
        EXPECT_TRUE(form.ProgressPB->isVisible());
        EXPECT_GT(form.ProgressPB->value(), 0);
        EXPECT_LT(form.ProgressPB->value(), 1000);
        EXPECT_FALSE(form.ExitBB->isEnabled());
        EXPECT_FALSE(form.ConvertBB->isEnabled());
        ExpectUsable(form);
        // Closing during a run must be refused, since the run still uses the form and its progress
        // bar.
        form.close();
        EXPECT_TRUE(form.isVisible());
        QTest::mouseClick(form.CancelBB, Qt::LeftButton);
    };
    QTest::mouseClick(form.ConvertBB, Qt::LeftButton);
    ASSERT_NE(form.LastRun(), nullptr);
    const std::string n = std::to_string(piece);
    // Cancel was clicked during the first progress call, so the run ends at that piece's edge.
    // What was imported until then stays in the client file, and the counts agree with it.
    EXPECT_EQ(form.LastRun()->LinesRead(), piece);
    EXPECT_EQ(form.LastRun()->RecordsImported(), piece);
    EXPECT_EQ(data.Records("Yclient.lf").size(), static_cast<std::size_t>(piece));
    // With no line refused, a cancelled run gives the message of a clean one, with the
    // cancellation added at its end.
    EXPECT_EQ(ui->Texts().back(), "Client records from file " + input +
                                      " have been imported to the Quorvant Client file.\r\r" + n +
                                      " records were read.  " + n + " records were imported.\r\rThe import was "
                                      "cancelled after record " + n + ".");
    EXPECT_NE(DataText(dataPath + "\\AUDIT.TXT").find("The import was cancelled after record " + n + "."),
              std::string::npos);
    EXPECT_FALSE(form.ProgressPB->isVisible());
    EXPECT_TRUE(form.ExitBB->isEnabled());
    QTest::mouseClick(form.ExitBB, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ImportFormsTest, TheInsurerFormOpensOnTheConversionScreen) {
    // The remembered path is stored before the form is built, because this form shows the
    // conversion screen at once.
    WriteHostValue("HBCaseImpPaths", dataPath + "\\IN.2026\\HB.TXT");
    THBCaseImpF form;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.InputGB->isVisible());
    EXPECT_TRUE(form.ConvertBB->isEnabled());
    // The insurer layout is fixed, so there is no format to edit and the button is not created;
    // code shared with the other forms must allow for the null pointer.
    EXPECT_EQ(form.EditFormatsBB, nullptr);
    EXPECT_EQ(rtl::FromQString(form.InPutFileEB->text()), dataPath + "\\IN.2026\\HB.TXT");
    ExpectUsable(form);
    // A file that is not there is said, and nothing runs.
    form.PrintingChoices = ToFile("AUDIT.TXT");
    QTest::mouseClick(form.ConvertBB, Qt::LeftButton);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"The file " + dataPath + "\\IN.2026\\HB.TXT does not exist!"});
    TypeInput(form.InPutFileEB, "No input file selected");
    // The space key presses the button from the keyboard. The placeholder text counts as no choice
    // of file, so its message differs from the one for a missing file.
    QTest::keyClick(form.ConvertBB, Qt::Key_Space);
    EXPECT_EQ(ui->Texts().back(), "Please select a tab-delimited file.");
}

}  // namespace
}  // namespace importtest
