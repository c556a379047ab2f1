#pragma once
// What the unpost tests share beyond the posting fixture: a runner that records the
// parameters of every pass (and fills results as a test asks), and a UI that records
// what the walk showed.
#include <functional>
#include <string>
#include <vector>

#include "billing/UnpostRun.h"
#include "billing/UnpostWalk.h"
#include "platform/rtl/SysUtils.h"

namespace unpostkit {

// One pass as "kind count invoice client-case" and the parts ticked: "B" billings,
// fees and costs, "P" payments, adjustments and transfers, "T" trust.
inline std::string PassText(const billing::TUnpostRun& r) {
    std::string text = std::to_string(r.UnpostKind) + " " + std::to_string(r.UnpostInvCount) + " " +
                       rtl::Trim(r.UnpostInvNum[0]) + " " + rtl::Trim(r.UnpostClient) + "-" + rtl::Trim(r.UnpostMatter) +
                       " ";
    if (r.UnpostInclBFC) text += "B";
    if (r.UnpostInclPAR) text += "P";
    if (r.UnpostInclTrust) text += "T";
    return text;
}

// A range over every case with "Billings, Fees and Costs" ticked and the billing dates
// of the posting fixture.
inline billing::TUnpostSelection RangeSelection(const std::string& dataFolder) {
    billing::TUnpostSelection s;
    s.UnpostSelMode = "R";
    s.IncludeBFC = true;
    s.StartDate = "450101";
    s.EndDate = "451231";
    s.DataFolder = dataFolder;
    return s;
}

class RecordingRunner : public billing::TUnpostPassRunner {
public:
    std::vector<std::string> passes;
    std::vector<billing::TUnpostRun> seen;  // the run as each pass found it
    std::function<void(billing::TUnpostRun&)> fill;
    void RunPass(billing::TUnpostRun& run) override {
        passes.push_back(PassText(run));
        seen.push_back(run);
        if (fill) fill(run);
    }
};

class RecordingWalkUi : public billing::TUnpostWalkUi {
public:
    std::vector<std::string> errors, messages, information;
    std::function<void()> onMessages;
    void ProcessMessages() override {
        if (onMessages) onMessages();
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowInformation(const std::string& text) override { information.push_back(text); }
};

}  // namespace unpostkit
