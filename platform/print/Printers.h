#pragma once
// The workstation's printers, by name, as Windows-1252 text.
#include <optional>
#include <string>
#include <vector>

namespace print {

// Every printer in the order the print system lists them.
std::vector<std::string> PrinterNames();
// The default printer; empty when there is none.
std::string DefaultPrinterName();

// Tests decide the printers: names (and the default) stand in for the print system's
// until called with no list.
void SetPrinterListForTest(std::optional<std::vector<std::string>> names, std::string defaultName = "");

}  // namespace print
