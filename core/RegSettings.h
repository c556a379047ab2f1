#pragma once
// The suite's settings in the registry: the one reader and writer of Host values, the
// data-folder list, and the start-up reader that fills the folder and display variables
// and writes the sibling programs' first-run defaults.
#include <string>
#include <vector>

extern const std::string HostKey;        // \Software\Tamsel\Quorvant\Host
extern const std::string HDataKey;       // HostKey\H_Data: H_n folders, D_n descriptions, Count
extern const std::string RemoteKey;      // \Software\Tamsel\Quorvant\Remote
extern const std::string TitanAliasKey;  // the data folder's record-manager alias QVWIN

extern std::vector<std::string> HDataNames;

std::string ReadHostValue(const std::string& name);
bool WriteHostValue(const std::string& name, const std::string& text);
// The same writer under the name the e-mail settings use.
bool WriteRegValue(const std::string& name, const std::string& text);
// The main window's own writer: the same, but its boxes carry no contact line.
bool WriteHostValueNoContact(const std::string& name, const std::string& text);
std::string ReadHDataValue(const std::string& name);
void ListHDataNames();

// X:\dir\sub becomes /dir\sub/X; a drive root becomes //X; a blank folder stays blank.
std::string GetLibraPathFmt(const std::string& folder);

// Called once at start-up; false tells the caller to end the program.
bool RegReader(const std::string& programName);
