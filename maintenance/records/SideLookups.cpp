/*
 * Reads and rewrites the side records of one case or transaction. The readers pad their codes to
 * the stored width, then ReadRun positions on key 1 and collects records until a predicate fails;
 * the description writer instead looks up each line by its full key. Both ways move the cursor of
 * the caller's table and leave it on index 1.
 */
#include "maintenance/records/SideLookups.h"

#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"

namespace {

// When key 1 is already the index, a range may still be limiting the table and would hide records
// outside it, so it is cancelled.
void UseKeyOne(titan::TTable& table) {
    if (table.IndexName() != "1")
        table.SetIndexName("1");
    else if (table.RangeActive())
        table.CancelRange();
}

// The records from the first at or after start on key 1, for as long as they belong.
template <class R, class Belongs>
std::vector<R> ReadRun(titan::TTable& table, const std::vector<titan::TValue>& start, Belongs belongs) {
    UseKeyOne(table);
    std::vector<R> run;
    // FindNearest may land on another case's record when there is no match; that record fails the
    // test at once and the run stays empty. Key order keeps matching records together, so the
    // first stranger ends the run.
    for (table.FindNearest(start); !table.Eof(); table.Next()) {
        R rec = RecFromTable<R>(table);
        if (!belongs(rec)) break;
        run.push_back(std::move(rec));
    }
    return run;
}

}  // namespace

TCaseDescLines ReadCaseDescLines(titan::TTable& cdesc, std::string_view clientCode, std::string_view caseSuffix) {
    const std::string client = PaddedField(clientCode, 7), suffix = PaddedField(caseSuffix, 7);
    TCaseDescLines lines;
    const auto records = ReadRun<TCaseDescRec>(cdesc, {client, suffix}, [&](const TCaseDescRec& r) {
        return r.ClientCode == client && r.CaseSuffix == suffix;
    });
    // CaseDescLine gives 0 for a number outside 2 to 20, and such a record is skipped, which keeps
    // entries 0 and 1 empty. "05" fills entry 5.
    for (const TCaseDescRec& r : records)
        if (const int line = CaseDescLine(r.DescNum)) lines[static_cast<std::size_t>(line)] = r.Descr;
    return lines;
}

void WriteCaseDescLines(titan::TTable& cdesc, std::string_view clientCode, std::string_view caseSuffix,
                        const TCaseDescLines& lines) {
    UseKeyOne(cdesc);
    TCaseDescRec rec;
    rec.ClientCode = PaddedField(clientCode, 7);
    rec.CaseSuffix = PaddedField(caseSuffix, 7);
    for (int line = FirstCaseDescLine; line <= LastCaseDescLine; ++line) {
        rec.DescNum = CaseDescNum(line);
        const std::string& text = lines[static_cast<std::size_t>(line)];
        const bool filled = !rtl::Trim(text).empty();
        // A hit leaves the table on the record found, and the branches below delete, compare or
        // edit that current record.
        if (!cdesc.FindKey({rec.ClientCode, rec.CaseSuffix, rec.DescNum})) {
            if (filled) {
                rec.Descr = text;
                AppendSideRec(cdesc, rec);
            }
        } else if (!filled) {
            cdesc.Delete();
        } else if (RecFromTable<TCaseDescRec>(cdesc).Descr != PaddedField(text, 50)) {
            // The text was compared after padding to 50, so a difference in trailing blanks alone
            // causes no rewrite. The record keeps its own number, since RecToTable skips that
            // field.
            rec.Descr = text;
            EditSideRec(cdesc, rec);
        }
    }
}

std::vector<TCaseAddrRec> ReadCaseAddresses(titan::TTable& caseAddr, std::string_view clientCode,
                                            std::string_view caseSuffix) {
    const std::string client = PaddedField(clientCode, 7), suffix = PaddedField(caseSuffix, 7);
    return ReadRun<TCaseAddrRec>(caseAddr, {client, suffix}, [&](const TCaseAddrRec& r) {
        return r.ClientCode == client && r.CaseSuffix == suffix;
    });
}

std::vector<TFeeSplitRec> ReadReceptors(titan::TTable& feeSplit, std::string_view dummyClient,
                                        std::string_view dummyCase) {
    const std::string client = PaddedField(dummyClient, 7), suffix = PaddedField(dummyCase, 7);
    return ReadRun<TFeeSplitRec>(feeSplit, {client, suffix}, [&](const TFeeSplitRec& r) {
        return r.DummyClient == client && r.DummyCase == suffix;
    });
}

std::string ReadTransactionDescription(titan::TTable& trDesc, std::string_view sequenceNumber) {
    const std::string seq = SequenceNumberText(sequenceNumber);
    std::string text;
    for (const TTrDescRec& r : ReadRun<TTrDescRec>(trDesc, {seq, "0"},
                                                   [&](const TTrDescRec& rec) { return rec.SequenceNumber == seq; }))
        text += DescriptionPart(r);
    return text;
}

std::string DescriptionPart(const TTrDescRec& line) {
    return PaddedField(FieldAsString(line.Description), TTrDescRec::DescriptionWidth);
}
