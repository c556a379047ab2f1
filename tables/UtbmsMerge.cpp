#include "tables/UtbmsMerge.h"

#include <vector>

#include "core/BtrEngine.h"
#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "tables/NarrativeTableFile.h"

namespace {

using namespace codetable;

constexpr int kMergeIndex = 1;
constexpr int kCodeWidth = 4;
constexpr int kDescriptionWidth = 120;

const std::string kNotNow = "\r\rThe UTBMS codes may not be merged at this time";

void ShowError(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// A slot opened here and closed however the work ends.
class OpenedSlot {
public:
    explicit OpenedSlot(int slot) : slot_(slot) {}
    ~OpenedSlot() {
        try {
            CloseBtrFile(slot_);
        } catch (const rtl::ESilentAbort&) {
            // What the merge met is what the user hears of.
        }
    }
    OpenedSlot(const OpenedSlot&) = delete;
    OpenedSlot& operator=(const OpenedSlot&) = delete;

private:
    int slot_;
};

struct TMergeCode {
    std::string code;  // trimmed, padded to 4
    std::string description;
};

// Every record of the merge file, whatever its table letter; nothing when it could
// not be read (the user has been told).
std::optional<std::vector<TMergeCode>> ReadMergeFile(const std::string& programFolder) {
    const std::string name = programFolder + "\\Vardel.nar";
    if (!fs::FileExists(name)) {
        ShowError(name + " is missing." + kNotNow + ContactSuffix);
        return std::nullopt;
    }
    try {
        OpenBtrFile(UtbmsMergeSlot, name + ";RES:SimpleCd", 0);
    } catch (const rtl::ESilentAbort& e) {
        ShowError(e.message() + "\r" + name + " cannot be opened." + kNotNow + ContactSuffix);
        return std::nullopt;
    }
    const OpenedSlot merge(UtbmsMergeSlot);
    try {
        SetIndex(UtbmsMergeSlot, kMergeIndex);
    } catch (const rtl::ESilentAbort&) {
        ShowError("Index 1 of " + name + " may not be set." + kNotNow + ContactSuffix);
        return std::nullopt;
    }
    std::vector<TMergeCode> codes;
    try {
        TDynCharArr buffer(kRecordLength);
        bool eof = false;
        for (GetFirstRec(UtbmsMergeSlot, buffer, eof, NoLock); !eof; GetNextRec(UtbmsMergeSlot, buffer, eof, NoLock))
            codes.push_back({PadText(rtl::Trim(buffer.Copy(kCodePos, kCodeWidth)), kCodeWidth),
                             buffer.Copy(kDescriptionPos, kDescriptionWidth)});
    } catch (const rtl::ESilentAbort& e) {
        ShowError(e.message() + kNotNow + ContactSuffix);
        return std::nullopt;
    }
    return codes;
}

// The codes the narrative table lacks, inserted; the count. Runs inside the caller's
// transaction, so that the look-ups see the codes added before them.
int AddMissingCodes(const std::vector<TMergeCode>& codes) {
    TDynCharArr buffer(kRecordLength);
    int added = 0;
    for (const TMergeCode& c : codes) {
        // A record the table's own save would refuse is not added: a narrative needs a
        // code and a description.
        if (rtl::Trim(c.code).empty() || rtl::Trim(c.description).empty()) continue;
        if (GetEqualRec(YTableNum, "N " + c.code, buffer, NoLock)) continue;
        InsertRec(YTableNum, PadText("N " + c.code + " " + PadText(c.description, kDescriptionWidth), kDataWidth));
        ++added;
    }
    return added;
}

}  // namespace

std::optional<int> MergeUtbmsCodes(const std::string& programFolder) {
    if (ui::MessageDlg("Are you sure you want to merge \r\rthe UTBMS narrative description codes\r\rinto your "
                       "narrative description code table?",
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return std::nullopt;
    const std::optional<std::vector<TMergeCode>> codes = ReadMergeFile(programFolder);
    if (!codes) return std::nullopt;

    int added = 0;
    try {
        const TCodeTableUse table(kCodeIndex);
        TRecordTransaction transaction;
        added = AddMissingCodes(*codes);
        transaction.Commit();
    } catch (const rtl::ESilentAbort& e) {
        if (!e.message().empty()) ShowError(e.message() + kNotNow + ContactSuffix);
        return std::nullopt;
    }
    ui::MessageDlg(rtl::IntToStr(added) + " narrative codes have been added.", ui::mtInformation, {ui::mbOK});
    return added;
}
