/*
 * Connects the report screen to the billing forms. TBillingCycle copies a request field by field
 * into the parameters of the post or unpost form and shows that form. InstallBillingCycle
 * registers it, together with the runner for unposting passes, and RemoveBillingCycle takes both
 * away again.
 */
#include "mainwin/BillingHandOver.h"

#include <memory>

#include "billing/forms/Postu.h"
#include "billing/forms/UnPostItu.h"
#include "billing/forms/UnpostU.h"
#include "reports/ReportScreen.h"
#include "reports/RunReport.h"

namespace {

class TBillingCycle : public reports::TBillingCycleHandOver {
public:
    void Post(const reports::TPostRequest& r) override {
        billing::TPostParams p;
        p.PostMode = r.PostMode;
        p.PostListFile = r.PostListFile;
        p.PostBegClientCase = r.PostBegClientCase;
        p.PostEndClientCase = r.PostEndClientCase;
        p.PostBcc = r.PostBcc;
        p.PostBegInv = r.PostBegInv;
        p.PostEndInv = r.PostEndInv;
        p.PostRa1 = r.PostRa1;
        p.PostCca = r.PostCca;
        p.PostTranDateEnd = r.PostTranDateEnd;
        p.PostBillDateBeg = r.PostBillDateBeg;
        p.PostBillDateEnd = r.PostBillDateEnd;
        // The report screen's option items.
        p.TransLockDisabled = PostWithoutTransaction;
        // Like the line above, this comes from outside the request and is read when Post runs, so
        // the value at that moment counts.
        p.PmtCutToBillDate = PmtCutoffToBillDate;
        billing::ShowPostForm(p);
    }
    // Hands back whatever text the unpost form returns, unchanged.
    std::string Unpost(const reports::TUnpostRequest& r) override {
        billing::TUnpostSelection s;
        s.UnpostSelMode = r.UnpostSelectMode;
        s.UnpostListFile = r.UnpostListFile;
        s.UnpostBegClientCase = r.UnpostBegClientCase;
        s.UnpostEndClientCase = r.UnpostEndClientCase;
        s.UnpostBegInv = r.UnpostBegInv;
        s.UnpostEndInv = r.UnpostEndInv;
        s.UnpostBcc = r.UnpostBcc;
        s.UnpostRa1 = r.UnpostRa1;
        s.UnpostCca = r.UnpostCca;
        s.IncludeBFC = r.IncludeBFCCB;
        s.IncludePAR = r.IncludePARCB;
        s.IncludeTrust = r.IncludeTCB;
        // The billing-date pickers: the screen's range; a list run leaves them empty.
        if (r.ranged) {
            s.StartDate = r.UnpostBillDateBeg;
            s.EndDate = r.UnpostBillDateEnd;
        }
        s.UnpostFromReport = r.UnpostFromReport;
        return billing::ShowUnpostForm(s);
    }
};

}  // namespace

void InstallBillingCycle() {
    // Ownership of the object passes to the reports side, so nothing here keeps a pointer to it.
    reports::SetBillingCycleHandOver(std::make_unique<TBillingCycle>());
    billing::SetUnpostPassFactory(&billing::MakeUnpostPassRunner);
}
void RemoveBillingCycle() {
    // Null and the empty function clear what InstallBillingCycle set.
    reports::SetBillingCycleHandOver(nullptr);
    billing::SetUnpostPassFactory({});
}
