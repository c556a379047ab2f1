// A workstation prepared for its first start: what it is given, what it keeps, what a
// failure leaves, and the main program's start on it.
#include <fstream>
#include <iterator>

#include "mainwin/qvlmainu.h"
#include "mainwin/tests/MainwinFixture.h"
#include "tools/Workstation.h"

namespace mainwintest {
namespace {

// Checks PrepareWorkstation by its traces. Each test arranges a machine through ws_, runs the
// preparation with the same defaults or a bad WSID, and compares what is then stored with what it
// expects. The helpers read the registry, the files, the data-path table and the WSID settings
// afresh, so a test sees what was really written. Texts() is compared as a whole, so an unexpected
// message fails a test as surely as a missing one.
class PreparedWorkstation : public MainwinTest {
protected:
    PreparedWorkstation() {
        // The program folder's default screen configuration, as the build makes it.
        stdfs::copy_file(stdfs::path(testsupport::DataFolder::BuiltProgramFolder()) / "Config0.env",
                         ws_.ProgramHost() / "Config0.env");
    }

    // The WSID is in lower case on purpose: the tests expect "AB" in the settings and file names.
    static TWorkstationDefaults Defaults() { return {"ab", kData, kDataDesc}; }

    // A key that does not open and a value that cannot be read both give nothing, which compares
    // unequal to every string, even an empty one.
    static std::optional<std::string> Value(const std::string& key, const std::string& name) {
        win::Registry reg;
        if (!reg.OpenKeyReadOnly(key)) return std::nullopt;
        const win::ReadResult r = reg.ReadString(name);
        if (!r.ok()) return std::nullopt;
        return r.value;
    }
    std::string Bytes(const std::string& winPath) const {
        std::ifstream in(ws_.Host(winPath), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The data-path record as "description|drive|path".
    std::string QvdirRecord(const std::string& wsid) const {
        titan::TTable t("QvDirTB");
        t.SetTableName(ws_.Pgm("Qvdir" + wsid) + ";RES:QvdirWsid");
        t.Open();
        t.First();
        const std::string record = rtl::Trim(t.FieldByName("DataPathDescription").AsString()) + "|" +
                                   rtl::Trim(t.FieldByName("DataDrive").AsString()) + "|" +
                                   rtl::Trim(t.FieldByName("DataPath").AsString());
        const int n = t.RecordCount();
        t.Close();
        // Checked after Close, on the count taken while the table was open. ASSERT_EQ would not
        // compile here, since the function returns a value.
        EXPECT_EQ(n, 1) << "one record per workstation";
        return record;
    }
    static std::string IniWsid() {
        // The reset comes first so that the pieces come from the settings file and not from an
        // earlier read.
        ResetWsidIni();
        ReadWsidIni();
        return WsidPieces[1] + "/" + IniConfigWsid;
    }
};

TEST_F(PreparedWorkstation, AWorkstationWithoutSettingsGetsTheDefaults) {
    ws_.EmptyData();
    EXPECT_TRUE(PrepareWorkstation(Defaults()));
    EXPECT_TRUE(Texts().empty());

    EXPECT_EQ(ws_.HostValue("LocalDrive"), "C");
    EXPECT_EQ(ws_.HostValue("Neton"), "0");
    EXPECT_EQ(Value(HDataKey, "H_0"), kData);
    EXPECT_EQ(Value(HDataKey, "D_0"), kDataDesc);
    EXPECT_EQ(Value(HDataKey, "Count"), "1");
    EXPECT_EQ(Value(TitanAliasKey, "PhysicalName"), kData);
    EXPECT_EQ(Value(TitanAliasKey, "Description"), kDataDesc);
    EXPECT_EQ(IniWsid(), "AB/AB") << "the WSID upper-cased, as the selection program keeps it";

    // The record holds the data path in two parts, the drive with its colon and the rest with
    // forward slashes.
    EXPECT_EQ(QvdirRecord("AB"), kDataDesc + "|C:|/QVDATA");
    EXPECT_EQ(Bytes(ws_.Pgm("configAB.env")), Bytes(ws_.Pgm("Config0.env")));
    // Bytes gives an empty string for a missing file too, so the comparison above would also pass
    // if neither file existed.
    EXPECT_FALSE(Bytes(ws_.Pgm("configAB.env")).empty());
    EXPECT_EQ(ws_.RecordCount(kData + "\\PrintAB.lc", "Print"), 33) << "the template, which the start completes";
}

TEST_F(PreparedWorkstation, StartsStraightToTheLoginWithNothingToAskAbout) {
    ws_.Data();
    ws_.User("AB");
    ASSERT_TRUE(PrepareWorkstation(Defaults()));
    // The program is a process of its own: it finds only what is on disk.
    ResetEverything();
    // The login answer is queued before Start, which runs into the login form.
    ui_->PushModal(LogIn("AB"));
    Start();
    EXPECT_FALSE(ui::Terminated());
    ASSERT_NE(QvlMainF, nullptr);
    EXPECT_EQ(Texts(), std::vector<std::string>{"QvlSecF"});
    // The start has added 35 records to the 33 that the preparation alone leaves.
    EXPECT_EQ(ws_.RecordCount(kData + "\\PrintAB.lc", "Print"), 68);
}

TEST_F(PreparedWorkstation, TheWorkstationsOwnSettingsAndFilesAreKept) {
    const std::string other = "C:\\OTHER";
    ws_.Registry(other, "Other data");
    ws_.Host("LocalDrive", "D");
    ws_.Ini("XY", "XY");
    // The folder has to exist, because the report settings file is made in it and the preparation
    // fails without it.
    ASSERT_TRUE(fs::ForceDirectories(other));
    ws_.QvDir("XY", "C:\\ELSE", "Else");
    ws_.Text(ws_.Pgm("configXY.env"), "mine\r\n");

    EXPECT_TRUE(PrepareWorkstation(Defaults()));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(ws_.HostValue("LocalDrive"), "D");
    EXPECT_EQ(Value(HDataKey, "H_0"), other);
    EXPECT_EQ(Value(HDataKey, "D_0"), "Other data");
    EXPECT_EQ(IniWsid(), "XY/XY");
    // The record names C:\ELSE while the registry names C:\OTHER; the preparation leaves even such
    // a mismatch alone.
    EXPECT_EQ(QvdirRecord("XY"), "Else|C:|/ELSE") << "the record is the settings form's to change";
    EXPECT_EQ(Bytes(ws_.Pgm("configXY.env")), "mine\r\n");
    EXPECT_TRUE(fs::FileExists(other + "\\PrintXY.lc"));
    for (const std::string& absent : {ws_.Pgm("QvdirAB"), ws_.Pgm("configAB.env"), kData + "\\PrintAB.lc"})
        EXPECT_FALSE(fs::FileExists(absent)) << absent;

    // A second preparation finds everything in place and touches nothing.
    const std::string print = Bytes(other + "\\PrintXY.lc");
    EXPECT_TRUE(PrepareWorkstation(Defaults()));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Bytes(other + "\\PrintXY.lc"), print);
}

TEST_F(PreparedWorkstation, AWsidThatItsConfigWsidContradictsIsMadeConsistent) {
    // The first piece decides. "XY" is kept and copied over a different or empty second piece;
    // when the first is empty or has one character, the default "AB" replaces both, even if the
    // second is a usable "XY".
    const struct {
        const char* wsid;
        const char* configWsid;
        const char* kept;
    } cases[] = {{"XY", "ZZ", "XY/XY"}, {"XY", "", "XY/XY"}, {"", "XY", "AB/AB"}, {"x", "x", "AB/AB"}};
    ws_.EmptyData();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wsid) + "/" + c.configWsid);
        ws_.Ini(c.wsid, c.configWsid);
        EXPECT_TRUE(PrepareWorkstation(Defaults()));
        EXPECT_EQ(IniWsid(), c.kept);
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(PreparedWorkstation, EachFailureIsToldAndTheOtherItemsAreStillMade) {
    // remove returns false when there was no file, so the test stops here unless it really took
    // the template away.
    ASSERT_TRUE(stdfs::remove(ws_.ProgramHost() / "Config0.env"));
    // No data folder: the report settings file has nowhere to go.
    EXPECT_FALSE(PrepareWorkstation(Defaults()));
    const std::string config = ws_.Pgm("configAB.env");
    // Comparing the whole list fixes the order too: the screen configuration is reported before
    // the report settings file, so the first failure did not stop the work.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "The file " + ws_.Pgm("Config0.env") +
                               " is missing, so the workstation screen configuration file " + config +
                               " cannot be made.",
                           "The " + kData + "\\PrintAB.lc file cannot be created at this time." + ContactSuffix}));
    EXPECT_FALSE(fs::FileExists(config));
    EXPECT_EQ(QvdirRecord("AB"), kDataDesc + "|C:|/QVDATA");
    EXPECT_EQ(Value(HDataKey, "H_0"), kData);
}

TEST_F(PreparedWorkstation, AWsidThatIsNotOneIsRefused) {
    // With the data folder in place, the missing print file below comes from the refusal and not
    // from a lack of somewhere to put it. "A-" has the right length, so it is the hyphen that is
    // refused.
    ws_.EmptyData();
    EXPECT_FALSE(PrepareWorkstation({"A-", kData, kDataDesc}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"A WSID is two letters or digits, not \"A-\"."});
    EXPECT_FALSE(fs::FileExists(kData + "\\PrintA-.lc"));
}

}  // namespace
}  // namespace mainwintest
