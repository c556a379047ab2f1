#pragma once
// Narrative codes written into a description ("+" and the code) and the text they stand
// for. The expansion is a plain function of the text and the list, so that the conflict
// check, the calendar report and the group table's Expand button all expand a
// description the same way.
#include <string>
#include <string_view>
#include <vector>

// One entry of the narrative list: the code blank-padded to four characters (a typed
// narrative has three, a merged UTBMS one four), then its description padded to 120.
std::string NarrativeEntry(std::string_view code, std::string_view description);

// The list of every narrative code, one NarrativeEntry each, sorted. Reads YTable.lf
// through the direct record layer (standard file 6, index 3); a failed read raises the
// silent-abort exception with NarrativeListFailure. The file is closed again when this
// call opened it.
std::vector<std::string> BuildNarrativeList();

// What follows a code that ends the text: the group table's expansion adds nothing
// there, the conflict check the blank it puts after any code that a letter follows.
enum class TFinalCode { NoBlank, Blank };

// The text with every known code replaced by its narrative, capitalised at the start
// of a sentence and set apart by blanks; an unknown code stays as typed. After a "+" a
// four-character code is tried first, then a code of up to three characters, so that
// "+L110" finds L110 and "+abcdone" still finds abc. Codes match whole and
// case-sensitively.
std::string ExpandNarrativeText(std::string_view text, const std::vector<std::string>& narratives,
                                TFinalCode finalCode = TFinalCode::NoBlank);

// Both of the above: the text expanded against the narrative table as it is now.
std::string ExpandDescription(std::string_view text);

extern const std::string NarrativeListFailure;
