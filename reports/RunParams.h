#pragma once
// The report screen's values as a run takes them: what its controls and option items
// hold when Run is pressed.
#include <string>

#include "reports/RunReport.h"

class TReportScreen;

namespace reports {

// listName is the chosen list's name without folder, listType its type letter.
TReportParams ReportParamsOf(const TReportScreen& screen, const std::string& listName, char listType);
// duplex: Printing Choices' duplex box, read after it was asked.
TRunOptions RunOptionsOf(const TReportScreen& screen, bool duplex);
TPostingParams PostingParamsOf(const TReportScreen& screen);

}  // namespace reports
