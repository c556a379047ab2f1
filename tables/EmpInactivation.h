#pragma once
// Employee inactivation without widgets: the active employees of YEmpl.lf with no current
// transaction in Fee.lf other than trust (T) ones and no history work in HFee.lf since a
// cut-off, and the marking of the chosen ones as not active.
//
// Each step opens the files it needs through the direct record layer and closes them
// again, so that no file stays held while the user looks at the list. Messages go
// through the ui seam.
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"

namespace inactivation {

inline constexpr int InactivateRight = 11;  // a FileRights entry: editing employees

// The file date (YYMMDD) of the working date less 365 days.
std::string DefaultCutoff(rtl::TDateTime workingDate);

}  // namespace inactivation

class TEmpInactivation {
public:
    // dataPath: the data folder, without a trailing backslash.
    explicit TEmpInactivation(std::string dataPath);

    // Lists every active employee without a current transaction, then narrows the list
    // by the history test on cutoff. False when a file could not be read: the user has
    // been told and the list is empty.
    bool Build(const std::string& cutoff);
    // The history test on a new cut-off over the lines still listed. A line removed
    // under an earlier cut-off does not come back.
    bool ApplyCutoff(const std::string& cutoff);

    // Code (4 characters as stored) + " " + first name + " " + last name, in code order.
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::string& Cutoff() const { return cutoff_; }

    // Marks the employees of these lines not active, all in one transaction; only the
    // active flag of each record changes. An employee no longer on file is said and
    // passed over. False when the right is refused or the file could not be changed
    // (then nothing has changed, and the user has been told).
    bool Inactivate(const std::vector<std::string>& lines);

private:
    void CollectCurrentFeeEmployees();
    void CheckHistory();

    std::string dataPath_;
    std::string cutoff_;
    std::set<std::string> currentFeeEmployees_;
    std::vector<std::string> lines_;
};
