// The start-up of the main program over fixture workstations and data folders: what it
// says and asks on each path, whether it ends or goes on, and what it leaves behind.
#include <functional>

#include "core/RegSettings.h"
#include "mainwin/qvlmainu.h"
#include "mainwin/tests/MainwinFixture.h"
#include "platform/bus/Window.h"

namespace mainwintest {
namespace {

// The order counts as well as the names, because EndsOrGoesOnAsTheWorkstationIs compares this
// whole vector with what the program reports as created.
const std::vector<std::string> kAllInstances = {"TDM", "TWsDM", "TRegDM", "TQvlMainF", "TPrntDefF"};
const std::string kCareful = "(Don't choose Cancel unless you are absolutely sure you know what you are doing!)";

// The shown text has to equal this one character for character, so the \r breaks and the double
// spaces are part of the expectation. Change it only together with the program's message.
std::string ClientQuestion() {
    return "Your Client file is missing from data directory " + kData +
           "\rDo you wish to create the missing blank data files in this directory?\r\r"
           "(If this is a  NEW INSTALLATION  choose option Yes.)\r\r"
           "Yes    -  creates the missing data files in this data directory, keeping any existing data.\r"
           "No     -  allows you to change data directories.\r"
           "Cancel -  brings you to main menu.";
}
// The WSID becomes part of the file name: "AB" asks about PrintAB.lc in the data folder. The
// question comes after the login, and only where that file is not there yet.
std::string PrintQuestion(const std::string& wsid) {
    return kData + "\\Print" + wsid + ".lc does not exist.\r\rThis file is necessary in order to run reports.\r\r"
                                      "Do you want to create this file with default values?";
}
const std::string kNoUser = "You must have at least one name in the security file.";
// Texts() lists a modal form by its object name among the messages, so the login takes its own
// place in the expected sequence.
const std::string kLogin = "QvlSecF";  // the login form, shown modally

// An expected text: as it stands, or "*" + its end, or "?" for any text.
bool Matches(const std::string& expected, const std::string& shown) {
    // The wildcard stands alone here; a "?" at the end of a longer expected text is compared like
    // any other character.
    if (expected == "?") return true;
    if (!expected.empty() && expected[0] == '*') {
        const std::string end = expected.substr(1);
        // The size test has to come first: the sizes are unsigned, so for a shown text shorter
        // than the expected end the subtraction would wrap round to a huge offset and compare
        // would throw.
        return shown.size() >= end.size() && shown.compare(shown.size() - end.size(), end.size(), end) == 0;
    }
    return expected == shown;
}

// One start of the program as data. The setup builds the workstation, the script queues the user's
// answers, the params are the command line, and after the start the texts and the check tell what
// must have been shown and left behind. Both setup and check may use ASSERT macros, but a failing
// one leaves only its own lambda, and the test body goes on after it.
struct StartCase {
    const char* name;
    std::function<void(Workstation&)> setup;
    std::vector<std::string> params;
    std::function<void(ui::ScriptedSeam&)> script;
    // This is a function rather than a list because some texts hold paths that only the built
    // workstation knows, such as ws.Pgm("Plenpro.exe"). It is called after the start.
    std::function<std::vector<std::string>(Workstation&)> texts;
    bool ends;  // the creation asked the program to end
    std::function<void(Workstation&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartCase. It makes a failing PathN show the sentence that names its case.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// A complete workstation whose printer settings file is the 33-row template.
void CompleteWithPrintFile(Workstation& ws) {
    ws.Complete();
    // With PrintAB.lc in place the start has no reason to ask PrintQuestion, so cases built on
    // this need no answer for it.
    ws.Data().CopyTemplate("Print.clo", "PrintAB.lc");
}

// Proves a start that went all the way through. It holds only for workstation AB with user AB,
// since both are written into the expected values.
void LoggedInAndSignedIn(Workstation& ws) {
    // The initials are padded with blanks to four characters.
    EXPECT_EQ(UserInitials, "AB  ");
    // The entry reads WSID, "Init", user initials. A start that runs without a user leaves the
    // last part blank, as the "#" case expects.
    EXPECT_EQ(ws.WsFuncEntries(), std::vector<std::string>{"AB Init AB"});
    // The template has 33 rows and a finished start leaves 68, so the missing rows are added on
    // the way. The Exit case still finds 33, which places that step after the login.
    EXPECT_EQ(ws.RecordCount(kData + "\\PrintAB.lc", "Print"), 68);
}

// The sign-in entry is written late in the start, so its absence shows that a start ended early or
// passed the login by.
void NotSignedIn(Workstation& ws) { EXPECT_TRUE(ws.WsFuncEntries().empty()); }

// Every rights flag refuses; none is left empty for a form to misread.
void NothingGranted() {
    // All flags are joined into one string of 4 + 99 + 26 + 36 = 165 characters. A granted right
    // changes a letter and an empty flag shortens the string, so one comparison catches both. The
    // arrays are read from index 1.
    std::string flags;
    for (int i = 1; i <= 4; ++i) flags += FirstScreenRights[i];
    for (int i = 1; i <= 99; ++i) flags += FileRights[i];
    for (int i = 1; i <= 26; ++i) flags += SpecFuncRights[i];
    for (int i = 1; i <= 36; ++i) flags += ReportRights[i];
    EXPECT_EQ(flags, std::string(4 + 99 + 26 + 36, 'N'));
    EXPECT_TRUE(UserInitials.empty());
}

// The columns of an unattended run: client, matter, Post or Unpost, invoice, dates.
const std::string kPostRun = "SMITH  " "      1" "P" "     101" "01/15/2025" "01/31/2025";
// The columns are 7 + 7 + 1 + 8 + 8 = 31 characters wide. An unpost has one date, here with a
// two-digit year, where the post has two ten-character dates and comes to 43.
const std::string kUnpostRun = "SMITH  " "      1" "u" "     101" "01/15/25";

// Also fits a start that reached the login and left it by Exit: in both, nobody was identified and
// no right was given.
void SkippedTheLogin(Workstation& ws) {
    NotSignedIn(ws);
    NothingGranted();
}

// An INI file whose WSID value is no WSID, and a WSID program that writes AB.
StartCase NoWsidInTheIni(const char* name, const std::string& value) {
    // The value is captured by copy because the lambda lives on in kCases long after this function
    // has returned; a reference would dangle.
    return {name,
            [value](Workstation& ws) {
                CompleteWithPrintFile(ws);
                // WSID and ConfigWSID get the same text, so they do not contradict each other.
                // What sends the start to the WSID program is the form of the value alone.
                ws.Ini(value, value);
                ws.WsidProgramWriting("AB");
            },
            {},
            [](ui::ScriptedSeam& s) { s.PushModal(LogIn("AB")); },
            [](Workstation&) { return std::vector<std::string>{kLogin}; },
            false,
            [](Workstation& ws) {
                EXPECT_TRUE(ws.ProgramRan("Plenpro"));
                // The start has to take up what the program wrote, not keep the value it read
                // before.
                EXPECT_EQ(Wsid, "AB");
                LoggedInAndSignedIn(ws);
            }};
}

// The entries are built at static initialization and some of them cut up kPostRun, so the
// constants they use must stay above this table in the same file.
const StartCase kCases[] = {
    {"a new installation: the offer, the templates, the security program for the first user",
     [](Workstation& ws) {
         // There is no QvDir call here, unlike in the cases that start with a data-path record,
         // and so the first question is the one about the missing QvdirAB.
         ws.Registry();
         ws.Ini("AB", "AB");
         ws.Config("AB");
         ws.EmptyData();
         ws.SecurityProgramAdding("AB");
     },
     {},
     [](ui::ScriptedSeam& s) {
         // The answers are queued in the order the questions come. Six texts are expected but only
         // three answers and one form are scripted: "All files have been initialized." and kNoUser
         // are plain messages.
         s.PushAnswer(ui::mrOk);   // the data-path record is created
         s.PushAnswer(ui::mrYes);  // all blank files
         s.PushModal(LogIn("AB"));
         s.PushAnswer(ui::mrYes);  // the printer settings file with its defaults
     },
     [](Workstation&) {
         return std::vector<std::string>{"The QvdirAB file is missing!  It will now be created.\r\r" + kCareful,
                                         ClientQuestion(),
                                         "All files have been initialized.",
                                         kNoUser,
                                         kLogin,
                                         PrintQuestion("AB")};
     },
     false,
     [](Workstation& ws) {
         // DataFiles is read from index 1 to 27, and each file must be there after the single Yes
         // to the offer.
         for (int i = 1; i <= 27; ++i) EXPECT_TRUE(fs::FileExists(kData + "\\" + DataFiles[i])) << DataFiles[i];
         EXPECT_EQ(ws.RecordCount(kData + "\\Sec.lc", "Security"), 1) << "the security program added the first user";
         // The security program gets exactly one argument, the program path.
         EXPECT_EQ(ws.ProgramArgs("Guardane"), std::vector<std::string>{PgmPathLibra});
         EXPECT_EQ(ws.RecordCount(ws.Pgm("QvdirAB"), "QvdirWsid"), 1);
         LoggedInAndSignedIn(ws);
     }},
    {"a complete folder goes straight to the login", CompleteWithPrintFile, {},
     [](ui::ScriptedSeam& s) { s.PushModal(LogIn("AB")); },
     [](Workstation&) { return std::vector<std::string>{kLogin}; }, false, LoggedInAndSignedIn},
    {"no INI file and no Plenor.ini",
     [](Workstation& ws) {
         ws.Registry();
         ws.Data();
     },
     {}, [](ui::ScriptedSeam&) {},
     [](Workstation&) {
         return std::vector<std::string>{"Both files, Qvtamsel.ini and Plenor.ini, are missing!\r\rThey should be in "
                                         "C:\\WINDOWS\r\rQuorvant cannot run without one of them." +
                                         ContactSuffix};
     },
     true,
     [](Workstation& ws) {
         NotSignedIn(ws);
         // A start that fails for want of settings must not leave a new INI file behind, or the
         // next start would take another path.
         EXPECT_FALSE(fs::FileExists(ws.IniPath()));
     }},
    {"an older release's Plenor.ini becomes the INI file",
     [](Workstation& ws) {
         CompleteWithPrintFile(ws);
         // Complete() has already written an INI file. It must go before Plenor.ini is laid down,
         // or the start would never look at the older file.
         ASSERT_TRUE(fs::DeleteFile(ws.IniPath()));
         ws.Plenor("AB");
     },
     {}, [](ui::ScriptedSeam& s) { s.PushModal(LogIn("AB")); },
     [](Workstation&) { return std::vector<std::string>{kLogin}; }, false,
     [](Workstation& ws) {
         EXPECT_TRUE(fs::FileExists(ws.IniPath()));
         // The WSID taken over from Plenor.ini is good as it stands, so there is nothing for the
         // WSID program to put right.
         EXPECT_FALSE(ws.ProgramRan("Plenpro"));
         LoggedInAndSignedIn(ws);
     }},
    {"a WSID that its ConfigWSID contradicts runs the WSID program",
     [](Workstation& ws) {
         CompleteWithPrintFile(ws);
         // Each of the two values is a well-formed WSID. Only their disagreement makes the start
         // distrust them.
         ws.Ini("AB", "XY");
         ws.WsidProgramWriting("AB");
     },
     {}, [](ui::ScriptedSeam& s) { s.PushModal(LogIn("AB")); },
     [](Workstation&) { return std::vector<std::string>{kLogin}; }, false,
     [](Workstation& ws) {
         EXPECT_EQ(ws.ProgramArgs("Plenpro"), std::vector<std::string>{}) << "started once, without arguments";
         EXPECT_TRUE(ws.ProgramRan("Plenpro"));
         EXPECT_EQ(Wsid, "AB");
         LoggedInAndSignedIn(ws);
     }},
    // Only a WSID becomes part of file names and patterns; anything else the INI file
    // holds is put right by the WSID program first.
    NoWsidInTheIni("a WSID value that is no WSID (\"*\") runs the WSID program", "*"),
    NoWsidInTheIni("a WSID value that is no WSID (\"..\") runs the WSID program", ".."),
    {"no WSID and no WSID program",
     [](Workstation& ws) {
         CompleteWithPrintFile(ws);
         ws.Ini("", "");
     },
     {}, [](ui::ScriptedSeam&) {},
     [](Workstation& ws) {
         // The program's path is part of the message and comes from the workstation, so this text
         // has to be built from ws.
         return std::vector<std::string>{"Unable to run program " + ws.Pgm("Plenpro.exe") +
                                         ".\r\rYou may not access the ini settings at this time.\r"};
     },
     true, NotSignedIn},
    {"a WSID program left without a WSID ends the start instead of coming back",
     [](Workstation& ws) {
         CompleteWithPrintFile(ws);
         ws.Ini("", "");
         // The program runs but writes nothing, so the INI file is as unusable after it as before.
         // The start must stop with an error here, since starting the program again would never
         // end.
         ws.Program("Plenpro", "exit 1");
     },
     {}, [](ui::ScriptedSeam&) {},
     [](Workstation&) {
         return std::vector<std::string>{"Error in reading/writing  C:\\WINDOWS\\Qvtamsel.ini.( )\r\rQuorvant  may "
                                         "not be run." +
                                         ContactSuffix};
     },
     true,
     [](Workstation& ws) {
         EXPECT_TRUE(ws.ProgramRan("Plenpro"));
         NotSignedIn(ws);
     }},
    {"a damaged security file",
     [](Workstation& ws) {
         CompleteWithPrintFile(ws);
         // The real file is deleted through the record manager first, then plain text takes its
         // name. The file therefore exists but cannot be opened, which is another path than a
         // missing security file.
         ASSERT_EQ(btrieve::DeleteDataFile(kData + "\\Sec.lc"), btrieve::StatusOk);
         ws.Text(kData + "\\Sec.lc", "this is no data file of the record manager, only its name is\r\n");
     },
     {}, [](ui::ScriptedSeam&) {},
     [](Workstation&) {
         // Only the end of the message is fixed; whatever the program puts before the blank line
         // is accepted.
         return std::vector<std::string>{"*\r\rUnable to open the file named  " + kData + "\\Sec.lc" + ContactSuffix};
     },
     true, NotSignedIn},
    {"no security file beside a client file with clients",
     [](Workstation& ws) {
         CompleteWithPrintFile(ws);
         // One client is enough to show that the folder was in use. A missing security file then
         // counts as lost data and ends the start, while beside an empty client file it is simply
         // created, as the next case shows.
         ws.Data().Clients({{{"Client Code", "SMITH"}, {"Client Last Name", "Smith"}}});
         ASSERT_EQ(btrieve::DeleteDataFile(kData + "\\Sec.lc"), btrieve::StatusOk);
     },
     {}, [](ui::ScriptedSeam&) {},
     [](Workstation&) {
         return std::vector<std::string>{"Your security file is missing or damaged!\r\rPlease restore all data from "
                                         "backup or " +
                                         ContactSuffix};
     },
     true, NotSignedIn},
    {"no security file in a new folder whose client file is empty",
     [](Workstation& ws) {
         CompleteWithPrintFile(ws);
         ASSERT_EQ(btrieve::DeleteDataFile(kData + "\\Sec.lc"), btrieve::StatusOk);
         ws.SecurityProgramAdding("AB");
     },
     {}, [](ui::ScriptedSeam& s) { s.PushModal(LogIn("AB")); },
     [](Workstation&) { return std::vector<std::string>{kNoUser, kLogin}; }, false,
     [](Workstation& ws) {
         EXPECT_TRUE(ws.ProgramRan("Guardane")) << "Ces.clo became Sec.lc, which has no user";
         LoggedInAndSignedIn(ws);
     }},
    {"the data folder's alias cannot be read",
     [](Workstation& ws) {
         CompleteWithPrintFile(ws);
         const stdfs::path values = win::Registry::ValueFile(win::RootKey::HKEY_LOCAL_MACHINE, TitanAliasKey);
         // The stream is a temporary, so it is closed and its bytes are written by the end of this
         // statement, before the program starts.
         std::ofstream(values, std::ios::binary | std::ios::trunc) << "\x01\x02 not a value file";
     },
     {}, [](ui::ScriptedSeam&) {},
     [](Workstation&) {
         // The data module cannot connect its database either.
         return std::vector<std::string>{"Unknown database: QVWIN", "Error in reading or writing the registry.\r\rThe settings of the data "
                                         "folder's database could not be read or written." +
                                         ContactSuffix};
     },
     true, NotSignedIn},
    {"a data folder without a drive letter opens the window for the settings",
     [](Workstation& ws) {
         ws.Registry("\\\\server\\share\\data");
         ws.Ini("AB", "AB");
         ws.Config("AB");
     },
     {}, [](ui::ScriptedSeam&) {},
     [](Workstation&) {
         // The first message quotes the first three characters of the path in capitals:
         // "\\server\share\data" gives "\\S". The second quotes the whole path as it was entered.
         return std::vector<std::string>{
             "Quorvant is reading your data path drive letter from the registry as \\\\S.\r\rThis is invalid. You may "
             "be able to go to the registry and replace the incorrect drive designation with the correct one.\r\r"
             "Quorvant will not function until this problem is fixed.",
             "Your Quorvant data path does not begin with a mapped drive letter. \r\r(Data path is "
             "\\\\server\\share\\data)\r\rYou can correct this by going to File/Settings.\r\r"
             "Quorvant will not function properly until the correct drive letter is supplied."};
     },
     false,
     [](Workstation& ws) {
         SkippedTheLogin(ws);
         EXPECT_FALSE(QvlMainF->DeferredStartArmed()) << "the settings are to be corrected first";
         // The start leaves no data-path record for a path that still has to be corrected.
         EXPECT_FALSE(fs::FileExists(ws.Pgm("QvdirAB")));
     }},
    {"Exit at the login", CompleteWithPrintFile, {}, [](ui::ScriptedSeam& s) { s.PushModal(ExitLogin); },
     [](Workstation&) { return std::vector<std::string>{kLogin}; }, true,
     [](Workstation& ws) {
         // Exit comes before the sign-in, so no entry is written although the folder is complete.
         NotSignedIn(ws);
         EXPECT_EQ(ws.RecordCount(kData + "\\PrintAB.lc", "Print"), 33) << "nothing after the login ran";
     }},
    {"# runs without a login while the security file holds no user",
     [](Workstation& ws) {
         // The workstation is put together piece by piece, without Complete(), because "#" passes
         // only while the security file holds no user.
         ws.Registry();
         ws.Ini("AB", "AB");
         ws.QvDir("AB");
         ws.Config("AB");
         ws.Data().CopyTemplate("Print.clo", "PrintAB.lc");
     },
     {"#"}, [](ui::ScriptedSeam&) {}, [](Workstation&) { return std::vector<std::string>{}; }, false,
     [](Workstation& ws) {
         // The blank at the end belongs to the entry: the WSID is there and the place of the
         // initials is empty.
         EXPECT_EQ(ws.WsFuncEntries(), std::vector<std::string>{"AB Init "}) << "signed in without a user";
         EXPECT_FALSE(ws.ProgramRan("Guardane"));
     }},
    {"# does not pass a security file that has users", CompleteWithPrintFile, {"#"},
     [](ui::ScriptedSeam& s) { s.PushModal(LogIn("AB")); },
     [](Workstation&) { return std::vector<std::string>{"?", kLogin}; }, false, LoggedInAndSignedIn},
    {"the remote conflict check asks only for the blank files",
     [](Workstation& ws) {
         // No INI file is set up. The start must manage without one here, although without
         // parameters the same lack ends the program.
         ws.Registry();
         ws.EmptyData();
     },
     {"x", "CONFLICT", "AB"}, [](ui::ScriptedSeam& s) { s.PushAnswer(ui::mrCancel); },
     [](Workstation&) {
         // The same Cancel ends the program in an ordinary start, where the missing security file
         // is met next. Here the caution is the last text and the program goes on.
         return std::vector<std::string>{ClientQuestion(), "Caution: If you try to run programs, you may get errors!"};
     },
     false,
     [](Workstation& ws) {
         SkippedTheLogin(ws);
         EXPECT_FALSE(fs::FileExists(ws.IniPath())) << "no WSID from the INI file";
         EXPECT_FALSE(fs::FileExists(ws.Pgm("Qvdir"))) << "no data-path record";
         EXPECT_FALSE(fs::FileExists(ws.Pgm("QvdirAB")));
         // Print.lc is the name that PrintQuestion's pattern gives when the WSID part is left
         // blank.
         EXPECT_FALSE(fs::FileExists(kData + "\\Print.lc")) << "no printer file without a WSID";
     }},
    {"an unattended post goes without the login and without any right", CompleteWithPrintFile, {"x", kPostRun},
     [](ui::ScriptedSeam&) {}, [](Workstation&) { return std::vector<std::string>{}; }, false, SkippedTheLogin},
    {"an unattended unpost goes without the login and without any right", CompleteWithPrintFile, {"", kUnpostRun},
     [](ui::ScriptedSeam&) {}, [](Workstation&) { return std::vector<std::string>{}; }, false, SkippedTheLogin},
    {"any other second parameter goes to the login", CompleteWithPrintFile, {"x", "ANYTHING"},
     [](ui::ScriptedSeam& s) { s.PushModal(LogIn("AB")); },
     [](Workstation&) { return std::vector<std::string>{kLogin}; }, false, LoggedInAndSignedIn},
    {"an unattended run cut short goes to the login", CompleteWithPrintFile, {"x", kPostRun.substr(0, 42)},
     [](ui::ScriptedSeam& s) { s.PushModal(ExitLogin); },
     [](Workstation&) { return std::vector<std::string>{kLogin}; }, true, SkippedTheLogin},
    {"Cancel at the offer leaves a folder without a security file",
     [](Workstation& ws) {
         ws.Registry();
         ws.Ini("AB", "AB");
         // The data-path record exists already, so the offer of the blank files is the first
         // question, and the one scripted answer goes to it.
         ws.QvDir("AB");
         ws.Config("AB");
         ws.EmptyData();
     },
     {}, [](ui::ScriptedSeam& s) { s.PushAnswer(ui::mrCancel); },
     [](Workstation&) {
         // Cancel creates nothing, so the start goes on to find both the security and the client
         // file missing, and ends with a third message.
         return std::vector<std::string>{ClientQuestion(), "Caution: If you try to run programs, you may get errors!",
                                         "The files " + kData + "\\Sec.lc and \r" + kData +
                                             "\\YClient.lf are missing!" + ContactSuffix};
     },
     true, NotSignedIn},
    {"a folder that lost its client file keeps the rest of its data",
     [](Workstation& ws) {
         CompleteWithPrintFile(ws);
         // This single history row is the witness: if the offer replaced existing files with blank
         // ones, the count checked afterwards would be 0.
         ws.Data().HistoryFees({{{"Client Code", "SMITH"}}});
         ASSERT_EQ(btrieve::DeleteDataFile(kData + "\\Yclient.lf"), btrieve::StatusOk);
     },
     {},
     [](ui::ScriptedSeam& s) {
         s.PushAnswer(ui::mrYes);
         s.PushModal(LogIn("AB"));
     },
     [](Workstation&) { return std::vector<std::string>{ClientQuestion(), "All files have been initialized.", kLogin}; },
     false,
     [](Workstation& ws) {
         EXPECT_TRUE(fs::FileExists(kData + "\\Yclient.lf"));
         EXPECT_EQ(ws.RecordCount(kData + "\\Hfee.lf", "Fees"), 1) << "history is never replaced";
         EXPECT_EQ(ws.RecordCount(kData + "\\Sec.lc", "Security"), 1) << "nor are the users";
         LoggedInAndSignedIn(ws);
     }},
    {"incomplete settings send the user to the settings form",
     [](Workstation& ws) {
         // Only the local drive is set, not a data path, and this is what makes the settings
         // incomplete.
         ws.Host("LocalDrive", "C");
         ws.Ini("AB", "AB");
     },
     {}, [](ui::ScriptedSeam& s) { s.PushModal([](QDialog& form) {
         // These checks run while the form is open, because OpenedForSetup has to be 1 at the
         // moment the user sees the settings.
         EXPECT_EQ(form.objectName().toStdString(), "RegerF");
         EXPECT_EQ(OpenedForSetup, 1);
         return ui::mrCancel;
     }); },
     [](Workstation&) {
         // The form's name stands between the messages because it is shown between them. After
         // Cancel the data path is still blank, hence "(Data path is )" in the last text.
         return std::vector<std::string>{
             "Unknown database: QVWIN",
             "Your registry settings are incomplete.\r\rPlease check or complete the entries in the "
             "Quorvant/Options/Settings window.\r\rThen save the entries by pressing OK to complete the registry.",
             "RegerF",
             "Your Quorvant data path does not begin with a mapped drive letter. \r\r(Data path is )\r\rYou can "
             "correct this by going to File/Settings.\r\rQuorvant will not function properly until the correct "
             "drive letter is supplied."};
     },
     false,
     [](Workstation& ws) {
         NotSignedIn(ws);
         EXPECT_FALSE(QvlMainF->DeferredStartArmed());
     }},
    {"no screen configuration file",
     [](Workstation& ws) {
         CompleteWithPrintFile(ws);
         ASSERT_TRUE(fs::DeleteFile(ws.Pgm("configAB.env")));
     },
     {}, [](ui::ScriptedSeam& s) { s.PushModal(LogIn("AB")); },
     [](Workstation& ws) {
         // A missing screen configuration is only reported. The login follows and the start
         // completes as usual.
         return std::vector<std::string>{"The workstation screen configuration file " + ws.Pgm("configAB.env") +
                                             "\r\ris missing. \r\rTo create it, go to  Utilities\\Lconfig.",
                                         kLogin};
     },
     false, LoggedInAndSignedIn},
};

class StartupPaths : public MainwinTest, public ::testing::WithParamInterface<StartCase> {};

// Runs one StartCase from setup to check. What holds for every case is tested here, also for those
// that end the program: the instances are created and the main window is shown. What differs is
// left to the case's own check.
TEST_P(StartupPaths, EndsOrGoesOnAsTheWorkstationIs) {
    const StartCase& c = GetParam();
    c.setup(ws_);
    // The answers must be queued before Start, because the questions and modal forms come up while
    // it runs.
    c.script(ui_.Seam());
    Start(c.params);

    const std::vector<std::string> expected = c.texts(ws_);
    const std::vector<std::string> shown = Texts();
    // This has to be an ASSERT: the loop below indexes expected by the number of shown texts and
    // would read past its end if more were shown than expected.
    ASSERT_EQ(shown.size(), expected.size()) << ::testing::PrintToString(shown);
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(Matches(expected[i], shown[i])) << shown[i];
    EXPECT_EQ(ui::Terminated(), c.ends);
    EXPECT_EQ(program_->Created(), kAllInstances) << "every instance is created, also on the way out";
    // Stops the test before the pointer is used, here and in those checks that ask QvlMainF about
    // the deferred start.
    ASSERT_NE(QvlMainF, nullptr);
    EXPECT_TRUE(QvlMainF->isVisible()) << "the main window is shown";
    c.check(ws_);
}

// Tests the recognition by itself, without a start. A post needs its 43 columns and an unpost its
// 31, in capitals or not; blanks after them do no harm. A required column left blank refuses the
// text even when its length is right.
TEST(CommandModes, OnlyTheColumnsOfAnUnattendedRunMakeOne) {
    struct Case { std::string param; bool unattended; };
    const std::vector<Case> cases = {
        {kPostRun, true},
        {kPostRun + "  ", true},
        {kUnpostRun, true},
        {"SMITH        1U     101" "01/15/25", true},
        {kPostRun.substr(0, 42), false},                     // the transaction end date cut
        {kUnpostRun.substr(0, 30), false},
        {"       " "      1" "P" "     101" "01/15/2025" "01/31/2025", false},  // no client
        {"SMITH  " "      1" "P" "        " "01/15/2025" "01/31/2025", false},  // no invoice
        {"SMITH  " "      1" "P" "     101" "          " "01/31/2025", false},  // no billing date
        {"SMITH  " "      1" "P" "     101" "01/15/2025" "          ", false},  // no end date
        {"SMITH  " "      1" "u" "     101" "        ", false},
        {"CONFLICT", false},
        {"X", false},
        {"", false},
    };
    // The quotes in the message make leading and trailing blanks visible, which is all that sets
    // some of these cases apart.
    for (const Case& c : cases) EXPECT_EQ(IsUnattendedRunParam(c.param), c.unattended) << "'" << c.param << "'";
}

INSTANTIATE_TEST_SUITE_P(Workstations, StartupPaths, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the case sentences cannot serve. The number is the
                             // position in kCases, so an entry inserted in the middle renumbers
                             // those after it.
                             return "Path" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace mainwintest
