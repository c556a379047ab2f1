#pragma once
// The billing cycle behind the report screen's Post to History and Unpost from History:
// installed while the main window lives.
void InstallBillingCycle();
void RemoveBillingCycle();
