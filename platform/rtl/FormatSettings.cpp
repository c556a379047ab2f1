/*
 * Defines the shared settings and resets them by assigning a fresh default object.
 */
#include "platform/rtl/FormatSettings.h"

namespace rtl {

TFormatSettings FormatSettings;

void ResetFormatSettings()
{
    FormatSettings = TFormatSettings{};
}

}  // namespace rtl
