// The conflict import: a fixture file of good, bad and repeated lines goes into the
// conflict file, its reject file and its audit trail, each compared with the expected
// files in golden/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "conflict/ConflictImport.h"
#include "conflict/ConflictText.h"
#include "conflict/tests/ConflictKit.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/win/Registry.h"
#include "platform/fs/Files.h"
#include "platform/fs/TextLines.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/titan/Clock.h"
#include "platform/titan/DbErrors.h"
#include "platform/titan/LockRetry.h"
#include "platform/titan/tests/TitanKit.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"

namespace conflicttest {
namespace {

using conflict::TImportEntry;

const std::filesystem::path kGolden = std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden";

std::string ReadHost(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::vector<std::string> kAllFields = {"0", "1", "2", "3", "4", "5"};

TEST(PrepForQvTest, LinesAndTheirReasons) {
    struct Case {
        std::string line;
        std::vector<std::string> tokens;
        int reason;
        std::string client, matter, last, first;
    };
    const std::vector<Case> cases = {
        // Without a tab only the format counts, whatever else is wrong.
        {"", kAllFields, 8},
        {"ABCDEFGHIJ SMITH", kAllFields, 8},
        {"A\t\tSMITH", {"0", "1", "2"}, 0, "A", "", "SMITH"},
        // Columns beyond the format are ignored; missing ones are empty.
        {"A\t1\tSmith\tAnn\tx\ty\tz", {"0", "1", "2"}, 0, "A", "1", "Smith"},
        {"A\t1", {"0", "1", "2"}, 4},
        {"ABCDEFGH\t\t ", {"0", "1", "2"}, 5},
        {"A\t12345678\tSmith", {"0", "1", "2"}, 2},
        {"\tToolong12\t", {"0", "1", "2"}, 7},
        // Values are trimmed before they are checked and stored.
        {" abcdefg \t 12 \t  van Dyke \t Jan ", {"0", "1", "2", "3"}, 0, "ABCDEFG", "12", "van Dyke", "Jan"},
        // A filler column and a token with trailing text are skipped.
        {"skip\tB\tJones", {"6", "0", "2"}, 0, "B", "", "Jones"},
        {"A\tJones\tx", {"0", "2", "3x"}, 0, "A", "", "Jones"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const TImportEntry e = conflict::PrepForQv(c.line, c.tokens);
        EXPECT_EQ(e.Reason, c.reason);
        if (c.reason != 0) continue;
        EXPECT_EQ(e.Client, conflict::LeftIn(c.client, 7));
        EXPECT_EQ(e.Matter, conflict::RightIn(c.matter, 7));
        EXPECT_EQ(e.LastNameAsEntered, conflict::LeftIn(c.last, 30));
        EXPECT_EQ(e.FirstName, conflict::LeftIn(c.first, 20));
    }
    const TImportEntry e = conflict::PrepForQv(" q \t 12\t o'brien \tAnn\t adv \t note ", kAllFields);
    EXPECT_EQ(e.Client, "Q      ");
    EXPECT_EQ(e.Matter, "     12");
    EXPECT_EQ(e.LastNameCaps, conflict::LeftIn("O'BRIEN", 30));
    EXPECT_EQ(e.LastNameConsOnly, conflict::LeftIn("'BRN", 25));
    EXPECT_EQ(e.Relationship, "adv  ");
    EXPECT_EQ(e.Comment, conflict::LeftIn("note", 50));
}

TEST(PrepForQvTest, ReasonTextsRunFromTheHighBitDown) {
    EXPECT_EQ(conflict::ReasonTexts(5),
              (std::vector<std::string>{"LastName is blank.", "Client code is blank or >7 characters."}));
    EXPECT_EQ(conflict::ReasonTexts(8), std::vector<std::string>{"Incorrect format in record."});
}

TEST(ImportFormatTest, FieldsAndFormatsBothWays) {
    EXPECT_EQ(conflict::GetConflictFields("%6%0%2 %"),
              (std::vector<std::string>{"Filler", "Client code", "Last name"}));
    EXPECT_EQ(conflict::FormatOfFields({"Client code", "Case suffix", "Last name", "Filler"}), "%0%1%2%6%");
    EXPECT_EQ(conflict::FormatOfFields({}), "");
    EXPECT_EQ(conflict::MissingFieldsMessage("%0%1%2%"), "");
    EXPECT_EQ(conflict::MissingFieldsMessage("%0%1%"), "Your Conflict file definition must include Lastname!");
    EXPECT_EQ(conflict::MissingFieldsMessage("%2%"), "Your Conflict file definition must include Client code");
    EXPECT_EQ(conflict::MissingFieldsMessage("%3%"),
              "Your Conflict file definition must include Client code and Lastname!");
}

class ConflictImportTest : public ConflictTest {
protected:
    void SetUp() override {
        ResetGlobals();
        ConflictTest::SetUp();
        testsupport::QtApp();
        rtl::ResetFormatSettings();
        rtl::SetClockForTest(rtl::EncodeDate(2026, 12, 27) + 9.0 / 24 + 30.0 / 1440);
        ResetPrintingChoices();
        fs::ForceDirectories(dataPath + "\\IN.2026");
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
    }
    void TearDown() override {
        ResetPrintingChoices();
        rtl::SetClockForTest(std::nullopt);
        ConflictTest::TearDown();
        ResetGlobals();
    }
    // Printing Choices answering with a text file of 66-line pages.
    std::function<void(int, int)> ToFile(const std::string& name) {
        return [this, name](int, int rptNum) {
            EXPECT_EQ(rptNum, conflict::ImportReportNumber);
            PrintDest = 100;
            PrintFullName = dataPath + "\\" + name;
            PrintPageLen = "66";
            PrintSizeCode = "R";
        };
    }
    std::string Input(const std::string& name) {
        const std::string path = dataPath + "\\IN.2026\\" + name;
        fs::WriteFileAtomic(path, ReadHost(kGolden / "ImportNames.txt"));
        return path;
    }
    // The stored entries in the order they were added, one line each, fields split by "|".
    std::string Entries() {
        static const std::vector<std::pair<int, int>> fields = {{4, 7},   {11, 7},  {18, 30}, {48, 30},
                                                                {78, 25}, {103, 20}, {123, 5}, {128, 50}};
        std::string out;
        for (const std::string& r : data->Records("Conflict.lc")) {
            for (const auto& [offset, size] : fields) out += r.substr(offset, size) + "|";
            out += "\n";
        }
        return out;
    }
};

TEST_F(ConflictImportTest, FixtureFileGivesEntriesRejectsAndAuditTrail) {
    FileRights[42] = "Y";
    const std::string input = Input("NAMES.TXT");
    fs::WriteFileAtomic(dataPath + "\\IN.2026\\NAMES.R01", "earlier run\r\n");
    fs::WriteFileAtomic(dataPath + "\\IN.2026\\names.r02", "earlier run\r\n");
    conflict::TConflictImport run(dataPath);
    EXPECT_TRUE(run.ConvertBBClick(input, "%0%1%2%3%4%5%", ToFile("AUDIT.TXT")));

    EXPECT_EQ(run.LinesProcessed, 8);
    EXPECT_EQ(run.LinesImported, 4);
    EXPECT_EQ(run.RejectName, dataPath + "\\IN.2026\\NAMES.R03");
    testsupport::ExpectMatchesGolden(Entries(), kGolden / "ImportEntries.txt");
    testsupport::ExpectMatchesGolden(ReadHost(machine.HostPath(run.RejectName)), kGolden / "ImportReject.txt");
    testsupport::ExpectMatchesGolden(ReadHost(machine.HostPath(dataPath + "\\AUDIT.TXT")), kGolden / "ImportAudit.txt");
    EXPECT_EQ(ui->Texts().back(),
              "There were errors detected while trying to import Conflict records from file " + input +
                  " to the Quorvant Conflict file. \r\r8 records were read.  4 records were imported.\r\r"
                  " Reject file is named " +
                  run.RejectName);
    EXPECT_EQ(ReadHostValue("ConflictImpPaths"), input);
}

TEST_F(ConflictImportTest, CleanRunShowsTheFirstSummaryAndNoRejectFile) {
    const std::string input = dataPath + "\\IN.2026\\GOOD.TXT";
    fs::WriteFileAtomic(input, "A\t\tSmith\r\nB\t1\tJones\r\n");
    conflict::TConflictImport run(dataPath);
    EXPECT_TRUE(run.ConvertBBClick(input, "%0%1%2%", ToFile("AUDIT.TXT")));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Conflict records from file " + input +
                                                    " have been imported to the Quorvant Conflict file.\r\r"
                                                    "2 records were read.  2 records were imported."});
    EXPECT_TRUE(run.RejectName.empty());
    EXPECT_TRUE(fs::FindFiles(dataPath + "\\IN.2026\\GOOD.R*").empty());
    const std::string audit = ReadHost(machine.HostPath(dataPath + "\\AUDIT.TXT"));
    EXPECT_EQ(audit.find("Conflict not imported"), std::string::npos);
    EXPECT_NE(audit.find("          A\t\tSmith"), std::string::npos);
}

TEST_F(ConflictImportTest, ImportTakesTheRightToAddEntries) {
    ModuleFlags[ModSecurity] = 1;
    FileRights[42] = "N";
    conflict::TConflictImport run(dataPath);
    EXPECT_FALSE(run.ConvertBBClick(Input("NAMES.TXT"), "%0%1%2%", ToFile("AUDIT.TXT")));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{NoAccessMsg});
    EXPECT_TRUE(data->Records("Conflict.lc").empty());
}

// A record that cannot be added ends the run: it is not counted as imported, the lines
// after it are not read, no summary calls the run done, and the audit trail shows what was
// imported before it.
TEST_F(ConflictImportTest, AFailedAppendEndsTheRun) {
    const std::string input = dataPath + "\\IN.2026\\GOOD.TXT";
    fs::WriteFileAtomic(input, "A\t\tSmith\r\nB\t1\tJones\r\nC\t\tLee\r\n");
    conflict::TConflictImport run(dataPath);
    int appends = 0;
    run.ConflictTB.BeforeInsert = [&appends](titan::TTable&) {
        if (++appends == 2) throw titan::EDatabaseError("Btrieve Status 18: The disk is full.", 18);
    };
    EXPECT_FALSE(run.ConvertBBClick(input, "%0%1%2%", ToFile("AUDIT.TXT")));
    EXPECT_EQ(run.LinesImported, 1);
    EXPECT_EQ(data->Records("Conflict.lc").size(), 1u);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                               "Btrieve Status 18: The disk is full.\r\rUnable to post to file " + dataPath +
                                   "\\conflict.lc." + ContactSuffix,
                               "The import of Conflict records from file " + input +
                                   " to the Quorvant Conflict file did not finish. Record 2 could not be added; the "
                                   "import stopped there.\r\r2 records were read.  1 records were imported."}));
    testsupport::ExpectMatchesGolden(ReadHost(machine.HostPath(dataPath + "\\AUDIT.TXT")),
                                     kGolden / "ImportAuditStopped.txt");
}

// Lines end at CR LF, at LF or at a lone CR, whichever wrote the file: each gives the
// entries, rejects and audit trail of the fixture.
TEST_F(ConflictImportTest, EveryKindOfLineEndImportsTheSame) {
    FileRights[42] = "Y";
    const std::string crlf = ReadHost(kGolden / "ImportNames.txt");
    const auto withEnds = [&crlf](const std::string& end) {
        std::string bytes;
        for (const std::string& line : fs::TextLines(crlf)) bytes += line + end;
        return bytes;
    };
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        const std::string folder = dataPath + "\\IN.2026\\";
        for (const auto& found : fs::FindFiles(folder + "NAMES.*")) fs::DeleteFile(folder + found.name);
        fs::DeleteFile(dataPath + "\\AUDIT.TXT");
        fs::WriteFileAtomic(folder + "NAMES.R01", "earlier run\r\n");
        fs::WriteFileAtomic(folder + "names.r02", "earlier run\r\n");
        fs::WriteFileAtomic(folder + "NAMES.TXT", withEnds(end));
        conflict::TConflictImport run(dataPath);
        EXPECT_TRUE(run.ConvertBBClick(folder + "NAMES.TXT", "%0%1%2%3%4%5%", ToFile("AUDIT.TXT")));
        EXPECT_EQ(run.LinesProcessed, 8);
        testsupport::ExpectMatchesGolden(Entries(), kGolden / "ImportEntries.txt");
        testsupport::ExpectMatchesGolden(ReadHost(machine.HostPath(run.RejectName)), kGolden / "ImportReject.txt");
        testsupport::ExpectMatchesGolden(ReadHost(machine.HostPath(dataPath + "\\AUDIT.TXT")),
                                         kGolden / "ImportAudit.txt");
        ui->ClearShown();
    }
}

// A file that is no single-byte text is refused with the reason before anything is
// written: no entry, no reject file, no audit trail, no remembered input.
TEST_F(ConflictImportTest, AFileThatIsNoSingleByteTextIsRefused) {
    using namespace std::string_literals;
    FileRights[42] = "Y";
    const std::string input = dataPath + "\\IN.2026\\NAMES.TXT";
    const std::string tail = "\r\rThe conflict import reads tab-delimited text in the Windows character set (ANSI). "
                             "Save the file as such a text file and import it again.\r\rNothing has been imported.";
    const struct {
        const char* what;
        std::string bytes;
        std::string says;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "A\t\tSmith\r\n",
         " begins with a byte-order mark: it is Unicode (UTF-8) text."},
        {"UTF-16 with its mark", "\xFF\xFE" "A\0\t\0\t\0S\0\r\0\n\0"s, " is Unicode (UTF-16) text."},
        {"UTF-16 without a mark", "A\0\t\0\t\0S\0\r\0\n\0"s,
         " holds NUL bytes: it is Unicode (UTF-16) text or no text file at all."},
        {"a NUL after good lines", "A\t\tSmith\r\nB\t\tJo\0nes\r\n"s,
         " holds NUL bytes: it is Unicode (UTF-16) text or no text file at all."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::WriteFileAtomic(input, c.bytes);
        conflict::TConflictImport run(dataPath);
        EXPECT_FALSE(run.ConvertBBClick(input, "%0%1%2%", ToFile("AUDIT.TXT")));
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{"The file " + input + c.says + tail});
        EXPECT_TRUE(data->Records("Conflict.lc").empty());
        EXPECT_TRUE(fs::FindFiles(dataPath + "\\IN.2026\\NAMES.R*").empty());
        EXPECT_FALSE(fs::FileExists(dataPath + "\\AUDIT.TXT"));
        EXPECT_EQ(ReadHostValue("ConflictImpPaths"), "");
        ui->ClearShown();
    }
}

// What a run leaves: its counts, the entries, the reject file, the audit trail and what
// it said.
struct TImportResult {
    bool completed = false;
    int processed = 0, imported = 0;
    std::string entries, rejects, audit;
    std::vector<std::string> said;
    bool operator==(const TImportResult&) const = default;
};

void PrintTo(const TImportResult& r, std::ostream* os) {
    *os << (r.completed ? "completed" : "stopped") << ", " << r.processed << " processed, " << r.imported
        << " imported\nentries:\n" << r.entries << "rejects:\n" << r.rejects << "said:\n";
    for (const std::string& s : r.said) *os << s << "\n";
}

// Good lines with rejected ones among them, so that a batch of four holds both.
const char* const kMixedLines =
    "A1\t\tSmith\r\nA2\t1\tJones\r\n\t\tNoClient\r\nA3\t2\tBrown\r\nA4\t\tLee\r\nTOOLONGCLIENT\t\tX\r\n"
    "A5\t3\tKing\r\nA6\t\tMoss\r\nA7\t\t\r\nA8\t4\tHall\r\nA9\t\tWard\r\nB1\t\tYoung\r\nB2\t5\tCole\r\nB3\t\tReed\r\n";
// The clients of its good lines.
const char* const kMixedClients[] = {"A1", "A2", "A3", "A4", "A5", "A6", "A8", "A9", "B1", "B2", "B3"};

class ConflictImportBatchTest : public ConflictImportTest {
protected:
    // A run over the mixed lines in a data folder of its own, batches of batchLines;
    // arm sets up what goes wrong during it.
    TImportResult Run(int batchLines, const std::function<void(conflict::TConflictImport&)>& arm = {}) {
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        dm = std::make_unique<conflict::TConfDM>(dataPath);
        const std::string folder = dataPath + "\\IN.2026\\";
        for (const auto& found : fs::FindFiles(folder + "MIXED.*")) fs::DeleteFile(folder + found.name);
        fs::DeleteFile(dataPath + "\\AUDIT.TXT");
        fs::WriteFileAtomic(folder + "MIXED.TXT", kMixedLines);
        ui->ClearShown();
        conflict::TConflictImport run(dataPath);
        run.BatchLines = batchLines;
        if (arm) arm(run);
        TImportResult r;
        r.completed = run.ConvertBBClick(folder + "MIXED.TXT", "%0%1%2%", ToFile("AUDIT.TXT"));
        r.processed = run.LinesProcessed;
        r.imported = run.LinesImported;
        r.entries = Entries();
        if (!run.RejectName.empty()) r.rejects = ReadHost(machine.HostPath(run.RejectName));
        r.audit = ReadHost(machine.HostPath(dataPath + "\\AUDIT.TXT"));
        r.said = ui->Texts();
        return r;
    }
};

// Batches of lines give what one line at a time gives: a run without failures, and a run
// in which the write of any one line fails, whether that line's entry can never be written
// or only that one write fails. The failing line stops the run in the middle of its batch:
// the batch is undone, the lines before it are written again and counted once, and no
// line after it is counted, rejected or listed.
TEST_F(ConflictImportBatchTest, BatchesGiveWhatOneLineAtATimeGives) {
    const TImportResult clean = Run(1);
    EXPECT_TRUE(clean.completed);
    EXPECT_EQ(clean.imported, 11);
    EXPECT_EQ(Run(4), clean);
    EXPECT_EQ(Run(1000), clean);

    const auto failing = [](std::function<bool(titan::TTable&)> fails) {
        return [fails](conflict::TConflictImport& run) {
            run.ConflictTB.BeforePost = [fails](titan::TTable& t) {
                if (fails(t)) throw titan::EDatabaseError("Btrieve Status 18: The disk is full.", 18);
            };
        };
    };
    for (const char* client : kMixedClients) {
        SCOPED_TRACE(std::string("the entry of ") + client + " cannot be written");
        const auto arm = failing([client](titan::TTable& t) { return t.FieldByName("Client").AsString() == client; });
        const TImportResult one = Run(1, arm);
        EXPECT_FALSE(one.completed);
        EXPECT_EQ(Run(4, arm), one);
    }
    for (int k = 1; k <= 11; ++k) {
        SCOPED_TRACE("write " + std::to_string(k) + " fails");
        int writes = 0;
        const auto arm = failing([k, &writes](titan::TTable&) { return ++writes == k; });
        const TImportResult one = Run(1, arm);
        EXPECT_FALSE(one.completed);
        writes = 0;
        EXPECT_EQ(Run(4, arm), one);
    }
    // The fifth line (A4) fails: three entries stand, the two lines before it are
    // listed once each, and the stop names its line.
    const TImportResult a4 =
        Run(4, failing([](titan::TTable& t) { return t.FieldByName("Client").AsString() == "A4"; }));
    EXPECT_EQ(a4.processed, 5);
    EXPECT_EQ(a4.imported, 3);
    EXPECT_EQ(std::count(a4.entries.begin(), a4.entries.end(), '\n'), 3);
    EXPECT_EQ(a4.rejects, "\t\tNoClient\r\n");
    EXPECT_NE(a4.said.back().find("Record 5 could not be added"), std::string::npos);
}

// Another workstation on the conflict file. One that takes the file between two batches
// holds up the next: the import waits for it silently, then asks, and given up the run
// stops at that line as a run of single lines does; one that lets go in time lets every
// line in. And while a batch is being written, another workstation's write is refused
// until the batch is in, so that no one ever sees a batch half-written.
TEST_F(ConflictImportBatchTest, AnotherWorkstationOnTheConflictFile) {
    auto clock = std::make_shared<titan::TManualClock>();
    titan::SetClock(clock);
    struct ClockBack {
        ~ClockBack() { titan::SetClock(nullptr); }
    } clockBack;
    std::unique_ptr<titantest::Peer> other;
    // At the import's append number `at`, the other workstation changes an entry in a
    // transaction of its own and so holds the file; its status in took. letGoAfter: it
    // ends the transaction that many milliseconds later (never when 0).
    const auto holdAt = [&](int at, std::uint64_t letGoAfter, int& took) {
        return [&, at, letGoAfter](conflict::TConflictImport& run) {
            other = std::make_unique<titantest::Peer>();
            ASSERT_EQ(other->Status("open " + dataPath + "\\Conflict.lc"), 0);
            run.ConflictTB.BeforeInsert = [&, at, letGoAfter, appends = 0](titan::TTable&) mutable {
                if (++appends != at) return;
                took = other->Status("begin");
                if (took == 0) took = other->Status("first");
                if (took == 0) took = other->Status("update");
                if (letGoAfter > 0) clock->At(clock->NowMs() + letGoAfter, [&] { other->Status("abort"); });
            };
        };
    };
    // The seventh entry (A8) is the first of a batch of four.
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "lets go after three seconds" : "holds on, the user gives up");
        TImportResult results[2];
        for (int i = 0; i < 2; ++i) {
            int took = -1;
            if (!letGo) ui->PushAnswer(ui::mrCancel);
            other.reset();
            results[i] = Run(i == 0 ? 1 : 4, holdAt(7, letGo ? 3000 : 0, took));
            EXPECT_EQ(took, 0);
            other->Status("abort");
        }
        EXPECT_EQ(results[1], results[0]);
        EXPECT_EQ(results[1].completed, letGo);
        EXPECT_EQ(results[1].imported, letGo ? 11 : 6);
        const auto& said = results[1].said;
        EXPECT_EQ(std::count(said.begin(), said.end(), titan::TLockRetry::GenericLockQuestion), letGo ? 0 : 1);
    }
    // The second entry of a batch of four (A4): the batch holds the file.
    int took = -1;
    other.reset();
    const TImportResult held = Run(4, holdAt(4, 0, took));
    EXPECT_NE(took, 0);
    other->Status("abort");
    EXPECT_TRUE(held.completed);
    EXPECT_EQ(held.imported, 11);
    other.reset();
    EXPECT_EQ(held, Run(4));
}

TEST(RejectNameTest, ExtensionOfTheFileNameOnly) {
    EXPECT_EQ(conflict::RejectBase("C:\\IN.2026\\NAMES.TXT"), "C:\\IN.2026\\NAMES");
    EXPECT_EQ(conflict::RejectBase("C:\\IN.2026\\NAMES"), "C:\\IN.2026\\NAMES");
    EXPECT_EQ(conflict::RejectBase(".\\names.2026.txt"), ".\\names.2026");
    EXPECT_EQ(conflict::RejectBase("NAMES"), "NAMES");
}

TEST_F(ConflictImportTest, FormatFileIsCreatedAndARefusedFormatLeavesItAlone) {
    std::string format = "x";
    EXPECT_TRUE(conflict::ReadFmtFile(dataPath, format));
    EXPECT_EQ(format, "");
    EXPECT_TRUE(fs::FileExists(dataPath + "\\CfImpFmt"));
    EXPECT_TRUE(conflict::SaveAllFields(dataPath, {"Client code", "Case suffix", "Last name"}));
    EXPECT_FALSE(conflict::SaveAllFields(dataPath, {"Client code", "First name"}));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Your Conflict file definition must include Lastname!"});
    EXPECT_TRUE(conflict::ReadFmtFile(dataPath, format));
    EXPECT_EQ(format, "%0%1%2%");
}

}  // namespace
}  // namespace conflicttest
