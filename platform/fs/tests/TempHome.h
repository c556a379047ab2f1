/*
 * Gives each test its own home and has the workstation laid out there before the test body runs.
 * The variable has to be set before the layout is made, as the layout goes where it points.
 * WriteHost and ReadHost use the disk directly, so a test can check the path code against files
 * that code did not make.
 */
#pragma once
// A fresh workstation per test: $QUORVANT_HOME and a scratch folder under one
// temporary folder that is removed afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/Paths.h"

namespace fstest {

class TempHome : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name into this array, so it must be writable and is copied to
        // root_ only afterwards.
        char pattern[] = "/tmp/qvfs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        home_ = root_ / "home";
        work_ = root_ / "work";
        std::filesystem::create_directories(work_);
        ::setenv("QUORVANT_HOME", home_.c_str(), 1);
        ASSERT_TRUE(fs::EnsureWorkstation());
    }
    void TearDown() override {
        // These overrides belong to the process and would otherwise reach the next test.
        fs::SetMountTableForTest(std::nullopt);
        fs::SetProgramFolderForTest(std::nullopt);
        ::unsetenv("QUORVANT_HOME");
        std::error_code ec;
        // The error_code form reports instead of throwing, so a failed removal does not fail the
        // test.
        std::filesystem::remove_all(root_, ec);
    }

    static void WriteHost(const std::filesystem::path& p, const std::string& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string ReadHost(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path driveC() const { return home_ / "drive_c"; }

    std::filesystem::path root_, home_, work_;
};

}  // namespace fstest
