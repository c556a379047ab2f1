#pragma once
// The workstation's identity: the WSID kept in the workstation INI file Qvtamsel.ini of
// the Windows folder, section "Setup". "WSID" holds up to four two-character WSIDs at
// positions 1, 4, 7 and 10 (one separator between them), the first being this
// workstation's own; "ConfigWSID" must name the same WSID. The WSID selection program
// writes the file; the main window reads it at start-up and whenever it re-checks the WSID.
#include <array>
#include <string>

extern std::string WindowsDir;     // the Windows folder, at most 260 characters
extern std::string IniWsidValue;   // the raw "WSID" value; "WError" when it cannot be read
extern std::string IniConfigWsid;  // the "ConfigWSID" value; "CError" when it cannot be read
// [1..4], index 0 unused: the two-character pieces of IniWsidValue; a piece beyond the
// value's end is empty.
extern std::array<std::string, 5> WsidPieces;

// WindowsDir + "\Qvtamsel.ini" (the Windows folder itself before the first read)
std::string WsidIniFileName();

// Fills the four globals above; writes the "Setup" section and either key with an empty
// value when they are missing, so that the next reader finds the keys.
void ReadWsidIni();

// Piece j (1..4) of a WSID value: its two characters from position 3 * j - 2.
std::string WsidPiece(const std::string& value, int j);

// What a WSID may be: exactly two letters or digits, as it becomes part of file names
// ("Print" + WSID + ".lc", "Qvdir" + WSID). The text is taken as it is; callers upper-case
// what the user typed first.
bool IsValidWsid(const std::string& wsid);

// This workstation's WSID as the file names it: the first piece when it is a WSID, else
// empty. Only a WSID goes into file names and patterns ("gc????" + WSID); any other text
// in the file counts as no WSID, which the WSID selection program is run to put right.
std::string IniOwnWsid();

// Makes wsid this workstation's WSID: the first piece of "WSID" (the other pieces are
// kept) and "ConfigWSID". False when the file cannot be written or the WSID is not valid.
bool WriteWsidIni(const std::string& wsid);

// The globals back to their start-of-run values.
void ResetWsidIni();
