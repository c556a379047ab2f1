#pragma once
// Sequence number re-alignment: the control record of TrDesc.lf, which holds the next
// sequence number to give out, is set to the highest sequence number in use plus 10.
//
// "In use" is every sequence number of Fee.lf, HFee.lf, Bill.lf and HBill.lf and every
// one TrDesc.lf keys a description under, compared as numbers: a file that was rebuilt
// or merged can hold numbers of different widths, whose order as text is not their
// order as numbers, so the last record of the sequence-number index proves nothing. An
// empty file (or a blank number) counts as 0.
#include <cstdint>
#include <string>

namespace repairs {

class TSpOptDM;

// The key of the control record: eight bytes 01, then one byte 01.
inline const std::string SequenceControlNumber(8, '\x01');
inline const std::string SequenceControlSuffix(1, '\x01');

// True when the control record was written; controlMissing tells whether it had to be
// added. Each failure has been shown when false comes back, and the control record
// keeps what it held (or stays missing).
bool SeqAlign(TSpOptDM& dm, bool& controlMissing, std::int64_t* controlValue = nullptr);

// The closing message of a run.
std::string SeqAlignClosingMessage(bool written, bool controlMissing);

}  // namespace repairs
