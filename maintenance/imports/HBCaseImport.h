#pragma once
// The insurer case import: new cases for existing clients from the insurer's case
// export, 22 fields a line, each in double quotes, separated by commas. The billing
// settings the file does not carry come from the client.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/imports/CaseImport.h"

namespace imports {

inline constexpr std::size_t HBFieldCount = 22;

// The fields of a line: the text between the opening quote and the first `","`, between
// one `","` and the next, and the last before the closing quote; at most 22, anything
// after the 22nd ignored. Nothing for a line that does not begin with a quote, has no
// separator, ends without its quote before its 22nd field, or has fewer than 22 fields.
std::optional<std::vector<std::string>> SplitQuotedLine(std::string_view line);

inline constexpr int HBClientBad = 1, HBSuffixBad = 2, HBAmountBad = 4, HBDateBad = 16;

class THBCaseImport : public TCaseImportBase {
public:
    explicit THBCaseImport(std::string dataPath);

protected:
    int PrepForQv(const std::string& line) override;
    void WriteRecords() override;
    std::string ReasonText(int bit) const override;

private:
    std::string code_, suffix_;
    TCaseValues values_;
};

}  // namespace imports
