// The templates this build made, against the key tables they were made from.
#include <gtest/gtest.h>

#include <string>

#include "resources/keys/KeyTable.h"
#include "resources/tests/TemplateKit.h"

namespace {

using namespace templatetest;

// Two keys compare equal when these texts match, so a mismatch prints both keys whole. A unique
// key with one segment of 2 bytes at position 5, type 1, reads "unique | 5/2 type 1".
std::string Describe(const KeySpec& key) {
    std::string out = key.duplicates ? "dups" : "unique";
    if (key.modifiable) out += " modifiable";
    for (const KeySegment& s : key.segments) {
        out += " | " + std::to_string(s.position) + "/" + std::to_string(s.length) + " type " + std::to_string(s.type);
        if (s.caseInsensitive) out += " ci";
        if (s.descending) out += " desc";
    }
    return out;
}

TEST(Templates, EachReportsTheKeysAndRecordsOfItsKeyTable) {
    const std::vector<resources::KeyTable> tables = resources::LoadKeyTables(QV_KEY_TABLE_DIR);
    // Without this, an empty folder of key tables would run the loop zero times and pass.
    ASSERT_FALSE(tables.empty());
    for (const resources::KeyTable& table : tables) {
        for (const std::string& name : table.templates) {
            SCOPED_TRACE(name + " from " + table.source);
            File file(TemplatePath(name), OpenReadOnly);
            ASSERT_EQ(file.OpenStatus(), StatusOk);
            const FileStat& stat = file.Stat();
            EXPECT_EQ(stat.spec.recordLength, table.spec.recordLength);
            EXPECT_EQ(stat.spec.pageSize, table.spec.pageSize);
            EXPECT_EQ(stat.spec.fileFlags, table.spec.fileFlags);
            // Stops here on a different key count, because the loop below indexes both lists with
            // the same k.
            ASSERT_EQ(stat.spec.keys.size(), table.spec.keys.size());
            for (size_t k = 0; k < table.spec.keys.size(); ++k)
                EXPECT_EQ(Describe(stat.spec.keys[k]), Describe(table.spec.keys[k])) << "key " << k;
            // The records are asked for by template name, as templates of one key table need not
            // hold the same ones.
            EXPECT_EQ(stat.recordCount, table.RecordsFor(name).size());
        }
    }
}

// Checks the key count against a fixed number, apart from the key tables that the test above
// relies on.
TEST(Templates, TheFeeTemplatesAreOfTheSevenKeyForm) {
    for (const char* name : {"Fee.clo", "Hfee.clo"}) {
        File file(TemplatePath(name), OpenReadOnly);
        ASSERT_EQ(file.OpenStatus(), StatusOk) << name;
        EXPECT_EQ(file.Stat().spec.keys.size(), 7u) << name;
    }
}

}  // namespace
