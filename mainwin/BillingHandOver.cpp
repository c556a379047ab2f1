#include "mainwin/BillingHandOver.h"

#include <memory>

#include "billing/forms/Postu.h"
#include "mainwin/Unavailable.h"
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
        p.PmtCutToBillDate = PmtCutoffToBillDate;
        billing::ShowPostForm(p);
    }
    std::string Unpost(const reports::TUnpostRequest&) override {
        NotAvailable("Unpost from History");
        return "Terminated";
    }
};

}  // namespace

void InstallBillingCycle() { reports::SetBillingCycleHandOver(std::make_unique<TBillingCycle>()); }
void RemoveBillingCycle() { reports::SetBillingCycleHandOver(nullptr); }
