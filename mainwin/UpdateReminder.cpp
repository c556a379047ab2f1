/*
 * Decides from the newest file date of the suite in the program folder whether the update reminder
 * is due, and builds its text with that date and folder.
 */
#include "mainwin/UpdateReminder.h"

#include "core/AboutFiles.h"
#include "core/QvGlobals.h"

std::optional<std::string> UpdateReminderText(const std::string& programFolder, rtl::TDateTime now) {
    const std::optional<rtl::TDateTime> newest = NewestFileDate(ReadSuiteFileDates(programFolder));
    // Dates count in days, so the subtraction goes back 183 days. The comparison is strict: a file
    // exactly 183 days old brings the reminder, one a minute newer does not. With no date at all
    // the reminder is due.
    if (newest && *newest > now - UpdateReminderDays) return std::nullopt;
    // Without a single file of the suite there is no date to name.
    const std::string date = newest ? DownloadDateText(*newest) : std::string();
    return "The last time you downloaded patches to your Quorvant programs was on " + date +
           ". We urge you to download now or soon.\r\r"
           "To get them, click Options/Go to the Quorvant web site, or go to " + WebSiteAddress() + ".\r\r"
           "Once you're there, click Download Host, a button on the left, and scroll down to "
           "the list of downloadable files.\r\r"
           " Get everyone to close Quorvant, including you.\r\r"
           "Then extract every file dated " + date + " or newer into your Quorvant "
           "program folder which is located in " + programFolder + ".\r\r"
           "The only way to get rid of this annoying reminder is to follow the above instructions. "
           " Then you won't see it again for six months. Contact us for help.";
}
