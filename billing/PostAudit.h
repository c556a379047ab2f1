#pragma once
// The audit trail of a Post to History run: the lines the run collected, sorted, the
// posted invoices listed two matters to a row, and the run's totals, printed to the
// destination Printing Choices gave for report 41.
#include <functional>
#include <string>
#include <vector>

#include "billing/PostEngine.h"

class TReportPrinter;

namespace billing {

// An amount of whole hundredths with thousands separators and two decimals: "-1,234.50".
std::string FormatHundredths(Hundredths value);

// The invoice lines of a run ("A" + case key + invoice) as matter entries: five blanks,
// client-case in 17 columns and the invoices joined by ","; an entry that would reach
// 60 characters continues in a new one for the same matter.
std::vector<std::string> AuditPairs(const std::vector<std::string>& sortedLines);

// Prints the whole trail on an opened destination and completes it; false (after the
// message) when printing failed.
bool PrintReportToPrinterOrFile(TReportPrinter& printer, const TPostEngine& run);

// Opens the destination (asking Printing Choices again when a file cannot be opened)
// and prints; nothing is printed when no destination is chosen. askPrintingChoices
// unset: the Printing Choices form.
void PrintPostAudit(const TPostEngine& run, std::function<void(int mode, int rptNum)> askPrintingChoices = {});

}  // namespace billing
