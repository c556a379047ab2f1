/*
 * Prints the settings of a statement format table as a labelled text report, to a printer or a
 * text file. Each section function turns part of the editor's state (record 1, record 2 and its
 * check boxes and entries) into report lines, without knowing where they go. PrintStmtFormatReport
 * asks for the destination, which comes back through the print globals, opens it, and then writes
 * one section or all of them, with page breaks between groups. The Output classes hide the
 * difference between positioned printing and plain lines. StatementMessage reads message texts
 * from a Btrieve table and shares that table's open state with the rest of the program.
 */
#include "billing/StmtReport.h"

#include <algorithm>
#include <memory>

#include "core/BtrFiles.h"
#include "core/DynCharArr.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/print/PageWriter.h"
#include "platform/print/Printers.h"
#include "platform/print/TextPrintFile.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace billing {

namespace {

constexpr int kReportNumber = 36;
// Blank lines below the last line of the letterhead, header, spacing and client summary sections;
// the later sections give their own counts.
constexpr int kSectionGap = 1;
// A message of up to 85 characters prints whole. A longer one is cut to kMessageCut characters
// plus "...", so 86 characters become 83.
constexpr size_t kMessageWhole = 85;
constexpr size_t kMessageCut = 80;
const std::string kTitle = "Quorvant Table of Statement Characteristics Report";

// A negative count gives no blanks. The clamp has to come before the cast, since a negative int
// cast to size_t would ask for an enormous string; the centring of a long table title relies on
// this.
std::string B(int n) { return std::string(static_cast<size_t>(std::max(n, 0)), ' '); }
// Widens with blanks but does not cut: a text longer than width comes back whole and pushes
// whatever follows it on the line to the right.
std::string Pad(std::string s, size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

// A check box: "Yes", or "No " with its blank.
std::string YN(bool ticked) { return ticked ? "Yes" : "No "; }
// Without the trailing blank of YN, for answers that end their line and need no alignment after
// them.
std::string YesNo(bool ticked) { return ticked ? "Yes" : "No"; }

// What a spin box shows of a field: a whole number (text fields hold its decimal text).
int SpinValue(const TStCharRec& r, std::string_view field) {
    // Packed fields already hold a number. Any other field is trimmed and parsed, and a blank or
    // non-numeric text shows as 0 instead of failing the report.
    if (r.F(field).packed) return r.Number(field);
    return rtl::StrToIntDef(rtl::Trim(r.Get(field)), 0);
}
std::string Int(const TStCharRec& r, std::string_view field) { return std::to_string(SpinValue(r, field)); }

// A distance of the Spacing section: "#0", a single digit with one blank before it.
std::string Distance(const TStCharRec& r, std::string_view field) {
    // 7 becomes " 7" while 12 stays "12", so one- and two-digit distances end in the same column.
    // Three digits or more are not cut and run one place further right.
    const std::string s = Int(r, field);
    return s.size() == 1 ? " " + s : s;
}

// A rate or amount as its box shows it: the number its text holds, exactly, whatever the
// locale says of decimal points.
std::string General(const TStCharRec& r, std::string_view field) { return TscNumberText(r.Get(field)); }

// An empty field text counts as a blank, so callers can compare the result without testing for
// emptiness first.
char Letter(const TStCharRec& r, std::string_view field) {
    const std::string v = r.Text(r.F(field));
    return v.empty() ? ' ' : v[0];
}

// A bound check box as the editor shows it.
bool Checked(const TStCharRec& r, std::string_view field) { return FieldBoxTicked(r, field); }

// The text of the item a radio group shows for the field's letter; empty when none.
std::string Item(const TStCharRec& r, std::string_view field,
                 std::initializer_list<std::pair<char, std::string_view>> items) {
    // The comparison is exact, so a lower-case letter does not match an upper-case one. Callers
    // must expect the empty result: some drop the label with it, others print the label with
    // nothing behind it.
    const char l = Letter(r, field);
    for (const auto& [letter, text] : items)
        if (letter == l) return std::string(text);
    return {};
}

// Collects the lines of one section in print order. Nothing is written while a section is being
// built; the list is handed to the caller, and the destination decides later what to do with the
// spacing and the printer-only flags.
struct Lines {
    std::vector<TscReportLine> v;
    // The second argument is the number of blank lines that follow this line, not lines before it.
    Lines& operator()(std::string text, int after = 0) {
        v.push_back({std::move(text), after, false});
        return *this;
    }
    // Adds an empty line that takes up room on paper and is skipped when the report goes to a
    // file.
    Lines& PrinterOnly() {
        v.push_back({"", 0, true});
        return *this;
    }
    // Replaces the blank count of the line added last; it does not add to it. At least one line
    // must have been added before, because back() on an empty vector is undefined. It serves loops
    // and CaptionLines, which add lines without a spacing argument.
    void LastAfter(int after) { v.back().blankAfter = after; }
};

// Right-aligns 1 to 12 in two places (" 9", "10"), so that the colons behind the comment numbers
// stay in one column.
std::string Number2(int k) { return k < 10 ? " " + std::to_string(k) : std::to_string(k); }

// --- the sections ---------------------------------------------------------------------------

void Letterhead(Lines& l, const TTscEditor& e) {
    const TStChar1Rec& r = e.R1;
    l("LETTERHEAD");
    // The fifth name has a lower-case h, so a name built from "LetterHead" and the counter would
    // differ from it in case.
    const char* fields[] = {"LetterHead1", "LetterHead2", "LetterHead3", "LetterHead4", "Letterhead5"};
    for (int k = 1; k <= 5; ++k) l(B(2) + "Letterhead Line " + std::to_string(k) + ":  " + r.Get(fields[k - 1]));
    l(" ");
    // A typed entry wins over the selected image. An entry of blanks alone counts as not typed;
    // any other entry is printed untrimmed.
    const auto imageText = [](const TscImageEntry& i) { return rtl::Trim(i.entry).empty() ? i.selected : i.entry; };
    if (e.FirstImage.ticked)
        l(B(8) + "Image to use for first page:  " + imageText(e.FirstImage));
    else
        l(B(2) + "Image not specified for first page");
    if (e.DetailImage.ticked)
        l(B(2) + "Image to use for subsequent pages:  " + imageText(e.DetailImage), 1);
    else
        l(B(2) + "Image not specified for subsequent pages", 1);
    l(B(18) + "Space from top of page to letterhead:  " + Int(r, "TopToLetterHead"));
    l(B(14) + "Number of letterhead lines to overstrike:  " + r.Get("OverStrikeLH"));
    l(B(2) + "Number of letterhead lines to appear on detail pages:  " + r.Get("DetailLHLines"), kSectionGap);
}

// Two columns: the left labels all end after 49 characters (25 + 24 for the attorney line, 29 + 20
// for the name line), YN takes 3, and blanks plus right label take 40 more. The right-hand values
// therefore start after 92 characters on every line, and changing a label means changing the
// blanks before it by the same amount.
void Header(Lines& l, const TTscEditor& e) {
    const TStChar1Rec& r = e.R1;
    l("HEADER");
    // A letter outside the list leaves the text empty, and the line below then ends after the left
    // column, without the right-hand label. The date format and the month language work the same
    // way.
    const std::string dateFmt = Item(r, "HeaderDateFmt", {{'S', "Spelled out"}, {'N', "Numeric"}, {'O', "Omit"}});
    l(B(2) + "Include in Header:         Client/Matter Code: " + YN(Checked(r, "IncludeClient")) +
      (dateFmt.empty() ? "" : B(20) + "Header Date Format: " + dateFmt));
    const std::string date = Item(r, "DateFmt", {{'M', "MM/DD/YY"}, {'D', "DD/MM/YY"}});
    l(B(25) + "Responsible Attorney 1: " + YN(Checked(r, "IncludeRA")) +
      (date.empty() ? "" : B(27) + "Date Format: " + date));
    const std::string lang = Item(
        r, "LanguageForMonth",
        {{'E', "English"}, {'S', "Spanish"}, {'P', "Portugese"}, {'F', "French"}, {'I', "Italian"}, {'G', "German"}});
    l(B(19) + "Client Coordinating Attorney: " + YN(Checked(r, "IncludeCCA")) +
          (lang.empty() ? "" : B(15) + "Language for Month Name: " + lang),
      1);
    l(B(29) + "Reverse Name Lines: " + YN(Checked(r, "ReverseNameLine")) + B(22) +
          "Symbol for Money: " + r.Get("SymbolForMoney"),
      1);
    // The printed number runs from 1 to 12, while TscHeadCommentField is given an index from 0 to
    // 11.
    for (int k = 1; k <= 12; ++k) l(B(2) + "Header Comment " + Number2(k) + ":  " + r.Get(TscHeadCommentField(k - 1)));
    l.LastAfter(kSectionGap);
}

void Spacing(Lines& l, const TTscEditor& e) {
    const TStChar1Rec& r = e.R1;
    // Margins are held in tenths of an inch: 15 prints as "1.5". With its blanks the value fills
    // 27 characters, which keeps the right-hand column in place; a margin of 10.0 or more is one
    // character wider and moves that column by one.
    const auto m = [&](std::string_view field) {
        return B(7) + rtl::FormatFloat("0.0", r.Number(field) / 10.0) + B(17);
    };
    l("SPACING");
    l(B(2) + "Page Length: " + Int(r, "PageLength") + B(48) + "Space from Top of Page To:");
    l(B(74) + "Client's Name - 1st page: " + Distance(r, "TopToCltName1"));
    l(B(2) + "Margins (inches)" + B(53) + "Client's Name - other pages: " + Distance(r, "TopToCltName2"));
    // Despite their names, Letterhead2Tab, Letterhead3Tab and Letterhead4Tab are printed here as
    // the bottom, left and right margins.
    l(B(4) + "Bottom: " + m("Letterhead2Tab") + B(48) + "Page number: " + Distance(r, "TopToPageNum"));
    l(B(6) + "Left: " + m("Letterhead3Tab") + B(33) + "Regarding lines - 1st page: " + Distance(r, "TopToReLine1"));
    l(B(5) + "Right: " + m("Letterhead4Tab") + B(30) + "Regarding lines - other pages: " + Distance(r, "TopToReLine2"));
    l(B(81) + "Detail - 1st page: " + Distance(r, "TopToDetail1"));
    l(B(2) + "Blank spaces between alpha columns: " + Int(r, "BlankSpaceBtwnACol") + B(40) +
          "Detail other pages: " + Distance(r, "TopToDetail2"),
      kSectionGap);
}

// Gathers the letters of the client summary group and works out whether the box for a separate
// summary page can be used. ClientSummary takes only that last answer from it and reads the
// letters again through Item and Checked.
TscClientSummary SummaryOf(const TStChar1Rec& r) {
    TscClientSummary s{Letter(r, "ClientSumPrint"), Letter(r, "CaseSeparatePage"), Letter(r, "CltSumSeparatePage"),
                       true, Letter(r, "SepCaseCoverPage")};
    // The lock is worked out for N, Y and A; O, or a letter outside the group, keeps the true set
    // above. With summary Y and caseSeparatePage Y the box ends up disabled, with Y and N it stays
    // enabled, and with summary N it is enabled whatever caseSeparatePage holds.
    if (s.clientSumPrint == 'N' || s.clientSumPrint == 'Y' || s.clientSumPrint == 'A') {
        // As the group shows a table: the box is locked while a summary prints with every
        // matter on a page of its own (or undetermined).
        s.cltSumSepEnabled = s.clientSumPrint == 'N' || s.caseSeparatePage == 'N';
    }
    return s;
}

void ClientSummary(Lines& l, const TTscEditor& e) {
    const TStChar1Rec& r = e.R1;
    const TscClientSummary s = SummaryOf(r);
    l("CLIENT SUMMARY");
    l(B(2) + "Start the statement for each matter on a separate page: " + YesNo(Checked(r, "CaseSeparatePage")));
    l(B(2) + "Print client summary: " +
      Item(r, "ClientSumPrint",
           {{'Y', "Yes - if more than 1 case"}, {'A', "Yes - even if only 1 case"}, {'N', "No"}, {'O', "Only"}}));
    l(B(2) + "Client cover page format: " +
      Item(r, "ClientSOML", {{'S', "Summary"}, {'O', "One line per invoice"}, {'M', "Matter list"}, {'L', "Ledger"}}));
    // A disabled box prints "Not relevant" whatever tick the field still holds, since a plain
    // "Yes" or "No" would suggest that the setting counts.
    l(B(2) + "Print client summary on a separate page: " +
      (s.cltSumSepEnabled ? YesNo(Checked(r, "CltSumSeparatePage")) : std::string("Not relevant")));
    l(B(2) + "Include non-printing data from zero balance statements in client totals: " +
      YesNo(Checked(r, "IncNonPrintData")));
    l(B(2) + "Show YTD/CTD - format as at case level: " + YesNo(Checked(r, "ShowYtdCtd")));
    l(B(2) + "Print aged receivables: " + YesNo(Checked(r, "PrintAR")), kSectionGap);
}

void Matter(Lines& l, const TTscEditor& e) {
    const TStChar1Rec& r = e.R1;
    l("MATTER");
    // Each text carries its own trailing blanks so that answer and blanks come to 23 characters (3
    // + 20, 2 + 21, 16 + 7), which puts "Over-strike totals" in the same column for all three
    // letters. With an unknown letter the text is empty and the second label moves to the left
    // edge.
    const std::string cover = Item(r, "SepCaseCoverPage",
                                   {{'Y', "Print separate cover page for each matter: Yes" + B(20)},
                                    {'N', "Print separate cover page for each matter: No" + B(21)},
                                    {'D', "Print separate cover page for each matter: Detail page only" + B(7)}});
    const std::string over = Item(r, "OverstrikeTotals", {{'A', "All"}, {'T', "Total due only"}, {'N', "None"}});
    l(B(2) + cover + "Over-strike totals: " + over);
    // 17 is the length of the longest answer, "Include sales tax"; shorter answers are filled up
    // to it.
    l(B(2) + "Include line for total current period charges (fees + costs): " +
      Pad(Item(r, "TotCPChargeLine", {{'Y', "Yes"}, {'N', "No"}, {'O', "Only total"}, {'S', "Include sales tax"}}),
          17));
    l.PrinterOnly();
    std::string aging = B(2) + "Aging interval: " + Int(r, "AgingInterval") + B(10) +
                        "Aging interval number: " + Int(r, "AgingIntervalNum");
    // Labels and blanks take 51 characters, so 53 means that both numbers have one digit. The
    // extra blank then gives 54, the same as an interval of 30 with a number of 4. Two two-digit
    // numbers give 55 and are left as they are.
    if (aging.size() == 53) aging += " ";
    l(aging + B(19) + "Aging caption: " + r.Get("AgingCaption"));
    l.PrinterOnly();
    l(B(2) + "Print zero balance statements (only payments and adjustments): " + YN(Checked(r, "PrintZeroBalStmt")));
    l("");
    // Both answers are made six characters wide, so the four items stand under each other in the
    // year-to-date and case-to-date lines.
    const auto four = [](TscPair billings, TscPair payments) {
        const auto yn6 = [](bool t) { return std::string(t ? "Yes   " : "No    "); };
        return "Fee billings-" + yn6(billings.fee) + "Cost billings-" + yn6(billings.cost) + "Fee payments-" +
               yn6(payments.fee) + "Cost payments-" + yn6(payments.cost);
    };
    // The order within YtdCtd matters: elements 0 and 1 are the year-to-date billings and
    // payments, 2 and 3 the case-to-date ones.
    l(B(2) + "Show year-to-date:  " + four(e.YtdCtd[0], e.YtdCtd[1]));
    l(B(2) + "Show case-to-date:  " + four(e.YtdCtd[2], e.YtdCtd[3]));
}

void MatterDescription(Lines& l, const TTscEditor& e) {
    const TStChar1Rec& r = e.R1;
    l("MATTER DESCRIPTION");
    l(B(2) + "Number of matter descriptions to print on 1st page: " + Int(r, "CaseDescLines1") + B(7) +
          "Subsequent pages: " + Int(r, "CaseDescLines2"),
      1);
    l(B(29) + "Matter Description Captions");
    // Twenty captions in ten rows of two: row 1 shows captions 1 and 11, row 10 shows 10 and 20.
    for (int k = 1; k <= 10; ++k) {
        std::string n = std::to_string(k);
        // The blanks shrink as the number grows (3 for "1", 2 for "10"), so the number ends in the
        // fourth column. The second number always has two digits and needs no such care.
        l(B(4 - static_cast<int>(n.size())) + n + B(2) + Pad(r.Get("CaseDescCaption" + n), 50) +
          std::to_string(k + 10) + B(2) + r.Get("CaseDescCaption" + std::to_string(k + 10)));
    }
    l.LastAfter(1);
}

// Employee and Class exist for fees alone. A cost sort holding E or C therefore gives an empty
// text, and the line shows the label with nothing after it.
std::string Sort(const TStCharRec& r, std::string_view field, bool fees) {
    if (fees)
        return Item(r, field, {{'D', "Date"}, {'E', "Employee"}, {'C', "Class"}, {'P', "Department"}, {'G', "Group"}});
    return Item(r, field, {{'D', "Date"}, {'P', "Department"}, {'G', "Group"}});
}

// The blank column as the cost, credit, retainer and trust lines give it.
bool BlankShown(const TscDetailBoxes& b) { return !b.Amt.ticked && b.Blank.ticked && b.Blank.enabled; }

// Builds the one-line form used for credits, retainers and trust. The "no" answers carry a blank
// to match the width of "yes"; lastBlank decides whether the final one does as well, which changes
// the length of the line but not its visible text.
std::string IncludeLine(const TscDetailBoxes& b, bool lastBlank) {
    return B(2) + "Include in details: " + (b.Date.ticked ? "Date -yes" : "Date -no ") +
           (b.Amt.ticked ? "   Amount -yes" : "   Amount -no ") +
           (b.Desc.ticked ? "   Description -yes" : "   Description -no ") +
           (BlankShown(b)
                ? "   Include blank column for amount -yes"
                : (lastBlank ? "   Include blank column for amount -no " : "   Include blank column for amount -no"));
}

// Ticks and enabled states come from ShownDetail, one call for each transaction type, while sort
// letters, zero formats and blank line counts are read from record 2. Some narrative and discount
// values are taken from the editor's Entries or from record 1, so a change to one of these
// settings has to look in the right one of these places.
void TransactionDetail(Lines& l, const TTscEditor& e) {
    const TStChar2Rec& r = e.R2;
    l("TRANSACTION DETAIL");
    {
        const TscDetailBoxes b = ShownDetail(e, TscTrans::Fee);
        l(B(48) + "FEES");
        l(B(2) + "Include in details:");
        l(B(5) + "Date: " + YN(b.Date.ticked) + B(11) + "Attorney: " + YN(b.Atty.ticked) + B(36) +
          "Primary sort: " + Sort(r, "FeeSort1", true));
        l(B(4) + "Hours: " + YN(b.Hrs.ticked) + B(13) + "Amount: " + YN(b.Amt.ticked) + B(34) +
          "Secondary sort: " + Sort(r, "FeeSort2", true));
        // A disabled Rate box prints "No " even if it is ticked. The blank-column line below does
        // the same.
        l(B(5) + "Rate: " + (b.Rate.enabled ? YN(b.Rate.ticked) : "No ") + B(8) + "Description: " + YN(b.Desc.ticked) +
          B(35) + "Tertiary sort: " + Sort(r, "FeeSort3", true));
        // For fees the box's own enabled and ticked states decide. The other four types go through
        // BlankShown, which also requires the Amount box to be unticked.
        l(B(2) + "Include blank column for amount: " + (b.Blank.enabled ? YN(b.Blank.ticked) : "No "));
        l(B(3) + "WD Hrs: " + YN(b.WdHrs.ticked) + B(25) +
              "Repeat primary sort datum if same as prior line: " + YN(Checked(r, "FeeRepeatSort1")),
          1);
        l(B(21) + "Number of blank lines between transactions: " + Int(r, "FeeBlankLinesBTran"));
        // NotUsed3 of record 1 is in use in spite of its name: it supplies the narrative code
        // shown here.
        l(B(2) + "Narrative description code for 'fees before discount' caption: " + e.R1.Get("NotUsed3"));
        l(B(10) + "Narrative description code for credit balance caption: " + e.Entries.CreditBalNarr, 1);
        // The heading "Fee Stringing:" for the next two lines is part of each answer, padded to
        // start 12 characters after it begins. A letter outside the three loses the heading along
        // with the answer.
        l(B(2) + "Zero format for no charge items: " +
          Item(r, "FeeZeroFormat",
               {{'Z', "0.00        Fee Stringing:"},
                {'B', "Blank       Fee Stringing:"},
                {'N', "N/C         Fee Stringing:"}}));
        l(B(49) + "String entries for same timekeeper on same day: " + YesNo(e.StringEntries.ticked));
        l(B(68) + "Show hours after each entry: " + YN(e.StringShowHours.ticked), 1);
    }
    {
        const TscDetailBoxes b = ShownDetail(e, TscTrans::Cost);
        l(B(47) + "COSTS");
        l(B(2) + "Include in details:");
        l(B(5) + "Date: " + YN(b.Date.ticked) + B(11) + "Attorney: " + YN(b.Atty.ticked) + B(36) +
          "Primary sort: " + Sort(r, "CostSort1", false));
        l(B(4) + "Hours: " + (b.Hrs.enabled ? YN(b.Hrs.ticked) : "No ") + B(13) + "Amount: " + YN(b.Amt.ticked) +
          B(34) + "Secondary sort: " + Sort(r, "CostSort2", false));
        // Rate and description are fixed words for costs; no box is consulted for them.
        l(B(5) + "Rate: No         Description: Yes" + B(35) + "Tertiary sort: " + Sort(r, "CostSort3", false));
        l(B(2) + "Include blank column for amount: " + YN(BlankShown(b)), 1);
        l(B(21) + "Number of blank lines between transactions: " + Int(r, "CostBlankLinesBTran"));
        l(B(32) + "Zero format for no charge items: " +
              Item(r, "CostZeroFormat", {{'Z', "0.00 "}, {'B', "Blank"}, {'N', "N/C  "}}),
          1);
    }
    {
        const TscDetailBoxes b = ShownDetail(e, TscTrans::Credit);
        l(B(46) + "CREDITS");
        l(IncludeLine(b, true));
        l.PrinterOnly();
        l(B(2) + "Number of blank lines between transactions: " + Int(r, "CreditsBlankBTran"), 1);
        l(B(35) + "Quick Payment Discount Options");
        // The days are padded to 3 and the percentage below to 2, which keeps the right-hand
        // labels still as long as the entries are no longer than that.
        l(B(2) + "Number of days to qualify for discount: " + Pad(e.Entries.DiscDays, 3) + B(10) +
          "Grouping code for adjustment transaction: " + e.Entries.DiscGroup);
        l(B(21) + "Percentage discount: " + Pad(e.Entries.DiscPercent, 2) + B(10) +
              "Narrative code for adjustment description: " + e.Entries.DiscNarr,
          1);
    }
    {
        const TscDetailBoxes b = ShownDetail(e, TscTrans::Retainer);
        l(B(44) + "RETAINERS");
        l(IncludeLine(b, false));
        l.PrinterOnly();
        l(B(2) +
          "Print retainer balance and retainer balance forward: " + (Checked(r, "RetPrintBalFwd") ? "Yes " : "No"));
        l(B(2) + "Narrative description code for automatic retainer transfer: " + r.Get("RetNarrDesc"));
        l(B(2) + "Number of blank lines between transactions: " + Int(r, "RetBlankBTran"), 1);
    }
    {
        const TscDetailBoxes b = ShownDetail(e, TscTrans::Trust);
        l(B(46) + "TRUST");
        l(IncludeLine(b, false));
        l.PrinterOnly();
        l(B(2) + "Include all trust transactions past cutoff date: " + YesNo(Checked(r, "TrustIncTrPastCo")));
        l(B(2) + "Print trust balance and trust balance forward: " + YesNo(Checked(r, "TrustPrintBalFwd")));
        l(B(2) + "Number of blank lines between transactions: " + Int(r, "TrustBlankBTran"));
    }
}

void BalanceForward(Lines& l, const TTscEditor& e) {
    const TStChar2Rec& r = e.R2;
    l("BALANCE FORWARD");
    l(B(2) + "Omit balance forward (also omits payments): " + YesNo(Checked(r, "BalFwdOmit")));
    l(B(2) + "Bury receipts in balance forward: " + YesNo(Checked(r, "BalFwdBuryReceipts")));
    l(B(2) + "In balance forward: " + (Letter(r, "BalFwdItemOrTot") == 'I' ? "Itemize invoices" : "Total only"));
    l(B(2) + "Where to print balance forward: " +
      (Letter(r, "BalFwdWherePrint") == 'B' ? "Before fee and cost charges" : "After fee and cost charges"));
    const std::string net = Item(r, "BalFwdPrintNet", {{'Y', "Yes"}, {'N', "No"}, {'D', "Only if different"}});
    // With an unknown letter the whole line is left out, and the blank line that belongs to it
    // goes too.
    if (!net.empty()) l(B(2) + "Net balance forward line (balance forward less payments): " + net, 1);
    l.PrinterOnly();
}

void ColumnHeaders(Lines& l, const TTscEditor& e) {
    const TStChar2Rec& r = e.R2;
    const TStChar1Rec& r1 = e.R1;
    // Fills the left-hand header to 20 characters. The left labels end after 26, so the right half
    // starts after 46; a header longer than 20 characters shifts the right half of its own line.
    const auto v = [&](std::string_view field) { return Pad(r.Get(field), 20); };
    l("COLUMN HEADERS");
    l(B(2) + "FEES              date: " + v("FeeColHeadDate") +
      "FEE ANALYSIS          category: " + r.Get("FeeAnalColHeadCat"));
    l(B(20) + "atty: " + v("FeeColHeadAtty") + B(25) + "hours: " + r.Get("FeeAnanColHeadHrs"));
    l(B(13) + "description: " + v("FeeColHeadDesc") + B(26) + "rate: " + r.Get("FeeAnalColHeadRate"));
    l(B(19) + "hours: " + v("FeeColHeadHrs") + B(24) + "amount: " + r.Get("FeeAnalColHeadAmt"));
    // The fee analysis headers for write-down hours, write-down amount and total hours are read
    // from record 1, while the other headers on these lines come from record 2.
    l(B(8) + "write-down hours: " + v("FeeColHeadDcHrs") + B(14) +
      "write-down hours: " + r1.Get("FeeAnalColHeadDcHrs"));
    l(B(20) + "rate: " + v("FeeColHeadRate") + B(13) + "write-down amount: " + r1.Get("FeeAnalColHeadDcAmt"));
    l(B(18) + "amount: " + v("FeeColHeadAmt") + B(19) + "total hours: " + r1.Get("FeeAnalColHeadTotHrs"));
    // No left-hand field here: 26 blanks stand for the label and 20 for the value, so the right
    // half lines up with the lines above. Both cumulative headers come from the editor itself, not
    // from either record.
    l(B(26) + B(20) + B(14) + "cumulative hours: " + e.CumHours);
    l(B(26) + B(20) + B(13) + "cumulative amount: " + e.CumAmount, 1);
    l(B(2) + "COSTS             date: " + v("CostColHeadDate") +
      "CREDITS                   date: " + r.Get("RecColHeadDate"));
    l(B(20) + "atty: " + v("CostColHeadAtty") + B(24) + "inv no: " + r.Get("RecColHeadInv"));
    l(B(20) + "desc: " + v("CostColHeadDesc") + B(19) + "description: " + r.Get("RecColHeadDesc"));
    l(B(18) + "amount: " + v("CostColHeadAmt") + B(24) + "amount: " + r.Get("RecColHeadAmt"), 1);
    l(B(2) + "OPEN ITEM BALANCE FORWARD                   RETAINER BALANCE ACTIVITY");
    l(B(17) + "Invoice: " + v("OIColHeadInv") + B(26) + "date: " + r.Get("RetColHeadDate"));
    l(B(20) + "date: " + v("OIColHeadDate") + B(19) + "description: " + r.Get("RetColHeadDesc"));
    l(B(16) + "previous: " + v("OIColHeadPrev") + B(24) + "amount: " + r.Get("RetColHeadAmt"));
    l(B(17) + "credits: " + v("OIColHeadCredits"));
    l(B(13) + "net balance: " + v("OIColHeadNetBal"), 1);
    l(B(2) + "TRUST ACTIVITY                              ACCUMULATED BILLING & PAYMENTS");
    l(B(20) + "date: " + v("TrColHeadDate") + B(18) + "Year-to-date: " + r.Get("BillPayColHeadYTD"));
    l(B(13) + "description: " + v("TrColHeadDesc") + B(16) + "Matter-to-date: " + r.Get("BillPayColHeadCTD"));
    l(B(18) + "amount: " + v("TrColHeadAmt"), 1);
    l.PrinterOnly();
}

// Shows the text behind a message code. A code the lookup does not find prints "None", whereas one
// found with an empty text prints nothing. The lookup is called without a test, so it must be
// callable whenever this section is printed, which includes the full report.
std::string Message(const TStChar2Rec& r, std::string_view field, const TscMessageLookup& lookup) {
    const std::optional<std::string> text = lookup(r.Get(field));
    if (!text) return "None";
    return text->size() > kMessageWhole ? text->substr(0, kMessageCut) + "..." : *text;
}

// The one section that needs the lookup, which it calls once for each of the four overdue
// messages. Rates and the minimum amount go through General, so they appear as their stored text
// gives them.
void FinChgSalesTaxSplit(Lines& l, const TTscEditor& e, const TscMessageLookup& lookup) {
    const TStChar2Rec& r = e.R2;
    l("FINANCE CHARGE, SALES TAX & SPLIT");
    l(B(2) + "Finance charge rate: " + General(r, "FinChgRate") + B(5) + "Minimum amount: " +
          General(r, "FinChgMinAmt") + B(5) + "Age overdue to apply in days: " + Int(r, "FinChgAgeOverDue"),
      1);
    l(B(2) + "Suppress dunning messages if current period payments exist: " + YesNo(Checked(r, "FinChgNoDunMessage")));
    l(B(2) + "Print dunning message even if no finance charge is assessed: " + YesNo(Checked(r, "FinChgWhenPrint")));
    // The tick counts only while the box is enabled; a tick left in a disabled box prints as "No".
    l(B(2) + "Compound Interest: " + YesNo(e.CompoundInterest.enabled && e.CompoundInterest.ticked), 1);
    l(B(2) + "Messages by days overdue:");
    l(B(4) + "120 days: " + Message(r, "FinChg120DayMessage", lookup));
    l(B(5) + "90 days: " + Message(r, "FinChg90DayMessage", lookup));
    l(B(5) + "60 days: " + Message(r, "FinChg60DayMessage", lookup));
    l(B(5) + "30 days: " + Message(r, "FinChg30DayMessage", lookup), 1);
    l(B(2) + "Sales tax rate: " + General(r, "STRate"));
    l(B(2) + "Show sales tax as a cost item: " + YN(Checked(r, "STShowAsCost")) + B(5) +
          "Cost grouping code with which to combine sales tax: " + r.Get("STCombineCostGrp"),
      1);
    l(B(2) + "Round receptor hours to nearest tenth: " + YN(e.RoundRecep.ticked));
    l(B(2) + "Show receptor's post-split fees in detail: " + YN(e.ShowRecepFees.ticked), 1);
    l.PrinterOnly();
}

void FeeAnalysis(Lines& l, const TTscEditor& e) {
    const TStChar2Rec& r = e.R2;
    const TscFeeAnal& f = e.FeeAnal;
    l("FEE ANALYSIS");
    l(B(2) + "Print fee analysis (hours, rate, $$): Client-" + YN(f.Client.ticked) + B(2) + "Matter-" +
          YN(f.Matter.ticked) + B(3) + "Fee analysis category: " +
          Item(r, "FeeAnalCatagory",
               {{'N', "Employee name"},
                {'C', "Employee code"},
                {'D', "Employee dept"},
                {'L', "Employee class"},
                {'R', "Employee rate"}}),
      1);
    l(B(2) + "Columns for fee analysis:");
    // Unlike the category above and the position below, which are letters of record 2, these
    // answers come from the editor's fee analysis boxes.
    l(B(7) + "Category-" + YN(f.Cat.ticked) + B(3) + "Hours-" + YN(f.Hours.ticked) + B(3) + "Rate-" +
          YN(f.Rate.ticked) + B(3) + "Amount-" + YN(f.Amount.ticked) + B(3) + "Write down hours-" + YN(f.WdHrs.ticked) +
          B(3) + "Cumulative-" + YN(f.Cumulative.ticked),
      1);
    l(B(2) + "Print fee analysis only if fee amount equals fee billing amount: " + YesNo(f.WhenPrint.ticked));
    const std::string where =
        Item(r, "FeeAnalWherePrint", {{'A', "Immediately after detail"}, {'E', "End of statement"}});
    // Left out completely when the letter is neither A nor E, rather than printing a label without
    // an answer.
    if (!where.empty()) l(B(2) + "Where to print fee analysis: " + where);
}

void TailComments(Lines& l, const TTscEditor& e) {
    l("TAIL COMMENTS");
    for (int k = 1; k <= 12; ++k)
        l(B(1) + "Tail comment " + Number2(k) + ":  " + e.R1.Get("TailComment" + std::to_string(k)));
    l.LastAfter(2);
}

// One row of a total caption table. The members caption and cutOff are field names of record 2,
// not the texts to print. The views do not own their characters, which is fine for the string
// literals passed here but would not be for temporary strings that end before the row is used.
struct Caption {
    int blanks;
    std::string_view label, caption, cutOff;
};

// Prints label, caption and a "Cut-off date" mark if the flag field is ticked. The blanks in each
// row make up for the length of its label: in the client table 10 + 19 and 13 + 16 both give 29,
// so with a width of 55 the mark starts after 84 characters. A new row must keep that sum.
void CaptionLines(Lines& l, const TStChar2Rec& r, size_t width, std::initializer_list<Caption> captions) {
    for (const Caption& c : captions)
        l(B(c.blanks) + std::string(c.label) + Pad(r.Get(c.caption), width) +
          (Checked(r, c.cutOff) ? "Cut-off date" : ""));
}

void ClientTotalCaptions(Lines& l, const TTscEditor& e) {
    const TStChar2Rec& r = e.R2;
    l("CLIENT TOTAL CAPTIONS");
    l(B(40) + "Caption                                 Include in Caption", 1);
    // This caption is marked with "RA1" instead of a cut-off date, so it cannot go through
    // CaptionLines. The balance forward captions below have no mark of any kind.
    l(B(3) + "Re: Summary of all cases: " + Pad(r.Get("CltCapRe"), 55) +
      (Checked(r, "CltCapIncRA1") ? "     RA1" : ""));
    l(B(12) + "Balance forward: " + r.Get("CltCapBalFwd"));
    l(B(8) + "Net balance forward: " + r.Get("CltCapNetBalFwd"));
    CaptionLines(l, r, 55,
                 {{10, "Professional fees: ", "CltCapProfFees", "CltCapFeeCutOff"},
                  {13, "Costs advanced: ", "CltCapCostAdvanced", "CltCapCostCutOff"},
                  {1, "Total current fees & costs: ", "CltCapTotCurFC", "CltCapTotFCCutOff"},
                  {10, "Payments received: ", "CltCapPayments", "CltCapPayCutOff"},
                  {7, "Late payment charges: ", "CltCapLateCharges", "CltCapLateChgCutOff"},
                  {16, "Sales taxes: ", "CltCapSalesTax", "CltCapSalesTaxCutOff"},
                  {10, "Retainer billings: ", "CltCapRetBill", "CltCapRetCutOff"},
                  {18, "Total Due: ", "CltCapTotalDue", "CltCapTotalDueCutOff"}});
    l(B(3) + "Retainer balance forward: " + r.Get("CltCapRetBalFwd"));
    CaptionLines(l, r, 55,
                 {{10, "Retainer activity: ", "CltCapRetActivity", "CltCapRetActCutOff"},
                  {3, "Current retainer balance: ", "CltCapCurRetbal", "CltCapRetBalCutOff"}});
    l(B(6) + "Trust balance forward: " + r.Get("CltCapTrustBalFwd"));
    CaptionLines(l, r, 55,
                 {{13, "Trust activity: ", "CltCapTrustActivity", "CltCapTrActCutOff"},
                  {6, "Current trust balance: ", "CltCapCurTrustBal", "CltCapTrBalCutOff"}});
    l.LastAfter(1);
}

// The first part of the matter captions. Its rows are split over several CaptionLines calls
// because some captions in between have no mark, or a "Percent" mark, yet must keep their place in
// the order.
void MatterTotalsCaption1(Lines& l, const TTscEditor& e) {
    const TStChar2Rec& r = e.R2;
    l("MATTER TOTALS CAPTION - 1");
    l(B(40) + "Caption                                 Include in Caption", 1);
    l(B(12) + "Our file number: " + r.Get("CaCapOurFile"));
    l(B(16) + "Invoice No.: " + r.Get("CaCapRe"));
    l(B(12) + "Balance forward: " + r.Get("CaCapBalFwd"));
    l(B(12) + "Credits applied: " + r.Get("CaCapCreditApplied"));
    l(B(8) + "Net balance forward: " + r.Get("CaCapNetBalFwd"), 1);
    // Gross hours come from the editor and the write-down caption from CaCapLessDisc of record 1;
    // the captions around them are in record 2.
    l(B(16) + "Gross Hours: " + e.GrossHrs);
    l(B(11) + "Write-down Hours: " + e.R1.Get("CaCapLessDisc"), 1);
    CaptionLines(l, r, 55,
                 {{10, "Professional fees: ", "CaCapProfFee", "CaCapFeeCutOff"},
                  {8, "Total sharable fees: ", "CaCapTotShareFee", "CaCapShareFeeCutOff"}});
    l(B(9) + "Your share of fees: " + Pad(r.Get("CaCapYourShareFee"), 55) +
      (Checked(r, "CaCapPercentFee") ? "  Percent" : ""));
    CaptionLines(l, r, 55, {{3, "Shared & non-shared fees: ", "CaCapSaNSFees", "CaCapSaNSFeeCutOff"}});
    // CaptionLines takes no spacing argument, so the blank line after the fee captions is set on
    // the row it has just added.
    l.LastAfter(1);
    CaptionLines(l, r, 55,
                 {{13, "Costs advanced: ", "CaCapCostAdv", "CaCapCostCutOff"},
                  {7, "Total sharable costs: ", "CaCapShareCost", "CaCapShareCostCutOff"}});
    l(B(8) + "Your share of costs: " + Pad(r.Get("CaCapYourShareCost"), 55) +
      (Checked(r, "CaCapPercentCost") ? "  Percent" : ""));
    CaptionLines(l, r, 55,
                 {{2, "Shared & non-shared costs: ", "CaCapSaNSCost", "CaCapSaNSCostCutOFf"},
                  {1, "Total current fees & costs: ", "CaCapTotCurFC", "CaCapTotFCCutOff"}});
}

// The second part of the matter captions, kept apart so that the caller can put a gap or a new
// page before it. Labels end after 37 characters here (18 + 19, 26 + 11) and captions are 45 wide,
// so the cut-off mark starts after 82.
void MatterTotalsCaption2(Lines& l, const TTscEditor& e) {
    const TStChar2Rec& r = e.R2;
    l("MATTER TOTALS CAPTION - 2");
    l(B(45) + "Caption                           Include in Caption", 1);
    CaptionLines(l, r, 45,
                 {{18, "Payments received: ", "CaCapPayRecd", "CaCapPayCutOff"},
                  {15, "Late payment charges: ", "CaCapLatePay", "CaCapLatePayCutOff"},
                  {26, "Sales tax: ", "CaCapST", "CaCapSTCutOFf"},
                  {19, "Retainer billing: ", "CaCapRetBill", "CaCapRetBillCutOff"},
                  {26, "Total Due: ", "CaCapTotDue", "CaCapTotDueCutOff"}});
    l(B(11) + "Retainer balance forward: " + Pad(r.Get("CaCapRetBalFwd"), 45));
    CaptionLines(l, r, 45,
                 {{18, "Retainer activity: ", "CaCapRetAct", "CaCapRetActCutOff"},
                  {11, "Current retainer balance: ", "CaCapCurrRetBal", "CaCapRetBalCutOFf"}});
    l.LastAfter(1);
    l(B(14) + "Trust balance forward: " + r.Get("CaCapTrBalFwd"));
    CaptionLines(l, r, 45,
                 {{21, "Trust activity: ", "CaCapTrAct", "CaCapTrActCutOff"},
                  {14, "Current trust balance: ", "CaCapTrBal", "CaCapTrBalCutOff"}});
    l.LastAfter(1);
    l(B(11) + "Accumulated fee billings: " + r.Get("CaCapAccFeeBill"));
    l(B(10) + "Accumulated cost billings: " + r.Get("CaCapAccumCostBill"));
    l(B(4) + "Accumulated fee & cost billings: " + r.Get("CaCapAccumFCBill"));
    l(B(11) + "Accumulated fee payments: " + r.Get("CaCapAccumFeePay"));
    l(B(10) + "Accumulated cost payments: " + r.Get("CaCapCostPay"));
    l(B(4) + "Accumulated fee & cost payments: " + r.Get("CaCapAccumFCPay"));
}

// --- the destinations -----------------------------------------------------------------------

std::string PrintName(std::string name) {
    // Bytes of 0x84 become blanks before the trim, so those at either end disappear as well. The
    // cast is needed: where char is signed, such a byte is negative and would not equal 0x84.
    for (char& c : name)
        if (static_cast<unsigned char>(c) == 0x84) c = ' ';
    return rtl::Trim(name);
}

// What the report needs from a destination. Lines must be written in reading order, and End comes
// last, after the final line. The caller opens the concrete class first, because opening takes
// different arguments for a file and a printer.
class Output {
public:
    // The report holds its destination through a unique_ptr to this base, so deleting it needs a
    // virtual destructor to release the file or the print writer.
    virtual ~Output() = default;
    virtual bool OnPrinter() const = 0;
    virtual void PrintLine(const std::string& text, int blankAfter) = 0;
    // Starts the next page; blankLines end the page in a file.
    virtual void NewPage(int blankLines) = 0;
    // Finishes the file or the print job and tells whether that worked.
    virtual bool End() = 0;
};

class FileOutput : public Output {
public:
    bool Open(const std::string& name) { return file_.Open(name, print::TextPrintFile::Mode::Create); }
    bool OnPrinter() const override { return false; }
    // Two blanks are put before the text, as on the printer. The flush follows the text and
    // precedes the blank lines, which are written as lines of a single blank.
    void PrintLine(const std::string& text, int blankAfter) override {
        file_.WriteLine("  " + text);
        file_.Flush();
        for (int i = 0; i < blankAfter; ++i) file_.WriteLine(" ");
    }
    // A file has no real pages: a page ends with the number of blank lines the caller asks for,
    // and a negative count is taken as none.
    void NewPage(int blankLines) override { file_.WriteBlankLines(std::max(blankLines, 0)); }
    // A file that is not open counts as a success; otherwise the result is that of closing it.
    bool End() override { return !file_.IsOpen() || file_.Close(); }

private:
    print::TextPrintFile file_;
};

class PrinterOutput : public Output {
public:
    // Looks for the chosen printer in PrinterList by exact name. The list may be null, in which
    // case there is no search, and the name stays empty if nothing matches. Begin must succeed
    // before the font and line height are touched.
    bool Open(bool portrait) {
        std::string printer;
        const std::string wanted = PrintName(PrinterName);
        if (PrinterList)
            for (const std::string& name : *PrinterList)
                if (name == wanted) {
                    printer = name;
                    break;
                }
        if (!writer_.Begin(print::PageTarget::Printer(printer),
                           portrait ? print::PageOrientation::Portrait : print::PageOrientation::Landscape))
            return false;
        // The font is fitted before the line height is read, so that the spacing matches the font
        // the report is printed in. The 3 added units leave some air between lines.
        writer_.FitFontToColumns(107);
        lineHeight_ = writer_.LineHeight() + 3;
        return true;
    }
    bool OnPrinter() const override { return true; }
    // Draws at the current position and then moves down by one line plus the blanks: with a line
    // height of 20 and one blank after, by 40. It does not check for the end of the page; page
    // breaks come from NewPage alone.
    void PrintLine(const std::string& text, int blankAfter) override {
        writer_.TextOut(0, linePos_, "  " + text);
        linePos_ += std::abs(lineHeight_) * (blankAfter + 1);
    }
    // The blank line count matters to files only. The position must go back to 0, or the new page
    // would begin as far down as the old one ended.
    void NewPage(int) override {
        writer_.NewPage();
        linePos_ = 0;
    }
    bool End() override { return writer_.End(); }

private:
    print::PageWriter writer_;
    int lineHeight_ = 1;
    int linePos_ = 0;
};

}  // namespace

// The choices for picking a section, with "None" in front, for which SectionLines has no case. The
// wording is not that of the printed headings: "Sales Tax and Fee Split" prints under "FINANCE
// CHARGE, SALES TAX & SPLIT". The list is built at the first call and lives until the program
// ends, so the reference stays valid.
const std::vector<std::string>& TscSectionItems() {
    static const std::vector<std::string> items = {"None",
                                                   "Letterhead",
                                                   "Header",
                                                   "Spacing",
                                                   "Client Summary",
                                                   "Matter",
                                                   "Matter Description",
                                                   "Transaction Detail",
                                                   "Balance Forward",
                                                   "Column Headers",
                                                   "Sales Tax and Fee Split",
                                                   "Fee Analysis",
                                                   "Tail Comments",
                                                   "Client Total Captions",
                                                   "Matter Total Captions"};
    return items;
}

std::optional<std::string> StatementMessage(const std::string& code) {
    // Set before the open, so that the table is looked for in the current data folder.
    BtrDataPath = DataPath;
    // Remembers whether someone else already had the table open. It is closed below only if this
    // call opened it, since closing it otherwise would pull it away from its user. The switch to
    // index 3 is not undone for such a user.
    const bool wasOpen = IsFileOpen(YTableNum);
    OpenStdFile(YTableNum);
    if (!IsFileOpen(YTableNum)) return std::nullopt;
    SetIndex(YTableNum, 3);
    TDynCharArr buffer(144);
    // The key is "S " and the code, filled to 6 characters: code "AB" gives "S AB  ". A code of
    // more than 4 characters makes a longer key, as Pad does not cut. The record is read without a
    // lock because it is only displayed.
    const bool found = GetEqualRec(YTableNum, Pad("S " + code, 6), buffer, NoLock);
    if (!wasOpen) CloseBtrFile(YTableNum);
    if (!found) return std::nullopt;
    // The text is the 120 characters from offset 10 of the record. The buffer is local, so it can
    // still be read after the table has been closed.
    return rtl::Trim(buffer.View().substr(10, 120));
}

// Builds the lines of one section without printing anything. For the matter total captions this is
// the first part only; callers add MatterTotalsCaption2Lines themselves. A value that matches no
// case gives an empty list.
std::vector<TscReportLine> SectionLines(TscSection section, const TTscEditor& e, const TscMessageLookup& lookup) {
    Lines l;
    switch (section) {
        case TscSection::Letterhead: Letterhead(l, e); break;
        case TscSection::Header: Header(l, e); break;
        case TscSection::Spacing: Spacing(l, e); break;
        case TscSection::ClientSummary: ClientSummary(l, e); break;
        case TscSection::Matter: Matter(l, e); break;
        case TscSection::MatterDescription: MatterDescription(l, e); break;
        case TscSection::TransactionDetail: TransactionDetail(l, e); break;
        case TscSection::BalanceForward: BalanceForward(l, e); break;
        case TscSection::ColumnHeaders: ColumnHeaders(l, e); break;
        case TscSection::FinChgSalesTaxSplit: FinChgSalesTaxSplit(l, e, lookup); break;
        case TscSection::FeeAnalysis: FeeAnalysis(l, e); break;
        case TscSection::TailComments: TailComments(l, e); break;
        case TscSection::ClientTotalCaptions: ClientTotalCaptions(l, e); break;
        case TscSection::MatterTotalCaptions: MatterTotalsCaption1(l, e); break;
    }
    return l.v;
}

std::vector<TscReportLine> MatterTotalsCaption2Lines(const TTscEditor& e) {
    Lines l;
    MatterTotalsCaption2(l, e);
    return l.v;
}

std::string TscTableTitle(const TTscEditor& e) { return e.R1.Get("TableName") + " - " + e.Description; }

// Returns false when no destination is chosen, when the screen is chosen, or when the file or
// printer cannot be opened; nothing of the report has been written then. It returns true once the
// lines are out, whatever ending the job brings.
bool PrintStmtFormatReport(const TTscEditor& editor, const TscReportRun& run) {
    // The choices come back in globals, so both are cleared first; otherwise those of an earlier
    // report could be taken for new ones. Without a callback PrintDest stays 0 and the function
    // ends here.
    PrintDest = 0;
    PrintToScreen = 0;
    if (run.askPrintingChoices) run.askPrintingChoices(0, kReportNumber);
    if (PrintDest == 0) return false;
    std::unique_ptr<Output> out;
    std::string title, tableLine;
    const std::string t = TscTableTitle(editor);
    // 100 stands for file or screen, and PrintToScreen tells the two apart. Any other value except
    // 0 goes to the printer.
    if (PrintDest == 100) {
        if (PrintToScreen == 1) {
            ui::MessageDlg("This report may not be printed to screen. Please make a different selection.",
                           ui::mtInformation, {ui::mbOK});
            return false;
        }
        auto file = std::make_unique<FileOutput>();
        const std::string name = PrintName(PrintFullName);
        if (!file->Open(name)) {
            ui::MessageDlg("Quorvant was unable to access the file " + name +
                               ".\rYou may retry your operation by "
                               "printing to the printer." +
                               ContactSuffix,
                           ui::mtError, {ui::mbOK});
            return false;
        }
        out = std::move(file);
        title = B(24) + kTitle;
        // Centres the table title in 53 columns behind the 24 blanks of the heading: 21 characters
        // get 16 + 24 = 40 blanks. The cast to int lets the difference go negative for titles over
        // 53 characters, and B turns that into no extra blanks; unsigned arithmetic would wrap to
        // a huge number.
        tableLine = B((53 - static_cast<int>(t.size())) / 2) + B(24) + t;
    } else {
        // Must run before Open, which searches the list for the chosen printer.
        LoadPrinterList();
        auto printer = std::make_unique<PrinterOutput>();
        // Size code "R" prints upright, every other code sideways. A failure here returns without
        // a message, unlike the file case.
        if (!printer->Open(PrintSizeCode.str() == "R")) return false;
        out = std::move(printer);
        // Moves the first heading down by two lines; the later pages start with their heading at
        // the top.
        out->PrintLine("", 1);
        title = B(23) + kTitle;
        tableLine = B(23) + t;
    }
    int pageNumber = 1;
    // The single place where printer-only lines are dropped for a file, so the section functions
    // need not know the destination.
    const auto write = [&](const std::vector<TscReportLine>& lines) {
        for (const TscReportLine& line : lines)
            if (!line.printerOnly || out->OnPrinter()) out->PrintLine(line.text, line.blankAfter);
    };
    // Ends the page and repeats the heading with its number. The counter is raised before
    // printing, so the first numbered heading says "Page 2"; the heading of page 1 carries no
    // number.
    const auto newPage = [&](int blankLines) {
        out->NewPage(blankLines);
        ++pageNumber;
        out->PrintLine(title + B(out->OnPrinter() ? 19 : 20) + "Page " + std::to_string(pageNumber), 0);
        out->PrintLine(tableLine, 1);
    };
    out->PrintLine(title, 0);
    out->PrintLine(tableLine, 1);
    if (run.section) {
        write(SectionLines(*run.section, editor, run.lookup));
        if (*run.section == TscSection::MatterTotalCaptions) {
            // An empty line with two blanks after it separates the two caption parts when this
            // section is printed alone; the full report starts a new page there instead.
            out->PrintLine("", 2);
            write(MatterTotalsCaption2Lines(editor));
        }
    } else {
        // Counts through the enum values, so the sections must be numbered without gaps and in
        // print order, with Letterhead first and MatterTotalCaptions last. A section added outside
        // that range would not be printed.
        for (int s = static_cast<int>(TscSection::Letterhead); s <= static_cast<int>(TscSection::MatterTotalCaptions);
             ++s) {
            const auto section = static_cast<TscSection>(s);
            write(SectionLines(section, editor, run.lookup));
            // The breaks follow the matter, transaction detail and fee analysis sections, and one
            // more falls between the two matter caption parts, which makes five pages in all. The
            // argument is the number of blank lines that end the page in a file; the printer
            // ignores it.
            switch (section) {
                case TscSection::Matter:
                case TscSection::TransactionDetail: newPage(2); break;
                case TscSection::FeeAnalysis: newPage(1); break;
                case TscSection::MatterTotalCaptions:
                    newPage(5);
                    write(MatterTotalsCaption2Lines(editor));
                    break;
                default: break;
            }
        }
    }
    try {
        out->End();
    } catch (const std::exception&) {
        // Ending the job is the last step: nothing is left to undo.
    }
    return true;
}

}  // namespace billing
