#pragma once
// What the tools read and write of the side records of one case or one transaction,
// through a table opened on the file (or on its deleted copy) with the record's
// resource, as OpenSideTable opens it.
//
// Each reads on key 1, which it makes the table's index (a range on the table ends),
// and stops at the first record that no longer belongs, which is then the table's
// current record (at the end of the file, Eof is set); a filter on the table is kept
// and hides what it hides. Codes are given as the records hold them: a client code
// left-aligned, a case suffix right-aligned, each blank-padded to 7 when shorter
// (ClientCodeText and CaseSuffixText make them from typed text). Errors of the table
// go to the caller.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/records/SideRecs.h"

namespace titan {
class TTable;
}

// A case's description lines 2 to 20 by line number, each as its record holds it (50
// characters), empty where there is no record. Entries 0 and 1 stay empty: line 1 is
// the case record's "Description Line 1".
using TCaseDescLines = std::array<std::string, LastCaseDescLine + 1>;

TCaseDescLines ReadCaseDescLines(titan::TTable& cdesc, std::string_view clientCode, std::string_view caseSuffix);

// Makes Cdesc.lf hold one record for each filled line 2 to 20 of the case and none for
// a blank one: a record there is rewritten when its text differs, a missing one is
// appended, one whose line is now blank is deleted. Entries 0 and 1 are not read, and
// records under other line numbers are left as they are. One record at a time: a caller
// that needs the lines changed all or not at all runs this inside its transaction.
void WriteCaseDescLines(titan::TTable& cdesc, std::string_view clientCode, std::string_view caseSuffix,
                        const TCaseDescLines& lines);

// The addresses of one case, in key 1 order (by address type; addresses of one type in
// the order they were added).
std::vector<TCaseAddrRec> ReadCaseAddresses(titan::TTable& caseAddr, std::string_view clientCode,
                                            std::string_view caseSuffix);

// The receptor rows of one dummy case: every record from the dummy case on key 1 for as
// long as DummyClient and DummyCase both still match.
std::vector<TFeeSplitRec> ReadReceptors(titan::TTable& feeSplit, std::string_view dummyClient,
                                        std::string_view dummyCase);

// The full description of a transaction: the Description fields of its lines read on
// key 1 from suffix "0" on, for as long as the sequence number matches, joined without
// separator (DescriptionPart of each). The caller trims the end where it shows the
// text. Empty when the transaction has no line.
std::string ReadTransactionDescription(titan::TTable& trDesc, std::string_view sequenceNumber);

// One line's share of its transaction's full description: the line's text as the
// tables read it, left-aligned in its 78 characters, so that a word split between two
// lines joins whole.
std::string DescriptionPart(const TTrDescRec& line);
