/*
 * Turns the report screen's choices and the print destination into one fixed-width record, and
 * cuts such a record back into its fields. FillCommonFields sets where and how to print,
 * FillReportFields the selection for the report's number, and Data joins the fields by the widths
 * in kFields. BuildReportData runs both and checks the result. WriteReportDataFile does this on a
 * blank record, then copies the template, fills the template's own record in the same way and
 * posts it.
 */
#include "reports/ReportData.h"

#include <algorithm>
#include <initializer_list>

#include "core/BtrFiles.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "reports/ReportTable.h"

namespace reports {

namespace {

struct FieldDef {
    const char* name;
    int width;
};
// Indexed by field number, and its order is the record's layout: Data and FromData keep no offsets
// but add up these widths. A changed width moves all the fields after it, also for files already
// written.
const std::array<FieldDef, RdLastField + 1> kFields = {{
    {"", 0},           {"", 4},              {"ReportCode", 2},    {"RangeOrList", 1},   {"FileNumberPP", 3},
    {"PrinterNum", 2}, {"PrinterName", 30},  {"PrintFileName", 42}, {"PrintFileNameS", 42}, {"PrintSize", 1},
    {"PageLength", 3}, {"ProdStatus", 1},    {"Sort", 1},          {"RA1", 4},           {"CCA", 4},
    {"BeginID", 20},   {"EndingID", 20},     {"StartTranDate", 6}, {"EndTranDate", 6},   {"BCC", 12},
    {"StatusCodes", 6}, {"MinWipDollars", 6}, {"MinWipAge", 3},    {"CurrHistBoth", 1},  {"UnbillOnly", 1},
    {"StartBillDate", 6}, {"EndBillDate", 6}, {"StartInvNum", 8},  {"EndInvNum", 8},     {"MinArDollars", 6},
    {"MinArAge", 3},   {"RemindOnly", 1},    {"SepMergeInv", 1},   {"SepMergeCases", 1}, {"HeldNonBoth", 1},
}};

bool In(int report, std::initializer_list<int> reports) {
    return std::find(reports.begin(), reports.end(), report) != reports.end();
}

bool Between(int report, int first, int last) { return report >= first && report <= last; }

std::string YesNo(bool b) { return b ? "Y" : "N"; }

// Two boxes of a pair: both or neither "B", else the letter of the one checked.
std::string PairLetter(bool first, bool second, const char* firstOnly, const char* secondOnly) {
    if (first == second) return "B";
    return first ? firstOnly : secondOnly;
}

// With neither box checked the answer is C, the same as for the current period alone.
std::string CurrHistBoth(const TReportParams& p) {
    if (p.currPeriod && p.history) return "B";
    return p.history && !p.currPeriod ? "H" : "C";
}

// Detail wins over the client and matter boxes, which count only without it.
std::string ArAgingLetter(const TReportParams& p) {
    if (p.detailTot) return "D";
    return PairLetter(p.clientTot, p.matterTot, "C", "M");
}

std::string BillTypeCodes(const TReportParams& p) {
    if (p.autoAge) return "AGER";
    std::string digits;
    for (std::size_t i = 0; i < p.billTypes.size(); ++i)
        if (p.billTypes[i]) digits += static_cast<char>('1' + i);
    // All boxes checked gives the same blanks as none checked. With the first and third checked
    // the digits are 13, right-aligned in 4.
    if (digits.size() == p.billTypes.size()) digits.clear();
    return Rj(digits, 4);
}

std::string Number(int n) { return rtl::IntToStr(n); }

}  // namespace

// Pads but never cuts: a longer text comes back whole, and a caller that needs an exact width cuts
// it itself, as Data does.
std::string Lj(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

std::string Rj(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

// at() throws on a number outside the table instead of reading past its end.
int RdFieldWidth(int field) { return kFields.at(static_cast<std::size_t>(field)).width; }
const char* RdFieldName(int field) { return kFields.at(static_cast<std::size_t>(field)).name; }

std::string TReportDataRec::Data() const {
    std::string data;
    data.reserve(RdDataLength);
    // A value too long for its field is cut here without a message, which is why BuildReportData
    // looks for one beforehand.
    for (int f = RdFirstField; f <= RdLastField; ++f)
        data += Lj((*this)[f], static_cast<std::size_t>(RdFieldWidth(f))).substr(0, static_cast<std::size_t>(RdFieldWidth(f)));
    return data;
}

TReportDataRec TReportDataRec::FromData(std::string_view data) {
    TReportDataRec rec;
    // Padding first keeps each substr in range, so empty data gives a record of blanks. Fields
    // come back at full width, and readers trim them before testing for blank.
    std::string padded = Lj(data, RdDataLength);
    std::size_t at = 0;
    for (int f = RdFirstField; f <= RdLastField; ++f) {
        const auto w = static_cast<std::size_t>(RdFieldWidth(f));
        rec[f] = padded.substr(at, w);
        at += w;
    }
    return rec;
}

// Data would shorten such a value unnoticed, so the first one found is given back for the message.
std::optional<int> TReportDataRec::Overlong() const {
    for (int f = RdFirstField; f <= RdLastField; ++f)
        if (static_cast<int>((*this)[f].size()) > RdFieldWidth(f)) return f;
    return std::nullopt;
}

// Copies the print settings out of the globals in one place; the functions that fill the record
// depend on this copy alone.
TDestination CurrentDestination() {
    TDestination d;
    d.printDest = PrintDest;
    d.toScreen = PrintToScreen != 0;
    d.printFileName = PrintFileName;
    d.printFilePath = PrintFilePath;
    d.printFullName = PrintFullName;
    d.printerName = PrinterName;
    d.sizeCode = std::string(PrintSizeCode);
    d.pageLen = std::string(PrintPageLen);
    d.firstPageBin = FirstPageBin;
    d.otherPagesBin = OtherPagesBin;
    d.printerIndex = PrintPrinterIndex;
    d.statementPdfBlocked = StatementPdfBlocked;
    return d;
}

std::string GetLibraPathFmt(std::string folder) {
    if (folder.empty()) return "/\\/C";
    if (folder.back() == '\\' || folder.back() == '/') folder.pop_back();
    if (folder.empty()) return "/\\/C";
    const char drive = folder[0];
    std::string rest = folder.size() > 3 ? folder.substr(3) : "";
    if (rest.empty()) rest = "\\";
    return "/" + rest + "/" + drive;
}

// Returns a message when a name does not fit and stops there, with size, page length and the
// fields after them not yet set. A record with a fault must therefore not be written.
std::optional<std::string> FillCommonFields(TReportDataRec& rec, const TReportParams& p, const TDestination& d,
                                            const std::string& dataFolder) {
    rec[rdReportCode] = ReportCodes.at(static_cast<std::size_t>(p.report));
    rec[rdRangeOrList] = p.listMode ? "L" : "R";
    rec[rdFileNumberPP] = Number(d.printDest);
    rec[rdPrinterNum] = "10";
    const bool statements = p.report == 1;
    if (d.printDest == 255) {
        if (statements) {
            if (d.statementPdfBlocked) {
                // Each bin takes one character; a value outside 0 to 9 is written as 0.
                auto digit = [](int n) { return n >= 0 && n <= 9 ? Number(n) : std::string("0"); };
                rec[rdPrinterName] = digit(d.firstPageBin[BinListPos]) + digit(d.otherPagesBin[BinListPos]);
            } else {
                // The parts of 5, 5 and 20 characters fill the 30 of PrinterName. Bins 7 and 12
                // with printer index 3 put the 7 at the first character, the 12 at the sixth and
                // the 3 at the last.
                rec[rdPrinterName] = Lj(Number(d.firstPageBin[BinNumberPos]), 5) +
                                     Lj(Number(d.otherPagesBin[BinNumberPos]), 5) + Rj(Number(d.printerIndex), 20);
                rec[rdPrintFileNameS] = d.printFullName;
            }
        } else {
            // The name may run on through both file name fields, 42 characters each. One of 50
            // leaves 8 for the second; one above 84 is refused, not cut.
            const std::size_t room = static_cast<std::size_t>(RdFieldWidth(rdPrintFileName) + RdFieldWidth(rdPrintFileNameS));
            if (d.printerName.size() > room)
                return "The printer name " + d.printerName + " is longer than the report programs can take (" +
                       Number(static_cast<int>(room)) + " characters)." + "\r\rPlease choose another printer.";
            // The record may come from the template, so a value it held here is removed.
            rec[rdPrinterName].clear();
            rec[rdPrintFileName] = d.printerName.substr(0, 42);
            rec[rdPrintFileNameS] = d.printerName.size() > 42 ? d.printerName.substr(42) : "";
        }
    } else if (d.printDest == 100) {
        // A report for the screen is written to the data folder whatever path is set. Name and
        // folder share the 42 characters of this field, so a deep folder leaves less for the name.
        rec[rdPrintFileName] = d.printFileName + GetLibraPathFmt(d.toScreen ? dataFolder : d.printFilePath);
        rec[rdPrintFileNameS] = d.printFullName;
        for (int f : {rdPrintFileName, rdPrintFileNameS})
            if (static_cast<int>(rec[f].size()) > RdFieldWidth(f))
                return "The print file " + d.printFullName + " has a name and folder longer than the report " +
                       "programs can take (" + Number(RdFieldWidth(f)) + " characters)." +
                       "\r\rPlease choose a shorter name or a folder nearer the root of its drive.";
    }
    rec[rdPrintSize] = d.sizeCode;
    rec[rdPageLength] = d.pageLen;
    rec[rdProdStatus] = p.report == 12 && p.includeDeletedEmps ? "Y" : "0";
    if (p.listMode) rec[rdBeginID] = p.listName;
    return std::nullopt;
}

void FillReportFields(TReportDataRec& r, const TReportParams& p) {
    const int n = p.report;
    // A list record gets just the fields named here and the others keep what they held. The list's
    // name is already in BeginID, put there by FillCommonFields.
    if (p.listMode) {
        switch (n) {
        case 1:
            r[rdHeldNonBoth] = p.includeHold ? "B" : "";
            r[rdCurrHistBoth] = CurrHistBoth(p);
            if (p.listType == 'I') r[rdRA1] = p.billingDateOnTop ? "B" : "";
            break;
        case 2:
            r[rdCurrHistBoth] = CurrHistBoth(p);
            r[rdSepMergeInv] = YesNo(p.totalsOnly);
            break;
        case 4:
        case 14: r[rdCurrHistBoth] = CurrHistBoth(p); break;
        case 3: r[rdSepMergeCases] = ArAgingLetter(p); break;
        case 5: r[rdSepMergeInv] = YesNo(p.totalsOnly); break;
        case 15: r[rdHeldNonBoth] = p.reports ? "R" : "L"; break;
        case 16: r[rdStartBillDate] = p.groupCode; break;
        default: break;
        }
        return;
    }
    // Range mode: every field a report does not use is blank, but the two the template
    // keeps (Statements' HeldNonBoth, the ledgers' EndInvNum while RA2 or RA3 is used).
    const std::string keptHeld = r[rdHeldNonBoth];
    const std::string keptEndInv = r[rdEndInvNum];
    // Clearing starts at Sort, so the destination fields that FillCommonFields has set before it
    // stay.
    for (int f = rdSort; f <= RdLastField; ++f) r[f].clear();

    const bool general = Between(n, 1, 11) || Between(n, 14, 17);
    if (Between(n, 1, 11) || Between(n, 13, 15)) r[rdSort] = std::string(1, p.sort);
    if (general) {
        r[rdRA1] = p.ra1;
        r[rdCCA] = p.cca;
        // Built like the code in the case file, since the two are compared as text: client ABC and
        // matter 12 give ABC, nine blanks and 12, which is 14 characters.
        r[rdBeginID] = Lj(p.clientBeg, 7) + Rj(p.matterBeg, 7);
        r[rdEndingID] = Lj(p.clientEnd, 7) + Rj(p.matterEnd, 7);
        const std::string codes = rtl::Trim(p.bcc);
        // The minus is written only in front of codes. Without any there is nothing to exclude and
        // the field stays blank.
        r[rdBCC] = p.bccExclude && !codes.empty() ? "-" + codes : codes;
    } else {
        if (n == 12) r[rdRA1] = p.ra1;
        // Reports 12 and 13 take no client codes from the screen; a blank start and an end of Zs
        // stand in for them.
        r[rdEndingID] = "ZZZZZZZZZZZZZZ";
    }
    if (In(n, {2, 4, 5, 7, 9, 10, 11, 12, 14, 16})) r[rdStartTranDate] = p.tranStart;
    if (n != 15) r[rdEndTranDate] = p.tranEnd;

    if (n == 12) r[rdStatusCodes] = Lj(std::string(1, p.timeInterval), 6);
    if (n == 13 || n == 15) r[rdStatusCodes] = p.status;
    if (n == 16) r[rdStatusCodes] = BillTypeCodes(p);

    if (In(n, {2, 4, 6})) r[rdMinWipDollars] = Number(p.minWipDollars);
    if (n == 6) r[rdMinWipAge] = Number(p.minWipAge);
    if (In(n, {1, 2, 4, 14})) r[rdCurrHistBoth] = CurrHistBoth(p);
    if (n == 2 || n == 4) r[rdUnbillOnly] = YesNo(p.unbilled);
    if (n == 14) r[rdUnbillOnly] = YesNo(p.rateBreakdown);

    if (In(n, {1, 8, 17})) r[rdStartBillDate] = p.billStart;
    // For report 16 the start date field carries the group code, as it does in list mode.
    if (n == 16) r[rdStartBillDate] = p.groupCode;
    if (In(n, {1, 3, 8, 17})) r[rdEndBillDate] = p.billEnd;

    if (In(n, {1, 3, 17})) {
        // A start of 0 is written as blank, while the end is written as it stands, 0 included.
        r[rdStartInvNum] = p.invStart == 0 ? "" : Number(p.invStart);
        r[rdEndInvNum] = Number(p.invEnd);
    }
    if (n == 2) {
        // Report 2 uses this field as a mark for RA2 or RA3, and RA2 wins when both are set. With
        // either one the end number saved above is put back.
        r[rdStartInvNum] = p.useRa2 ? "2" : p.useRa3 ? "3" : "";
        if (p.useRa2 || p.useRa3) r[rdEndInvNum] = keptEndInv;
    }
    if (In(n, {3, 5, 8})) r[rdMinArDollars] = Number(p.minArDollars);
    if (n == 3 || n == 8) r[rdMinArAge] = Number(p.minArAge);

    if (n == 1) r[rdRemindOnly] = YesNo(p.remind);
    if (n == 2) r[rdRemindOnly] = PairLetter(p.fees, p.costs, "F", "C");
    if (n == 15) r[rdRemindOnly] = YesNo(p.clientAdd);

    if (In(n, {1, 2, 5, 7, 14})) r[rdSepMergeInv] = YesNo(p.totalsOnly);
    if (n == 15) r[rdSepMergeInv] = YesNo(p.subAdd);

    if (n == 3) r[rdSepMergeCases] = ArAgingLetter(p);
    if (n == 4) r[rdSepMergeCases] = PairLetter(p.fees, p.costs, "F", "C");
    if (In(n, {8, 9, 10, 11, 14})) r[rdSepMergeCases] = p.separateCases ? "S" : "M";
    // Two boxes share one letter and its case matters: TCaseAddressRun reads y as additional
    // without hidden and n as hidden without additional.
    if (n == 15)
        r[rdSepMergeCases] = p.additAdd && p.hiddenAdd ? "Y" : p.additAdd ? "y" : p.hiddenAdd ? "n" : "N";

    if (In(n, {6, 13, 14})) r[rdHeldNonBoth] = PairLetter(p.held, p.nonHeld, "H", "N");
    if (n == 15) r[rdHeldNonBoth] = p.reports ? "R" : "L";
    if (n == 1) r[rdHeldNonBoth] = keptHeld;
}

std::optional<std::string> QuoteFault(std::string_view text, const std::string& what) {
    if (text.find('"') == std::string_view::npos) return std::nullopt;
    return "A double quote (\") cannot be used in " + what + ".\r\rPlease remove it and run the report again.";
}

std::optional<std::string> QuoteFault(const TReportDataRec& rec) {
    for (int f = RdFirstField; f <= RdLastField; ++f)
        if (auto fault = QuoteFault(rec[f], std::string("the report's ") + RdFieldName(f))) return fault;
    return std::nullopt;
}

std::string CreateRDRecAsString(const TReportDataRec& rec, const std::string& argument) {
    // The caller's record stays as it is. Characters 1 and 2 of the argument replace PrinterNum,
    // and 3 and 4 end the text after 248 blanks: 1207 gives 12 and 07, while 125 gives 12 and a 5
    // behind one blank.
    TReportDataRec r = rec;
    r[rdPrinterNum] = argument.substr(0, 2);
    r[rdPrinterName].clear();
    std::string text = r.Data();
    text += std::string(248, ' ');
    text += Rj(argument.size() > 2 ? argument.substr(2, 2) : "", 2);
    return text;
}

std::string ReportDataFileName(const std::string& dataFolder, const std::string& timeName, const std::string& wsid) {
    return dataFolder + "\\RD" + timeName + wsid + ".00";
}

bool BuildReportData(TReportDataRec& rec, const TReportParams& p, const TDestination& d,
                     const std::string& dataFolder) {
    // The report's fields are filled even after a fault; just the further checks are skipped, so
    // one message is shown, for the first fault.
    std::optional<std::string> fault = FillCommonFields(rec, p, d, dataFolder);
    FillReportFields(rec, p);
    if (!fault) fault = QuoteFault(rec);
    if (!fault)
        if (auto f = rec.Overlong())
            fault = std::string("The value ") + rec[*f] + " is too long for the report's " + RdFieldName(*f) +
                    " (" + rtl::IntToStr(RdFieldWidth(*f)) + " characters).";
    if (fault) ui::MessageDlg(*fault, ui::mtError, {ui::mbOK});
    return !fault;
}

bool WriteReportDataFile(const std::string& target, const std::string& templateFile, const TReportParams& p,
                         const TDestination& d, const std::string& dataFolder, const std::string& reportName) {
    auto error = [](const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); };
    // Everything is checked on a blank record first, so a refusal leaves no file behind.
    TReportDataRec rec;
    if (!BuildReportData(rec, p, d, dataFolder)) return false;
    if (!fs::CopyFile(templateFile, target, true)) {
        error("Unable to create file " + target + ContactSuffix);
        return false;
    }
    try {
        OpenBtrFile(RdFileSlot, target, 0);
    } catch (const rtl::ESilentAbort& e) {
        error("Unable to open file " + target + " (RepDatTB)." + ContactSuffix + "\r\r" + e.message());
        return false;
    }
    bool ok = true;
    try {
        TDynCharArr buffer(RdRecordLength);
        bool eof = false;
        GetFirstRec(RdFileSlot, buffer, eof, NoLock);
        TReportDataRec kept = eof ? TReportDataRec{} : TReportDataRec::FromData(buffer.View().substr(4));
        // Filled again, now over the template's record, because FillReportFields keeps some of its
        // values. The returned message can be ignored: it depends on the same arguments that
        // passed on the blank record.
        FillCommonFields(kept, p, d, dataFolder);
        FillReportFields(kept, p);
        // A template without a record gets its first one; otherwise the record just read into
        // buffer is replaced.
        if (eof)
            InsertRec(RdFileSlot, kept.Data());
        else
            UpdateRec(RdFileSlot, kept.Data(), buffer);
    } catch (const rtl::ESilentAbort& e) {
        error("Unable to post changes to report " + reportName + ContactSuffix + "\r\r" + e.message());
        ok = false;
    }
    // Closed after a failed post too, because the case address run opens the same slot for itself.
    CloseBtrFile(RdFileSlot);
    return ok;
}

}  // namespace reports
