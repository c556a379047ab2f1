#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

#include <filesystem>
#include <sstream>

#include "core/RegSettings.h"
#include "core/SecCodec.h"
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

class Guardane : public ::testing::Test {
protected:
    void SetUp() override {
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
    int Run(const std::vector<std::string>& args, std::string& out, std::string& err, const std::string& input = "") {
        std::string error;
        const std::optional<guardane::Command> c = guardane::ParseCommandLine(args, error);
        if (!c) {
            err = error;
            return 64;
        }
        std::istringstream in(input);
        std::ostringstream o, e;
        const int rc = guardane::RunCommand(*c, templates, in, o, e);
        out = o.str();
        err = e.str();
        return rc;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::string dataPath;
    std::string templates = testsupport::DataFolder::BuiltProgramFolder();
    std::unique_ptr<testsupport::DataFolder> data;
    std::unique_ptr<guardane::SecFile> file;
};

TEST_F(Guardane, AUserIsWrittenAsTheLoginReadsIt) {
    SecUser u = User("AB");
    u.rights.allFirstScreen = 5;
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
    EXPECT_EQ(Field(r, "Name"), "Anna Brook" + std::string(20, ' '));
    EXPECT_EQ(Field(r, "AllFirstScreen"), "5");
    EXPECT_EQ(Field(r, "AllSecCode"), std::to_string(5 + base));
    EXPECT_EQ(Field(r, "Files6"), "327680");
    EXPECT_EQ(Field(r, "FileSec"), std::to_string(3 + 524287 + 327680 + base));
    EXPECT_EQ(Field(r, "SpecFuncSec"), std::to_string(1 + base));
    EXPECT_EQ(Field(r, "ReportSec"), std::to_string(3 + base));
    EXPECT_EQ(Field(r, "EmpInput1"), seccodec::ScrambleEmpCode("JAS", 1));
    EXPECT_EQ(Field(r, "EmpInput2"), seccodec::ScrambleEmpCode("MOK", 2));
    EXPECT_EQ(Field(r, "EmpInput3"), "    ");
    std::string ein = seccodec::ScrambleEmpCode("JAS", 1) + seccodec::ScrambleEmpCode("MOK", 2);
    ein.resize(60, ' ');
    EXPECT_EQ(Field(r, "EmpInputSec"), std::to_string(seccodec::EmpListCheck(ein, base, false)));
    std::string ealt = seccodec::ScrambleEmpCode("LPR", 1);
    ealt.resize(60, ' ');
    EXPECT_EQ(Field(r, "EmpAlterSec"), std::to_string(seccodec::EmpListCheck(ealt, base, true)));

    const std::string password = Field(r, "Password");
    EXPECT_EQ(password.find("KEY7"), std::string::npos);
    EXPECT_EQ(password.find("key7"), std::string::npos);
    EXPECT_TRUE(seccodec::PasswordMatches("KEY7", "AB  ", password)) << "upper case, as the login box types it";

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
    file->Add(User("AB"), "PW");
    struct Case { const char* what; SecUser user; std::string password; const char* message; };
    const auto with = [](void (*change)(SecUser&)) {
        SecUser u = User("CD");
        change(u);
        return u;
    };
    const std::vector<Case> cases = {
        {"taken", User("AB"), "PW", "There is already a user with the initials AB."},
        {"long initials", User("ABCDE"), "PW", "The initials must be 1 to 4 characters, upper case, without blanks around them."},
        {"no initials", User(""), "PW", "The initials must be 1 to 4 characters, upper case, without blanks around them."},
        {"lower case", User("cd"), "PW", "The initials must be 1 to 4 characters, upper case, without blanks around them."},
        {"blank inside", User("C D"), "PW", "The initials may not hold blanks or control characters."},
        {"long name", User("CD", std::string(31, 'x')), "PW", "The name may have at most 30 characters."},
        {"no password", User("CD"), "   ", "The password may not be empty."},
        {"long password", User("CD"), "ABCDEFGHIJK", "The password may have at most 10 characters."},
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
            file->Add(c.user, c.password);
            ADD_FAILURE() << c.what << " was taken";
        } catch (const guardane::GuardaneError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
    EXPECT_EQ(data->Records("Sec.lc").size(), 1u);
}

TEST_F(Guardane, ChangesKeepThePasswordUnlessTheInitialsChange) {
    file->Add(User("AB"), "PW");
    file->Add(User("CD", "Carl Dunn"), "OTHER");

    SecUser u = User("AB", "Anna Brook-Lee");
    u.rights = seccodec::AllRights();
    file->Change("ab", u, std::nullopt);
    std::optional<SecUser> read = file->Find("AB");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Anna Brook-Lee");
    EXPECT_EQ(read->rights.specFunc, 67108863);
    const auto record = [this](const std::string& initials) {
        for (const std::string& r : data->Records("Sec.lc"))
            if (Field(r, "UserInit") == seccodec::CodeInit(initials + std::string(4 - initials.size(), ' '), 1)) return r;
        return std::string();
    };
    EXPECT_TRUE(seccodec::PasswordMatches("PW", "AB  ", Field(record("AB"), "Password"))) << "the password stays";
    EXPECT_EQ(Field(record("AB"), "SpecFuncSec"), std::to_string(67108863 + seccodec::BaseNumber("AB  ")));

    u.initials = "EF";
    EXPECT_THROW(file->Change("AB", u, std::nullopt), guardane::GuardaneError) << "the hash belongs to the initials";
    u.initials = "CD";
    EXPECT_THROW(file->Change("AB", u, std::string_view("NEW")), guardane::GuardaneError) << "CD is taken";
    u.initials = "EF";
    file->Change("AB", u, std::string_view("NEW"));
    EXPECT_FALSE(file->Find("AB"));
    EXPECT_TRUE(seccodec::PasswordMatches("NEW", "EF  ", Field(record("EF"), "Password")));

    file->Delete("ef");
    ASSERT_EQ(file->Users().size(), 1u);
    EXPECT_EQ(file->Users()[0].initials, "CD");
    EXPECT_THROW(file->Delete("EF"), guardane::GuardaneError);
}

TEST_F(Guardane, AMissingSecurityFileIsMadeFromTheTemplate) {
    std::filesystem::remove(machine.HostPath(dataPath + "\\Sec.lc"));
    EXPECT_TRUE(file->Users().empty());
    file->Add(User("AB"), "PW");
    EXPECT_EQ(file->Users().size(), 1u);

    guardane::SecFile nowhere(dataPath + "\\NOFOLDER", templates);
    EXPECT_THROW(nowhere.Add(User("AB"), "PW"), guardane::GuardaneError);
}

TEST_F(Guardane, CommandLineForms) {
    struct Case { std::vector<std::string> args; guardane::Command::Kind kind; const char* error; };
    using K = guardane::Command::Kind;
    const std::vector<Case> cases = {
        {{}, K::Window, ""},
        {{"/work\\bin/Z"}, K::Window, ""},  // the program folder the main program passes
        {{"--data", "C:\\QVDATA", "--list"}, K::List, ""},
        {{"--add", "ab", "--name", "A", "--password", "x", "--all-rights"}, K::Add, ""},
        {{"--add", "ab", "--name", "A", "--password-stdin", "--files", "1,2,3,4,5,6"}, K::Add, ""},
        {{"--change", "AB", "--initials", "CD", "--password", "x"}, K::Change, ""},
        {{"--delete", "AB"}, K::Delete, ""},
        {{"--add", "ab", "--password", "x"}, K::Add, "--add needs --name and a password."},
        {{"--add", "ab", "--name", "A"}, K::Add, "--add needs --name and a password."},
        {{"--add", "ab", "--delete", "ab"}, K::Add, "Give one action only."},
        {{"--list", "--name", "A"}, K::List, "User details belong to --add or --change."},
        {{"--add", "ab", "--name", "A", "--password", "x", "--files", "1,2"}, K::Add,
         "--files takes six whole numbers separated by commas."},
        {{"--add", "ab", "--name", "A", "--password", "x", "--spec-func", "-1"}, K::Add,
         "--spec-func takes a whole number."},
        {{"--add", "ab", "--name", "A", "--password", "x", "--password-stdin"}, K::Add,
         "Give --password or --password-stdin, not both."},
        {{"--data"}, K::Window, "--data needs a value."},
        {{"--bogus"}, K::Window, "Unknown argument: --bogus"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<guardane::Command> parsed = guardane::ParseCommandLine(c.args, error);
        const std::string what = c.args.empty() ? "(none)" : c.args[0] + " ...";
        EXPECT_EQ(error, c.error) << what;
        EXPECT_EQ(parsed.has_value(), std::string(c.error).empty()) << what;
        if (parsed) {
            EXPECT_EQ(parsed->kind, c.kind) << what;
        }
    }
    std::string error;
    const auto add = guardane::ParseCommandLine({"--add", "ab", "--name", "A", "--password", "x", "--all-rights",
                                                 "--spec-func", "4", "--emp-input", "jas, mok"},
                                                error);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->initials, "AB");
    EXPECT_EQ(add->specFunc, 4.0) << "a group after --all-rights replaces that group";
    EXPECT_EQ(add->reports, seccodec::AllRights().reports);
    EXPECT_EQ(add->empInput, (std::vector<std::string>{"JAS", "MOK"}));
}

TEST_F(Guardane, TheCommandLineDoesItsWorkAndPrintsNothingSecret) {
    std::string out, err;
    ASSERT_EQ(Run({"--data", dataPath, "--add", "ab", "--name", "Anna Brook", "--password-stdin", "--all-rights"}, out,
                  err, "Sesame7\n"),
              0)
        << err;
    EXPECT_EQ(out, "User AB added to C:\\QVDATA\\Sec.lc.\n");
    ASSERT_EQ(data->Records("Sec.lc").size(), 1u);
    EXPECT_TRUE(seccodec::PasswordMatches(
        "SESAME7", "AB  ", testsupport::FieldText("SECURITY", data->Records("Sec.lc")[0], "Password")));

    // Without --data: the workstation's current data folder.
    {
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(HDataKey, true));
        ASSERT_TRUE(reg.WriteString("H_0", dataPath));
    }
    ASSERT_EQ(Run({"--add", "CD", "--name", "Carl Dunn", "--password", "Sesame7", "--reports", "1,0"}, out, err), 0) << err;
    EXPECT_EQ(out.find("Sesame7"), std::string::npos);
    EXPECT_EQ(out.find("SESAME7"), std::string::npos);
    ASSERT_EQ(Run({"--list"}, out, err), 0);
    EXPECT_EQ(out, "AB\tAnna Brook\nCD\tCarl Dunn\n");

    EXPECT_EQ(Run({"--add", "CD", "--name", "Again", "--password", "Sesame7"}, out, err), 1);
    EXPECT_EQ(err, "There is already a user with the initials CD.\n");
    EXPECT_EQ(Run({"--change", "CD", "--name", "Carla Dunn", "--spec-func", "3"}, out, err), 0) << err;
    EXPECT_EQ(file->Find("CD")->name, "Carla Dunn");
    EXPECT_EQ(file->Find("CD")->rights.specFunc, 3);
    EXPECT_EQ(file->Find("CD")->rights.reports[0], 1) << "groups not named stay";
    EXPECT_EQ(Run({"--change", "XY", "--name", "Nobody"}, out, err), 1);
    EXPECT_EQ(Run({"--delete", "CD"}, out, err), 0);
    EXPECT_EQ(Run({"--list"}, out, err), 0);
    EXPECT_EQ(out, "AB\tAnna Brook\n");
}

TEST_F(Guardane, TheWindowAddsChangesAndDeletesUsers) {
    testsupport::QtApp();
    file->Add(User("CD", "Carl Dunn"), "OTHER");
    guardane::TGuardaneF w(dataPath, templates);
    ASSERT_EQ(w.UsersGrid->rowCount(), 1);
    EXPECT_EQ(w.UsersGrid->item(0, 1)->text(), "Carl Dunn");

    w.NewBBClick();
    w.InitialsEB->setText("ab");
    w.NameEB->setText("Anna Brook");
    w.PasswordEB->setText("KEY7");
    w.FirstScreenEB->setText("x");
    w.AddBBClick();
    EXPECT_EQ(ui->Texts().back(), "The first-screen rights number must be a whole number.");
    w.AllRightsCB->setChecked(true);
    w.AllRightsCBClick();
    EXPECT_FALSE(w.FirstScreenEB->isEnabled());
    w.AddBBClick();
    ASSERT_EQ(w.UsersGrid->rowCount(), 2);
    EXPECT_EQ(w.UsersGrid->item(0, 0)->text(), "AB");
    EXPECT_EQ(w.SelectedInitials(), "AB");
    EXPECT_EQ(w.PasswordEB->text(), "") << "no password stays in a box";
    EXPECT_EQ(file->Find("AB")->rights.specFunc, 67108863);

    w.UsersGrid->selectRow(1);
    EXPECT_EQ(w.SelectedInitials(), "CD");
    EXPECT_EQ(w.NameEB->text(), "Carl Dunn");
    EXPECT_FALSE(w.AllRightsCB->isChecked());
    EXPECT_EQ(w.SpecFuncEB->text(), "0");
    w.NameEB->setText("Carla Dunn");
    w.FilesEB[0]->setText("7");
    w.ChangeBBClick();
    EXPECT_EQ(file->Find("CD")->name, "Carla Dunn");
    EXPECT_EQ(file->Find("CD")->rights.files[0], 7);
    EXPECT_TRUE(seccodec::PasswordMatches(
        "OTHER", "CD  ", testsupport::FieldText("SECURITY", data->Records("Sec.lc")[0], "Password")))
        << "an empty password box keeps the password";

    w.InitialsEB->setText("AB");
    w.PasswordEB->setText("X");
    w.ChangeBBClick();
    EXPECT_EQ(ui->Texts().back(), "There is already a user with the initials AB.");

    ui->PushAnswer(ui::mrNo);
    w.DeleteBBClick();
    EXPECT_EQ(w.UsersGrid->rowCount(), 2);
    ui->PushAnswer(ui::mrYes);
    w.DeleteBBClick();
    EXPECT_EQ(ui->Texts().back(), "Delete the user CD?");
    ASSERT_EQ(w.UsersGrid->rowCount(), 1);
    EXPECT_FALSE(file->Find("CD"));
    EXPECT_EQ(w.SelectedInitials(), "");
    w.DeleteBBClick();
    EXPECT_EQ(ui->Texts().back(), "Choose the user to delete in the list first.");
}

}  // namespace
