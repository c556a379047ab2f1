#pragma once
// The screen's cursor: the hourglass while the main window works, the default again
// when it is done. One setting for the whole program, as a screen has one cursor.

void Hourglass();
void DefaultCursor();
bool HourglassShown();

// The hourglass for a scope; the default cursor afterwards.
class HourglassCursor {
public:
    HourglassCursor() { Hourglass(); }
    ~HourglassCursor() { DefaultCursor(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};
