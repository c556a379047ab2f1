/*
 * Pins down who may run a remote conflicts check and how the list behind that right is kept. The
 * list is the file RmConIds in the data folder, one WSID to a line. Some tests write its bytes and
 * ask for a verdict; others edit it through TRmConIds and compare rows, file bytes and the
 * messages shown. Answers to questions are queued before the call that asks them, so the order of
 * PushAnswer and the calls matters.
 */
#include <gtest/gtest.h>

#include "conflict/RemotePermissions.h"
#include "conflict/tests/ConflictKit.h"
#include "core/QvGlobals.h"
#include "core/WsidIni.h"
#include "platform/fs/Files.h"

namespace conflicttest {
namespace {

using conflict::TRemoteCheck;

// Cleanup undoes the workstation ini and the global flags and rights that tests here set, before
// the base fixture takes down its own part. Without it a right granted in one test would still
// hold in the next one of the same process.
class RemotePermissionsTest : public ConflictTest {
protected:
    void TearDown() override {
        ResetWsidIni();
        ResetGlobals();
        ConflictTest::TearDown();
    }
    // The bytes go in unchanged, so a test chooses its own line ends and padding. A failed write
    // ends only this helper, not the test that called it.
    void Permit(const std::string& bytes) { ASSERT_TRUE(fs::WriteFileAtomic(dataPath + "\\RmConIds", bytes)); }
};

TEST_F(RemotePermissionsTest, RemoteModeRunsOnlyForThisWorkstationWhenListed) {
    // The verdict depends on three inputs: the file, the WSID asked for and the workstation's own.
    // With AB and CD both listed, a request for CD from AB still gives NotThisWorkstation, so
    // being listed does not help another workstation. An empty file gives NotListed, while a
    // missing one gives NoPermissionFile.
    const struct {
        const char* what;
        std::optional<std::string> file;  // none: no RmConIds
        std::string requested, own;
        TRemoteCheck result;
    } cases[] = {
        {"own listed", "AB\r\nCD\r\n", "AB", "AB", TRemoteCheck::Allowed},
        {"own listed, lower case", "ab\r\n", "Ab", "AB", TRemoteCheck::Allowed},
        {"own, one letter", "A \nB \n", "A", "A", TRemoteCheck::Allowed},
        {"lines ended by a lone CR", "CD\rAB\r", "AB", "AB", TRemoteCheck::Allowed},
        {"no WSID on the line means this workstation", "AB\r\n", "", "AB", TRemoteCheck::Allowed},
        {"own not listed", "CD\r\n", "AB", "AB", TRemoteCheck::NotListed},
        {"empty file", "", "AB", "AB", TRemoteCheck::NotListed},
        {"file missing", std::nullopt, "AB", "AB", TRemoteCheck::NoPermissionFile},
        {"another listed WSID", "AB\r\nCD\r\n", "CD", "AB", TRemoteCheck::NotThisWorkstation},
        {"another WSID, longer parameter", "AB\r\n", "CDXYZ", "AB", TRemoteCheck::NotThisWorkstation},
        {"no WSID of its own", "AB\r\n", "AB", "", TRemoteCheck::NoOwnWsid},
    };
    for (const auto& c : cases) {
        // Each row starts without the file; otherwise the "file missing" row would read what the
        // row before it left behind.
        fs::DeleteFile(dataPath + "\\RmConIds");
        if (c.file) Permit(*c.file);
        EXPECT_EQ(conflict::RemoteCheckPermission(dataPath, c.requested, c.own), c.result) << c.what;
    }
}

TEST_F(RemotePermissionsTest, TheWorkstationsWsidComesFromItsIniFile) {
    ASSERT_TRUE(WriteWsidIni("AB"));
    Permit("AB\r\n");
    // The request in lower case matches the AB of the ini file, and a permitted run shows no
    // message.
    EXPECT_EQ(conflict::CheckRemoteConflictRun(dataPath, "ab"), TRemoteCheck::Allowed);
    EXPECT_EQ(conflict::CheckRemoteConflictRun(dataPath, "CD"), TRemoteCheck::NotThisWorkstation);
    Permit("CD\r\n");
    // CD is now listed and AB is not, yet the refusal is still about the workstation: that test
    // comes before the list's. Only the request for AB gets as far as NotListed.
    EXPECT_EQ(conflict::CheckRemoteConflictRun(dataPath, "CD"), TRemoteCheck::NotThisWorkstation);
    EXPECT_EQ(conflict::CheckRemoteConflictRun(dataPath, "AB"), TRemoteCheck::NotListed);
    // Four calls, three texts: one for each refusal, in call order.
    EXPECT_EQ(ui->Texts(),
              (std::vector<std::string>{
                  "The WSID CD is not this workstation's WSID (AB).\r\rA remote conflicts check can only be run for "
                  "this workstation.",
                  "The WSID CD is not this workstation's WSID (AB).\r\rA remote conflicts check can only be run for "
                  "this workstation.",
                  "You do not have permission to run a conflicts check.\r\rAsk your Quorvant Host operator to give "
                  "you permission."}));
}

TEST_F(RemotePermissionsTest, ThePermissionsWindowNeedsTheAdministratorsRightAndNoRemoteMode) {
    ModuleFlags[ModSecurity] = 1;
    // Every right is denied first, so the later success can come only from the one entry set to
    // "Y".
    FileRights.fill("N");
    EXPECT_FALSE(conflict::MayMaintainRemotePermissions(false));
    FileRights[conflict::RemotePermissionsRight] = "Y";
    EXPECT_TRUE(conflict::MayMaintainRemotePermissions(false));
    // The right is still held here; remote mode alone causes the refusal, with a message of its
    // own.
    EXPECT_FALSE(conflict::MayMaintainRemotePermissions(true));
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                               NoAccessMsg,
                               "Remote Conflicts Check Permissions are not available in a remote conflicts check."}));
}

TEST_F(RemotePermissionsTest, AMissingFileIsCreatedEmpty) {
    conflict::TRmConIds list(dataPath);
    list.Open();
    EXPECT_TRUE(list.Rows.empty());
    // An optional holding an empty string differs from an empty optional, so this proves that Open
    // made the file and wrote nothing into it.
    EXPECT_EQ(fs::ReadFileBytes(dataPath + "\\RmConIds"), std::optional<std::string>(""));
}

TEST_F(RemotePermissionsTest, AddingSortsAndSavesTwoCharacterLines) {
    conflict::TRmConIds list(dataPath);
    list.Open();
    // Entries are put in capitals and padded to two characters, so "b" becomes "B ". The later "B"
    // is therefore a duplicate, and two blanks count as no entry at all.
    EXPECT_TRUE(list.Add("b"));
    EXPECT_TRUE(list.Add("A"));
    EXPECT_FALSE(list.Add("B"));
    EXPECT_FALSE(list.Add("  "));
    EXPECT_EQ(list.Rows, (std::vector<std::string>{"A ", "B "}));
    EXPECT_TRUE(list.Save());
    EXPECT_FALSE(list.Changed);
    // Each row takes its two characters plus CR LF, so two rows make eight bytes; the padding
    // blank is written too.
    EXPECT_EQ(fs::ReadFileBytes(dataPath + "\\RmConIds"), std::optional<std::string>("A \r\nB \r\n"));
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"An entry with the WSID of B already exists.",
                                                     "Please enter a WSID."}));
    // What was saved is what the remote mode reads.
    EXPECT_EQ(conflict::RemoteCheckPermission(dataPath, "B", "b"), TRemoteCheck::Allowed);
}

TEST_F(RemotePermissionsTest, DeletingAndClosing) {
    Permit("CD\r\nAB\r\n");
    conflict::TRmConIds list(dataPath);
    list.Open();
    EXPECT_EQ(list.Rows, (std::vector<std::string>{"CD", "AB"}));  // the file's order until a change
    // An index of -1 stands for no selection: a message appears, but no question, so no answer is
    // queued for it.
    EXPECT_FALSE(list.Delete(-1));
    ui->PushAnswer(ui::mrNo);
    // Row 0 is CD at this moment, and the question names CD. The rows come out sorted although the
    // answer was No, so CD is at index 1 afterwards and the next deletion must use 1.
    EXPECT_FALSE(list.Delete(0));
    EXPECT_EQ(list.Rows, (std::vector<std::string>{"AB", "CD"}));
    EXPECT_TRUE(list.CanClose());  // nothing changed: no question
    ui->PushAnswer(ui::mrYes);
    EXPECT_TRUE(list.Delete(1));
    ui->PushAnswer(ui::mrNo);
    // No keeps the list open with the deletion still pending; Yes below lets it close.
    EXPECT_FALSE(list.CanClose());
    EXPECT_EQ(list.Rows, (std::vector<std::string>{"AB"}));
    ui->PushAnswer(ui::mrYes);
    EXPECT_TRUE(list.CanClose());
    // Closing with Yes drops the changes: the file still has CD, and in its first order, because
    // neither the sort nor the deletion was saved.
    EXPECT_EQ(fs::ReadFileBytes(dataPath + "\\RmConIds"), std::optional<std::string>("CD\r\nAB\r\n"));
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Please select a row to delete.",
                                                     "Are you sure you want to delete CD?",
                                                     "Are you sure you want to delete CD?",
                                                     "All changes will be ignored. Is this ok?",
                                                     "All changes will be ignored. Is this ok?"}));
}

}  // namespace
}  // namespace conflicttest
