#pragma once
// The main window's items whose function is not built yet: each says so when it is
// chosen, in one text, rather than doing nothing.
#include <string>

// "<what> is not available yet."
std::string NotAvailableText(const std::string& what);
// Shows that text (information, OK).
void NotAvailable(const std::string& what);

// A menu or button caption as it reads on the screen: an access key's "&" left out, a
// doubled "&&" one "&" ("WIP && A/R Summary" is "WIP & A/R Summary").
std::string PlainCaption(const std::string& caption);
