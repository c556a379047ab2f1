#pragma once
// A report or list shown on the screen: a text file that the outside report viewer
// shows. The viewer is started directly with its arguments, so no shell reads them and
// a blank or any other byte of a folder reaches it as it stands. When the viewer cannot
// be started, the View File form shows the same file (ShowOnScreen in
// core/forms/ViewFileu.h), so the user still sees the report and no error is said.
//
// Logic without widgets hands its form the TScreenReport to show, or calls the
// TShowOnScreen hook its form gave it.
#include <functional>
#include <string>
#include <vector>

struct TScreenReport {
    std::string file;                    // the text file shown, as the system names it
    std::string program;                 // the viewer, as the system names it
    std::vector<std::string> arguments;  // passed as they are
};

// The viewer of the program folder on a file: the file's folder with its backslash,
// the file's name, "10" and "W".
TScreenReport ReportViewerOn(const std::string& file);

// Starts the viewer, shown normally and not waited for; false when it cannot start.
bool StartReportViewer(const TScreenReport& report);

// How logic without widgets asks its form to show a file on the screen.
using TShowOnScreen = std::function<void(const TScreenReport& report)>;
