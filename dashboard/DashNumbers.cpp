/*
 * Turns figures into text and joins finished lines in memory; writing to disk is the caller's
 * part.
 */
#include "dashboard/DashNumbers.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace dashboard {

std::string DashNumberText(double value)
{
    // A local copy, so the changed separator never reaches the global settings.
    rtl::TFormatSettings settings = rtl::FormatSettings;
    settings.DecimalSeparator = '.';
    return rtl::FloatToStr(value, settings);
}

std::string ResultFileText(const std::vector<std::string>& lines)
{
    std::string text;
    // An empty list gives an empty text; an empty line still gives its CR LF.
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace dashboard
