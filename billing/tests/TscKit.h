/*
 * Builds a data folder with known statement format records and lets a second process edit the same
 * folder. Fixture points the process-wide paths and table resources at a fresh folder, fills it,
 * and undoes the global settings when it goes, so tests derive from it or hold one as a local.
 * OtherStation starts this program again with the folder's name in the environment, and
 * RunStation, in that new process, turns command lines into editor calls. The two talk over a pair
 * of pipes in strict turn, one line out and one line back, so both sides must flush each line.
 */
#pragma once
// A data folder of statement format tables for the editor's and the report's tests: the
// default table, table A with most of its settings given, and the statement messages
// its dunning codes name.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "billing/StmtFormats.h"
#include "billing/TscEditor.h"
#include "core/BtrEngine.h"
#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace tsckit {

// The first record of table A. Its values pass the checks of a save, so a test can break one rule
// at a time: the margins 5 and 80 are more than 50 apart, "*b" stands in a header line without an
// amount marker, and "**amt**" stands in a tail line without "*b". One caption is divided over two
// fields, "Gros" and "s hours".
inline testsupport::Row TableA1() {
    return {{"TableName", "A"},
            {"TableNameSuffix", "1"},
            {"LetterHead1", "Smith & Jones"},
            {"LetterHead2", "Attorneys at Law"},
            {"Letterhead5", "Fifth line"},
            {"TopToLetterHead", "3"},
            {"TopToCltName1", "12"},
            {"TopToCltName2", "6"},
            {"TopToPageNum", "2"},
            {"TopToReLine1", "18"},
            {"TopToReLine2", "8"},
            {"TopToDetail1", "24"},
            {"TopToDetail2", "10"},
            {"PageLength", "66"},
            {"LeftMargin", "5"},
            {"RightMargin", "80"},
            {"BlankSpaceBtwnACol", "2"},
            {"HeaderDateFmt", "S"},
            {"ReverseNameLine", "N"},
            {"IncludeClient", "Y"},
            {"IncludeRA", "N"},
            {"IncludeCCA", "Y"},
            {"IncludeInvNum", "Y"},
            {"OverStrikeLH", "1"},
            {"DetailLHLines", "2"},
            {"HeadComment1", "Thank you for your business."},
            {"HeadComment12", "*b Last header line"},
            {"TailComment1", "Pay **amt** within 10 days"},
            {"DateFmt", "M"},
            {"LanguageForMonth", "E"},
            {"SymbolForMoney", "$"},
            {"CaseSeparatePage", "Y"},
            {"ClientSumPrint", "Y"},
            {"CltSumSeparatePage", "Y"},
            {"ClientSOML", "M"},
            {"IncNonPrintData", "N"},
            {"PrintAR", "Y"},
            {"ShowYtdCtd", "N"},
            {"NotUsed3", "FBD"},
            {"SepCaseCoverPage", "D"},
            {"TotCPChargeLine", "O"},
            {"PrintZeroBalStmt", "N"},
            {"AgingInterval", "30"},
            {"AgingIntervalNum", "4"},
            {"AgingCaption", "Aged balances"},
            {"OverstrikeTotals", "T"},
            {"CaseDescLines1", "3"},
            {"CaseDescLines2", "1"},
            {"ShowYTDBillings", "B"},
            {"ShowYTDPayments", "F"},
            {"ShowCTDBillings", "C"},
            {"ShowCTDPayments", "N"},
            {"CaseDescCaption1", "Matter"},
            {"CaseDescCaption11", "Judge"},
            {"CaCapGrossHrs1", "Gros"},
            {"CaCapGrossHrs2", "s hours"},
            {"CaCapLessDisc", "Less write-down hours"},
            {"FeeAnalColHeadTotHrs", "Total hrs"},
            // inch margins set up already: 0.8, 1.0 and 1.2 inches
            {"Letterhead2Tab", "8"},
            {"Letterhead3Tab", "10"},
            {"Letterhead4Tab", "12"}};
}

// The second record of table A, told from the first by its suffix. The dunning fields cover three
// cases: M1 and M2 have messages in the fixture, ZZ has none, and the 30 day field is not given.
// NotUsed10 holds two marks, "Y" for compound interest and "X" for inch margins already set up, so
// showing the table leaves its margins alone. The tax rate "-7.25" is negative and fills all five
// characters of its field.
inline testsupport::Row TableA2() {
    return {{"TableName", "A"},
            {"TableNameSuffix", "2"},
            {"FeeIncDate", "Y"},
            {"FeeIncAtty", "Y"},
            {"FeeIncHrs", "W"},
            {"FeeIncAmt", "Y"},
            {"FeeIncRate", "Y"},
            {"FeeBlankAmt", "N"},
            {"FeeDesc", "Y"},
            {"FeeSort1", "D"},
            {"FeeSort2", "E"},
            {"FeeSort3", "G"},
            {"FeeRepeatSort1", "Y"},
            {"FeeBlankLinesBTran", "1"},
            {"FeeZeroFormat", "N"},
            {"CostIncDate", "Y"},
            {"CostIncAtty", "N"},
            {"CostIncAmt", "N"},
            {"CostBlankAmt", "Y"},
            {"CostDesc", "Y"},
            {"CostSort1", "P"},
            {"CostSort2", "D"},
            {"CostSort3", "G"},
            {"CostBlankLinesBTran", "0"},
            {"CostZeroFormat", "Z"},
            {"CreditsIncDate", "Y"},
            {"CreditsIncAmt", "Y"},
            {"CreditsDesc", "Y"},
            {"CreditsBlankAmt", "N"},
            {"CreditsBlankBTran", "2"},
            {"RetIncDate", "N"},
            {"RetIncAmt", "N"},
            {"RetDesc", "N"},
            {"RetBlankAmt", "Y"},
            {"RetBlankBTran", "0"},
            {"RetNarrDesc", "RT1"},
            {"RetPrintBalFwd", "Y"},
            {"StringEntries", "Y"},
            {"StringShowHours", "N"},
            {"RoundRecepToTenth", "N"},
            {"ShowRecepFees", "Y"},
            {"TrustIncDate", "Y"},
            {"TrustIncAmt", "Y"},
            {"TrustDesc", "Y"},
            {"TrustIncTrPastCo", "N"},
            {"TrustPrintBalFwd", "Y"},
            {"TrustBlankBTran", "3"},
            {"FeeAnalPrint", "L"},
            {"FeeAnalCatagory", "C"},
            {"FeeAnalCatCol", "C"},
            {"FeeAnalHoursCol", "H"},
            {"FeeAnalAmtCol", "A"},
            {"FeeAnalWherePrint", "E"},
            {"FeeAnalWhenPrint", "N"},
            {"FeeAnalWCN", "C"},
            {"BalFwdOmit", "N"},
            {"BalFwdItemOrTot", "T"},
            {"BalFwdBuryReceipts", "Y"},
            {"BalFwdWherePrint", "B"},
            {"BalFwdPrintNet", "D"},
            {"FinChgRate", "1.5"},
            {"FinChgMinAmt", "2"},
            {"FinChgAgeOverDue", "30"},
            {"FinChg120DayMessage", "M1"},
            {"FinChg90DayMessage", "M2"},
            {"FinChg60DayMessage", "ZZ"},
            {"FinChgNoDunMessage", "Y"},
            {"FinChgWhenPrint", "N"},
            {"STRate", "-7.25"},
            {"STShowAsCost", "Y"},
            {"STCombineCostGrp", "TX"},
            {"CltCapRe", "Re: all matters"},
            {"CltCapBalFwd", "Previous balance"},
            {"CltCapProfFees", "Fees"},
            {"CltCapTotalDue", "Total due"},
            {"CltCapIncRA1", "Y"},
            {"CltCapFeeCutOff", "Y"},
            {"CltCapCurTrustBal", "Trust balance"},
            {"CaCapOurFile", "Our file"},
            {"CaCapProfFee", "Professional services"},
            {"CaCapFeeCutOff", "Y"},
            {"CaCapYourShareFee", "Your share"},
            {"CaCapPercentFee", "Y"},
            {"CaCapTotCurFC", "Total current"},
            {"NotUsed10", "YX"},
            {"CaCapPayRecd", "Payments"},
            {"CaCapPayCutOff", "Y"},
            {"CaCapRetBalFwd", "Retainer forward"},
            {"CaCapAccumFCPay", "Fees and costs paid"},
            {"FeeColHeadDate", "Date"},
            {"FeeColHeadHrs", "Hours"},
            {"FeeColHeadRate", "Rate"},
            {"FeeColHeadAmt", "Amount"},
            {"FeeColHeadDcHrs", "WD hrs"},
            {"FeeAnalColHeadCat", "Timekeeper"},
            {"CostColHeadAmt", "Amount"},
            {"RecColHeadInv", "Invoice"},
            {"CaCapCreditApplied", "Credits"},
            {"RetColHeadAmt", "Amount"},
            {"TrColHeadDesc", "Trust"},
            {"BillPayColHeadYTD", "Year to date"},
            {"OIColHeadInv", "Inv"},
            {"FeeAnalColHeadCumH1", "Cu"},
            {"FeeAnalColHeadCumH2", "m hrs"}};
}

// One row of the code table. The two fields a statement code does not use here hold a blank
// instead of being left out.
inline testsupport::Row Code(const std::string& type, const std::string& code, const std::string& text) {
    return {{"type code", type},
            {"transaction type", " "},
            {"code", code},
            {"stmt group function", " "},
            {"Description", text}};
}

// Eighty-five characters, and ninety.
inline const std::string kMessage85 =
    "Your account is past due. Please remit the balance shown at once to avoid a charge!!!";
// Built from kMessage85, so it has to stay below it; the five added characters take it past the 85
// that the report prints uncut.
inline const std::string kMessage90 = kMessage85 + " Now.";

// It changes globals of the process, so two of these must not be alive at once. Whatever a derived
// test class declares is built after this constructor and can rely on DataPath.
class Fixture {
public:
    Fixture() {
        // The engine's state outlives a single test, so it is reset before the paths move to the
        // new folder.
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(resources::FindTableResource);
        data = std::make_unique<testsupport::DataFolder>(machine.DataFolder());
        // Set before the first insert and before OpenTscFiles, which work on the folder these two
        // globals name.
        BtrDataPath = DataPath = data->Folder();
        data->Insert("Tsc.lc", "STCHAR1", {TableA1()});
        data->Insert("Tsc.lc", "STCHAR2", {TableA2()});
        billing::OpenTscFiles();
        // The third record is given as raw characters, not as named fields: 4 for the key, 3, 7
        // and 3 for the entries, and 2383 blanks, together 2400. Position alone tells the entries
        // apart, so a longer entry needs as many blanks fewer. It comes after OpenTscFiles because
        // it goes through the open file TscNum.
        InsertRec(TscNum, "A  3" + std::string("CB1") + "10 5 AD" + "ADJ" + std::string(2383, ' '));
        // The "C" row describes table A and the "S" rows are messages. No row for ZZ is given on
        // purpose, which lets a test see how an unknown code is shown.
        data->CodeTables(
            {Code("C", "A", "Statement format A"), Code("S", "M1", kMessage85), Code("S", "M2", kMessage90)});
    }
    // This body runs before the members are destroyed, so the engine lets go of its files while
    // the folder still exists.
    ~Fixture() {
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(nullptr);
    }

    // Every record of Tsc.lc by key, without the autoincrement number.
    std::map<std::string, std::string> Tsc() const {
        std::map<std::string, std::string> records;
        // The first four characters are the autoincrement number; the next four are the key, the
        // table name padded to three and the suffix, as in "A  2". Comparing two such maps shows
        // whether a save wrote anything.
        for (const std::string& r : data->Records("Tsc.lc", 1)) records[r.substr(4, 4)] = r.substr(4);
        return records;
    }

    // The order of the members matters: data lives in a folder of machine and is destroyed before
    // it.
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::unique_ptr<testsupport::DataFolder> data;
};

// Another workstation on the same data folder: a process of its own that runs the
// statement format editor on command. It is this test program again, started on the
// station's test (see RunStation), and reads one command a line:
//   show CODE | set 1|2 FIELD TEXT | desc TEXT | save | cancel | answer yes|no
//   lockdesc CODE (holds the lock of the table's description record) | unlockdesc
// Each answer is one line: the result ("ok", "no"), then, after a tab each, the texts
// the station showed meanwhile.
class OtherStation {
public:
    explicit OtherStation(const std::string& dataFolder) {
        int in[2], out[2];
        // With close-on-exec the station inherits none of these four ends as they are, only the
        // copies made below. If it held the writing end of its own command pipe, it would never
        // see the end of its input.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], kCommandFd);
        posix_spawn_file_actions_adddup2(&actions, out[1], kAnswerFd);
        // The station's own test report says nothing the test needs; its errors still show.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("QV_TSC_STATION=" + dataFolder);
        std::vector<char*> envp;
        // Pointers are taken only after env is complete, since a later push_back could move the
        // strings and leave them dangling.
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // In the child the link still names this program until the new image starts. The station's
        // test is disabled so that an ordinary run passes it by, hence the second option.
        std::string self = "/proc/self/exe", filter = "--gtest_filter=TscStation.DISABLED_Run",
                    disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
        if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, envp.data()) != 0) std::abort();
        // The station has its own copies now, so this side closes the two ends it does not use.
        // With out[1] left open, reading the answer of a dead station would wait forever.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
    }
    ~OtherStation() {
        if (pid_ > 0) {
            // The station leaves its loop without answering "quit", so Do reads up to the end of
            // the pipe and returns an empty string. After Kill, pid_ is -1 and this is skipped.
            Do("quit");
            Wait();
        }
        std::fclose(to_);
        std::fclose(from_);
    }
    // A copy would close the same streams and wait for the same process twice.
    OtherStation(const OtherStation&) = delete;
    OtherStation& operator=(const OtherStation&) = delete;

    // Sends one command and waits for its answer.
    std::string Do(const std::string& command) {
        std::fprintf(to_, "%s\n", command.c_str());
        // Without the flush the command would stay in this buffer while both sides wait for each
        // other.
        std::fflush(to_);
        std::string line;
        // The end of the pipe also ends the line, so a station that died gives an empty or partial
        // answer and not a hang.
        for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) line += static_cast<char>(c);
        return line;
    }
    // Ends the station as a power cut would, and waits until it is gone.
    void Kill() {
        ::kill(pid_, SIGKILL);
        // SIGKILL runs no destructors in the station, so its open edit and its locks are not given
        // up in an orderly way. Waiting makes sure the process has ended before the test goes on.
        Wait();
    }

    // Both processes rely on these numbers; 0 to 2 are taken by the standard streams.
    static constexpr int kCommandFd = 3, kAnswerFd = 4;

private:
    void Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Marks the process as collected, so that the destructor neither writes to it nor waits
        // again.
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
};

// The station's side, run by the test TscStation.DISABLED_Run of the program that uses
// OtherStation; false when this process is no station.
inline bool RunStation() {
    const char* folder = std::getenv("QV_TSC_STATION");
    if (!folder) return false;
    titan::SetTableResourceProvider(resources::FindTableResource);
    // The folder was filled by the process that started this one; here it is only pointed to,
    // never created or filled.
    BtrDataPath = DataPath = folder;
    testsupport::ScriptedUi ui;
    // Answers come as commands of their own, so their number need not match the questions the
    // editor asks.
    ui.AllowUnanswered();
    ui.AllowUnusedAnswers();
    std::FILE* in = ::fdopen(OtherStation::kCommandFd, "r");
    std::FILE* out = ::fdopen(OtherStation::kAnswerFd, "w");
    // A file slot that only the two lock commands use; it stays open between them, and with it the
    // lock.
    constexpr int kDescriptionSlot = 200;
    {
        // The inner block ends the editor before FinalizeBtrFiles is called below.
        billing::TTscEditor editor(DataPath);
        editor.Open();
        for (;;) {
            std::string line;
            int c;
            while ((c = std::fgetc(in)) != EOF && c != '\n') line += static_cast<char>(c);
            // The end of the input counts as "quit", so the station does not outlive the test that
            // started it.
            if (c == EOF || line == "quit") break;
            std::istringstream words(line);
            std::string word, rest;
            words >> word;
            // The rest of the line is taken whole, blanks inside it included. A word that matches
            // no branch leaves ok false and is answered with "no".
            std::getline(words >> std::ws, rest);
            bool ok = false;
            if (word == "show") {
                ok = editor.Show(rest);
            } else if (word == "set") {
                // "set 2 CltCapTotalDue Amount now due" gives record "2", that field, and the text
                // "Amount now due". Only "2" selects the second record; whatever else stands there
                // means the first.
                std::istringstream fields(rest);
                std::string record, field, text;
                fields >> record >> field;
                std::getline(fields >> std::ws, text);
                ok = editor.SetField(record == "2", field, text);
            } else if (word == "desc") {
                ok = editor.BeginEdit();
                // The description may be changed only once the edit has begun; if it cannot begin,
                // the entry is left as it was.
                if (ok) editor.DescEntry = rest;
            } else if (word == "save") {
                ok = editor.Save();
            } else if (word == "cancel") {
                editor.Cancel();
                ok = true;
            } else if (word == "answer") {
                ui->PushAnswer(rest == "yes" ? ui::mrYes : ui::mrNo);
                ok = true;
            } else if (word == "lockdesc") {
                OpenBtrFile(kDescriptionSlot, DataPath + "\\YTable.lf", 0);
                SetIndex(kDescriptionSlot, 3);
                std::string code = rest;
                // The key has a fixed width: "A" is padded to four characters and the search is
                // for "C A   ".
                code.resize(4, ' ');
                TDynCharArr buffer(1);
                // The lock does not wait: if another process holds the record, the answer is "no"
                // at once.
                ok = GetEqualRec(kDescriptionSlot, "C " + code, buffer, SingleNoWaitLock);
            } else if (word == "unlockdesc") {
                // Closing the file is what releases the lock.
                CloseBtrFile(kDescriptionSlot);
                ok = true;
            }
            std::string answer = ok ? "ok" : "no";
            for (const std::string& text : ui->Texts()) answer += "\t" + text;
            // Cleared after every command, so an answer carries just the texts of its own command.
            ui->ClearShown();
            std::fprintf(out, "%s\n", answer.c_str());
            std::fflush(out);
        }
    }
    FinalizeBtrFiles();
    titan::SetTableResourceProvider(nullptr);
    return true;
}

}  // namespace tsckit
