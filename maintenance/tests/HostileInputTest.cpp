// Each import over lines no program would write: random bytes, lines of megabytes, lines
// cut short, fields of every length. No crash, and every line is either imported or
// rejected with a reason; the counts, the reject file and the data files agree.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "maintenance/imports/CaseImport.h"
#include "maintenance/imports/ClientImport.h"
#include "maintenance/imports/HBCaseImport.h"
#include "maintenance/tests/ImportKit.h"
#include "platform/fs/TextLines.h"

namespace importtest {
namespace {

using testsupport::Rj;

class HostileInputTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        data.Clients({{{"Client Code", "SMITH"}, {"Client Last Name", "Smith"}}});
    }

    // Any byte but NUL (a NUL refuses the whole file) and the line breaks.
    std::string Noise(std::size_t length) {
        std::string s;
        std::uniform_int_distribution<int> byte(1, 255);
        while (s.size() < length) {
            const char c = static_cast<char>(byte(random_));
            if (c != '\r' && c != '\n') s += c;
        }
        return s;
    }
    std::size_t Length(std::size_t most) { return std::uniform_int_distribution<std::size_t>(0, most)(random_); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // Fields joined by the separator, each of noise or of a text that passes, some
    // missing, some far too long.
    std::string Fields(const std::string& first, const std::string& separator, int count) {
        std::string line = first;
        const int fields = Pick(count + 3);
        for (int i = 0; i < fields; ++i) {
            const int kind = Pick(5);
            line += separator;
            line += kind == 0 ? Noise(Length(12)) : kind == 1 ? std::string(Length(120), 'x') : kind == 2 ? "" : "12";
        }
        return line;
    }

    std::string HostileFile(const std::function<std::string()>& plausible) {
        std::string bytes;
        for (int i = 0; i < 300; ++i) {
            switch (Pick(6)) {
            case 0: bytes += Noise(Length(200)); break;
            case 1: bytes += Noise(Length(3)); break;
            case 2: bytes += std::string(i % 50 == 0 ? 3'000'000 : Length(70'000), 'A') + "\t" + Noise(Length(9)); break;
            default: bytes += plausible(); break;
            }
            bytes += Pick(2) ? "\r\n" : "\n";
        }
        return bytes;
    }

    // The run's account of every line against the file it read and the files it wrote.
    void Check(imports::TImportRun& run, const std::string& bytes, std::size_t recordsBefore,
               const std::string& fileName, bool updates) {
        const std::vector<std::string> lines = fs::TextLines(bytes);
        ASSERT_EQ(run.LinesRead(), static_cast<int>(lines.size()));
        ASSERT_EQ(run.ProcessedLines().size(), lines.size());
        int imported = 0, rejected = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const imports::TProcessedLine& entry = run.ProcessedLines()[i];
            ASSERT_EQ(entry.line, lines[i]);
            if (entry.reason == 0) {
                ++imported;
                continue;
            }
            ++rejected;
            EXPECT_FALSE(run.ReasonTexts(entry).empty()) << "line " << i + 1 << " has reason " << entry.reason;
        }
        EXPECT_EQ(run.RecordsImported(), imported);
        // The file gives both kinds, or it would show little.
        EXPECT_GT(imported, 0);
        EXPECT_GT(rejected, 0);
        const std::size_t records = data.Records(fileName).size();
        if (updates) {
            EXPECT_LE(records, recordsBefore + static_cast<std::size_t>(imported));
        } else {
            EXPECT_EQ(records, recordsBefore + static_cast<std::size_t>(imported));
        }
        if (rejected > 0) {
            EXPECT_EQ(fs::TextLines(DataText(run.RejectName())).size(), static_cast<std::size_t>(rejected));
        }
    }

    std::mt19937 random_{20261227};
};

TEST_F(HostileInputTest, ClientImport) {
    const std::string bytes = HostileFile([&] { return Fields(Noise(Length(9)), "\t", 24); });
    const std::string input = Input("HOSTILE.TXT", bytes);
    imports::TClientImport run(dataPath);
    run.SetFormat("%0%1%2%3%4%5%6%7%8%10%11%12%13%14%15%16%17%18%19%20%21%22%23%");
    ASSERT_TRUE(run.RunAll(input));
    Check(run, bytes, 1, "Yclient.lf", false);
}

TEST_F(HostileInputTest, CaseImport) {
    const std::string bytes =
        HostileFile([&] { return Fields("SMITH\t" + std::to_string(Pick(40)), "\t", 6); });
    const std::string input = Input("HOSTILE.TXT", bytes);
    imports::TCaseImport run(dataPath);
    run.SetFormat("%0%1%4%26%30 1%32%33%51%");
    ASSERT_TRUE(run.RunAll(input));
    Check(run, bytes, 0, "Ycase.lf", true);
}

TEST_F(HostileInputTest, InsurerCaseImport) {
    const std::string bytes = HostileFile([&] {
        std::string line = "\"SMITH\",\"" + std::to_string(Pick(40));
        return Fields(line, "\",\"", 22) + (Pick(4) ? "\"" : "");
    });
    const std::string input = Input("HOSTILE.TXT", bytes);
    imports::THBCaseImport run(dataPath);
    ASSERT_TRUE(run.RunAll(input));
    Check(run, bytes, 0, "Ycase.lf", false);
}

}  // namespace
}  // namespace importtest
