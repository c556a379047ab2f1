#pragma once
// Whether a user can see and reach everything a shown form shows, on the screen it is on:
// each visible control inside its parent (below a group box's title) and the form inside
// the screen; each control at least the size it asks for (a label's text, a button's
// caption, a group box's title, an edit's line, a grid's column titles); no two visible
// controls of one parent over each other; an "&" in a caption an access key, not a "_"
// under a blank or a literal "&&".
//
// Sizes are compared with the size hints of the same run, never with pixel numbers, so
// the answer does not depend on the machine's fonts; the same form is judged at each
// screen resolution it is shown on.
#include <string>
#include <vector>

class QWidget;
class QMenu;

namespace testsupport {

// One description per fault, each naming the control by its path of objectNames from
// the form ("GrpRateF/GroupTypeRG/GroupTypeRG0: ..."). Empty when the form is usable.
std::vector<std::string> FormGeometryFaults(const QWidget& form);

// The faults of the form once what the last step left to do is done (one turn of the
// event loop), as the user sees it a moment later.
std::vector<std::string> SettledFormFaults(const QWidget& form);

// A menu shown as a popup: inside the screen, and each item's "&" an access key.
std::vector<std::string> MenuFaults(const QMenu& menu);

// A user's left click at the middle of where a control shows in its window: the press
// and release go to whatever control is on top there, as on a screen. True when that
// was the control (or a part of it).
bool ClickWhereShown(QWidget& control);

// The fault of a caption shown with access keys (a button's, a group box's, a menu
// item's): an "&" before a blank or at the end, which shows as "_"; empty when sound.
std::string AccessKeyFault(const std::string& caption);
// The fault of a label's text shown as it is (no buddy): "&&" or an "&" before a word's
// first letter, which the user sees as written.
std::string PlainTextFault(const std::string& text);

}  // namespace testsupport
