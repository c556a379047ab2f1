/*
 * Reads and writes two dates at fixed character positions in the first record of Sysop.lc. Each
 * public read or write opens the file through OpenFirst, works on the whole record in a buffer,
 * and closes the slot again. A reader that finds no date in the record takes the Host value,
 * stores it there and returns it, even when the storing fails. Failures to open or update the file
 * are reported in a message and not thrown.
 */
#include "mainwin/BackupDates.h"

#include <exception>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace {

// Positions count from 1, as Copy takes them: 358 + 5 = 363 is the blank, and the second date
// follows at 364.
constexpr int kLastBackupPos = 358;
constexpr int kGapPos = 363;
constexpr int kLastPromptPos = 364;
constexpr int kDateLength = 5;

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

void CloseSlot() {
    try {
        if (IsFileOpen(BackupSysopSlot)) CloseBtrFile(BackupSysopSlot);
    } catch (const std::exception&) {
    }
}

// The record in the buffer; false, after the message, when the file cannot be opened
// or holds no record.
bool OpenFirst(TDynCharArr& buffer) {
    try {
        OpenBtrFile(BackupSysopSlot, DataPath + "\\Sysop.lc;SO", 0);
        SetIndex(BackupSysopSlot, 0);
        // The buffer has the record's length, so that the update writes it back whole.
        int length = 0;
        GetRecLength(BackupSysopSlot, length);
        buffer.SetLength(static_cast<std::size_t>(length > 0 ? length : 512));
        bool eof = false;
        GetFirstRec(BackupSysopSlot, buffer, eof, NoLock);
        // On success the slot stays open, and the caller has to call CloseSlot; on failure it is
        // closed below.
        if (!eof) return true;
    } catch (const std::exception&) {
    }
    CloseSlot();
    Error("Unable to open SYSOP.LC." + ContactSuffix);
    return false;
}

void Put(TDynCharArr& buffer, int position, const std::string& text) {
    if (buffer.Length() < static_cast<std::size_t>(position - 1 + static_cast<int>(text.size())))
        buffer.SetLength(static_cast<std::size_t>(position - 1) + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) buffer.Data()[position - 1 + static_cast<int>(i)] = text[i];
}

bool Update(TDynCharArr& buffer) {
    try {
        // The key is the record's text after its first four bytes. A record shorter than that
        // makes substr throw, which counts as a failed update.
        UpdateRec(BackupSysopSlot, buffer.Str().substr(4), buffer);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string Field5(const std::string& date) { return rtl::Format("%-5.5s", date); }

}  // namespace

std::string ReadLastBackupDate() {
    TDynCharArr buffer(512);
    if (!OpenFirst(buffer)) return {};
    std::string value = buffer.Copy(kLastBackupPos, kDateLength);
    if (value == NeverBackedUpMark) {
        value = ReadHostValue("LastBackupDate");
        if (!value.empty()) {
            Put(buffer, kLastBackupPos, Field5(value));
            if (!Update(buffer)) Error("Unable to write backup date information to SYSOP.LC." + ContactSuffix);
        }
    }
    CloseSlot();
    return value;
}

std::string ReadLastBackupPromptDate() {
    TDynCharArr buffer(512);
    if (!OpenFirst(buffer)) return {};
    std::string value = buffer.Copy(kLastPromptPos, kDateLength);
    // This date has no mark as the other has; blanks stand for a missing one.
    if (rtl::Trim(value).empty()) {
        value = ReadHostValue("LastBackupPromptDate");
        if (!value.empty()) {
            Put(buffer, kLastPromptPos, Field5(value));
            if (!Update(buffer)) Error("Unable to write backup prompt date information to SYSOP.LC." + ContactSuffix);
        }
    }
    CloseSlot();
    return value;
}

void WriteBackupDates(const std::string& date) {
    TDynCharArr buffer(512);
    if (!OpenFirst(buffer)) return;
    Put(buffer, kLastBackupPos, Field5(date));
    Put(buffer, kGapPos, " ");
    Put(buffer, kLastPromptPos, Field5(date));
    if (!Update(buffer)) Error("Unable to write backup date information to SYSOP.LC." + ContactSuffix);
    CloseSlot();
}

std::string BackupDateDisplay(const std::string& dayNumber) {
    int days = 0;
    // ACKUP, blanks, zero and negative numbers all give the empty text here.
    if (!rtl::TryStrToInt(rtl::Trim(dayNumber), days) || days <= 0) return {};
    const std::string fileDate = DateToFileDate(static_cast<rtl::TDateTime>(days), true);
    return FileDateToDisplayDate(fileDate, true);
}
