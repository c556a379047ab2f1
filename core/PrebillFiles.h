#pragma once
// The report-data files of the Pre-Billing Ledgers runs of this program run: the report
// screen names each one here (without its folder) when it starts the ledger program,
// and the main window deletes them from the data folder when it is destroyed.
#include <memory>
#include <string>
#include <vector>

// Made on first use; null while no run was made.
extern std::unique_ptr<std::vector<std::string>> PrebillRdFiles;

void AddPrebillRdFile(const std::string& fileName);

// Deletes every listed file from the data folder and lets the list go. A file that is
// already gone is nothing to report; one that cannot be deleted is (after the others
// were tried).
void DeletePrebillRdFiles();
