#pragma once
// The Equitrac and Infortext conversion: the data-only output of a report-writer
// report (one record a line, each field in double quotes, the fields separated by
// commas) turned into a validation table for the copier and telephone systems, in one
// of six formats. A plain text-to-text transformation: no data file of the system is
// read or written. No widgets: TEquiTrkF calls these.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace equitrac {

struct TFormat {
    const char* caption;        // of the format's radio item
    bool pathOnly;              // the output is a folder (several files of fixed names)
    const char* defaultOutput;  // shown when the format is chosen
    bool padPanel;              // the suffix pad length applies
};
inline constexpr int FormatCount = 6;
const std::array<TFormat, FormatCount>& Formats();

// The files a format writes, in the order they are created: the named file, or the
// fixed names in the folder given (joined by one backslash).
std::vector<std::string> OutputFiles(int format, const std::string& output);

// The line's fields: its first and last characters dropped, the rest cut at each
// quote, comma, quote.
std::vector<std::string> SplitQuoted(std::string_view line);
// Quoted at both ends with at least `separators` quote-comma-quote separators.
bool CheckQuotedRecord(std::string_view line, int separators);
// Zeros added on the left up to the pad length; a longer suffix is kept whole.
std::string PadCaseSuffix(std::string_view suffix, int padLength);

// One input line as the format writes it, one line per output file (CR LF not yet
// added); nothing for a line the format refuses.
std::optional<std::vector<std::string>> ConvertLine(int format, std::string_view line, int padLength);

// The conversion run as the form's Run button starts it, said through the UI seam:
// the checks of the screen's entries, the files, each line. The settings are kept in
// the registry afterwards, also after a bad line. True when it completed.
struct TRequest {
    int format = -1;
    std::string input, output;
    int padLength = 0;
};
bool RunConversion(const TRequest& request);

// The settings kept between uses.
TRequest LoadSettings();
void StoreSettings(const TRequest& request);

}  // namespace equitrac
