#pragma once
// The UTBMS button of the narrative table: the supplied file of UTBMS narrative codes
// (Vardel.nar in the program folder, YTable.lf's layout) merged into the narrative
// table. Codes already in the table keep their descriptions; the others are added, all
// in one transaction, so that a failure part-way leaves the table as it was.
#include <optional>
#include <string>

// Asks first, then merges and reports the count through the UI seam. The number of
// codes added, or nothing when the user declined or the merge failed (the table is
// then unchanged and the user has been told why).
std::optional<int> MergeUtbmsCodes(const std::string& programFolder);

// The slot the merge file is read through.
inline constexpr int UtbmsMergeSlot = 236;
