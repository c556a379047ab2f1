#pragma once
// The functions that are not built yet: each says so when it is chosen, in one text,
// rather than doing nothing.
#include <string>

// "<what> is not available yet."
std::string NotAvailableText(const std::string& what);
// Shows that text (information, OK).
void NotAvailable(const std::string& what);
