#pragma once
// "Delete temporary files": the working files that the suite's programs leave in the
// data folder, deleted once they are older than today.
#include <string>

#include "platform/rtl/DateUtils.h"

// The file date of the data folder's entry fileName shown as a date is todayText; also
// true when the file date cannot be read, so that a file of unknown age stays. The name
// is one entry of DataPath, a '\' in it included.
bool IsFileFromToday(const std::string& todayText, const std::string& fileName);

// Deletes from DataPath each plain file of the temporary-file patterns (for this Wsid,
// when it is a WSID) whose date is not today's, and gives how many went. A file that
// cannot be deleted is skipped and not counted.
int DeleteTemporaryFiles(rtl::TDateTime today);

// "1 temporary file has been successfully deleted.", or the count and "... files ...".
std::string TemporaryFilesDeletedText(int count);
