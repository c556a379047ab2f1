/*
 * Checks the security-file program from three sides: SecFile called directly, the command line
 * through Run, and the window with scripted answers. The results are then read back from the raw
 * records or tried on the login form itself, so that writer and login are held to the same form.
 * Each test of the fixture works in its own temporary data folder, whose security file starts
 * without users; the first user therefore needs no authority, and later changes carry one. Answers
 * to dialogs are queued before the click that opens them. The last test stands outside the fixture
 * and works on the process's environment.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <functional>
#include <cstdlib>
#include <sstream>

#include "core/RegSettings.h"
#include "core/QvGlobals.h"
#include "core/SecCodec.h"
#include "core/forms/QVLSECU.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/guardane/GuardaneCommand.h"
#include "tools/guardane/GuardaneWindow.h"
#include "tools/guardane/SecUsers.h"

namespace {

using guardane::SecUser;

// Holds the temporary machine, the scripted user interface and a SecFile on the same data folder.
// Tests mix file, Run and the window freely, because each call opens the security file anew and
// sees what the others wrote.
class Guardane : public ::testing::Test {
protected:
    void SetUp() override {
        // The provider is global to the process, so it is set before the data folder and the file
        // are used, and TearDown takes it away again for the next test.
        titan::SetTableResourceProvider(resources::FindTableResource);
        dataPath = machine.DataFolder();
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        file = std::make_unique<guardane::SecFile>(dataPath, templates);
    }
    void TearDown() override { titan::SetTableResourceProvider(nullptr); }

    std::string Field(const std::string& record, const char* name) {
        return testsupport::FieldText("SECURITY", record, name);
    }
    static SecUser User(const std::string& initials, const std::string& name = "Anna Brook") {
        SecUser u;
        u.initials = initials;
        u.name = name;
        return u;
    }
    // QV, a user with all rights whose password is QVPW: the authority for later changes.
    void AddAdmin() {
        // Works only as the first user of the file, as it passes no authority; a test calls it
        // before any other Add.
        SecUser qv = User("QV", "Administrator");
        qv.rights = seccodec::AllRights();
        file->Add(qv, "QVPW");
    }
    const guardane::Admin qv{"QV", "QVPW"};
    // The stored password field of a user, when there is one.
    std::optional<std::string> Password(const std::string& initials) {
        // The key is encoded from four characters, so the initials are filled up with blanks
        // before they are compared with the raw field.
        std::string padded = initials;
        padded.resize(4, ' ');
        for (const std::string& r : data->Records("Sec.lc"))
            if (Field(r, "UserInit") == seccodec::CodeInit(padded, 1)) return Field(r, "Password");
        return std::nullopt;
    }
    // The next change asks for the authority: the dialog filled in and answered.
    void Authorise(const std::string& initials, const std::string& password, ui::ModalResult answer = ui::mrOk) {
        // Captured by copy, because the dialog opens long after this method has returned. Nothing
        // is checked until then.
        ui->PushModal([=](QDialog& d) {
            EXPECT_EQ(d.objectName(), "GuardaneAdminF");
            auto* i = d.findChild<QLineEdit*>("AdminInitialsEB");
            auto* p = d.findChild<QLineEdit*>("AdminPasswordEB");
            EXPECT_TRUE(i && p);
            // Answers with a cancel when a box is missing, so the test fails on the expectation
            // above and not on a null pointer.
            if (!i || !p) return ui::mrCancel;
            EXPECT_EQ(p->echoMode(), QLineEdit::Password);
            i->setText(rtl::ToQString(initials));
            p->setText(rtl::ToQString(password));
            return answer;
        });
    }
    int Run(const std::vector<std::string>& args, std::string& out, std::string& err, const std::string& input = "",
            guardane::InputText inputText = guardane::InputText::Cp1252) {
        std::string error;
        // Goes through the real parser first. A command line it refuses gives 64 and its message
        // in err, as main does, and leaves out as it was.
        const std::optional<guardane::Command> c = guardane::ParseCommandLine(args, error);
        if (!c) {
            err = error;
            return 64;
        }
        std::istringstream in(input);
        std::ostringstream o, e;
        // The `false` says that the input is no terminal, and the templates folder takes the place
        // of the program folder that main passes.
        const int rc = guardane::RunCommand(*c, templates, in, o, e, false, inputText);
        out = o.str();
        err = e.str();
        return rc;
    }

    testsupport::TempMachine machine;
    // The member shares its name with the namespace ui. Before :: only namespaces and types are
    // looked up, so ui::mrOk and ui->PushModal can stand side by side.
    testsupport::ScriptedUi ui;
    std::string dataPath;
    // Set when the fixture is built, thus before SetUp hands it to the SecFile.
    std::string templates = testsupport::DataFolder::BuiltProgramFolder();
    std::unique_ptr<testsupport::DataFolder> data;
    std::unique_ptr<guardane::SecFile> file;
};

TEST_F(Guardane, AUserIsWrittenAsTheLoginReadsIt) {
    SecUser u = User("AB");
    u.rights.allFirstScreen = 5;
    // Numbers in the first, fifth and sixth group, the fifth at its upper limit, show that no
    // group is swapped or left out in the sum below.
    u.rights.files = {3, 0, 0, 0, 524287, 327680};
    u.rights.specFunc = 1;
    u.rights.reports = {2, 1};
    u.empInput = {"JAS", "MOK"};
    u.empAlter = {"LPR"};
    file->Add(u, "key7");

    const std::vector<std::string> records = data->Records("Sec.lc");
    ASSERT_EQ(records.size(), 1u);
    const std::string& r = records[0];
    const long base = seccodec::BaseNumber("AB  ");
    EXPECT_EQ(Field(r, "UserInit"), seccodec::CodeInit("AB  ", 1));
    // The raw field is filled up to 30 characters: 10 of the name and 20 blanks.
    EXPECT_EQ(Field(r, "Name"), "Anna Brook" + std::string(20, ' '));
    EXPECT_EQ(Field(r, "AllFirstScreen"), "5");
    EXPECT_EQ(Field(r, "AllSecCode"), std::to_string(5 + base));
    EXPECT_EQ(Field(r, "Files6"), "327680");
    // The check value is the sum of all six groups plus the base number of the initials, here
    // 851970 plus the base.
    EXPECT_EQ(Field(r, "FileSec"), std::to_string(3 + 524287 + 327680 + base));
    EXPECT_EQ(Field(r, "SpecFuncSec"), std::to_string(1 + base));
    EXPECT_EQ(Field(r, "ReportSec"), std::to_string(3 + base));
    EXPECT_EQ(Field(r, "EmpInput1"), seccodec::ScrambleEmpCode("JAS", 1));
    EXPECT_EQ(Field(r, "EmpInput2"), seccodec::ScrambleEmpCode("MOK", 2));
    EXPECT_EQ(Field(r, "EmpInput3"), "    ");
    std::string ein = seccodec::ScrambleEmpCode("JAS", 1) + seccodec::ScrambleEmpCode("MOK", 2);
    // Two scrambled codes are 8 characters; the list check is taken over all fifteen places, so 52
    // blanks follow.
    ein.resize(60, ' ');
    EXPECT_EQ(Field(r, "EmpInputSec"), std::to_string(seccodec::EmpListCheck(ein, base, false)));
    std::string ealt = seccodec::ScrambleEmpCode("LPR", 1);
    ealt.resize(60, ' ');
    // The same base number but the other list: the last argument tells the alteration list from
    // the time-entry list.
    EXPECT_EQ(Field(r, "EmpAlterSec"), std::to_string(seccodec::EmpListCheck(ealt, base, true)));

    const std::string password = Field(r, "Password");
    // Neither the typed text nor its upper-case form may appear in the stored field.
    EXPECT_EQ(password.find("KEY7"), std::string::npos);
    EXPECT_EQ(password.find("key7"), std::string::npos);
    EXPECT_TRUE(seccodec::PasswordMatches("KEY7", "AB  ", password)) << "upper case, as the login box types it";

    // The way back: the initials and the name come without their padding, the codes unscrambled
    // and in their old order.
    const std::vector<SecUser> users = file->Users();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].initials, "AB");
    EXPECT_EQ(users[0].name, "Anna Brook");
    EXPECT_EQ(users[0].rights.files, u.rights.files);
    EXPECT_EQ(users[0].rights.reports, u.rights.reports);
    EXPECT_EQ(users[0].empInput, u.empInput);
    EXPECT_EQ(users[0].empAlter, u.empAlter);
}

TEST_F(Guardane, RefusesWhatTheLoginCouldNotUse) {
    AddAdmin();
    // A second user, so that the case of taken initials has something to collide with.
    file->Add(User("AB"), "PW", qv);
    struct Case { const char* what; SecUser user; std::string password; const char* message; };
    // Takes a plain function pointer, to which lambdas without captures convert. Each case starts
    // from a user who would be accepted and spoils one thing.
    const auto with = [](void (*change)(SecUser&)) {
        SecUser u = User("CD");
        change(u);
        return u;
    };
    // The number cases lie one above the limit of their group: 16 after 15, 524288 after 524287,
    // 67108864 after 67108863 and 262144 after 262143. The authority is right in all cases, so the
    // message must come from the checks of the input or of the key.
    const std::vector<Case> cases = {
        {"taken", User("AB"), "PW", "There is already a user with the initials AB."},
        {"long initials", User("ABCDE"), "PW", "The initials must be 1 to 4 characters, upper case, without blanks around them."},
        {"no initials", User(""), "PW", "The initials must be 1 to 4 characters, upper case, without blanks around them."},
        {"lower case", User("cd"), "PW", "The initials must be 1 to 4 characters, upper case, without blanks around them."},
        {"blank inside", User("C D"), "PW", "The initials may not hold blanks or control characters."},
        {"long name", User("CD", std::string(31, 'x')), "PW", "The name may have at most 30 characters."},
        {"no password", User("CD"), "   ", "The password may not be empty."},
        {"long password", User("CD"), "ABCDEFGHIJK", "The password may have at most 10 characters."},
        {"control in the password", User("CD"), "AB\tC", "The password may not hold control characters."},
        {"byte without a character", User("CD"), "AB\x81", "The password may not hold control characters."},
        {"first screen", with([](SecUser& u) { u.rights.allFirstScreen = 16; }), "PW",
         "The first-screen rights number must be a whole number from 0 to 15."},
        {"files 5", with([](SecUser& u) { u.rights.files[4] = 524288; }), "PW",
         "The file rights numbers must be whole numbers from 0 to 1048575 (the fifth to 524287)."},
        {"special functions", with([](SecUser& u) { u.rights.specFunc = 67108864; }), "PW",
         "The special-function rights number must be a whole number from 0 to 67108863."},
        {"reports", with([](SecUser& u) { u.rights.reports[1] = 262144; }), "PW",
         "The report rights numbers must be whole numbers from 0 to 262143."},
        {"16 codes", with([](SecUser& u) { u.empInput.assign(16, "JAS"); }), "PW",
         "At most 15 employee codes may be given for time entry."},
        {"long code", with([](SecUser& u) { u.empAlter = {"ABCDE"}; }), "PW",
         "The employee code 'ABCDE' for altering entries must have 1 to 4 characters."},
        {"code byte", with([](SecUser& u) { u.empAlter = {"\xC9T"}; }), "PW",
         "The employee code '\xC9T' for altering entries may hold only letters, digits and punctuation."},
    };
    for (const Case& c : cases) {
        try {
            file->Add(c.user, c.password, qv);
            ADD_FAILURE() << c.what << " was taken";
        } catch (const guardane::GuardaneError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
    // Still QV and AB alone: no refused call has left a record behind.
    EXPECT_EQ(data->Records("Sec.lc").size(), 2u);
}

TEST_F(Guardane, ChangesKeepThePasswordUnlessTheInitialsChange) {
    AddAdmin();
    file->Add(User("AB"), "PW", qv);
    file->Add(User("CD", "Carl Dunn"), "OTHER", qv);

    SecUser u = User("AB", "Anna Brook-Lee");
    u.rights = seccodec::AllRights();
    // The initials are given in small letters to show that the search normalises them, while the
    // new description must have them in upper case.
    file->Change("ab", u, std::nullopt, qv);
    std::optional<SecUser> read = file->Find("AB");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Anna Brook-Lee");
    EXPECT_EQ(read->rights.specFunc, 67108863);
    // Finds the raw record by its encoded key; empty text when there is none.
    const auto record = [this](const std::string& initials) {
        for (const std::string& r : data->Records("Sec.lc"))
            if (Field(r, "UserInit") == seccodec::CodeInit(initials + std::string(4 - initials.size(), ' '), 1)) return r;
        return std::string();
    };
    EXPECT_TRUE(seccodec::PasswordMatches("PW", "AB  ", Field(record("AB"), "Password"))) << "the password stays";
    // The check value follows the new rights, though the password was left alone.
    EXPECT_EQ(Field(record("AB"), "SpecFuncSec"), std::to_string(67108863 + seccodec::BaseNumber("AB  ")));

    u.initials = "EF";
    EXPECT_THROW(file->Change("AB", u, std::nullopt, qv), guardane::GuardaneError) << "the hash belongs to the initials";
    u.initials = "CD";
    // A password is given this time, so the refusal can only be about the taken initials.
    EXPECT_THROW(file->Change("AB", u, std::string_view("NEW"), qv), guardane::GuardaneError) << "CD is taken";
    u.initials = "EF";
    // Now both conditions hold, a free key and a password. The record moves to the new initials
    // and the old ones are no longer found.
    file->Change("AB", u, std::string_view("NEW"), qv);
    EXPECT_FALSE(file->Find("AB"));
    EXPECT_TRUE(seccodec::PasswordMatches("NEW", "EF  ", Field(record("EF"), "Password")));

    file->Delete("ef", qv);
    ASSERT_EQ(file->Users().size(), 2u);
    // CD and QV are left, and the list is sorted by initials, so CD stands first.
    EXPECT_EQ(file->Users()[0].initials, "CD");
    // A second deletion is refused and not passed over in silence.
    EXPECT_THROW(file->Delete("EF", qv), guardane::GuardaneError);
}

TEST_F(Guardane, OnlyAUserWithAllRightsChangesAFileThatHasUsers) {
    AddAdmin();
    file->Add(User("CD", "Carl Dunn"), "CDPW", qv);
    // QX has every right, but its record no longer adds up.
    SecUser qx = User("QX", "Damaged");
    qx.rights = seccodec::AllRights();
    file->Add(qx, "QXPW", qv);
    {
        // Opened directly, past SecFile, to spoil a stored value. The block ends the table's life
        // before SecFile opens the file again.
        titan::TTable t("SecTB");
        t.SetTableName(dataPath + "\\Sec.lc;RES:Security");
        t.Open();
        t.SetIndexName("1");
        ASSERT_TRUE(t.FindKey({seccodec::CodeInit("QX  ", 1)}));
        t.Edit();
        // One too many: the stored value no longer equals the first-screen number plus the base
        // number, while the rights themselves stay complete.
        t.FieldByName("AllSecCode").SetAsFloat(t.FieldByName("AllSecCode").AsFloat() + 1);
        t.Post();
        t.Close();
    }
    const std::string need =
        "The security file has users: only a user with all rights, by initials and password, may change it.";
    const std::string invalid = "Invalid initials and/or password";
    const std::string notAdmin = "Only a user with all rights may change the security file.";
    struct Case { const char* what; guardane::Admin by; std::string message; };
    // Three refusals are told apart. Empty initials give the request for an authority; a wrong
    // password, an empty one and unknown initials all give the same text; a right password without
    // sound, complete rights gives the third.
    const std::vector<Case> cases = {
        {"nobody", {}, need},
        {"a user without all rights", {"CD", "CDPW"}, notAdmin},
        {"a damaged record", {"QX", "QXPW"}, notAdmin},
        {"a wrong password", {"QV", "CDPW"}, invalid},
        {"unknown initials", {"ZZ", "QVPW"}, invalid},
        {"no password", {"QV", ""}, invalid},
    };
    SecUser changed = User("CD", "Carla Dunn");
    changed.rights.specFunc = 3;
    for (const Case& c : cases) {
        // Each of the six authorities is tried on all three actions, 18 refusals in all. The
        // lambdas refer to the case of this round and run within it.
        const std::vector<std::pair<const char*, std::function<void()>>> actions = {
            {"add", [&] { file->Add(User("EF"), "EFPW", c.by); }},
            {"change", [&] { file->Change("CD", changed, std::nullopt, c.by); }},
            {"delete", [&] { file->Delete("CD", c.by); }}};
        for (const auto& [action, run] : actions) {
            try {
                run();
                ADD_FAILURE() << c.what << ": " << action << " was done";
            } catch (const guardane::GuardaneError& e) {
                // The text must be that of the authority in each action, which shows that it is
                // judged before anything else.
                EXPECT_EQ(std::string(e.what()), c.message) << c.what << ": " << action;
            }
        }
    }
    // QV, CD and QX are all there and CD has its old name, so neither an addition, a deletion nor
    // a change came through.
    ASSERT_EQ(file->Users().size(), 3u);
    EXPECT_EQ(file->Find("CD")->name, "Carl Dunn");

    // Typed as the login box types them.
    file->Change("CD", changed, std::nullopt, {"qv", "qvpw"});
    EXPECT_EQ(file->Find("CD")->rights.specFunc, 3);
}

TEST_F(Guardane, NoChangeLeavesTheFileWithoutAUserWithAllRights) {
    AddAdmin();
    file->Add(User("CD", "Carl Dunn"), "CDPW", qv);
    const std::string keep = "The security file must keep a user with all rights.";
    SecUser fewer = User("QV", "Administrator");
    fewer.rights = seccodec::AllRights();
    // One report number set to 0 is enough for the user no longer to count as one with all rights.
    fewer.rights.reports[1] = 0;
    // Both ways of losing the last administrator, by fewer rights and by deletion, have to end in
    // the same refusal, even though QV asks for it and is entitled to make changes. CD is in the
    // file but has no rights that would count.
    for (const auto& [what, run] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"fewer rights", [&] { file->Change("QV", fewer, std::nullopt, qv); }},
             {"deleted", [&] { file->Delete("QV", qv); }}}) {
        try {
            run();
            ADD_FAILURE() << what;
        } catch (const guardane::GuardaneError& e) {
            EXPECT_EQ(std::string(e.what()), keep) << what;
        }
    }
    ASSERT_TRUE(guardane::HasAllRights(file->Find("QV")->rights));

    // With another user with all rights, the first may go; the other is the authority then.
    SecUser ab = User("AB");
    // Once AB has all rights, QV may delete even its own record, since KeepAnAdmin finds AB in its
    // scan.
    ab.rights = seccodec::AllRights();
    file->Add(ab, "ABPW", qv);
    file->Delete("QV", qv);
    // QV is gone, so its initials and password no longer authorise anything; the same deletion by
    // AB goes through.
    EXPECT_THROW(file->Delete("CD", qv), guardane::GuardaneError);
    file->Delete("CD", {"AB", "ABPW"});
    EXPECT_EQ(file->Users().size(), 1u);
}

TEST_F(Guardane, AMissingSecurityFileIsMadeFromTheTemplate) {
    // Removed on the host's file system, behind the back of the SecFile, which looks for the file
    // anew in each call.
    std::filesystem::remove(machine.HostPath(dataPath + "\\Sec.lc"));
    // Reading a missing file gives an empty list and does not create one.
    EXPECT_TRUE(file->Users().empty());
    // The file made from the template holds no user, so this addition needs no authority.
    file->Add(User("AB"), "PW");
    EXPECT_EQ(file->Users().size(), 1u);

    // Its folder does not exist, so the template cannot be copied there, and the failure has to
    // arrive as a GuardaneError.
    guardane::SecFile nowhere(dataPath + "\\NOFOLDER", templates);
    EXPECT_THROW(nowhere.Add(User("AB"), "PW"), guardane::GuardaneError);
}

TEST_F(Guardane, CommandLineForms) {
    // An empty error means that the line is to be accepted. The kind is compared only then; in the
    // refused cases it has no effect.
    struct Case { std::vector<std::string> args; guardane::Command::Kind kind; const char* error; };
    using K = guardane::Command::Kind;
    const char* noArgument =
        "--password is not taken: other users can see the arguments. Give --password-stdin and the password on "
        "standard input.";
    // Covers each action, options that lack a partner or a value, two actions at once, user
    // details with an action that takes none, and numbers of the wrong count or sign. Without an
    // action the window is meant, also with the single path argument.
    const std::vector<Case> cases = {
        {{}, K::Window, ""},
        {{"/work\\bin/Z"}, K::Window, ""},  // the program folder the main program passes
        {{"--data", "C:\\QVDATA", "--list"}, K::List, ""},
        {{"--add", "ab", "--name", "A", "--password-stdin", "--all-rights"}, K::Add, ""},
        {{"--add", "ab", "--name", "A", "--password-stdin", "--files", "1,2,3,4,5,6"}, K::Add, ""},
        {{"--change", "AB", "--initials", "CD", "--password-stdin"}, K::Change, ""},
        {{"--delete", "AB"}, K::Delete, ""},
        {{"--help"}, K::Help, ""},
        {{"--add", "ab", "--password-stdin"}, K::Add, "--add needs --name and --password-stdin."},
        {{"--add", "ab", "--name", "A"}, K::Add, "--add needs --name and --password-stdin."},
        {{"--add", "ab", "--name", "A", "--password", "x"}, K::Add, noArgument},
        {{"--change", "AB", "--password", "x"}, K::Change, noArgument},
        {{"--add", "ab", "--delete", "ab"}, K::Add, "Give one action only."},
        {{"--list", "--name", "A"}, K::List, "User details belong to --add or --change."},
        {{"--delete", "AB", "--password-stdin"}, K::Delete, "User details belong to --add or --change."},
        {{"--add", "ab", "--name", "A", "--password-stdin", "--files", "1,2"}, K::Add,
         "--files takes six whole numbers separated by commas."},
        {{"--add", "ab", "--name", "A", "--password-stdin", "--spec-func", "-1"}, K::Add,
         "--spec-func takes a whole number."},
        {{"--data"}, K::Window, "--data needs a value."},
        {{"--bogus"}, K::Window, "Unknown argument: --bogus"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<guardane::Command> parsed = guardane::ParseCommandLine(c.args, error);
        const std::string what = c.args.empty() ? "(none)" : c.args[0] + " ...";
        EXPECT_EQ(error, c.error) << what;
        // A command and an error exclude each other: exactly one of them comes back.
        EXPECT_EQ(parsed.has_value(), std::string(c.error).empty()) << what;
        if (parsed) {
            EXPECT_EQ(parsed->kind, c.kind) << what;
        }
    }
    std::string error;
    // The options are applied in their order, so the 4 replaces the special functions that
    // --all-rights had filled in, while the other groups keep theirs. Initials and codes come out
    // in upper case, and the blank after the comma is dropped.
    const auto add = guardane::ParseCommandLine({"--add", "ab", "--name", "A", "--password-stdin", "--all-rights",
                                                 "--spec-func", "4", "--emp-input", "jas, mok"},
                                                error);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->initials, "AB");
    EXPECT_EQ(add->specFunc, 4.0) << "a group after --all-rights replaces that group";
    EXPECT_EQ(add->reports, seccodec::AllRights().reports);
    EXPECT_EQ(add->empInput, (std::vector<std::string>{"JAS", "MOK"}));

    // The help names the standard input's lines.
    std::string out, err;
    ASSERT_EQ(Run({"--help"}, out, err), 0);
    EXPECT_NE(out.find("first read\nthe initials and then the password of a user with all rights"), std::string::npos)
        << out;
}

TEST_F(Guardane, TheCommandLineDoesItsWorkAndPrintsNothingSecret) {
    std::string out, err;
    // The file has no users yet, so the one line of input is the new user's password and no
    // authority is read.
    ASSERT_EQ(Run({"--data", dataPath, "--add", "ab", "--name", "Anna Brook", "--password-stdin", "--all-rights"}, out,
                  err, "Sesame7\n"),
              0)
        << err;
    EXPECT_EQ(out, "User AB added to C:\\QVDATA\\Sec.lc.\n");
    ASSERT_EQ(data->Records("Sec.lc").size(), 1u);
    // The password was typed in mixed case and matches in upper case, the form in which the login
    // box gives it.
    EXPECT_TRUE(seccodec::PasswordMatches(
        "SESAME7", "AB  ", testsupport::FieldText("SECURITY", data->Records("Sec.lc")[0], "Password")));

    // Without --data: the workstation's current data folder.
    {
        // The block closes the registry key before the command reads the current data folder from
        // it.
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(HDataKey, true));
        ASSERT_TRUE(reg.WriteString("H_0", dataPath));
    }
    // Three lines this time: initials and password of the authority, then the new password. They
    // end in a carriage return and a line feed, neither of which may become part of the password.
    ASSERT_EQ(Run({"--add", "CD", "--name", "Carl Dunn", "--password-stdin", "--reports", "1,0"}, out, err,
                  "AB\r\nSesame7\r\nOpen8\r\n"),
              0)
        << err;
    // Neither the typed password of the authority nor its upper-case form may turn up in the
    // output.
    EXPECT_EQ(out.find("Sesame7"), std::string::npos);
    EXPECT_EQ(out.find("SESAME7"), std::string::npos);
    EXPECT_TRUE(seccodec::PasswordMatches("OPEN8", "CD  ", *Password("CD"))) << "line ends of either kind";
    ASSERT_EQ(Run({"--list"}, out, err), 0);
    EXPECT_EQ(out, "AB\tAnna Brook\nCD\tCarl Dunn\n");

    // A refusal by the file gives 1, whereas a command line that cannot be understood gives 64.
    EXPECT_EQ(Run({"--add", "CD", "--name", "Again", "--password-stdin"}, out, err, "AB\nSesame7\nOpen8\n"), 1);
    EXPECT_EQ(err, "There is already a user with the initials CD.\n");
    // Without --password-stdin only the two lines of the authority are read, and the stored
    // password stays.
    EXPECT_EQ(Run({"--change", "CD", "--name", "Carla Dunn", "--spec-func", "3"}, out, err, "AB\nSesame7\n"), 0)
        << err;
    EXPECT_EQ(file->Find("CD")->name, "Carla Dunn");
    EXPECT_EQ(file->Find("CD")->rights.specFunc, 3);
    // The 1 comes from the --reports option of the addition; this change named only the name and
    // the special functions.
    EXPECT_EQ(file->Find("CD")->rights.reports[0], 1) << "groups not named stay";
    EXPECT_EQ(Run({"--change", "CD", "--password-stdin"}, out, err, "AB\nSesame7\nNew9\n"), 0) << err;
    EXPECT_TRUE(seccodec::PasswordMatches("NEW9", "CD  ", *Password("CD")));
    // The authority is right, so this 1 stands for the unknown user.
    EXPECT_EQ(Run({"--change", "XY", "--name", "Nobody"}, out, err, "AB\nSesame7\n"), 1);
    EXPECT_EQ(Run({"--delete", "CD"}, out, err, "AB\nSesame7\n"), 0);
    EXPECT_EQ(Run({"--list"}, out, err), 0);
    EXPECT_EQ(out, "AB\tAnna Brook\n");
}

TEST_F(Guardane, OnceTheFileHasUsersTheCommandLineReadsTheAuthorityFirst) {
    std::string out, err;
    ASSERT_EQ(Run({"--data", dataPath, "--add", "QV", "--name", "Administrator", "--password-stdin", "--all-rights"},
                  out, err, "QVPW\n"),
              0)
        << err;
    // The same option as in the first call, but now the password is expected on the third line,
    // since the file holds a user.
    ASSERT_EQ(Run({"--data", dataPath, "--add", "CD", "--name", "Carl Dunn", "--password-stdin"}, out, err,
                  "QV\nQVPW\nCDPW\n"),
              0)
        << err;
    EXPECT_TRUE(seccodec::PasswordMatches("CDPW", "CD  ", *Password("CD"))) << "the new password is the third line";

    const std::string need =
        "The security file has users: only a user with all rights, by initials and password, may change it.\n";
    const std::string invalid = "Invalid initials and/or password\n";
    const std::string notAdmin = "Only a user with all rights may change the security file.\n";
    struct Case { std::vector<std::string> args; const char* input; std::string error; };
    // With too little input the lines shift: a lone "EFPW" is taken for the initials, finds no
    // password after it and is invalid. No input at all leaves the initials empty and gives the
    // request for an authority. A user without all rights is refused even with the right password.
    const std::vector<Case> cases = {
        {{"--add", "EF", "--name", "E", "--password-stdin", "--all-rights"}, "EFPW\n", invalid},
        {{"--add", "EF", "--name", "E", "--password-stdin", "--all-rights"}, "", need},
        {{"--add", "EF", "--name", "E", "--password-stdin", "--all-rights"}, "CD\nCDPW\nEFPW\n", notAdmin},
        {{"--add", "EF", "--name", "E", "--password-stdin", "--all-rights"}, "QV\nWRONG\nEFPW\n", invalid},
        {{"--change", "CD", "--spec-func", "3"}, "CD\nCDPW\n", notAdmin},
        {{"--change", "CD", "--password-stdin"}, "CDPW\n", invalid},
        {{"--delete", "CD"}, "", need},
        {{"--delete", "CD"}, "QV\n", invalid},
    };
    for (const Case& c : cases) {
        // The data folder goes in front of each case's own arguments, so no case depends on the
        // workstation's current folder.
        std::vector<std::string> args = {"--data", dataPath};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(args, out, err, c.input), 1) << c.args[0] << " " << c.input;
        EXPECT_EQ(err, c.error) << c.args[0] << " " << c.input;
    }
    // The list, the rights and the password of CD are as before the refusals.
    ASSERT_EQ(Run({"--data", dataPath, "--list"}, out, err), 0);
    EXPECT_EQ(out, "CD\tCarl Dunn\nQV\tAdministrator\n");
    EXPECT_EQ(file->Find("CD")->rights.specFunc, 0);
    EXPECT_TRUE(seccodec::PasswordMatches("CDPW", "CD  ", *Password("CD")));

    // Initials and password in small letters are accepted, as on the login.
    EXPECT_EQ(Run({"--data", dataPath, "--delete", "CD"}, out, err, "qv\nqvpw\n"), 0) << err;
    EXPECT_FALSE(file->Find("CD"));
}

TEST_F(Guardane, TheWindowAddsChangesAndDeletesUsers) {
    // Qt needs its application object before the first widget is made.
    testsupport::QtApp();
    AddAdmin();
    file->Add(User("CD", "Carl Dunn"), "OTHER", qv);
    guardane::TGuardaneF w(dataPath, templates);
    // The rows are sorted by initials: CD is row 0 and QV row 1.
    ASSERT_EQ(w.UsersGrid->rowCount(), 2);
    EXPECT_EQ(w.UsersGrid->item(0, 1)->text(), "Carl Dunn");

    w.NewBBClick();
    w.InitialsEB->setText("ab");
    w.NameEB->setText("Anna Brook");
    w.PasswordEB->setText("KEY7");
    // Not a number, so the click must end with the message about this box. No answer for the
    // authority dialog is queued yet, as it should not come up.
    w.FirstScreenEB->setText("x");
    w.AddBBClick();
    EXPECT_EQ(ui->Texts().back(), "The first-screen rights number must be a whole number.");
    // setChecked does not send the clicked signal, so the handler is called by hand. It locks the
    // boxes of the numbers, and the "x" left in one of them no longer matters.
    w.AllRightsCB->setChecked(true);
    w.AllRightsCBClick();
    EXPECT_FALSE(w.FirstScreenEB->isEnabled());
    Authorise("QV", "QVPW");
    w.AddBBClick();
    ASSERT_EQ(w.UsersGrid->rowCount(), 3);
    // The new user sorts to the top, and the window has selected it after loading the list again.
    EXPECT_EQ(w.UsersGrid->item(0, 0)->text(), "AB");
    EXPECT_EQ(w.SelectedInitials(), "AB");
    EXPECT_EQ(w.PasswordEB->text(), "") << "no password stays in a box";
    EXPECT_EQ(file->Find("AB")->rights.specFunc, 67108863);
    EXPECT_TRUE(seccodec::PasswordMatches("KEY7", "AB  ", *Password("AB")));

    // Selecting a row fills the boxes from that user; nothing of AB, such as the tick for all
    // rights, may stay behind.
    w.UsersGrid->selectRow(1);
    EXPECT_EQ(w.SelectedInitials(), "CD");
    EXPECT_EQ(w.NameEB->text(), "Carl Dunn");
    EXPECT_FALSE(w.AllRightsCB->isChecked());
    EXPECT_EQ(w.SpecFuncEB->text(), "0");
    w.NameEB->setText("Carla Dunn");
    w.FilesEB[0]->setText("7");
    // AB was added with all rights and can therefore authorise the change just as QV can.
    Authorise("AB", "KEY7");  // any user with all rights
    w.ChangeBBClick();
    EXPECT_EQ(file->Find("CD")->name, "Carla Dunn");
    EXPECT_EQ(file->Find("CD")->rights.files[0], 7);
    EXPECT_TRUE(seccodec::PasswordMatches("OTHER", "CD  ", *Password("CD")))
        << "an empty password box keeps the password";

    // CD is still the selected user, so this asks to rename CD to initials that are taken. The
    // password is filled in to get past the rule that new initials need one.
    w.InitialsEB->setText("AB");
    w.PasswordEB->setText("X");
    Authorise("QV", "QVPW");
    w.ChangeBBClick();
    EXPECT_EQ(ui->Texts().back(), "There is already a user with the initials AB.");

    // After a no the authority is not asked for, so only the one answer is queued.
    ui->PushAnswer(ui::mrNo);
    w.DeleteBBClick();
    EXPECT_EQ(w.UsersGrid->rowCount(), 3);
    // The order matters: first the yes to the question, then the dialog for the authority.
    ui->PushAnswer(ui::mrYes);
    Authorise("QV", "QVPW");
    w.DeleteBBClick();
    // The last text shown is the authority dialog, which is recorded by its name; the question
    // stands just before it.
    EXPECT_EQ(ui->Texts()[ui->Texts().size() - 2], "Delete the user CD?");
    ASSERT_EQ(w.UsersGrid->rowCount(), 2);
    EXPECT_FALSE(file->Find("CD"));
    EXPECT_EQ(w.SelectedInitials(), "");
    // After the deletion nobody is selected, so the click gives the hint without asking a
    // question.
    w.DeleteBBClick();
    EXPECT_EQ(ui->Texts().back(), "Choose the user to delete in the list first.");
}

TEST_F(Guardane, TheWindowChangesAFileThatHasUsersOnlyForAUserWithAllRights) {
    testsupport::QtApp();
    AddAdmin();
    file->Add(User("CD", "Carl Dunn"), "CDPW", qv);
    guardane::TGuardaneF w(dataPath, templates);
    // Fills in a complete, valid user each time, so that the outcome depends on the authority
    // alone. The caller queues the answer to the dialog beforehand, if one is to come.
    const auto tryAdd = [&w] {
        w.NewBBClick();
        w.InitialsEB->setText("EF");
        w.NameEB->setText("Eve Fry");
        w.PasswordEB->setText("EFPW");
        w.AllRightsCB->setChecked(true);
        w.AllRightsCBClick();
        w.AddBBClick();
    };
    struct Case { const char* initials; const char* password; ui::ModalResult answer; const char* message; };
    // A wrong password, a user without all rights, and a cancelled dialog. Only the cancel has no
    // message, which the null pointer stands for.
    for (const Case& c : {Case{"QV", "WRONG", ui::mrOk, "Invalid initials and/or password"},
                          Case{"CD", "CDPW", ui::mrOk, "Only a user with all rights may change the security file."},
                          Case{"QV", "QVPW", ui::mrCancel, nullptr}}) {
        ui->ClearShown();
        Authorise(c.initials, c.password, c.answer);
        tryAdd();
        // The whole list of shown texts is compared, so an extra message or a second dialog would
        // be noticed too.
        std::vector<std::string> expected = {"GuardaneAdminF"};
        if (c.message) expected.push_back(c.message);
        EXPECT_EQ(ui->Texts(), expected) << c.initials << " " << c.password;
        EXPECT_FALSE(file->Find("EF")) << c.initials << " " << c.password;
        EXPECT_EQ(w.PasswordEB->text(), "") << "the password was used: it goes";
    }
    Authorise("qv", "qvpw");
    tryAdd();
    EXPECT_TRUE(file->Find("EF"));

    // A file without users asks nobody: the first user of a new installation.
    ASSERT_TRUE(std::filesystem::remove(machine.HostPath(dataPath + "\\Sec.lc")));
    ui->ClearShown();
    tryAdd();
    // No dialog and no message: without users in the file the addition goes straight through.
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_TRUE(file->Find("EF"));
}

// Accented initials and passwords given to the command line (Windows-1252 bytes, as
// its arguments and standard input are) or typed into the window, then typed at the
// login in small letters: one text all the way.
TEST_F(Guardane, AccentedInitialsAndPasswordsReachTheLogin) {
    testsupport::QtApp();
    // The login form works with global variables, the data folder among them, so they are put back
    // to their initial state before and after.
    ResetGlobals();
    DataPath = dataPath;
    ASSERT_TRUE(win::Registry().CreateKey(HostKey));
    std::string out, err;
    // The first user, by the command line of a new installation.
    ASSERT_EQ(Run({"--data", dataPath, "--add", "\xE9m", "--name", "First", "--password-stdin", "--all-rights"}, out,
                  err, "caf\xE9\n"),
              0)
        << err;
    // Then on the first user's authority, typed in small letters too.
    ASSERT_EQ(Run({"--data", dataPath, "--add", "\xFFz", "--name", "Second", "--password-stdin"}, out, err,
                  "\xE9m\ncaf\xE9\n\xDF\xB5\xFF\n"),
              0)
        << err;
    guardane::TGuardaneF w(dataPath, templates);
    // The literals are split after the escapes because a hexadecimal escape takes in every hex
    // digit that follows; "\xE0b" in one piece would be a single number too large for a char.
    for (const auto& [initials, password] : {std::pair<std::string, std::string>{"\xE0" "b", "\xF8\xE6\xE5!"},
                                              std::pair<std::string, std::string>{"\xF1o", "\xE7" "a va"}}) {
        // The boxes are emptied before each user, so nothing of the one added before is carried
        // over.
        w.NewBBClick();
        w.InitialsEB->setText(rtl::ToQString(initials));
        w.NameEB->setText("By the window");
        w.PasswordEB->setText(rtl::ToQString(password));
        Authorise("\xE9m", "caf\xE9");
        w.AddBBClick();
        // The list is searched with the upper-case form, in which the initials are stored. On a
        // failure the texts shown so far are printed.
        ASSERT_TRUE(file->Find(rtl::AnsiUpperCase(initials))) << ::testing::PrintToString(ui->Texts());
    }

    struct Case { std::string initials, password; };
    // All four users, two from the command line and two from the window, in small letters. In
    // Windows-1252 ÿ is 0xFF and its capital 0x9F, far from the fixed distance of the other
    // letters, while ß and µ have no capital there.
    for (const Case& c : {Case{"\xE9m", "caf\xE9"}, Case{"\xFFz", "\xDF\xB5\xFF"}, Case{"\xE0" "b", "\xF8\xE6\xE5!"},
                          Case{"\xF1o", "\xE7" "a va"}}) {
        ui->ClearShown();
        TQvlSecF form;
        // The function runs inside ShowModal below, while the form it refers to is still alive.
        ui->PushModal([&](QDialog&) {
            form.InitialEB->setText(rtl::ToQString(c.initials));
            form.PasswordEB->setText(rtl::ToQString(c.password));
            form.OKBBClick();
            return form.LoggedIn() ? ui::mrOk : ui::mrCancel;
        });
        ui::ShowModal(form);
        EXPECT_TRUE(form.LoggedIn()) << c.initials << ": " << ::testing::PrintToString(ui->Texts());
        // The login must arrive at the same upper-case initials that the security file has been
        // given.
        EXPECT_EQ(std::string(UserInitials), rtl::AnsiUpperCase(c.initials));
    }
    ResetGlobals();
}

// On a UTF-8 terminal "Ã©" and "â" come as their UTF-8 bytes: the password kept is the
// one the login box makes of the same keys; a character the box does not take, or bytes
// that are not UTF-8, are refused and nothing changes.
TEST_F(Guardane, PasswordsTypedOnAUtf8TerminalAreTheLoginBoxsText) {
    testsupport::QtApp();
    ResetGlobals();
    DataPath = dataPath;
    ASSERT_TRUE(win::Registry().CreateKey(HostKey));
    const guardane::InputText utf8 = guardane::InputText::Utf8;
    // The last escape is the typographic apostrophe U+2019, three bytes in UTF-8 and one in
    // Windows-1252.
    const std::string first = "caf\xC3\xA9\xE2\x80\x99s";  // café’s
    // Ten characters in twenty bytes: within the login box's ten.
    const std::string second = "\xC3\x80\xC3\xA9\xC3\x8E\xC3\xB5\xC3\x9C\xC3\xA7\xC3\x91\xC3\xB8\xC3\x85\xE2\x80\x99";
    std::string out, err;
    ASSERT_EQ(Run({"--data", dataPath, "--add", "QV", "--name", "First", "--password-stdin", "--all-rights"}, out, err,
                  first + "\n", utf8),
              0)
        << err;
    // Authority and new password both come as UTF-8; the limit of ten characters has to be applied
    // after conversion, as the bytes of the second password are more than ten.
    ASSERT_EQ(Run({"--data", dataPath, "--add", "AB", "--name", "Second", "--password-stdin"}, out, err,
                  "qv\n" + first + "\n" + second + "\n", utf8),
              0)
        << err;
    // Stored from Windows-1252 in upper case: é has become 0xC9, and U+2019 is 0x92.
    EXPECT_TRUE(seccodec::PasswordMatches("CAF\xC9\x92S", "QV  ", *Password("QV")));

    struct Case { const char* initials; std::string password; };
    // The same texts as on the terminal, now as keys pressed in the login box; a login shows that
    // both ways lead to the same bytes.
    for (const Case& c : {Case{"qv", first}, Case{"ab", second}}) {
        ui->ClearShown();
        TQvlSecF form;
        ui->PushModal([&](QDialog&) {
            // Each character as a key with that text, as a keyboard of any layout gives it.
            form.InitialEB->clear();
            form.PasswordEB->clear();
            // Key events pass through the box's own handling of input, which setText would go
            // round. Each character here fits in one QChar, so a loop over the string gives whole
            // characters.
            for (const QChar ch : QString::fromUtf8(c.initials))
                QTest::sendKeyEvent(QTest::Click, form.InitialEB, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            for (const QChar ch : QString::fromUtf8(c.password.c_str()))
                QTest::sendKeyEvent(QTest::Click, form.PasswordEB, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            form.OKBBClick();
            return form.LoggedIn() ? ui::mrOk : ui::mrCancel;
        });
        ui::ShowModal(form);
        EXPECT_TRUE(form.LoggedIn()) << c.initials << ": " << ::testing::PrintToString(ui->Texts());
    }

    const std::string noByte = "A character of the new password is not one that the login box takes.\n";
    const std::string notUtf8 = "What was typed for the new password is not UTF-8 text, the character set of this "
                                "workstation's locale.\n";
    struct Refusal { std::string input; std::string error; };
    // Two kinds of refusal: valid UTF-8 for a character that Windows-1252 lacks, and bytes that
    // are no valid UTF-8. The last two cases show that the message names the line at fault, here
    // the authority's password and its initials.
    for (const Refusal& r : {Refusal{"QV\n" + first + "\nsnow\xE2\x98\x83\n", noByte},  // U+2603
                             Refusal{"QV\n" + first + "\nsmile\xF0\x9F\x98\x80\n", noByte},  // U+1F600
                             Refusal{"QV\n" + first + "\ncaf\xE9\n", notUtf8},  // a Windows-1252 byte
                             Refusal{"QV\n" + first + "\ncaf\xC3\n", notUtf8},  // cut short
                             Refusal{"QV\n" + first + "\n\xC0\xAF\n", notUtf8},  // an overlong "/"
                             Refusal{"QV\n" + first + "\n\xED\xA0\x80\n", notUtf8},  // a lone surrogate
                             Refusal{"QV\ncaf\xE9\nnew\n", "What was typed for the password is not UTF-8 text, the "
                                                            "character set of this workstation's locale.\n"},
                             Refusal{"Q\xC4\x80V\n" + first + "\nnew\n",
                                     "A character of the initials is not one that the login box takes.\n"}}) {
        EXPECT_EQ(Run({"--data", dataPath, "--add", "EF", "--name", "Third", "--password-stdin"}, out, err, r.input,
                      utf8),
                  1)
            << ::testing::PrintToString(r.input);
        EXPECT_EQ(err, r.error) << ::testing::PrintToString(r.input);
    }
    // None of the refused inputs has added the user.
    EXPECT_FALSE(file->Find("EF"));
    ResetGlobals();
}

// The character set follows the user's locale, by its name when the machine lacks it.
TEST(GuardaneInput, TheLocaleSaysHowStandardInputIsRead) {
    // Copies the value, since the pointer from getenv may not outlast the next change to the
    // environment. A variable that is not set is told apart from an empty one.
    const auto keep = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // Saved before the first change. LC_CTYPE and LANG are then taken away so that LC_ALL alone
    // decides in the loop.
    const std::optional<std::string> all = keep("LC_ALL"), ctype = keep("LC_CTYPE"), lang = keep("LANG");
    ::unsetenv("LC_CTYPE");
    ::unsetenv("LANG");
    struct Case { const char* lcAll; guardane::InputText text; };
    using guardane::InputText;
    // No machine is expected to have a locale "xx_YY", so the answer has to come from its name,
    // also in the spelling "utf8" and with a modifier behind it. An empty LC_ALL counts as not set
    // and, with nothing else set, gives Windows-1252.
    for (const Case& c : {Case{"C.UTF-8", InputText::Utf8}, Case{"xx_YY.utf8@euro", InputText::Utf8},
                          Case{"C", InputText::Cp1252}, Case{"POSIX", InputText::Cp1252},
                          Case{"xx_YY.ISO-8859-1", InputText::Cp1252}, Case{"", InputText::Cp1252}}) {
        ::setenv("LC_ALL", c.lcAll, 1);
        EXPECT_EQ(guardane::InputTextOfLocale(), c.text) << c.lcAll;
    }
    ::unsetenv("LC_ALL");
    ::setenv("LANG", "C.UTF-8", 1);
    EXPECT_EQ(guardane::InputTextOfLocale(), guardane::InputText::Utf8) << "LANG when nothing else is set";
    // A variable that was not set before is removed and not set to empty text, so later tests in
    // this process find the environment as it was.
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1); else ::unsetenv(name);
    };
    restore("LC_ALL", all);
    restore("LC_CTYPE", ctype);
    restore("LANG", lang);
}

}  // namespace
