#pragma once
// What the import tests share: the side-record machine and data folder, a clock and a
// working date that stand still (27 December 2026, 9:30), Printing Choices answering
// with a print file, input files in a folder of their own, and the records of a data
// file as lines to compare with the expected files in golden/.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/tests/SideRecKit.h"

namespace importtest {

inline const std::filesystem::path kGolden = std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden";

std::string ReadHost(const std::filesystem::path& p);

class ImportTest : public siderectest::SideRecTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Printing Choices answering with a text file of 66-line pages (or of the length
    // given) in the data folder.
    std::function<void(int, int)> ToFile(const std::string& name, const std::string& pageLength = "66");
    // An input file in the folder IN.2026 of the data folder, with these bytes.
    std::string Input(const std::string& name, const std::string& bytes);
    // An input file holding a checked-in fixture.
    std::string InputFixture(const std::string& name, const std::string& fixture);
    // A file of the data folder as the host holds it.
    std::string DataText(const std::string& winPath);
    // The records of a data file in key 1 order, one line each: the fields named, each
    // as its record holds it, joined by "|".
    std::string Dump(const std::string& fileName, const std::string& resource, const std::vector<std::string>& fields);
    std::string ClientDump();
    std::string CaseDump();
    std::string CaseDescDump();

    std::string dataPath;
};

}  // namespace importtest
