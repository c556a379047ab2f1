#pragma once
// A data folder of its own for each test, and one small file of people:
//   1-4   autoincrement number        key 0
//   5-10  group (dups)                key 1
//   11-16 code (unique)               key 2
//   17-26 name (dups, case-insensitive) key 3
//   27-40 free
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/btrieve/tests/BtrKit.h"
#include "testsupport/TempMachine.h"

namespace btrtest {

inline std::string Pad(std::string_view s, size_t n) {
    std::string out(s.substr(0, n));
    out.resize(n, ' ');
    return out;
}

inline std::string Person(std::string_view group, std::string_view code, std::string_view name) {
    return Record(40, Pad(group, 6) + Pad(code, 6) + Pad(name, 10));
}

inline FileSpec PeopleSpec() {
    KeySpec name = StringKey(17, 10, true);
    name.segments[0].caseInsensitive = true;
    return Spec(40, {AutoKey(), StringKey(5, 6, true), StringKey(11, 6, false), name});
}

class BtrieveFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = machine_.Home() / "data";
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::string none;
        int len = 0;
        BTRV(OpReset, nullptr, nullptr, &len, nullptr, 0);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // Creates the people file with the records given as (group, code, name).
    std::string People(std::initializer_list<std::array<const char*, 3>> people, const std::string& name = "people.lf") {
        const std::string path = PathOf(name);
        EXPECT_EQ(Create(path, PeopleSpec()), StatusOk);
        Handle h;
        EXPECT_EQ(h.Open(path), StatusOk);
        for (const auto& p : people) {
            std::string rec = Person(p[0], p[1], p[2]);
            EXPECT_EQ(h.Insert(rec), StatusOk) << p[1];
        }
        return path;
    }

    testsupport::TempMachine machine_;
    std::filesystem::path folder_;
};

// The code (positions 11-16, trimmed) of a record.
inline std::string Code(const std::string& rec) {
    std::string c = rec.substr(10, 6);
    while (!c.empty() && c.back() == ' ') c.pop_back();
    return c;
}

}  // namespace btrtest
