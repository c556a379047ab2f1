#pragma once
// The report screen's name look-ups through the direct record layer: a client's name,
// a matter's first description line by client and suffix or by alternate ID. Each opens
// the standard client or case file when it is not open yet and leaves the case file on
// the index it found it on. Record-layer failures come as the silent-abort exception.
#include <string>

// The client's first name (cut to 18 when shortName is set) and last name.
std::string GetClientName(const std::string& clientCode, bool shortName);
// A blank suffix reads the first case whose suffix is clientCode, right-aligned in 7.
std::string GetCaseDescription(const std::string& clientCode, const std::string& caseSuffix);
std::string GetCaseDescByAltId(const std::string& altId);
