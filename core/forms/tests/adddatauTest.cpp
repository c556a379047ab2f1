/*
 * Drives the add and edit dialog for the list of data directories without a user. A test builds
 * the form on a two-row list, calls its handlers in the order a user's actions would, then checks
 * both the form and the list. Messages and questions go to a scripted UI that records their texts
 * and replies with answers queued beforehand. Folders are given as Windows paths and made on the
 * host below a temporary machine. The globals are shared by the whole process, so they are reset
 * before and after a test.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "core/RegerLogic.h"
#include "core/forms/adddatau.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using Texts = std::vector<std::string>;

std::string Text(const QLineEdit* e) { return rtl::FromQString(e->text()); }

class AddDataDialog : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        // Set after the reset, which could otherwise undo it. The exit question quotes this title
        // in full.
        ProgramTitle = "Quorvant 9.2";
        for (const char* f : {"C:\\MAIN", "C:\\ARCHIVE", "C:\\MAIN\\OLD"})
            std::filesystem::create_directories(machine.HostPath(f));
        list.Append("Main", "C:\\MAIN");
        list.Append("Archive", "C:\\ARCHIVE");
        // Row 0 is the row that Edit changes, and its folder is also where an Add form starts.
        list.Chosen = 0;
    }
    void TearDown() override { ResetGlobals(); }

    // The folders the folder list offers, as the user reads them.
    static std::vector<std::string> Offered(const TAddDataF& form) {
        // The path comes from the item data one role above Qt::UserRole, not from the display
        // text, so results are full paths such as F:\Law.
        std::vector<std::string> out;
        for (int i = 0; i < form.DirectoryListBox1->count(); ++i)
            out.push_back(rtl::FromQString(form.DirectoryListBox1->item(i)->data(Qt::UserRole + 1).toString()));
        return out;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    TDataDirList list;
};

TEST_F(AddDataDialog, EditReplacesTheChosenRowWithTheFoldersListsFolder) {
    // Cleared first, so that a true value afterwards can only come from the constructor.
    FormInitOk = false;
    TAddDataF form(nullptr, list, TAddDataF::Mode::Edit);
    ASSERT_TRUE(FormInitOk);
    form.FormActivate();
    EXPECT_EQ(form.windowTitle(), "Edit Data Directory List");
    EXPECT_EQ(Text(form.DescriptionEB), "Main");
    EXPECT_EQ(form.Folder(), "C:\\MAIN") << "the list starts at the chosen row's folder";
    EXPECT_FALSE(form.SaveBB->isEnabled());
    // Called directly in place of a click. It copies the folder to the path box and enables Save,
    // which is still disabled after activation.
    form.DirectoryListBox1Change("C:\\MAIN\\OLD");
    EXPECT_EQ(Text(form.PathEB), "C:\\MAIN\\OLD");
    EXPECT_TRUE(form.SaveBB->isEnabled());
    form.DescriptionEB->setText("Main, old");
    form.SaveBBClick();
    EXPECT_TRUE(form.Saved());
    ASSERT_EQ(list.Count(), 2);
    // Display joins description and path with four spaces, a bar and three spaces, while Path
    // holds the folder alone. A save has to change both.
    EXPECT_EQ(list.Rows[0].Display, "Main, old    |   C:\\MAIN\\OLD");
    EXPECT_EQ(list.Rows[0].Path, "C:\\MAIN\\OLD");
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(AddDataDialog, EditRefusesAFolderAnotherRowHasWhateverItsCase) {
    TAddDataF form(nullptr, list, TAddDataF::Mode::Edit);
    form.FormActivate();
    // Makes the lower-case spelling exist even on a host that tells case apart, so the refusal
    // comes from the comparison with row 1 and not from a missing folder.
    std::filesystem::create_directories(machine.HostPath("C:\\archive"));
    form.DirectoryListBox1Change("C:\\archive");
    form.SaveBBClick();
    EXPECT_FALSE(form.Saved());
    EXPECT_EQ(ui->Texts(), Texts{"Directory path already exists"});
    EXPECT_EQ(ui->Shown()[0].type, ui::mtInformation);
    EXPECT_EQ(list.Rows[0].Path, "C:\\MAIN");
}

TEST_F(AddDataDialog, AddAppendsARowAndChoosesIt) {
    TAddDataF form(nullptr, list, TAddDataF::Mode::Add);
    form.FormActivate();
    EXPECT_EQ(form.windowTitle(), "Add Data Directory to Data Directory List");
    // Add starts with an empty description but with the chosen row's folder, so a description is
    // all this save needs.
    EXPECT_EQ(Text(form.DescriptionEB), "");
    form.DescriptionEB->setText("Main again");
    form.SaveBBClick();  // a new row may repeat a listed folder
    EXPECT_TRUE(form.Saved());
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Chosen, 2);
    EXPECT_EQ(list.Rows[2].Path, "C:\\MAIN");
}

TEST_F(AddDataDialog, SaveRefusesAMissingDescriptionARootAndAFolderTooLongToRecord) {
    // The path has 34 characters. Its folder is created, so that length is the one thing wrong
    // with it.
    const std::string longFolder = "C:\\MAIN\\A FOLDER NAME FAR TOO LONG";
    std::filesystem::create_directories(machine.HostPath(longFolder));
    TAddDataF form(nullptr, list, TAddDataF::Mode::Add);
    form.FormActivate();
    // Three saves on one form, each getting past the check that stopped the one before: no
    // description, then a root, then a path that is too long. A refusal leaves the form usable.
    form.SaveBBClick();
    form.DescriptionEB->setText("Root");
    form.DriveComboBox1Change("C:");
    form.SaveBBClick();
    form.DirectoryListBox1Change(longFolder);
    form.SaveBBClick();
    ASSERT_EQ(ui->Texts().size(), 3u);
    EXPECT_EQ(ui->Texts()[0], "Please enter a description of the data path.");
    EXPECT_EQ(ui->Texts()[1], "Please do not use a root directory for Quorvant data.");
    // With a start of 0, rfind can match at the beginning only, so this compares the opening of
    // the message and leaves its remainder open.
    EXPECT_EQ(ui->Texts()[2].rfind("The data directory path " + longFolder + " is too long", 0), 0u);
    EXPECT_FALSE(form.Saved());
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(AddDataDialog, TheFolderListShowsWindowsPathsThroughTheDriveMap) {
    const auto share = machine.Home() / "share";
    std::filesystem::create_directories(share / "Law");
    std::filesystem::create_directories(share / "Tax");
    // Mapped before the form is built, so that the drive box can offer F:.
    ASSERT_TRUE(fs::MapDrive('F', share));
    TAddDataF form(nullptr, list, TAddDataF::Mode::Add);
    form.FormActivate();
    ASSERT_GE(form.DriveComboBox1->findText("F:"), 0);
    form.DriveComboBox1Change("F:");
    EXPECT_EQ(Offered(form), (std::vector<std::string>{"F:\\", "F:\\Law", "F:\\Tax"}));
    EXPECT_TRUE(ui->Texts().empty()) << "moving to a drive is no choice of its root";
    form.DirectoryListBox1Change("F:\\Law");
    EXPECT_EQ(Text(form.PathEB), "F:\\Law");
    // Moving into Law drops its sibling Tax: the list holds the way down from the root and the
    // subfolders of the current folder, and Law has none.
    EXPECT_EQ(Offered(form), (std::vector<std::string>{"F:\\", "F:\\Law"}));

    form.DirectoryListBox1Change("F:\\");
    EXPECT_EQ(ui->Texts(), Texts{"Do not choose the root directory."});
    EXPECT_EQ(Text(form.PathEB), "F:\\Law") << "the path box keeps the last folder";
}

TEST_F(AddDataDialog, ATypedPathLosesItsLastDelimiterAndIsCreatedOnRequest) {
    TAddDataF form(nullptr, list, TAddDataF::Mode::Add);
    form.FormActivate();
    form.PathEB->setText("C:\\NEWDATA\\");
    // Queued before the exit handler runs, because the question is asked and answered inside that
    // call.
    ui->PushAnswer(ui::mrYes);
    EXPECT_TRUE(form.PathEBExit());
    EXPECT_EQ(Text(form.PathEB), "C:\\NEWDATA");
    EXPECT_EQ(form.Folder(), "C:\\NEWDATA");
    EXPECT_TRUE(std::filesystem::is_directory(machine.HostPath("C:\\NEWDATA")));
    EXPECT_EQ(ui->Texts(), (Texts{"The DATA directory C:\\NEWDATA does not exist!\r\rDo you wish to create it?",
                                  "Directory C:\\NEWDATA created."}));

    form.PathEB->setText("C:\\");
    EXPECT_FALSE(form.PathEBExit());
    EXPECT_EQ(ui->Texts().back(), "Please do not use a root directory for Quorvant data.");
}

TEST_F(AddDataDialog, RefusingToCreateAFolderMayEndTheProgram) {
    TAddDataF form(nullptr, list, TAddDataF::Mode::Add);
    form.FormActivate();
    form.PathEB->setText("C:\\NOWHERE");
    ui->PushAnswer(ui::mrNo);   // create it?
    ui->PushAnswer(ui::mrYes);  // another folder?
    EXPECT_FALSE(form.PathEBExit());
    EXPECT_FALSE(ui::Terminated());
    // The path box still holds C:\NOWHERE, so the second round asks from the start. The exit
    // question follows only when both creating it and choosing another folder are declined, which
    // is why this round takes three answers and the first took two.
    ui->PushAnswer(ui::mrNo);   // create it?
    ui->PushAnswer(ui::mrNo);   // another folder?
    ui->PushAnswer(ui::mrYes);  // exit?
    EXPECT_FALSE(form.PathEBExit());
    EXPECT_TRUE(ui::Terminated());
    EXPECT_EQ(ui->Texts().back(), "Do you want to exit Quorvant 9.2?");
    EXPECT_EQ(form.Folder(), "C:\\MAIN") << "the folder list stays where it was";
}

}  // namespace
