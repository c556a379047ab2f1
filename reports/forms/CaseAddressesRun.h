#pragma once
// Case Addresses run from the report screen: the hourglass while it works, the report for
// the screen shown from it, and the screen closed when the run is over.
#include <functional>
#include <string>

class QDialog;

namespace reportforms {

// The run context's runCaseAddresses for the screen given.
std::function<void(const std::string& stem)> CaseAddressesOnScreen(QDialog* screen);

}  // namespace reportforms
