#pragma once
// What the conflict tests share: a machine and data folder of their own made from the
// templates, the table components on the built-in layouts, the conflict data set on
// that folder, rows in the forms the writers store, and raw data files for the
// case-manager program's data sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conflict/ConfDM.h"
#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

class QString;
class QTableWidget;
class QWidget;

namespace conflicttest {

class ConflictTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A conflict entry in its normal forms; its record number.
    std::uint32_t Conflict(const std::string& client, const std::string& matter, const std::string& last,
                  const std::string& first = "", const std::string& relationship = "", const std::string& comment = "");

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::string dataPath;
    std::unique_ptr<testsupport::DataFolder> data;
    std::unique_ptr<conflict::TConfDM> dm;
};

// The fields of a conflict entry in its normal forms, as a row of the CONFLICT layout.
testsupport::Row ConflictRow(const std::string& client, const std::string& matter, const std::string& last,
                             const std::string& first = "", const std::string& relationship = "",
                             const std::string& comment = "");

// A data file of fixed-length records whose only key is the record number in the
// first four bytes; each record is given whole, its first four bytes zero.
void CreateRawFile(const std::string& path, int recordLength, const std::vector<std::string>& records);
// A record of length bytes, blank but for the texts placed at 1-based positions.
std::string RawRecord(int length, const std::vector<std::pair<int, std::string>>& texts);

// Each character typed into the widget as a key with that text, as a keyboard of any
// layout gives it (QTest::keyClicks can type Latin-1 only).
void TypeKeys(QWidget* widget, const QString& text);
// Types into a cell of a grid as the user does: the first key opens the cell's editor,
// Return puts what was typed into the row. False when no editor opened.
bool TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text);

}  // namespace conflicttest
