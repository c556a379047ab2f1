/*
 * Puts the file viewing form through its Browse, View and Exit commands, then checks that a report
 * goes to an external viewer or, failing that, to this same form. Nothing waits for a user: a test
 * queues the answer to a dialog first, and the dialog takes it when it opens. What was shown is
 * read afterwards from the scripted `ui`, in order of appearance. Paths are Windows paths mapped
 * onto a temporary machine, so global paths are set only after the globals are reset.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>

#include "core/QvGlobals.h"
#include "core/forms/ViewFileu.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

class ViewFileForm : public ::testing::Test {
protected:
    // The Qt application has to exist before a test makes a widget. DataPath is set after
    // ResetGlobals so that the reset cannot undo it.
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        DataPath = machine.DataFolder();
    }
    // Binary mode keeps bytes such as \r\n, a lone \r and \xE9 as they are given. The folder must
    // exist already, because an ofstream does not create one.
    void Write(const std::string& winPath, const std::string& bytes) {
        std::ofstream(machine.HostPath(winPath), std::ios::binary) << bytes;
    }
    // The modal answer is queued before ShowModal, which runs `drive` while the form counts as
    // open; mrCancel then ends it. An ASSERT inside `drive` leaves only that lambda, so the test
    // goes on after Show.
    void Show(TViewFileF& form, const std::function<void(TViewFileF&)>& drive) {
        ui->PushModal([&](QDialog&) {
            drive(form);
            return ui::mrCancel;
        });
        ui::ShowModal(form);
    }
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(ViewFileForm, NoNameGivesAnEmptyBoxAndABrowseInTheDataFolder) {
    // Mixes the three line ends \r\n, \r and \n, and has the single byte E9, which must come out
    // as the two UTF-8 bytes C3 A9. The escape \xE9 ends at the t, since t is no hex digit.
    Write(DataPath + "\\import.log", "Line one\r\nLine two\rLine three\n\xE9t\xE9\r\n");
    // Cleared first, so that finding it true below shows that the constructor set it.
    FormInitOk = false;
    TViewFileF form;
    EXPECT_TRUE(FormInitOk);
    EXPECT_EQ(form.windowTitle(), "    Quorvant  View File ");
    EXPECT_TRUE(form.ViewRE->isReadOnly());
    EXPECT_EQ(form.ViewRE->lineWrapMode(), QPlainTextEdit::NoWrap);
    Show(form, [this](TViewFileF& f) {
        EXPECT_EQ(f.ViewFileEB->text(), "");
        // Queued before the click, because BrowseBBClick opens the file dialog and needs the
        // answer at once.
        ui->PushFileName(DataPath + "\\import.log");
        f.BrowseBBClick();
        // Browse alone fills the box and loads the chosen file; ViewBBClick is not called here.
        EXPECT_EQ(f.ViewFileEB->text(), "C:\\QVDATA\\import.log");
        EXPECT_EQ(f.ViewRE->toPlainText(), QString::fromUtf8("Line one\nLine two\nLine three\n\xC3\xA9t\xC3\xA9\n"));
    });
    // Entry 0 is the form itself and entry 1 the open dialog, whose recorded text is the folder it
    // starts in.
    ASSERT_EQ(ui->Shown().size(), 2u);
    EXPECT_EQ(ui->Shown()[1].kind, ui::ShownKind::OpenFileName);
    EXPECT_EQ(ui->Shown()[1].text, "C:\\QVDATA");
}

TEST_F(ViewFileForm, TheOpenDialogStartsWhereTheBoxPoints) {
    ASSERT_TRUE(fs::ForceDirectories("C:\\VIEWS\\CODES"));
    Write("C:\\VIEWS\\CODES\\a.txt", "a");
    // Pairs of box text and expected start folder. For a name that does not exist the parent is
    // used, so C:\VIEWS\gone.txt gives C:\VIEWS, and an empty box falls back to DataPath.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\VIEWS\\CODES", "C:\\VIEWS\\CODES"},      // a folder: that folder
        {"C:\\VIEWS\\CODES\\a.txt", "C:\\VIEWS\\CODES"},  // a file: its folder
        {"C:\\VIEWS\\gone.txt", "C:\\VIEWS"},
        {"", "C:\\QVDATA"},
    };
    for (const auto& [box, folder] : cases) {
        // Set before the form is made, since the form's box takes its text from this global.
        ViewFileName = box;
        TViewFileF form;
        Show(form, [this](TViewFileF& f) {
            ui->PushFileName(std::nullopt);  // Cancel: nothing loaded
            // Old text is put in so that the empty result shows that Browse clears the view even
            // when the dialog is cancelled.
            f.ViewRE->setPlainText("earlier");
            f.BrowseBBClick();
            EXPECT_EQ(f.ViewRE->toPlainText(), "");
        });
        ASSERT_FALSE(ui->Shown().empty());
        // The open dialog comes after the form's own entry, so it is the last one. Cancelling must
        // also leave the box as it was.
        EXPECT_EQ(ui->Shown().back().text, folder) << box;
        EXPECT_EQ(form.ViewFileEB->text().toStdString(), box);
        ui->ClearShown();
    }
}

TEST_F(ViewFileForm, ViewingNothingOrAMissingFileSaysSo) {
    TViewFileF form;
    Show(form, [this](TViewFileF& f) {
        f.ViewBBClick();
        // Entry 0 belongs to the form's own showing, so the first message is at index 1.
        ASSERT_EQ(ui->Texts().size(), 2u);
        EXPECT_EQ(ui->Texts()[1], "Please enter a file name or click Browse to find a file to view.");
        // A refused View leaves the earlier text in place, unlike Browse, which empties the view
        // first.
        f.ViewRE->setPlainText("kept");
        f.ViewFileEB->setText("C:\\QVDATA\\nofile.txt");
        f.ViewBBClick();
        ASSERT_EQ(ui->Texts().size(), 3u);
        EXPECT_EQ(ui->Texts()[2], "File named C:\\QVDATA\\nofile.txtdoes not exist. Please choose a valid file name.");
        EXPECT_EQ(ui->Shown()[2].kind, ui::ShownKind::ShowMessage);
        EXPECT_EQ(f.ViewRE->toPlainText(), "kept");
        // A folder is no file to view.
        f.ViewFileEB->setText("C:\\QVDATA");
        f.ViewBBClick();
        EXPECT_EQ(ui->Texts().back(), "File named C:\\QVDATA" + std::string("does not exist. Please choose a valid file name."));
    });
}

TEST_F(ViewFileForm, TheNamedFileIsShownAndTheWheelDoesNothing) {
    std::string lines;
    for (int i = 1; i <= 300; ++i) lines += "Code " + std::to_string(i) + "\r\n";
    Write(DataPath + "\\codes.txt", lines);
    ViewFileName = DataPath + "\\codes.txt";
    TViewFileF form;
    Show(form, [](TViewFileF& f) {
        EXPECT_EQ(f.ViewFileEB->text(), "C:\\QVDATA\\codes.txt");
        f.ViewBBClick();
        // 300 lines each end in \r\n, and the text after the last one counts as an empty block,
        // which makes 301.
        EXPECT_EQ(f.ViewRE->blockCount(), 301);
        EXPECT_TRUE(f.ViewRE->toPlainText().startsWith("Code 1\nCode 2\n"));
        // A delta of -120 is one notch downwards and would normally raise the scroll value in a
        // text this long, so an equal value means the wheel was ignored.
        const int before = f.ViewRE->verticalScrollBar()->value();
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(0, -120), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // A scroll area gets its wheel events through the viewport. sendEvent returns after the
        // event is handled, so the value can be read on the next line.
        QCoreApplication::sendEvent(f.ViewRE->viewport(), &wheel);
        EXPECT_EQ(f.ViewRE->verticalScrollBar()->value(), before);
        f.ViewExitBBClick();
        EXPECT_FALSE(f.isVisible());
    });
}

// A report for the screen: the viewer of the program folder when it starts, else this
// form on the same file.
class ScreenReport : public ViewFileForm {
protected:
    // The base SetUp runs first because it resets the globals, and PgmPath is set after that.
    // `folder` is the program folder as a host path, where the tests put or remove the viewer.
    void SetUp() override {
        ViewFileForm::SetUp();
        folder = machine.ProgramFolder();
        PgmPath = fs::ProgramFolder();
        // A data folder whose name has a blank, as a firm's may.
        ASSERT_TRUE(fs::ForceDirectories("C:\\QV DATA"));
        Write(kReport, "  Quorvant   Office Table File\r\n          O1    Main office\r\n");
    }
    static constexpr const char* kReport = "C:\\QV DATA\\TBK2Z907";
    std::filesystem::path folder;
};

TEST_F(ScreenReport, TheViewerGetsTheFoldersAndTheFilesNameAsTheyAreAndNothingIsShownHere) {
    ASSERT_TRUE(standin::Install(folder, "Lumaro", "exit 0"));
    QWidget owner;
    ShowOnScreen(&owner, ReportViewerOn(kReport));
    // The viewer runs as a process of its own, so the test waits for it to end before reading its
    // arguments.
    const std::vector<standin::Run> runs = standin::WaitForEndedRuns(folder, "Lumaro");
    ASSERT_EQ(runs.size(), 1u);
    // The first argument is skipped. The report path arrives split into the folder, with its
    // trailing backslash, and the file name; the blank in "QV DATA" must not break the folder into
    // two arguments.
    EXPECT_EQ(std::vector<std::string>(runs[0].args.begin() + 1, runs[0].args.end()),
              (std::vector<std::string>{"C:\\QV DATA\\", "TBK2Z907", "10", "W"}));
    std::string show;
    EXPECT_TRUE(runs[0].HasEnv("QUORVANT_SHOWCMD", &show));
    EXPECT_EQ(show, "1");  // shown normally
    EXPECT_TRUE(ui->Shown().empty());
}

TEST_F(ScreenReport, WithoutAViewerThatStartsThisFormShowsTheReportAndNoErrorIsSaid) {
    const std::pair<const char*, std::string> cases[] = {
        {"no viewer in the program folder", ""},
        {"a viewer that is no program", "not a program"},
    };
    for (const auto& [why, viewerBytes] : cases) {
        SCOPED_TRACE(why);
        // Removing a file that is not there is no error, so this also works on the first pass.
        // Empty viewerBytes then leaves the folder without a viewer.
        std::filesystem::remove(folder / "Lumaro");
        if (!viewerBytes.empty()) std::ofstream(folder / "Lumaro", std::ios::binary) << viewerBytes;
        QWidget owner;
        std::string box, text;
        bool modalFromOwner = false;
        // Queued before ShowOnScreen, which opens the form. The cast throws if some other dialog
        // appears, and the values are copied out here because the form is not at hand once the
        // call returns.
        ui->PushModal([&](QDialog& d) {
            auto& f = dynamic_cast<TViewFileF&>(d);
            box = f.ViewFileEB->text().toStdString();
            text = f.ViewRE->toPlainText().toStdString();
            modalFromOwner = f.parentWidget() == &owner;
            return ui::mrCancel;
        });
        ShowOnScreen(&owner, ReportViewerOn(kReport));
        EXPECT_EQ(box, kReport);
        EXPECT_EQ(text, "  Quorvant   Office Table File\n          O1    Main office\n");
        EXPECT_TRUE(modalFromOwner);
        // A single entry, the form itself, means that no error message came before or after it.
        ASSERT_EQ(ui->Shown().size(), 1u);
        EXPECT_EQ(ui->Shown()[0].kind, ui::ShownKind::ShowModal);
        EXPECT_EQ(ui->Shown()[0].text, "ViewFileF");
        // Emptied so that the next pass again counts from zero.
        ui->ClearShown();
    }
}

}  // namespace
