// The templates this build makes, against the names the program copies them under.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/QvGlobals.h"
#include "resources/keys/KeyTable.h"
#include "testsupport/DataFolder.h"

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

TEST(Templates, EveryTemplateTheProgramCopiesIsMade) {
    std::set<std::string> made;
    for (const resources::KeyTable& table : resources::LoadKeyTables(QV_KEY_TABLE_DIR))
        for (const std::string& name : table.templates) made.insert(Upper(name));

    std::set<std::string> wanted = {"PRINT.CLO", "RPTLIST.CLO", "REPDAT.CLO", "STKCTL.CLO",    "TRIN.CLO",
                                    "DESC.CLO",  "BGEN.CLO",    "WSNAME.CLO", "QVDIRWS.CLO",   "QVDIRWSID.CLO",
                                    "GLAC.CLO",  "CSTIME.CLO",  "WSFUNC.CLO"};
    for (size_t i = 1; i < CloneFiles.size(); ++i) wanted.insert(Upper(CloneFiles[i]));
    EXPECT_EQ(made, wanted);

    // The fixture builder copies the same templates to the same names as the program.
    const auto& files = testsupport::DataFolder::Files();
    ASSERT_EQ(files.size() + 1, DataFiles.size());
    for (size_t i = 1; i < DataFiles.size(); ++i) {
        EXPECT_EQ(files[i - 1].first, DataFiles[i]);
        EXPECT_EQ(files[i - 1].second, CloneFiles[i]);
    }
}

}  // namespace
