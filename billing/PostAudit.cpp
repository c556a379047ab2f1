/*
 * Prints the audit trail of a posting run: the range or list it used, its messages, the posted
 * invoices by matter, and the totals. PrintPostAudit opens the destination and passes it to
 * PrintReportToPrinterOrFile, which reads the finished run without changing it. The first
 * character of a collected line tells its kind: "A" lines go through AuditPairs into a two-column
 * table, the others print as messages. Both come from one sorted copy, because AuditPairs joins
 * only neighbouring lines of a matter.
 */
#include "billing/PostAudit.h"

#include <algorithm>
#include <cstdlib>

#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/ReportPrinter.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace billing {

namespace {

std::string R(std::string_view s, size_t n) { return RightIn(s, n); }
std::string L(std::string_view s, size_t n) { return LeftIn(s, n); }
// A start past the end gives an empty string, where substr alone would throw; audit lines shorter
// than their full layout can therefore be cut up without a length check.
std::string Mid(const std::string& s, size_t from, size_t n) { return from < s.size() ? s.substr(from, n) : std::string(); }
std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented characters can have where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Present(Hundredths v) { return v != 0; }

std::string Title() { return TReportPrinter::DatedTitle("       Quorvant Post to History      ", true); }

void Heading(TReportPrinter& printer) { printer.PrintLine(printer.Header(Title()) + "   Page " + std::to_string(printer.PageNum()), 1); }

// True when fewer lines than a section needs are left on the page (a file's lines, or
// the printer's end-of-page margin).
bool SectionWontFit(TReportPrinter& printer, int fileLines) {
    // For a file with 60 lines to the page and 8 needed, this is true from line position 53 on.
    // For a printer the number of lines is not used.
    return printer.ToPrinter() ? printer.PageFull() : printer.LinePos() > printer.PageLength() - fileLines;
}

std::vector<std::string> RangeHeaders(const TPostEngine& run) {
    const TPostParams& p = run.Params();
    const auto shown = [](const std::string& fileDate) { return FileDateToDisplayDate(fileDate, true); };
    const auto all = [](const std::string& s) { return rtl::Trim(s).empty() ? std::string("all") : s; };
    // Blank only when both parts of the starting key are empty; with just one given, the hyphen
    // still shows which side it belongs to.
    const std::string start = rtl::Trim(run.PostBegClient).empty() && rtl::Trim(run.PostBegCase).empty()
                                  ? std::string(15, ' ')
                                  : rtl::Trim(run.PostBegClient) + "-" + rtl::Trim(run.PostBegCase);
    std::string codes = "all";
    // A leading "-" marks a list of codes to leave out; it stays in the printed text after the
    // word "excludes".
    if (!p.PostBcc.empty()) codes = p.PostBcc[0] == '-' ? "excludes " + p.PostBcc : p.PostBcc;
    // The date label and value take 35 and 10 columns. The last row has no date, so 45 blanks keep
    // its invoice label under the ones above.
    return {
        R("Start billing date: ", 35) + R(shown(p.PostBillDateBeg), 10) + R("Starting case: ", 20) + L(start, 16) +
            R("Client coordinating atty: ", 32) + L(all(p.PostCca), 4),
        R("Ending billing date: ", 35) + R(shown(p.PostBillDateEnd), 10) + R("Ending case: ", 20) +
            L(rtl::Trim(run.PostEndClient) + "-" + rtl::Trim(run.PostEndCase), 16) + R("Responsible atty: ", 32) +
            L(all(p.PostRa1), 4),
        R("Ending trans date: ", 35) + R(shown(p.PostTranDateEnd), 10) + R("Starting inv #: ", 20) +
            L(rtl::Trim(p.PostBegInv), 16) + R("Billing cycle code: ", 32) + L(codes, 21),
        R("", 45) + R("Ending inv #: ", 20) + L(rtl::Trim(p.PostEndInv), 16),
    };
}

std::string ListHeader(const TPostEngine& run) {
    std::string kind = "?";
    switch (run.PostListKind) {
        case 'C': kind = "client-matter"; break;
        case 'S': kind = "matter suffix"; break;
        case 'A': kind = "alternate id"; break;
        case 'I': kind = "invoice"; break;
        default: break;
    }
    const std::string text = "Posted using " + kind + " list named  " + Upper(rtl::Trim(run.Params().PostListFile));
    // Centres the text on 120 columns by right-aligning it in a wider field: 60 characters get a
    // field of 90, hence 30 blanks in front. The min keeps the unsigned subtraction from wrapping
    // for text longer than 120, which gets no indent.
    return R(text, text.size() + (120 - std::min<size_t>(text.size(), 120)) / 2);
}

void PrintTotals(TReportPrinter& printer, const TPostTotals& t) {
    const auto n16 = [](Hundredths v) { return R(FormatHundredths(v), 16); };
    // Looks at each figure rather than a sum, so amounts that cancel out still print. The hours
    // are not tested: they appear only along with a non-zero amount.
    if (std::any_of(t.amounts.begin(), t.amounts.end(), Present)) {
        printer.PrintLine("", 2);
        if (SectionWontFit(printer, 8)) printer.NewPage();
        printer.PrintLine("", 1);
        printer.PrintLine(L("", 25) + R("Actual", 19) + R("Write-down", 25) + R("Write-up", 25));
        printer.PrintLine(L("", 25) + R("------", 19) + R("----------", 25) + R("--------", 25));
        // The amounts lie in threes of actual, write-down and write-up: 0 to 2 for fees, 3 to 5
        // for direct costs, 6 to 8 for indirect costs. Fee hours have a three of their own.
        const struct {
            const char* label;
            Hundredths a, d, u;
        } rows[] = {{"Fee $", t.amounts[0], t.amounts[1], t.amounts[2]},
                    {"Fee hours", t.hours[0], t.hours[1], t.hours[2]},
                    {"Direct Cost $", t.amounts[3], t.amounts[4], t.amounts[5]},
                    {"Indirect Cost $", t.amounts[6], t.amounts[7], t.amounts[8]}};
        // The loop must run by reference: the last row is recognised by its address, and a copy
        // would never match it.
        for (const auto& r : rows)
            printer.PrintLine(L("", 5) + L(r.label, 20) + L("", 3) + n16(r.a) + L("", 9) + n16(r.d) + L("", 9) + n16(r.u),
                              &r == &rows[3] ? 1 : 0);
    }
    bool anyBill = false;
    // One non-zero figure in any group is enough to print the whole table, even when billings and
    // payments balance.
    for (const auto& g : t.bills) anyBill = anyBill || std::any_of(g.begin(), g.end(), Present);
    if (anyBill) {
        printer.PrintLine("");
        if (SectionWontFit(printer, 10)) printer.NewPage();
        printer.PrintLine(L("", 28) + L("Billings", 24) + L("Payments", 21) + L("Adjustments", 24) + L("Retainer tr", 24));
        printer.PrintLine(L("", 28) + L("--------", 24) + L("--------", 21) + L("-----------", 24) + L("-----------", 24));
        // The labels follow the order of Column, from Fees to Retainer, as the loop below uses one
        // index for both.
        const char* labels[kColumns] = {"fee", "d c", "i c", "f c", "s t", "ret"};
        const auto n24 = [](Hundredths v) { return R(FormatHundredths(v), 24); };
        // Payments and transfers are kept with the opposite sign of billings.
        for (size_t c = 0; c < kColumns; ++c)
            printer.PrintLine(L("", 5) + L(labels[c], 7) + n24(t.bills[0][c]) + n24(-t.bills[1][c]) + n24(t.bills[2][c]) +
                              n24(-t.bills[3][c]));
    }
    if (Present(t.trustDebits) || Present(t.trustCredits)) {
        printer.PrintLine("");
        if (SectionWontFit(printer, 6)) printer.NewPage();
        printer.PrintLine(L("", 14) + R("Trust Totals", 12));
        printer.PrintLine(L("", 14) + R("------------", 12));
        printer.PrintLine(L("", 5) + L("Trust debit", 14) + R(FormatHundredths(t.trustDebits), 20) + L("", 3) +
                          R("Trust credit", 14) + R(FormatHundredths(t.trustCredits), 20));
    }
}

}  // namespace

std::string FormatHundredths(Hundredths value) {
    const bool negative = value < 0;
    // The magnitude is taken in unsigned arithmetic, because negating the lowest 64-bit value as a
    // signed number would overflow.
    const unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string whole = std::to_string(v / 100);
    // Works from the right so that an inserted comma does not shift the places still to come.
    // 123450 has the whole part "1234", takes a comma at place 1 and ends as "1,234.50"; "123"
    // starts at place 0 and gets none.
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<size_t>(i), ",");
    const unsigned long long cents = v % 100;
    // The sign comes from the full value, so -5 prints as "-0.05" although its whole part is zero.
    return (negative ? "-" : "") + whole + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

std::vector<std::string> AuditPairs(const std::vector<std::string>& sortedLines) {
    std::vector<std::string> pairs;
    std::string entry, lastClient, lastCase;
    bool open = false;
    for (const std::string& line : sortedLines) {
        if (line.empty() || line[0] != 'A') continue;
        // After the "A" come the client in 7 characters, the case suffix in 7 and the invoice in
        // 8.
        const std::string client = rtl::Trim(Mid(line, 1, 7)), suffix = rtl::Trim(Mid(line, 8, 7));
        const std::string invoice = rtl::Trim(Mid(line, 15, 8));
        // The open flag makes the first line start an entry even if its client and suffix are
        // blank and so equal the initial values.
        if (!open || client != lastClient || suffix != lastCase) {
            if (open) pairs.push_back(entry);
            entry = L("", 5) + L(client + "-" + suffix, 17) + invoice;
            lastClient = client;
            lastCase = suffix;
            open = true;
        } else if (entry.size() + invoice.size() + 1 >= 60) {
            // The added 1 counts the comma. An entry starts with 22 characters before its
            // invoices; with six-character numbers it holds five of them at 56, and the sixth
            // would make 63, so it begins a new entry.
            pairs.push_back(entry);
            entry = L("", 5) + L(client + "-" + suffix, 17) + invoice;
        } else {
            entry += "," + invoice;
        }
    }
    // The loop stores an entry only when the next one begins, so the last is stored here.
    if (open) pairs.push_back(entry);
    return pairs;
}

bool PrintReportToPrinterOrFile(TReportPrinter& printer, const TPostEngine& run) {
    bool ok = true;
    try {
        Heading(printer);
        // Kinds 1 and 3 print the range limits; any other kind names the list the run was driven
        // by.
        const bool range = run.PostKind == 1 || run.PostKind == 3;
        if (range) {
            const std::vector<std::string> headers = RangeHeaders(run);
            for (size_t i = 0; i < headers.size(); ++i) printer.PrintLine(headers[i], i + 1 == headers.size() ? 1 : 0);
        } else {
            printer.PrintLine(ListHeader(run), 1);
        }
        std::vector<std::string> lines = run.AuditLines;
        // Case is ignored only for comparing; the lines keep their own. Lines that compare equal
        // stay in the order the run collected them.
        std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
        for (const std::string& line : lines) {
            if (line.empty() || line[0] == 'A') continue;
            std::string text;
            // Two key fields, of 20 and 8 characters, precede the message; an empty one is skipped
            // so that it leaves no gap.
            for (const std::string& part : {rtl::Trim(Mid(line, 1, 20)), rtl::Trim(Mid(line, 21, 8))})
                if (!part.empty()) text += part + " ";
            const std::string message = Mid(line, 29, 140);
            // A break in a message starts a new line; one at its end leaves an empty one.
            size_t from = 0;
            for (size_t cr; (cr = message.find('\r', from)) != std::string::npos; from = cr + 1) {
                printer.PrintLine(text + message.substr(from, cr - from));
                // Only the first piece of a broken message carries the keys; the pieces after it
                // start at the left edge.
                text.clear();
            }
            const std::string rest = rtl::TrimRight(message.substr(from));
            if (!rest.empty() || !text.empty() || from > 0) printer.PrintLine(text + rest);
        }
        const std::vector<std::string> pairs = AuditPairs(lines);
        // Rounds up, so five entries make three rows, the last with its left half only.
        for (size_t row = 0; row < (pairs.size() + 1) / 2; ++row) {
            const bool firstOfPage = row == 0 || printer.LinePos() == 0;
            if (firstOfPage) {
                // The first row follows the heading printed at the start, so only later pages need
                // one here. The column titles are printed in both cases.
                if (row != 0) Heading(printer);
                printer.PrintLine(R(" ", 5) + L("Matter", 17) + L("Invoice number(s)", 43) + L("Matter", 17) +
                                      R("Invoice number(s)", 17),
                                  1);
            }
            // Trimming drops the entry's five leading blanks. Entries stay below 60 characters, so
            // what remains fits the 55 columns.
            const std::string left = rtl::Trim(pairs[2 * row]);
            std::string text = R(" ", 5) + L(left, 55);
            if (2 * row + 1 < pairs.size()) text += R(" ", 5) + L(rtl::Trim(pairs[2 * row + 1]), 55);
            printer.PrintLine(rtl::TrimRight(text));
            if (printer.PageFull()) printer.NewPage();
        }
        PrintTotals(printer, run.RunTotals);
    } catch (const std::exception& e) {
        ok = false;
        ui::MessageDlg("Quorvant was unable to complete printing the Post to history audit trail." + std::string("\r\r") +
                           "The following error was encountered:" + "\r\r" + e.what() + ContactSuffix,
                       ui::mtError, ui::MsgDlgButtons{ui::mbOK});
    }
    // Runs after a failure too, so the destination is completed either way; a failure in
    // completing it also makes the result false.
    if (!printer.End()) ok = false;
    return ok;
}

void PrintPostAudit(const TPostEngine& run, std::function<void(int, int)> askPrintingChoices) {
    TReportPrinter printer({"You will not be able to print the post audit trail to file", 41, std::move(askPrintingChoices)});
    // Without an open destination there is nothing to print or complete, so the report routine and
    // its End call are skipped.
    if (!printer.BeginPrintReport()) return;
    PrintReportToPrinterOrFile(printer, run);
}

}  // namespace billing
