/*
 * Drives the login dialog through a fixture that sets up a throwaway machine with a registry key
 * and a data folder, so a login runs from typed text to the rights flags. Users come either from
 * the real security program, run as a child process, or as rows written directly when a record has
 * to be wrong. A test queues a script for the modal form, the script fills the boxes and presses
 * OK or leaves, and the test then compares recorded messages, registry values and global flags.
 * The globals and the program's terminated state are shared by the whole process, so they are
 * reset before a test or case relies on them. The last tests cover the rule that decides whether a
 * data folder may be used without a login.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QValidator>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/SecCodec.h"
#include "core/SecFile.h"
#include "core/UserRights.h"
#include "core/forms/QVLSECU.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "platform/ui/Application.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

// One text serves unknown initials, a wrong password and another user's password alike, so the
// message does not tell which of the two boxes was wrong.
const std::string kInvalid = "Invalid initials and/or password";

// Each character typed as a key with that text, as a keyboard of any layout gives it.
void Type(QWidget* box, const QString& text) {
    // The key code is left unknown and the character travels only in the event's text, which is
    // what the line edit inserts. A character with no key of its own, such as the curly
    // apostrophe, can therefore be typed too.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Translates Qt's result into the modal result a script has to return. Visibility is tested first
// because a dialog nobody has closed already has result 0, which equals QDialog::Rejected and
// would read as mrCancel.
ui::ModalResult Closed(const QDialog& form) {
    if (form.isVisible()) return ui::mrNone;
    return form.result() == QDialog::Accepted ? ui::mrOk : form.result() == QDialog::Rejected ? ui::mrCancel
                                                                                              : form.result();
}

// Joins the flags from first to last, both included, into one string. The rights arrays are used
// from index 1, so callers pass the array's start and the right's own number. An empty flag adds
// nothing and shows up as a string that is too short.
std::string Flags(const std::string* flags, int first, int last) {
    std::string s;
    for (int i = first; i <= last; ++i) s += flags[i];
    return s;
}

// All 165 flags in a fixed order: 4 for the first screen, 99 for files, 26 special functions and
// 36 reports. Tests that build an expected string have to follow the same order.
std::string AllFlags() {
    return Flags(FirstScreenRights.data(), 1, 4) + Flags(FileRights.data(), 1, 99) +
           Flags(SpecFuncRights.data(), 1, 26) + Flags(ReportRights.data(), 1, 36);
}

// The place tells which check failed: codes 1 to 4 go with the security file, found before
// anything is written, and codes from 11 go with the registry, found when the written values are
// read back.
std::string Damaged(const std::string& place, const std::string& code) {
    return "This user's security data are not valid.\r\rThe entries in the " + place + " appear to be damaged. (" +
           code + ")" + ContactSuffix;
}

// Each test gets its own instance, so the machine, the recorded messages and the data folder start
// fresh, while SetUp takes care of the process-wide globals.
class LoginForm : public ::testing::Test {
protected:
    // The order matters: Qt needs its application object before the first widget, and DataPath has
    // to name the machine's folder before the DataFolder is built on it.
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        titan::SetTableResourceProvider(resources::FindTableResource);
        DataPath = machine.DataFolder();
        data = std::make_unique<testsupport::DataFolder>(DataPath);
        ProgramTitle = "Quorvant 9.2";
        // The login writes its values under this key. Without it the very first write fails, which
        // one of the tests brings about on purpose.
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
    }
    // The provider is a process-wide setting, so it is taken out again rather than left for
    // whatever runs next.
    void TearDown() override { titan::SetTableResourceProvider(nullptr); }

    // Runs the security-file program of the program folder on this data folder, with
    // `input` on its standard input.
    int Guardane(QStringList args, const std::string& input, std::string* output = nullptr,
                 const QString& locale = {}) {
        // Returns the program's exit code, or -1 if it did not start or crashed, so a caller
        // expecting 0 fails in those cases too.
        QProcess p;
        if (!locale.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // LC_ALL overrides the other locale variables, and it is set in a copy of the
            // environment, so only the child process sees it.
            env.insert("LC_ALL", locale);
            p.setProcessEnvironment(env);
        }
        args << "--data" << QString::fromStdString(DataPath);
        p.start(QString::fromLatin1(QV_PROGRAM_DIR "/Guardane"), args);
        p.write(input.data(), static_cast<qint64>(input.size()));
        // Closing the channel gives the child an end of input. A program that asks for more lines
        // than it was given then gets end of file instead of waiting forever.
        p.closeWriteChannel();
        // The wait has no time limit, so false here means that there was no running process to
        // wait for.
        if (!p.waitForFinished(-1)) return -1;
        // Standard output comes first and standard error after it, whatever order the program
        // wrote them in.
        if (output) *output = p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Adds a user with this password; once the file has users, `authority` gives the lines
    // of a user with all rights first ("AB\nKEY7\n").
    void AddUser(const QStringList& args, const std::string& password, const std::string& authority = "") {
        std::string output;
        // The lines of the authorising user go ahead of the new password because the program reads
        // them in that order. A failed ASSERT leaves only this helper, not the test that called
        // it, so the test runs on without the user.
        ASSERT_EQ(Guardane(QStringList{"--add"} + args + QStringList{"--password-stdin"}, authority + password + "\n",
                           &output),
                  0)
            << args.join(' ').toStdString() << ": " << output;
    }

    // A user row written directly, for records the program would never write: the
    // check values as the login expects them, then `changes` over them.
    void PutRecord(const std::string& initials, const std::string& password, const seccodec::RightsNumbers& r,
                   const std::map<std::string, std::string>& changes) {
        // The base number, the coded initials and the password hash are all taken over initials
        // padded to four characters: "AB" becomes "AB  ". Unpadded initials would give other
        // values than the login computes.
        std::string padded = initials;
        padded.resize(4, ' ');
        const long base = seccodec::BaseNumber(padded);
        const seccodec::CheckValues c = seccodec::ChecksOf(r, base);
        // The numbers are doubles, and std::to_string on a double would give "5.000000". Rounding
        // to an integer first gives the "5" the field needs.
        const auto n = [](double v) { return std::to_string(std::llround(v)); };
        testsupport::Row row = {{"UserInit", seccodec::CodeInit(padded, 1)},
                                {"Name", "Test user"},
                                {"Password", seccodec::HashPassword(password, padded)},
                                {"AllFirstScreen", n(r.allFirstScreen)},
                                {"AllSecCode", n(c.allSecCode)},
                                {"FileSec", n(c.fileSec)},
                                {"SpecFunc", n(r.specFunc)},
                                {"SpecFuncSec", n(c.specFuncSec)},
                                {"Reports1", n(r.reports[0])},
                                {"Reports2", n(r.reports[1])},
                                {"ReportSec", n(c.reportSec)},
                                {"EmpInputSec", std::to_string(base)},
                                {"EmpAlterSec", std::to_string(base + seccodec::kEmpAlterOffset)}};
        // The array counts from 0 and the fields from 1, so files[4] goes into Files5.
        for (std::size_t g = 0; g < 6; ++g) row["Files" + std::to_string(g + 1)] = n(r.files[g]);
        // The changes go in last and the check values are not computed again. Changing only a
        // number or only its check therefore leaves a row that does not add up, while changing
        // both can make one that does.
        for (const auto& [field, value] : changes) row[field] = value;
        data->Insert("Sec.lc", "SECURITY", {row});
    }

    // A missing key and a missing value come back as marker texts, so a comparison with an
    // expected value fails with a readable reason. The key is opened anew on each call, so the
    // answer is the registry's present state.
    std::string Host(const std::string& name) {
        win::Registry reg;
        if (!reg.OpenKeyReadOnly(HostKey)) return "<no key>";
        const win::ReadResult r = reg.ReadString(name);
        return r.ok() ? r.value : "<no value>";
    }
    // True only if none of the values exists at all. A value of "-1" counts as written, which
    // separates a login refused before writing from one whose values were written and then
    // cancelled.
    bool NoVelValueWritten() {
        for (const std::string& name : VelValueNames)
            if (Host(name) != "<no value>") return false;
        return true;
    }

    // The script has to be queued before ShowModal, which runs it while the form is up. It holds
    // references to the form and to drive, and both outlive it because ShowModal returns first. A
    // drive that leaves the form open yields mrNone.
    ui::ModalResult Show(TQvlSecF& form, const std::function<void(TQvlSecF&)>& drive) {
        ui->PushModal([&](QDialog&) {
            drive(form);
            return Closed(form);
        });
        return ui::ShowModal(form);
    }
    // Sets both boxes and calls the OK handler directly, without key events or a focus change, so
    // only the login itself is exercised. Tests about typing send keys instead.
    static void Try(TQvlSecF& f, const char* initials, const char* password) {
        f.InitialEB->setText(initials);
        f.PasswordEB->setText(password);
        f.OKBBClick();
    }

    // Members are destroyed in reverse order, so the data folder goes before the machine whose
    // disk it lies on. Keep the machine first.
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::unique_ptr<testsupport::DataFolder> data;
};

TEST_F(LoginForm, CreationPresetsTheBoxesAndTheHandshake) {
    // Both globals start with the opposite of what is expected, so the checks below can pass only
    // if creating the form really sets them.
    UserInitials = "XY";
    FormInitOk = false;
    TQvlSecF form;
    EXPECT_TRUE(FormInitOk);
    EXPECT_EQ(std::string(UserInitials), "");
    EXPECT_EQ(AllFlags(), std::string(4 + 99 + 26 + 36, 'N')) << "no right before a login, and no flag left empty";
    EXPECT_EQ(form.windowTitle(), "   Quorvant 9.2 Velkor Security");
    EXPECT_EQ(form.SecTB->TableName(), "C:\\QVDATA\\Sec.lc;RES:Security");
    for (const char* name : {"InitialEB", "PasswordEB", "OKBB", "ExitBB", "SpeedButton1", "SpeedButton2"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(form.InitialEB->text(), "INIT");
    EXPECT_EQ(form.InitialEB->maxLength(), 4);
    EXPECT_EQ(form.InitialEB->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.PasswordEB->text(), "MYPHRASE83");
    EXPECT_EQ(form.PasswordEB->maxLength(), 10);
    EXPECT_EQ(form.PasswordEB->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.Label1->text(), "Enter your initials and password ");
    EXPECT_EQ(form.Label2->text(), "Initials");
    EXPECT_EQ(form.Label3->text(), "Password");
    EXPECT_TRUE(form.SpeedButton1->isHidden()) << "the main window shows them";
    EXPECT_EQ(form.SpeedButton1->property("tag").toInt(), 1);
    EXPECT_EQ(form.SpeedButton2->property("tag").toInt(), 2);

    // The size, the geometry and the open table are checked inside the modal run, because it is
    // focus entering the initials box that opens the table and the form has no focus before it is
    // shown.
    Show(form, [](TQvlSecF& f) {
        // Fixed at the size its controls need, all of them shown whole.
        EXPECT_EQ(f.minimumSize(), f.maximumSize());
        EXPECT_EQ(testsupport::FormGeometryFaults(f), std::vector<std::string>{});
        EXPECT_TRUE(f.SecTB->Active()) << "opened on entering the initials box";
        EXPECT_EQ(f.SecTB->IndexName(), "1");
        f.ExitBBClick();
    });
}

TEST_F(LoginForm, ACorrectLoginWritesTheVelValuesFillsTheRightsAndCloses) {
    // The numbers are bit sets with the lowest right in the lowest bit: 5 is 1 + 4, so rights 1
    // and 3; 524287 is 2^19 - 1, so all nineteen rights of the fifth file group; 67108863 is 2^26
    // - 1, so all special functions.
    AddUser({"AB", "--name", "Anna Brook", "--first-screen", "5", "--files",
             "3,0,0,0,524287,327680", "--spec-func", "67108863", "--reports", "2,1", "--emp-input", "JAS,MOK",
             "--emp-alter", "LPR"},
            "KEY7");
    TQvlSecF form;
    const ui::ModalResult result = Show(form, [](TQvlSecF& f) { Try(f, "AB", "KEY7"); });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_TRUE(form.LoggedIn());
    EXPECT_FALSE(form.SecTB->Active());
    EXPECT_EQ(std::string(UserInitials), "AB");
    EXPECT_EQ(ui->Shown().size(), 1u) << "the form and no message";

    // The base depends on the padded initials and is added to every group's sum, so a check value
    // copied from a user with another base does not fit. For the files the sum is 3 + 524287 +
    // 327680 = 851970, and VelFileX is that plus the base.
    const long base = seccodec::BaseNumber("AB  ");
    const auto plus = [base](long n) { return std::to_string(n + base); };
    // A code is scrambled together with its position in the list, so JAS in place 1 and MOK in
    // place 2 need their own numbers. Blanks fill up the rest: with four-character pieces, 8 + 52
    // and 4 + 56 both come to 60.
    const std::string ein = seccodec::ScrambleEmpCode("JAS", 1) + seccodec::ScrambleEmpCode("MOK", 2) + std::string(52, ' ');
    const std::string ealt = seccodec::ScrambleEmpCode("LPR", 1) + std::string(56, ' ');
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"VelInitN", std::to_string(base)}, {"VelAll", "5"},
        {"VelAllX", plus(5)},              {"VelFile1", "3"},
        {"VelFile2", "0"},                 {"VelFile3", "0"},
        {"VelFile4", "0"},                 {"VelFile5", "524287"},
        {"VelFile6", "327680"},            {"VelFileX", plus(3 + 524287 + 327680)},
        {"VelFunc", "67108863"},           {"VelFuncX", plus(67108863)},
        {"VelRep1", "2"},                  {"VelRep2", "1"},
        {"VelRepX", plus(3)},              {"VelEIn", ein},
        {"VelEInX", std::to_string(seccodec::EmpListCheck(ein, base, false))},
        {"VelEAlt", ealt},
        {"VelEAltX", std::to_string(seccodec::EmpListCheck(ealt, base, true))}};
    // Keeps the table above as long as the list of names, so a value added to the program cannot
    // go unchecked here.
    ASSERT_EQ(expected.size(), VelValueNames.size());
    for (const auto& [name, value] : expected) EXPECT_EQ(Host(name), value) << name;

    EXPECT_EQ(Flags(FirstScreenRights.data(), 1, 4), "YNYN");
    EXPECT_EQ(Flags(FileRights.data(), 1, 3), "YYN");
    // The fifth file number begins at right 81 and is one right shorter than a full group of
    // twenty, hence nineteen flags up to 99.
    EXPECT_EQ(Flags(FileRights.data(), 81, 99), std::string(19, 'Y'));
    // Right 53 lies in the range of the middle file numbers, which are all 0 for this user, so the
    // "D" cannot have come from its own group's bits.
    EXPECT_EQ(FileRights[53], "D") << "the special value of Files6";
    EXPECT_EQ(SpecFuncRights[1], "Y");
    // Bit 6 is set in 67108863 and the flag is still "N": a full number does not turn on every
    // special function.
    EXPECT_EQ(SpecFuncRights[6], "N");
    EXPECT_EQ(Flags(ReportRights.data(), 1, 2), "NY");
    // The second report number starts at right 19, so its lowest bit sets this flag and not the
    // first one.
    EXPECT_EQ(ReportRights[19], "Y");
    EXPECT_EQ(EmpInputPieces[1], seccodec::ScrambleEmpCode("JAS", 1)) << "the pieces in their stored form";
    EXPECT_EQ(seccodec::UnscrambleEmpCode(EmpInputPieces[2], 2), "MOK");
    EXPECT_EQ(seccodec::UnscrambleEmpCode(EmpAlterPieces[1], 1), "LPR");
}

TEST_F(LoginForm, TypedInitialsArriveUpperCaseAndAShortPasswordMatches) {
    AddUser({"JS", "--name", "Jo Sand", "--all-rights"}, "ab1");
    TQvlSecF form;
    const ui::ModalResult result = Show(form, [](TQvlSecF& f) {
        // The placeholders INIT and MYPHRASE83 fill the boxes to their limits of 4 and 10
        // characters, so keys typed without clearing first would find no room.
        f.InitialEB->clear();
        f.PasswordEB->clear();
        QTest::keyClicks(f.InitialEB, "js");
        QTest::keyClicks(f.PasswordEB, "ab1");
        // Both boxes change the text as it is typed, so the password given to the security program
        // as "ab1" has to match "AB1" here.
        EXPECT_EQ(f.InitialEB->text(), "JS");
        EXPECT_EQ(f.PasswordEB->text(), "AB1");
        f.OKBBClick();
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(std::string(UserInitials), "JS");
    std::string expected = "YYYY" + std::string(99, 'Y');
    // Seven special functions stay "N" even for a user added with all rights, which leaves 19 of
    // the 26 set.
    for (int e = 1; e <= 26; ++e)
        expected += (e == 6 || e == 7 || e == 11 || e == 12 || e == 13 || e == 23 || e == 26) ? "N" : "Y";
    expected += std::string(36, 'Y');
    EXPECT_EQ(AllFlags(), expected);
}

TEST_F(LoginForm, TheBoxesTakeWindows1252TextInItsOwnUpperCase) {
    TQvlSecF form;
    struct Case { const char* what; QString typed; QString kept; bool taken; };
    // A letter is raised only if its capital exists in Windows-1252. The micro sign and the sharp
    // s have none there and stay as they are, while y with diaeresis has one and changes, although
    // that capital is not in Latin-1. One character outside the set refuses the whole text.
    const std::vector<Case> cases = {
        {"letters", "ab1", "AB1", true},
        {"accented", QString::fromUtf8("caf\u00e9 \u00f8\u00e6\u00e5"), QString::fromUtf8("CAF\u00c9 \u00d8\u00c6\u00c5"), true},
        {"no capital in Windows-1252", QString::fromUtf8("\u00df\u00b5"), QString::fromUtf8("\u00df\u00b5"), true},
        {"capital outside Latin-1", QString::fromUtf8("\u00ff\u0161\u0153"), QString::fromUtf8("\u0178\u0160\u0152"), true},
        {"the euro sign", QString::fromUtf8("\u20ac5"), QString::fromUtf8("\u20ac5"), true},
        {"no Windows-1252 byte", QString::fromUtf8("a\u0101"), QString(), false},
        {"outside the plane", QString::fromUtf8("a\U0001F600"), QString(), false},
    };
    for (QLineEdit* box : {form.InitialEB, form.PasswordEB}) {
        ASSERT_NE(box->validator(), nullptr);
        for (const Case& c : cases) {
            // The validator rewrites the string it is given, so it gets a copy and the case stays
            // intact for the second box.
            QString text = c.typed;
            int pos = 0;
            const bool taken = box->validator()->validate(text, pos) != QValidator::Invalid;
            EXPECT_EQ(taken, c.taken) << c.what;
            // For a refused text the table holds no expected result, so what the validator leaves
            // in the string is not compared.
            if (c.taken) {
                EXPECT_EQ(text, c.kept) << c.what;
            }
        }
    }
    // Typed, as the user types.
    form.PasswordEB->clear();
    Type(form.PasswordEB, QString::fromUtf8("\u00e9\u00b5\u00ff\u0101"));
    EXPECT_EQ(form.PasswordEB->text(), QString::fromUtf8("\u00c9\u00b5\u0178")) << "the last one is not taken";
}

// The security program reads standard input in its locale's character set: "café’s"
// given on a UTF-8 terminal, or as Windows-1252 bytes with LC_ALL=C, is the password
// typed here.
TEST_F(LoginForm, APasswordGivenToTheSecurityProgramInEitherCharacterSetLogsIn) {
    std::string output;
    // In UTF-8 the accented e takes two bytes and the curly apostrophe three. The program has to
    // turn them into the same characters the form takes from the keyboard before the password can
    // match.
    ASSERT_EQ(Guardane({"--add", "AB", "--name", "Anna Brook", "--all-rights", "--password-stdin"},
                       "caf\xC3\xA9\xE2\x80\x99s\n", &output, "C.UTF-8"),
              0)
        << output;
    // Here the same two characters are the single bytes E9 and 92. The first two lines authorise
    // the addition with AB's password, which was stored from UTF-8, so this step already shows
    // that both readings give the same password.
    ASSERT_EQ(Guardane({"--add", "CD", "--name", "Carl Dunn", "--password-stdin"}, "AB\ncaf\xE9\x92s\nd\xE9j\xE0\n",
                       &output, "C"),
              0)
        << output;
    // Initials and passwords are typed in lower case, so the change to capitals is tested together
    // with the character sets.
    for (const auto& [initials, password] : {std::pair<QString, QString>{"ab", QString::fromUtf8("caf\u00e9\u2019s")},
                                             std::pair<QString, QString>{"cd", QString::fromUtf8("d\u00e9j\u00e0")}}) {
        TQvlSecF form;
        const ui::ModalResult result = Show(form, [&](TQvlSecF& f) {
            f.InitialEB->clear();
            f.PasswordEB->clear();
            Type(f.InitialEB, initials);
            Type(f.PasswordEB, password);
            f.OKBBClick();
        });
        EXPECT_EQ(result, ui::mrOk) << initials.toStdString() << ": " << ::testing::PrintToString(ui->Texts());
        EXPECT_TRUE(form.LoggedIn()) << initials.toStdString();
    }
}

TEST_F(LoginForm, RefusedLoginsShowOneMessageAndKeepTheUserInTheForm) {
    AddUser({"AB", "--name", "Anna Brook", "--all-rights"}, "KEY7");
    // CD has no rights but does have a valid password, which is needed below to show that a
    // password counts only with its own initials.
    AddUser({"CD", "--name", "Carl Dunn", "--no-rights"}, "OTHER", "AB\nKEY7\n");
    TQvlSecF form;
    const ui::ModalResult result = Show(form, [this](TQvlSecF& f) {
        struct Case { const char* initials; const char* password; };
        // The pairs include near misses: KEY is the beginning of the right password and A the
        // beginning of the right initials, so a comparison of prefixes would let them in. The last
        // pair is the text the boxes start with.
        for (const Case& c : {Case{"AB", "WRONG"}, Case{"AB", "KEY"}, Case{"AB", "OTHER"} /* another user's */,
                              Case{"ZZ", "KEY7"}, Case{"A", "KEY7"}, Case{"INIT", "MYPHRASE83"}}) {
            // The form itself is on the record of things shown, and so are the messages of earlier
            // tries. Clearing first lets the check demand exactly one message.
            ui->ClearShown();
            Try(f, c.initials, c.password);
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{kInvalid}) << c.initials << " " << c.password;
            EXPECT_EQ(ui->Shown().front().kind, ui::ShownKind::ShowMessage);
            EXPECT_EQ(f.focusWidget(), f.InitialEB) << c.initials;
            EXPECT_EQ(f.PasswordEB->text(), "") << "the password typed is not kept: " << c.initials;
            EXPECT_TRUE(f.isVisible());
            // A refusal has to come before anything is written, so the values must be absent and
            // not merely cancelled.
            EXPECT_TRUE(NoVelValueWritten());
            EXPECT_EQ(std::string(UserInitials), "");
        }
        // No limit on attempts.
        Try(f, "AB", "KEY7");
    });
    EXPECT_EQ(result, ui::mrOk);
}

TEST_F(LoginForm, EmptyBoxesOnlyMoveTheFocus) {
    TQvlSecF form;
    Show(form, [](TQvlSecF& f) {
        // Blanks count as an empty box. The initials are looked at first, and focus goes to the
        // box that still needs text without a lookup.
        Try(f, "  ", "KEY7");
        EXPECT_EQ(f.focusWidget(), f.InitialEB);
        Try(f, "AB", " ");
        EXPECT_EQ(f.focusWidget(), f.PasswordEB);
        EXPECT_TRUE(f.isVisible());
        f.ExitBBClick();
    });
    // The one entry is the form. A login that had been tried and refused would have added a
    // second.
    EXPECT_EQ(ui->Shown().size(), 1u) << "no message";
}

TEST_F(LoginForm, DamagedRecordsShowTheirCodeAndGrantNothing) {
    // A valid starting point that every damaged row varies. Its sums are 5 for the first screen, 3
    // + 1 = 4 for the files, 1 for the special functions and 2 + 1 = 3 for the reports, each
    // stored with the user's base added.
    seccodec::RightsNumbers r;
    r.allFirstScreen = 5;
    r.files = {3, 0, 0, 0, 1, 0};
    r.specFunc = 1;
    r.reports = {2, 1};
    // Replaces a number and its check together, so that the sum still fits and only a test of the
    // range can object. The numbers used are the first ones past their groups: 16 is 2^4 for four
    // rights, and 524288 is 2^19 for nineteen.
    const auto beyond = [](const std::string& field, double number, const std::string& checkField, double check) {
        return std::map<std::string, std::string>{{field, std::to_string(std::llround(number))},
                                                  {checkField, std::to_string(std::llround(check))}};
    };
    const long baseD5 = seccodec::BaseNumber("D5  "), baseD6 = seccodec::BaseNumber("D6  ");
    const long baseD7 = seccodec::BaseNumber("D7  "), baseD8 = seccodec::BaseNumber("D8  ");
    struct Case { const char* initials; std::map<std::string, std::string> changes; const char* code; };
    // The first four rows have a check value that is off by one, up or down, so even the smallest
    // difference has to be noticed. Each group reports its own code, the same one for a bad sum
    // and for a number out of range.
    const std::vector<Case> cases = {
        {"D1", {{"AllSecCode", std::to_string(5 + seccodec::BaseNumber("D1  ") + 1)}}, "1"},
        {"D2", {{"FileSec", std::to_string(4 + seccodec::BaseNumber("D2  ") + 1)}}, "2"},
        {"D3", {{"SpecFuncSec", std::to_string(1 + seccodec::BaseNumber("D3  ") - 1)}}, "3"},
        {"D4", {{"ReportSec", std::to_string(3 + seccodec::BaseNumber("D4  ") + 1)}}, "4"},
        // Numbers beyond their group's bits, with check values that add up.
        {"D5", beyond("AllFirstScreen", 16, "AllSecCode", 16 + baseD5), "1"},
        {"D6", beyond("Files5", 524288, "FileSec", 3 + 524288 + baseD6), "2"},
        {"D7", beyond("SpecFunc", 67108864, "SpecFuncSec", 67108864 + baseD7), "3"},
        {"D8", beyond("Reports2", 262144, "ReportSec", 2 + 262144 + baseD8), "4"},
    };
    // The rows go in before the form opens its table, and one form then meets all of them in turn,
    // so a refused record must not disturb the login that follows.
    for (const Case& c : cases) PutRecord(c.initials, "PW", r, c.changes);
    PutRecord("OK", "PW", r, {});

    TQvlSecF form;
    const ui::ModalResult result = Show(form, [&](TQvlSecF& f) {
        for (const Case& c : cases) {
            ui->ClearShown();
            Try(f, c.initials, "PW");
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{Damaged("security file", c.code)}) << c.initials;
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(NoVelValueWritten()) << c.initials;
            // No "Y" anywhere, also for the groups whose own numbers were in order: one damaged
            // group costs the user all rights.
            EXPECT_EQ(AllFlags().find('Y'), std::string::npos) << c.initials;
        }
        // The same record undamaged logs in: the damage above was all there was.
        ui->ClearShown();
        Try(f, "OK", "PW");
        EXPECT_TRUE(ui->Texts().empty());
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(Flags(FirstScreenRights.data(), 1, 4), "YNYN");
}

TEST_F(LoginForm, AFailedReadBackTakesTheValuesBackOutOfTheRegistry) {
    seccodec::RightsNumbers r;
    // 15 is 1 + 2 + 4 + 8, all four rights of the first screen, so there is something to take back
    // when a later group fails.
    r.allFirstScreen = 15;
    const long baseE1 = seccodec::BaseNumber("E1  "), baseE2 = seccodec::BaseNumber("E2  ");
    // The employee checks are off by one while the four groups of numbers add up. The row
    // therefore passes the checks on the security file and is refused only at the read-back, with
    // code 15 for the input list and 16 for the alter list.
    PutRecord("E1", "PW", r, {{"EmpInputSec", std::to_string(baseE1 + 1)}});
    PutRecord("E2", "PW", r, {{"EmpAlterSec", std::to_string(baseE2 + seccodec::kEmpAlterOffset - 1)}});

    TQvlSecF form;
    Show(form, [&](TQvlSecF& f) {
        for (const auto& [initials, code] : {std::pair{"E1", "15"}, std::pair{"E2", "16"}}) {
            ui->ClearShown();
            Try(f, initials, "PW");
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{Damaged("registry", code)}) << initials;
            // The values are overwritten with "-1" rather than deleted, and this holds for the
            // whole list, including the groups that had read back correctly.
            for (const std::string& name : VelValueNames) EXPECT_EQ(Host(name), "-1") << initials << " " << name;
            EXPECT_EQ(AllFlags().find('Y'), std::string::npos) << "the first groups had loaded: " << initials;
            EXPECT_TRUE(f.isVisible());
            EXPECT_FALSE(f.LoggedIn());
        }
        f.ExitBBClick();
    });
}

TEST_F(LoginForm, ARegistryThatCannotBeWrittenEndsInTheDamagedDataMessage) {
    AddUser({"AB", "--name", "Anna Brook", "--all-rights"}, "KEY7");
    TQvlSecF form;
    Show(form, [this](TQvlSecF& f) {
        // The key goes while the form is already open, so the user is found and accepted and only
        // the writing can fail.
        ASSERT_TRUE(win::Registry().DeleteKey(HostKey));
        Try(f, "AB", "KEY7");
        // The form's name is the first text because the record was not cleared. One write error
        // follows, for the first value only and not for all nineteen, and then the read-back finds
        // nothing and reports code 11.
        EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"QvlSecF", "Unable to reset the 'VelInitN' value at this time." + ContactSuffix,
                                                         Damaged("registry", "11")}));
        EXPECT_EQ(AllFlags().find('Y'), std::string::npos);
        EXPECT_FALSE(f.LoggedIn());
        f.ExitBBClick();
    });
}

TEST_F(LoginForm, RightsRewrittenInTheRegistryDuringTheLoginAreRefused) {
    // Just the lowest right in each group, so any further right that appears can only have come
    // from the changed registry values.
    AddUser({"CD", "--name", "Carl Dunn", "--first-screen", "1", "--files", "1,0,0,0,0,0", "--spec-func", "1",
             "--reports", "1,0"},
            "PW");
    const long base = seccodec::BaseNumber("CD  ");
    const auto plus = [base](long n) { return std::to_string(n + base); };
    // Another program's values, each group adding up: every right of every group.
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>> forgeries = {
        {"11", {{"VelAll", "15"}, {"VelAllX", plus(15)}}},
        {"12", {{"VelFile2", "1048575"}, {"VelFileX", plus(1 + 1048575)}}},
        {"13", {{"VelFunc", "67108863"}, {"VelFuncX", plus(67108863)}}},
        {"14", {{"VelRep2", "262143"}, {"VelRepX", plus(1 + 262143)}}},
        {"15", {{"VelEIn", seccodec::ScrambleEmpCode("JAS", 1)},
                {"VelEInX", std::to_string(seccodec::EmpListCheck(seccodec::ScrambleEmpCode("JAS", 1), base, false))}}},
        {"11", {{"VelInitN", std::to_string(base + 1)}, {"VelAllX", plus(2)}}},
        {"12", {{"VelFile1", "1 "}}},  // the same number, but not the text written
    };
    TQvlSecF form;
    Show(form, [&](TQvlSecF& f) {
        for (const auto& [code, values] : forgeries) {
            // The hook runs after the values are written and before they are read back, the one
            // moment when a change can matter. The renamed capture is needed because C++17 does
            // not let a lambda capture a structured binding directly.
            f.VelValuesWritten = [&values = values] {
                win::Registry reg;
                ASSERT_TRUE(reg.OpenKey(HostKey, false));
                for (const auto& [name, value] : values) ASSERT_TRUE(reg.WriteString(name, value));
            };
            ui->ClearShown();
            Try(f, "CD", "PW");
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{Damaged("registry", code)}) << values.begin()->first;
            EXPECT_EQ(AllFlags().find('Y'), std::string::npos) << values.begin()->first;
            for (const std::string& name : VelValueNames) EXPECT_EQ(Host(name), "-1") << name;
            EXPECT_FALSE(f.LoggedIn());
        }
        // Left alone, the record's own rights hold.
        f.VelValuesWritten = nullptr;
        ui->ClearShown();
        Try(f, "CD", "PW");
        EXPECT_TRUE(ui->Texts().empty());
    });
    EXPECT_TRUE(form.LoggedIn());
    EXPECT_EQ(Flags(FirstScreenRights.data(), 1, 4), "YNNN");
    EXPECT_EQ(Flags(FileRights.data(), 21, 22), "NN");
    // The record's own number is back, neither the "-1" of the refused tries nor the number put in
    // by the hook.
    EXPECT_EQ(Host("VelFile2"), "0");
}

TEST_F(LoginForm, AnUnopenableSecurityFileIsReportedAndLetsNobodyIn) {
    const std::string open = "Unable to open the file named  C:\\QVDATA\\Sec.lc" + ContactSuffix;
    for (const bool missing : {false, true}) {
        ui->ClearShown();
        // HostPath turns the program's drive-letter path into the file on the real disk, which the
        // standard library functions need.
        const std::filesystem::path file = machine.HostPath(DataPath + "\\Sec.lc");
        if (missing) {
            std::filesystem::remove(file);
        } else {
            std::ofstream(file, std::ios::trunc) << "not a data file";
        }
        TQvlSecF form;
        Show(form, [&](TQvlSecF& f) {
            // Focus enters the initials box as the form is shown, so the first failed opening is
            // reported before the script does anything.
            EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"QvlSecF", open})) << "on entering the initials box";
            Try(f, "AB", "KEY7");
            EXPECT_EQ(ui->Texts().back(), open) << "OK tries the file again";
            // The form's name, the message on entering the box and the one after OK. The count is
            // checked again further down to show that a successful opening adds nothing.
            EXPECT_EQ(ui->Texts().size(), 3u);
            EXPECT_TRUE(f.isVisible());
            // Coming back into the box tries again; a file put right opens quietly.
            data->CopyTemplate("Ces.clo", "Sec.lc");
            // Going to the password box first makes the step after it a real entry into the
            // initials box, since it is the entry that opens the table.
            f.PasswordEB->setFocus(Qt::TabFocusReason);
            EXPECT_FALSE(f.SecTB->Active()) << "the password box opens nothing";
            f.InitialEB->setFocus(Qt::BacktabFocusReason);
            EXPECT_TRUE(f.SecTB->Active());
            EXPECT_EQ(ui->Texts().size(), 3u);
            f.ExitBBClick();
        });
        EXPECT_FALSE(form.LoggedIn());
        EXPECT_TRUE(NoVelValueWritten());
        // Leaving by Exit marks the program as ending, and an ending program answers its dialogs
        // with cancel. The mark has to go before the second round can show a form.
        ui::ClearTerminateForTest();
    }
}

TEST_F(LoginForm, LeavingWithoutALoginEndsTheProgram) {
    // The lambdas capture nothing and therefore fit a plain function pointer.
    struct Way { const char* name; void (*leave)(TQvlSecF&); };
    for (const Way& way : {Way{"Exit", [](TQvlSecF& f) { f.ExitBB->click(); }},
                           Way{"Escape", [](TQvlSecF& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
                           Way{"close box", [](TQvlSecF& f) { f.close(); }}}) {
        ui::ClearTerminateForTest();
        TQvlSecF form;
        const ui::ModalResult result = Show(form, [&](TQvlSecF& f) {
            // Initials are left in the box without a login, so the check further down shows that
            // typed text alone does not make anybody the current user.
            f.InitialEB->setText("AB");
            way.leave(f);
        });
        EXPECT_EQ(result, ui::mrCancel) << way.name;
        EXPECT_TRUE(ui::Terminated()) << way.name;
        EXPECT_EQ(std::string(UserInitials), "") << way.name;
        EXPECT_FALSE(form.SecTB->Active()) << way.name;
    }
    // Once ending, the program asks nothing more.
    EXPECT_EQ(ui::MessageDlg("Anything?", ui::mtConfirmation, ui::mbYesNo), ui::mrCancel);
}

TEST_F(LoginForm, ShowButtonsUnmaskAndDropThePlaceholders) {
    TQvlSecF form;
    // The form creates both buttons hidden, so the test shows them itself, as RunLoginForm does.
    form.SpeedButton1->setVisible(true);
    form.SpeedButton2->setVisible(true);
    Show(form, [](TQvlSecF& f) {
        f.SpeedButton1->click();
        EXPECT_EQ(f.InitialEB->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(f.InitialEB->text(), "") << "the placeholder goes";
        EXPECT_EQ(f.PasswordEB->echoMode(), QLineEdit::Password) << "each button its own box";
        f.SpeedButton1->click();
        EXPECT_EQ(f.InitialEB->echoMode(), QLineEdit::Password);

        // Real text goes in before the button is pressed. Only the untouched placeholder is
        // dropped when a box is unmasked.
        f.PasswordEB->setText("ABC");
        f.SpeedButton2->click();
        EXPECT_EQ(f.PasswordEB->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(f.PasswordEB->text(), "ABC") << "what the user typed stays";
        f.ExitBBClick();
    });
}

TEST_F(LoginForm, EnterGoesFromBoxToBoxAndThenPressesOK) {
    TQvlSecF form;
    Show(form, [this](TQvlSecF& f) {
        // Return and the keypad's Enter are different keys in Qt, and both are used here to show
        // that they are treated alike.
        QTest::keyClick(f.InitialEB, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.PasswordEB);
        QTest::keyClick(f.PasswordEB, Qt::Key_Enter);
        // Enter in the password box only moves the focus to OK. The login starts with the next key
        // press, on the button itself.
        EXPECT_EQ(f.focusWidget(), f.OKBB);
        EXPECT_EQ(ui->Shown().size(), 1u) << "no login tried from the boxes";
        QTest::keyClick(f.OKBB, Qt::Key_Return);
        EXPECT_EQ(ui->Texts().back(), kInvalid) << "the placeholders looked up like any initials";
        f.ExitBBClick();
    });
}

TEST_F(LoginForm, RunLoginFormShowsTheButtonsAndTellsWhetherSomeoneLoggedIn) {
    AddUser({"AB", "--name", "Anna Brook", "--all-rights"}, "KEY7");
    // RunLoginForm creates the form, so the script sees it only as a QDialog. The cast holds
    // because that function shows a TQvlSecF.
    ui->PushModal([](QDialog& d) {
        auto& f = static_cast<TQvlSecF&>(d);
        EXPECT_FALSE(f.SpeedButton1->isHidden());
        EXPECT_FALSE(f.SpeedButton2->isHidden());
        Try(f, "AB", "KEY7");
        return Closed(f);
    });
    EXPECT_TRUE(RunLoginForm(nullptr));
    // Creating the form sets this flag to true, so false here shows that it has been put back by
    // the time the function returns.
    EXPECT_FALSE(FormInitOk);
    EXPECT_EQ(std::string(UserInitials), "AB");

    ui->PushModal([](QDialog& d) {
        static_cast<TQvlSecF&>(d).ExitBBClick();
        return Closed(d);
    });
    EXPECT_FALSE(RunLoginForm(nullptr));
    // Leaving the form does two things: the function returns false and the program is marked as
    // ending, so a caller need not start the ending itself.
    EXPECT_TRUE(ui::Terminated());
}

// ---- "#": without a login only while nobody can log in ------------------------------

TEST_F(LoginForm, HashHoldsOnlyWhereThereIsNothingToGuard) {
    const std::filesystem::path sec = machine.HostPath(DataPath + "\\Sec.lc");
    EXPECT_EQ(SecurityFileUsers(DataPath), SecUsersState::NoUser);
    EXPECT_TRUE(SecurityOffAllowed(DataPath)) << "a new data folder: every file from its template";

    std::filesystem::remove(sec);
    EXPECT_EQ(SecurityFileUsers(DataPath), SecUsersState::NoFile);
    EXPECT_TRUE(SecurityOffAllowed(DataPath)) << "no security file in a new data folder";

    // An unreadable file is treated like one with users, not like a missing one, since nobody can
    // tell whether it holds any.
    std::ofstream(sec) << "not a data file";
    EXPECT_EQ(SecurityFileUsers(DataPath), SecUsersState::Unreadable);
    EXPECT_FALSE(SecurityOffAllowed(DataPath));

    // The template replaces the unreadable text first, because the security program needs a proper
    // file to add a user to.
    data->CopyTemplate("Ces.clo", "Sec.lc");
    AddUser({"AB", "--name", "Anna Brook", "--all-rights"}, "KEY7");
    EXPECT_EQ(SecurityFileUsers(DataPath), SecUsersState::Users);
    EXPECT_FALSE(SecurityOffAllowed(DataPath)) << "a user can log in";
    EXPECT_TRUE(ui->Texts().empty()) << "the checks say nothing";
}

// A data folder with an empty security file (or none), and in it one client or one
// transaction: "#" lets nobody past that.
TEST_F(LoginForm, HashGuardsEveryClientAndTransaction) {
    struct Case {
        const char* what;
        std::function<void(testsupport::DataFolder&)> fill;
        bool allowed;
    };
    // A missing transaction file counts as empty, but one that is there and cannot be read counts
    // as holding records. The two cases must stay apart, or damaging a file would be enough to do
    // without the login.
    const std::vector<Case> cases = {
        {"nothing but the templates", [](testsupport::DataFolder&) {}, true},
        {"a client", [](testsupport::DataFolder& d) { d.Clients({{{"Client Code", "SMITH"}}}); }, false},
        {"a saved client", [](testsupport::DataFolder& d) { d.Insert("Clntsave.lf", "YCLIENT", {{{"Client Code", "SMITH"}}}); },
         false},
        {"a fee or cost", [](testsupport::DataFolder& d) { d.Fees({{{"Client Code", "SMITH"}}}); }, false},
        {"a history fee", [](testsupport::DataFolder& d) { d.HistoryFees({{{"Client Code", "SMITH"}}}); }, false},
        {"a billing", [](testsupport::DataFolder& d) { d.Bills({{{"Client Code", "SMITH"}}}); }, false},
        {"a history billing", [](testsupport::DataFolder& d) { d.HistoryBills({{{"Client Code", "SMITH"}}}); },
         false},
        {"a transaction file that cannot be read",
         [this](testsupport::DataFolder&) { std::ofstream(machine.HostPath(DataPath + "\\Hbill.lf"), std::ios::trunc) << "?"; },
         false},
        {"clients and transactions, but no client file and no security file",
         [this](testsupport::DataFolder& d) {
             d.HistoryFees({{{"Client Code", "SMITH"}}});
             std::filesystem::remove(machine.HostPath(DataPath + "\\Yclient.lf"));
             std::filesystem::remove(machine.HostPath(DataPath + "\\Sec.lc"));
         },
         false},
        {"no transaction files at all", [this](testsupport::DataFolder&) {
             for (const char* f : {"Fee.lf", "Hfee.lf", "Bill.lf", "Hbill.lf"})
                 std::filesystem::remove(machine.HostPath(DataPath + "\\" + f));
         },
         true},
    };
    for (const Case& c : cases) {
        // Each case starts from a folder rebuilt from nothing, so records or deletions of the case
        // before cannot decide the answer.
        std::filesystem::remove_all(machine.HostPath(DataPath));
        testsupport::DataFolder folder(DataPath);
        c.fill(folder);
        EXPECT_EQ(SecurityOffAllowed(DataPath), c.allowed) << c.what;
        // The two answers are exact opposites only because no case puts a user into the security
        // file, which leaves the records as the one thing to decide on.
        EXPECT_EQ(DataFolderHoldsRecords(DataPath), !c.allowed) << c.what;
    }
}

// A data folder of links to another folder's files, beside an empty security file of its
// own: the linked files answer for the other folder's records.
TEST_F(LoginForm, HashIsNotFooledByAFolderOfLinks) {
    data->Clients({{{"Client Code", "SMITH"}}});
    data->HistoryFees({{{"Client Code", "SMITH"}}});
    const std::string links = "C:\\LINKS";
    const std::filesystem::path linkFolder = machine.HostPath(links);
    std::filesystem::create_directories(linkFolder);
    for (const auto& [name, clone] : testsupport::DataFolder::Files())
        if (!rtl::AnsiSameText(name, "Sec.lc"))
            std::filesystem::create_symlink(machine.HostPath(DataPath + "\\" + name), linkFolder / name);
    testsupport::DataFolder::Attach(links).CopyTemplate("Ces.clo", "Sec.lc");
    // The folder's own security file has no user, so the refusal that follows can come only from
    // the records behind the links.
    EXPECT_EQ(SecurityFileUsers(links), SecUsersState::NoUser);
    EXPECT_FALSE(SecurityOffAllowed(links));

    // Its clients gone, the history still holds the firm's work.
    std::filesystem::remove(linkFolder / "Yclient.lf");
    EXPECT_FALSE(SecurityOffAllowed(links));
}

TEST_F(LoginForm, HashWithAnEmptySecurityFileSkipsTheLoginAndWithAUserStillAsks) {
    // Every module is switched on and security alone switched off, so the flag shows whether the
    // rule put it back. It is called again before the second part to start from the same state.
    const auto startUpWithHash = [] {
        ModuleFlags.fill(1);
        ModuleFlags[ModSecurity] = 0;  // what the registry reader makes of "#"
    };
    startUpWithHash();
    // False means that no login is needed: the flag stays 0 and the user is told nothing.
    EXPECT_FALSE(ApplySecurityOffRule(DataPath));
    EXPECT_EQ(ModuleFlags[ModSecurity], 0);
    EXPECT_TRUE(ui->Texts().empty());

    AddUser({"AB", "--name", "Anna Brook", "--all-rights"}, "KEY7");
    startUpWithHash();
    // The script waits for the form that RunLoginForm shows later. The rule's own message comes
    // before it and does not use it up.
    ui->PushModal([](QDialog& d) {
        Try(static_cast<TQvlSecF&>(d), "AB", "KEY7");
        return Closed(d);
    });
    // True means that a login is required, and the rule has also set the module flag back to 1, so
    // later readers of the flag see security as switched on.
    ASSERT_TRUE(ApplySecurityOffRule(DataPath));
    EXPECT_EQ(ModuleFlags[ModSecurity], 1);
    EXPECT_TRUE(RunLoginForm(nullptr));
    // The order counts: the explanation is shown first and the login form after it, so the user
    // knows why initials are asked for.
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                               "Quorvant starts without a login only in a data folder that holds no client, no "
                               "transaction and no user of its security file C:\\QVDATA\\Sec.lc.\r\rPlease log in "
                               "with your initials and password.",
                               "QvlSecF"}));

    // Without "#" the rule has nothing to say, whatever the file holds.
    ModuleFlags.fill(1);
    ui->ClearShown();
    EXPECT_TRUE(ApplySecurityOffRule(DataPath));
    EXPECT_TRUE(ui->Texts().empty());
}

}  // namespace
