/*
 * Tests the table resources built into the program, looked up by name as raw bytes. Two are
 * compared with bytes assembled by hand, which checks the format independently of the encoder,
 * while the last test recompiles the sources on disk and compares each with its embedded copy. The
 * remaining tests cover the lookup rules and the list of names.
 */
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/compiler/RecordSource.h"

namespace {

namespace stdfs = std::filesystem;

// The records directory sits beside the tests directory. QV_TEST_SOURCE_DIR is a macro the build
// must define.
const stdfs::path kRecords = stdfs::path(QV_TEST_SOURCE_DIR) / ".." / "records";

// Binary mode keeps line endings as they are on disk. A file that cannot be opened comes back as
// an empty string, not as an error.
std::string ReadFile(const stdfs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds the expected bytes the way the format reads, not the way the encoder works.
struct Bytes {
    std::string b;
    // Low byte first, for values from 0 to 65535: 29 gives 29,0 and 260 would give 4,1. Returning
    // the object lets calls be chained in format order.
    Bytes& u16(int v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
        return *this;
    }
    // The length goes in a single byte, so a name can have at most 255 characters.
    Bytes& name(const std::string& s) {
        b.push_back(static_cast<char>(s.size()));
        b += s;
        return *this;
    }
    // Takes no length prefix. A literal passed here ends at its first zero byte, which is why
    // zero() exists.
    Bytes& raw(const std::string& s) {
        b += s;
        return *this;
    }
    Bytes& zero() {
        b.push_back('\0');
        return *this;
    }
};

TEST(TableResources, WsNameByteForByte) {
    Bytes e;
    e.name("WSNAME").raw("0002").zero();
    // After the name come type, subtype, size, decimals, offset, length, manager type and width.
    // Offsets accumulate through the rows: 0, 4, then 4+2=6.
    e.u16(1).name("Btrieve").u16(6).u16(29).u16(4).u16(0).u16(0).u16(4).u16(15).u16(4);
    e.u16(2).name("Wsid").u16(1).u16(0).u16(2).u16(0).u16(4).u16(2).u16(0).u16(2);
    e.u16(3).name("WsidName").u16(1).u16(0).u16(50).u16(0).u16(6).u16(50).u16(0).u16(50);
    e.raw("ABCD").zero();
    const auto found = resources::FindTableResource("WSNAME");
    // Must be fatal, as dereferencing an empty optional below is undefined.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(std::string(*found), e.b);
}

TEST(TableResources, EmpRatesByteForByteWithPackedDecimal) {
    Bytes e;
    e.name("EMPRATES").raw("0002").zero();
    e.u16(1).name("AutoInc").u16(6).u16(29).u16(4).u16(0).u16(0).u16(4).u16(15).u16(4);
    e.u16(2).name("EmpCode").u16(1).u16(0).u16(4).u16(0).u16(4).u16(4).u16(0).u16(4);
    e.u16(3).name("RateCode").u16(1).u16(0).u16(2).u16(0).u16(8).u16(2).u16(0).u16(2);
    // The packed row: 5 bytes with 2 decimals at offset 10, which is 8+2 from the row before, so
    // the next field starts at 15.
    e.u16(4).name("Rate").u16(7).u16(0).u16(5).u16(2).u16(10).u16(5).u16(5).u16(5);
    e.u16(5).name("UnAssigned").u16(1).u16(0).u16(9).u16(0).u16(15).u16(9).u16(0).u16(9);
    e.raw("ABCD").zero();
    const auto found = resources::FindTableResource("EmpRates");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(std::string(*found), e.b);
}

TEST(TableResources, NamesMatchWithoutRegardToCase) {
    // Spellings the programs use after ";RES:".
    const char* spellings[][2] = {
        {"Yclient", "YCLIENT"}, {"fees", "FEES"},         {"bills", "BILLS"},   {"SimpleCd", "SIMPLECD"},
        {"FeeRec1", "FEEREC1"}, {"QvdirWsid", "QVDIRWSID"}, {"WsidFunc", "WSIDFUNC"}, {"ReportData", "REPORTDATA"},
        {"ConSrch", "CONSRCH"}, {"Calendar", "CALENDAR"},  {"GenImpt", "GENIMPT"}, {"Glac", "GLAC"},
    };
    for (const auto& [asWritten, upper] : spellings) {
        const auto a = resources::FindTableResource(asWritten);
        const auto b = resources::FindTableResource(upper);
        ASSERT_TRUE(a.has_value()) << asWritten;
        ASSERT_TRUE(b.has_value()) << upper;
        // Compares addresses, not contents: both spellings must reach the same embedded bytes.
        EXPECT_EQ(a->data(), b->data()) << asWritten;
    }
    // The whole name has to match: one letter short, one too many or a trailing space all find
    // nothing.
    for (const char* missing : {"", "NOTE", "YCLIEN", "YCLIENTS", "WSNAME "}) {
        EXPECT_FALSE(resources::FindTableResource(missing).has_value()) << '"' << missing << '"';
    }
}

TEST(TableResources, ListsEveryRecordTypeOnceInOrder) {
    const std::vector<std::string_view> names = resources::TableResourceNames();
    // A new record type has to be added here as well as to the sources.
    const std::set<std::string_view> expected = {
        "YCLIENT", "YCASE",  "CASEDESC", "CASEADDR", "FEESPLIT",   "FEES",         "FEEREC1", "BILLS",
        "TRDESC",  "EMP",    "EMPRATES", "GRATES",   "SIMPLECD",   "SYSOP1",       "STCHAR1", "STCHAR2",
        "GL1",     "GL2",    "GL3",      "GLAC",     "GENIMPT",    "CONFLICT",     "RELAT",   "CONSRCH",
        "CALENDAR", "SECURITY", "PRINT", "RPTLIST",  "REPORTDATA", "STACKCONTROL", "BATCH",   "BGEN",
        "WSIDFUNC", "WSNAME", "QVDIRWSID", "CONCLT", "MATLIST",
    };
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()), expected);
    // The set above hides repeats; equal counts rule them out.
    EXPECT_EQ(names.size(), expected.size());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// What is embedded is exactly what the sources compile to: the generated C++ carries
// every byte, zero bytes and bytes above 127 included.
TEST(TableResources, EmbeddedBytesAreTheCompiledSources) {
    // Each source is matched to a resource below, and the count then exposes a resource left
    // without a source, or a directory with no sources in it.
    int sources = 0;
    for (const auto& entry : stdfs::directory_iterator(kRecords)) {
        if (entry.path().extension() != ".rec") continue;
        ++sources;
        std::vector<std::string> errors;
        const resources::RecordSource r =
            resources::ParseRecordSource(ReadFile(entry.path()), entry.path().filename().string(), errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        // Looked up by the name on the record line, not by the file name.
        const auto found = resources::FindTableResource(r.name);
        ASSERT_TRUE(found.has_value()) << r.name;
        EXPECT_EQ(std::string(*found), resources::EncodeTableResource(r)) << r.name;
    }
    EXPECT_EQ(sources, static_cast<int>(resources::TableResourceNames().size()));
}

}  // namespace
