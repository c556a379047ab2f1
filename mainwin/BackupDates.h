#pragma once
// The two backup dates the main window keeps in the free field of the System Options
// record: the last backup at characters 358-362 and the last backup prompt at 364-368,
// each a five-digit day number (the whole days of a date-time). "ACKUP" where the first
// date belongs marks a record that has never held one; the Host values of older
// releases then fill it.
#include <string>

inline constexpr int BackupSysopSlot = 239;
inline const std::string NeverBackedUpMark = "ACKUP";

// The last backup date; empty when Sysop.lc cannot be opened (after the message).
std::string ReadLastBackupDate();
// The last backup prompt date; empty when Sysop.lc cannot be opened.
std::string ReadLastBackupPromptDate();
// Both dates at once, the one blank between them; the rest of the record as it was.
void WriteBackupDates(const std::string& date);

// The day number as a display date ("Execute Backup Now (Last backup was ...)"); empty
// for a text that is no day number.
std::string BackupDateDisplay(const std::string& dayNumber);
