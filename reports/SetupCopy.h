#pragma once
// Copying the whole report settings file (Print + WSID + ".lc") of this workstation to
// another workstation, or another workstation's over this one's. The copy is written
// beside the target and renamed over it, so a copy that fails leaves the target as it
// was; it is refused while the target is open.
//
// TSetupCopy is the copy dialog TNuPrntF without its widgets.
#include <string>

// DataPath + "\Print" + wsid + ".lc"
std::string PrintFileNameOf(const std::string& wsid);

class TSetupCopy {
public:
    enum Direction { CopyTo = 1, CopyFrom = 2 };
    explicit TSetupCopy(int copyDirection) : CopyDirection(copyDirection) {}

    int CopyDirection;
    std::string Caption;
    std::string Prompt;
    std::string WsidText;  // the WSID box, upper case, 2 characters
    // The control that should have the focus next ("WsidEB", "ExitBB").
    std::string FocusRequest;
    // A copy FROM another workstation replaced this workstation's file.
    bool Copied = false;

    void FormActivate();
    // The WSID box's text as typed: upper case, at most 2 characters.
    void WsidEBChange(const std::string& text);
    void CopyBBClick();

private:
    bool CopyFile(const std::string& from, const std::string& to);
};
