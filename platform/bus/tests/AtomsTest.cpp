#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/bus/Atoms.h"
#include "platform/fs/Paths.h"
#include "platform/win/Process.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

using namespace bus;

// Runs a stand-in with a script to its end and gives back what it recorded.
standin::Run RunStandin(testsupport::TempMachine& machine, const std::string& script) {
    const std::filesystem::path folder = machine.ProgramFolder();
    EXPECT_TRUE(standin::Install(folder, "Kestral", script));
    win::Process p = win::StartProgram("Kestral.exe", {});
    EXPECT_TRUE(p.Valid()) << p.Error();
    // The record is read only once the process has ended, so its events are complete; the limit is
    // one minute.
    EXPECT_EQ(p.WaitForExit(60000), win::WaitResult::Ended) << "guard against a hang";
    const std::vector<standin::Run> runs = standin::ReadRecord(standin::RecordFile(folder, "Kestral"));
    // SharedWithAnotherProcessBothWays comes here twice on one machine and still expects one run
    // each time, so an earlier run must not show up in the record. EXPECT is used because ASSERT
    // cannot return from a function that gives back a value.
    EXPECT_EQ(runs.size(), 1u);
    // After a failed check above, an empty run avoids indexing an empty vector.
    return runs.empty() ? standin::Run{} : runs[0];
}

TEST(RegisterWindowMessage, OneNumberPerNameWithoutRegardToCase) {
    testsupport::TempMachine machine;
    const UINT a = RegisterWindowMessage("QV_Message_AddDept");
    const UINT b = RegisterWindowMessage("QV_Message_AddDept_Complete");
    EXPECT_GE(a, kFirstRegisteredMessage);
    EXPECT_GE(b, kFirstRegisteredMessage);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage("qv_message_adddept"), a);
    EXPECT_EQ(RegisterWindowMessage("QV_MESSAGE_ADDDEPT"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    // The longest name accepted is 255 bytes; one more gives 0, as the empty name does.
    EXPECT_EQ(RegisterWindowMessage(std::string(256, 'x')), 0u);
    EXPECT_NE(RegisterWindowMessage(std::string(255, 'x')), 0u);
}

TEST(RegisterWindowMessage, AnotherProcessGetsTheSameNumber) {
    testsupport::TempMachine machine;
    const UINT mine = RegisterWindowMessage("QV_Message_WAtty");
    // The other process registers one name it shares with us and one of its own, which
    // this process then finds under the number it was given there.
    const standin::Run run = RunStandin(machine, "message qv_message_WATTY\nmessage QV_Message_RABill\n");
    const std::vector<std::string> got = run.Events("message");
    ASSERT_EQ(got.size(), 2u);
    // The event echoes the script's spelling, so only the number shows that both processes met at
    // one entry despite the different case.
    EXPECT_EQ(got[0], "qv_message_WATTY|" + std::to_string(mine));
    EXPECT_EQ(got[1], "QV_Message_RABill|" + std::to_string(RegisterWindowMessage("QV_Message_RABill")));
    // Without this, a registration failing with 0 on both sides would pass the comparison above.
    EXPECT_NE(got[1], "QV_Message_RABill|0");
}

TEST(GlobalAtom, AddNameAndDeleteWithReferenceCounts) {
    testsupport::TempMachine machine;
    const ATOM done = GlobalAddAtom("Done adding department code");
    ASSERT_GE(done, MAXINTATOM);
    EXPECT_EQ(GlobalGetAtomName(done), "Done adding department code");
    EXPECT_EQ(GlobalFindAtom("DONE ADDING DEPARTMENT CODE"), done);
    // A second add of the same name (any case) is a second reference, not a new atom,
    // and the name keeps its first spelling.
    EXPECT_EQ(GlobalAddAtom("done adding department code"), done);
    // Zero means success. Two adds made two references, so this delete leaves one and the name
    // stays; the next one frees the atom.
    EXPECT_EQ(GlobalDeleteAtom(done), 0);
    EXPECT_EQ(GlobalGetAtomName(done), "Done adding department code");
    EXPECT_EQ(GlobalDeleteAtom(done), 0);
    EXPECT_EQ(GlobalGetAtomName(done), std::nullopt);
    EXPECT_EQ(GlobalFindAtom("Done adding department code"), 0);
    // Failure is reported by handing the atom back.
    EXPECT_EQ(GlobalDeleteAtom(done), done) << "no such atom any more";
}

TEST(GlobalAtom, NamesKeepEveryByte) {
    testsupport::TempMachine machine;
    // Holds bytes that are not valid UTF-8, a line break and a percent sequence, which storage
    // must neither convert nor split on.
    const std::string name = "ABC\x84 line\nbreak %41 \xA0";
    const ATOM atom = GlobalAddAtom(name);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(GlobalGetAtomName(atom), name);
    const ATOM other = GlobalAddAtom("%41");
    EXPECT_NE(other, atom);
    // A table that decoded percent sequences on reading would give "A" here.
    EXPECT_EQ(GlobalGetAtomName(other), "%41");
}

TEST(GlobalAtom, IntegerAtomsAndInvalidNames) {
    testsupport::TempMachine machine;
    struct Case {
        const char* name;
        // Integer atoms run from 1 to 0xBFFF (49151); "#49152" is 0xC000, one past the end, and
        // gives 0 like "#0".
        ATOM atom;
    } cases[] = {{"#123", 123}, {"#49151", 0xBFFF}, {"#0", 0}, {"#49152", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(GlobalAddAtom(c.name), c.atom) << c.name;
    EXPECT_EQ(GlobalGetAtomName(123), "#123");
    EXPECT_EQ(GlobalDeleteAtom(123), 0);
    EXPECT_EQ(GlobalGetAtomName(0), std::nullopt);
    EXPECT_EQ(GlobalAddAtom(std::string(256, 'a')), 0);
    // 0xC123 lies in the range of string atoms, but nothing was added under it.
    EXPECT_EQ(GlobalGetAtomName(0xC123), std::nullopt);
}

TEST(GlobalAtom, AFreedSlotIsUsedAgain) {
    testsupport::TempMachine machine;
    const ATOM a = GlobalAddAtom("first");
    const ATOM b = GlobalAddAtom("second");
    ASSERT_EQ(GlobalDeleteAtom(a), 0);
    const ATOM c = GlobalAddAtom("third");
    // The only reference to "first" is gone, so its number now names "third": a number kept after
    // its last delete can come to mean another string.
    EXPECT_EQ(c, a);
    EXPECT_EQ(GlobalGetAtomName(b), "second");
    EXPECT_EQ(GlobalGetAtomName(c), "third");
}

TEST(GlobalAtom, SharedWithAnotherProcessBothWays) {
    testsupport::TempMachine machine;
    // Made here, read and deleted there.
    const ATOM mine = GlobalAddAtom("WATTY report has completed");
    ASSERT_NE(mine, 0);
    const std::string n = std::to_string(mine);
    // The script reads the name before deleting it, and that delete drops the only reference,
    // though it was taken in this process.
    standin::Run run = RunStandin(machine, "atom-name " + n + "\natom-delete " + n + "\n");
    EXPECT_EQ(run.Events("atom-name"), std::vector<std::string>{n + "|WATTY report has completed"});
    EXPECT_EQ(run.Events("atom-delete"), std::vector<std::string>{"0"});
    EXPECT_EQ(GlobalGetAtomName(mine), std::nullopt);

    // Made there, read and deleted here.
    run = RunStandin(machine, "atom-add RABill report has completed\n");
    const std::vector<std::string> added = run.Events("atom-add");
    ASSERT_EQ(added.size(), 1u);
    const auto theirs = static_cast<ATOM>(std::stoi(added[0]));
    // The process that added the atom has already ended, so an atom must outlive its maker.
    EXPECT_EQ(GlobalGetAtomName(theirs), "RABill report has completed");
    EXPECT_EQ(GlobalDeleteAtom(theirs), 0);
    EXPECT_EQ(GlobalGetAtomName(theirs), std::nullopt);
}

TEST(GlobalAtom, TheTablesLiveInAPrivateRunFolder) {
    testsupport::TempMachine machine;
    // The add comes first so that the folder has been made by the time it is inspected.
    ASSERT_NE(GlobalAddAtom("x"), 0);
    const std::filesystem::path bus = fs::RunFolder() / "bus";
    ASSERT_TRUE(std::filesystem::is_directory(bus));
    const auto perms = std::filesystem::status(bus).permissions();
    // The mask keeps the nine read, write and execute bits, which must equal 0700: full access for
    // the owner, none for group or others.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

}  // namespace
