#pragma once
// Report stack files: StackPath + ".X99", 512-byte records (a 4-byte autoincrement key
// and 508 characters), three records per entry ("_1" the report data, "_2", "_3" the
// copies), key 1 ordering them by entry position and part. Creating them, writing and
// modifying an entry, reading them into the stack grid's rows, bringing the file into
// line with the grid, deleting an entry with renumbering, and converting the older
// one-file-per-report stacks. Every rewrite of more than one record is one transaction.
#include <array>
#include <string>
#include <vector>

#include "reports/ReportData.h"

namespace reports {

// The stack file's own slots: the billing file keeps 11, so a stack can be written
// while Bill.lf is open.
inline constexpr int StackFileSlot = 212;
inline constexpr int StackReadSlot = 238;
inline constexpr int OldStackSlot = 213;
// The new stack file being written by a conversion.
inline constexpr int ConvertSlot = 214;

inline constexpr int StackRecordLength = 512;
inline constexpr int StackTextLength = 508;
inline constexpr int StackMaxEntries = 20;

// The new, empty stack file with its keys; false after the message.
bool CreateStackFile(const std::string& path);

// Two digits: 7 gives "07".
std::string EntryNumber(int n);

// The 508 characters after the key of an entry's three records, in order.
std::array<std::string, 3> StackEntryRecords(const std::string& text1, const std::string& entry,
                                             const std::string& copies);

// One row of the stack grid.
struct TStackRow {
    std::string text;         // column 0: the 508 characters of record "_1"
    std::string reportName;   // 1
    std::string beskName;     // 2: the report writer's report name, BESK reports only
    std::string destination;  // 3
    std::string copies;       // 4
    std::string position;     // 5: the entry's position as read from the file
};

// GetReportsInStack's reading: the rows of the stack file in key 1 order. An absent
// file gives no rows; ok is false when the file could not be read (after the message).
std::vector<TStackRow> ReadStack(const std::string& stackPath, bool& ok);

// PostOrEditNewRptStack: adds entry (two digits) with 1 copy, or, when modifying,
// replaces the three records of that entry with copies kept as given. The old records
// go and the new ones come in one transaction. False after the message.
bool PostOrEditNewRptStack(const std::string& file, const TReportDataRec& rec, const std::string& entry,
                           bool modify, const std::string& copies = "1");

// syncStackFileWithGrid: writes the grid's order and copies into the file; the grid's
// position cells become the new positions. Returns the number of records rewritten
// (-1 after a failure, when the file is left as it was).
int SyncStackFileWithGrid(const std::string& stackPath, std::vector<TStackRow>& grid);

// DeleteRptFromStackSBClick's work: row is the highlighted grid row from 1 (0: none).
// Asks, synchronises, deletes the entry's three records and closes the gap, all of it
// in one transaction. True when an entry was deleted; the caller refills the grid.
bool DeleteRptFromStack(const std::string& stackPath, std::vector<TStackRow>& grid, int row);

// ConvertOldStacksAsNeeded for a data folder; false means the stacker must not open.
// The old stacks convert one at a time, each into a stack file made whole before it
// takes the stack's name and before the stack's old files go; the backups gather in
// BAKSTACK.NEW, which becomes BAKSTACK once no old stack is left.
bool ConvertOldStacksAsNeeded(const std::string& dataFolder);

}  // namespace reports
