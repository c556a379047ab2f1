#pragma once
// How Tallyboard writes a number into a result file: the shortest text with at most
// 15 significant digits, "." as the decimal separator whatever the workstation's
// regional settings, no thousands separators, "0" for zero (never "-0"), and the
// exponent form ("1E-6") for a magnitude below 0.00001 other than zero. The main window
// reads these lines back as numbers, so they must not follow the workstation's format.
#include <string>
#include <vector>

namespace dashboard {

std::string DashNumberText(double value);

// The text of a result file: every line followed by CR LF.
std::string ResultFileText(const std::vector<std::string>& lines);

}  // namespace dashboard
