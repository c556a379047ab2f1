#pragma once
// What the side-record tests share: a fresh machine with a data folder made from this
// build's templates, the program folder pointing at those templates, the embedded
// layouts installed for the table components, and a clean direct record layer.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace siderectest {

class SideRecTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    testsupport::DataFolder data{machine.DataFolder()};
};

// A text of exactly width characters: the pattern repeated and cut.
std::string Filled(std::string_view pattern, std::size_t width);
// The text followed by blanks up to width characters.
std::string Padded(std::string_view text, std::size_t width);

}  // namespace siderectest
