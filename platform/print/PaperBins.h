#pragma once
// The paper bins of a printer: the input slots its CUPS queue offers ("media-source"),
// each with the name the queue gives it and a number of ours.
//
// The print system numbers nothing, so the numbers are made here: the slots are put in
// the order of their keywords and numbered from 1 in that order. A printer keeps its
// numbers for as long as its set of slots stays the same, whatever order the queue
// lists them in, so a bin number stored with a report still names the same tray.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace print {

// One slot as the print system describes it.
struct InputSlot {
    std::string keyword;  // "tray-1", "manual", "auto" ...
    std::string name;     // as shown to the user ("Tray 1"); the keyword when the queue names none
};

struct PaperBin {
    std::string name;
    int number = 0;
    std::string keyword;
};

// Windows-1252 text. Empty for a printer that is not installed and for a printer without
// slots; nothing when the printer's slots could not be read (the print system does not
// answer).
std::optional<std::vector<PaperBin>> PaperBins(const std::string& printerName);

// The bins of a set of slots: sorted by keyword, numbered from 1; a keyword listed twice
// counts once.
std::vector<PaperBin> NumberPaperBins(std::vector<InputSlot> slotList);

// Tests decide the slots: a printer in the map has those slots (nothing: reading them
// fails), a printer not in it has none. Called with no map, the print system answers again.
void SetInputSlotsForTest(std::optional<std::map<std::string, std::optional<std::vector<InputSlot>>>> slotList);

}  // namespace print
