/*
 * Reads one client or case record by a key padded to its stored width and makes a display text of
 * it, or a fixed not-found text. The case look-ups share CaseDescriptionOn, which borrows an index
 * of the case file.
 */
#include "reports/NameLookups.h"

#include "core/BtrFiles.h"
#include "maintenance/records/SideRecs.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kCaseRecordLength = 439;
constexpr int kCaseSuffixIndex = 2;
constexpr int kAltIdIndex = 3;
const std::string kNoCase = "Case description not found";

// Reads the case on a key of the given index and puts the index back as it was.
std::string CaseDescriptionOn(int index, const std::string& key) {
    OpenStdFile(YCaseNum);
    const int before = GetIndex(YCaseNum);
    if (before != index) SetIndex(YCaseNum, index);
    TDynCharArr buffer(kCaseRecordLength);
    bool found = false;
    try {
        found = GetEqualRec(YCaseNum, key, buffer, NoLock);
    } catch (...) {
        // The old index is put back before the error goes on, as other users of the slot read by
        // it.
        if (before != index) SetIndex(YCaseNum, before);
        throw;
    }
    if (before != index) SetIndex(YCaseNum, before);
    return found ? rtl::Trim(buffer.Copy(42, 50)) : kNoCase;
}

}  // namespace

std::string GetClientName(const std::string& clientCode, bool shortName) {
    OpenStdFile(YClientNum);
    TDynCharArr buffer(TClientRec::RecordLength);
    if (!GetEqualRec(YClientNum, rtl::Format("%-7s", clientCode), buffer, NoLock)) return "Client Name not found";
    const TClientRec client = RecFromBuffer<TClientRec>(buffer);
    std::string name = rtl::Trim(client.ClientFirstName);
    if (shortName) name = name.substr(0, 18);
    // The blank is added only after a first name, so a client without one gives just the last
    // name.
    if (!name.empty()) name += ' ';
    return name + rtl::Trim(client.ClientLastName);
}

std::string GetCaseDescription(const std::string& clientCode, const std::string& caseSuffix) {
    // The suffix is right-aligned: ABC and 12 become ABC, nine blanks, 12.
    if (!rtl::Trim(caseSuffix).empty())
        return CaseDescriptionOn(1, rtl::Format("%-7s%7s", clientCode, rtl::Trim(caseSuffix)));
    return CaseDescriptionOn(kCaseSuffixIndex, rtl::Format("%7s", rtl::Trim(clientCode)));
}

std::string GetCaseDescByAltId(const std::string& altId) {
    return CaseDescriptionOn(kAltIdIndex, rtl::Format("%-20s", altId));
}
