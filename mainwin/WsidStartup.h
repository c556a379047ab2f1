#pragma once
// The workstation's WSID at start-up: read from the workstation INI file of the Windows
// folder (made from an older release's Plenor.ini when missing), with the WSID selection
// program run until the file names one WSID consistently.
#include <cstdint>

// 2: the program cannot run (after the message); anything else: Wsid is set.
std::uint8_t GetWsidFromPlenor();

// Runs the WSID selection program and waits for it; then Wsid is the INI file's WSID, or
// WsidProgramStatus is 2.
void CallPlenPro();
