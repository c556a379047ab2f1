#pragma once
// What the unpost tests share beyond the posting fixture: a runner that records the
// parameters of every pass (and fills results as a test asks), and UIs that record what
// a pass and the walk showed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "billing/UnpostEngine.h"
#include "billing/UnpostRun.h"
#include "billing/UnpostWalk.h"
#include "platform/rtl/SysUtils.h"
#include "testsupport/DataFolder.h"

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

// One pass over one invoice of a case, billings, payments and adjustments, whatever its
// billing date.
inline billing::TUnpostRun InvoiceRun(const std::string& invoice, const std::string& client, const std::string& matter) {
    billing::TUnpostRun run;
    run.UnpostKind = 1;
    run.UnpostInvCount = 1;
    run.UnpostInvNum[0] = invoice;
    run.UnpostInclBFC = run.UnpostInclPAR = true;
    run.UnpostClient = client;
    run.UnpostClient.resize(7, ' ');
    run.UnpostMatter = testsupport::Rj(matter, 7);
    run.UnpostBegDate = "010101";
    run.UnpostEndDate = "999999";
    run.ResetPass();
    return run;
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

// What a pass showed and asked; every lock question is answered Cancel.
class UnpostUi : public billing::TUnpostUi {
public:
    std::vector<std::string> errors, messages, checks, locks;
    bool unpostAnyway = false;
    bool returnToUnposting = true;
    int escapeQuestions = 0;
    std::function<void()> onMessages;
    bool AskRetry(const std::string& q) override {
        locks.push_back(q);
        return false;
    }
    void ShowModifyError(const std::string& text) override { errors.push_back(text); }
    void SetBusy(bool) override {}
    void ProcessMessages() override {
        if (onMessages) onMessages();
    }
    bool AskUnpostAnyway(const std::string& q) override {
        checks.push_back(q);
        return unpostAnyway;
    }
    bool AskReturnToUnposting(const std::string& q) override {
        EXPECT_EQ(q, billing::UnpostEscapeQuestion);
        ++escapeQuestions;
        return returnToUnposting;
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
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
