#pragma once
// The captions of the main window's items, as the not-available text names them.
#include <string>

#include "core/NotAvailable.h"

// A menu or button caption as it reads on the screen: an access key's "&" left out, a
// doubled "&&" one "&" ("WIP && A/R Summary" is "WIP & A/R Summary").
std::string PlainCaption(const std::string& caption);
