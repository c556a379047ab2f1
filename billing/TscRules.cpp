/*
 * Decides what the statement format editor accepts and how its boxes depend on one another,
 * working on values passed in, apart from three lists read from the data folder. A refusal check
 * gives an empty optional when it has no objection, otherwise the message and the entry to focus.
 * The box functions change the structs they are given and return any letter or flag meant for a
 * field, which the caller has to store; SetCompoundInterest alone writes to a record. Numbers kept
 * as text are compared and stepped as scaled integers, so no decimal is lost to binary rounding.
 */
#include "billing/TscRules.h"

#include <algorithm>

#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"

namespace billing {

const std::string MarginsMsg = "The right margin number must be at least 50 greater than the left margin number.";

// The gap itself is allowed: margins 10 and 60 pass, 10 and 59 do not.
bool MarginsOk(int leftMargin, int rightMargin) { return rightMargin - leftMargin >= kMinMarginGap; }

namespace {

// A number as a spin entry holds it: digits with an optional sign, blanks around.
std::optional<int> EntryNumber(std::string_view text) {
    int value = 0;
    const std::string t = rtl::Trim(text);
    // Blank text and text that is no whole number both come back empty, so PositiveNumber gives
    // them the same "must be numeric" message.
    if (t.empty() || !rtl::TryStrToInt(t, value)) return std::nullopt;
    return value;
}

// An empty result means the entry passed. Zero and negative numbers are numeric and so get the
// second message.
std::optional<TscRefusal> PositiveNumber(std::string_view text, const std::string& what, TscRefusal::Entry entry) {
    const std::optional<int> n = EntryNumber(text);
    if (!n) return TscRefusal{what + " must be numeric!", entry};
    if (*n < 1) return TscRefusal{what + " must be greater than zero!", entry};
    return std::nullopt;
}

std::string MarkerMessage(std::string_view amountMarker, bool tail) {
    return "Using the '*b' bold marker and the '" + std::string(amountMarker) +
           "' discount amount marker on the same " + (tail ? "tail" : "header") + " comment line is not permitted.";
}

// The layout's include flags: read by it as included unless "N".
bool Included(const TStCharRec& r, std::string_view field) { return TscIncluded(r.Text(r.F(field))[0]); }

// A number as decimal text: a sign, whole digits, a point and fraction digits, each
// part but the digits of one side optional.
struct DecimalText {
    bool negative = false, point = false;
    std::string whole, fraction;
    bool HasDigits() const { return !whole.empty() || !fraction.empty(); }
};

// Accepts a sign in first place only and a single point; a second point, a blank or any other
// character gives nullopt. An empty text, a lone sign and a lone point do parse, without digits,
// which is how TscNumberEntry recognises a number just begun.
std::optional<DecimalText> ParseDecimal(std::string_view text) {
    DecimalText d;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !d.point) {
            d.point = true;
        } else if (c >= '0' && c <= '9') {
            (d.point ? d.fraction : d.whole) += c;
        } else {
            return std::nullopt;
        }
    }
    return d;
}

// Drops leading zeros of the whole part and trailing zeros of the fraction, then puts back one
// zero before a bare point: "08.50" becomes "8.5" and ".50" becomes "0.5".
std::string Canonical(DecimalText d) {
    const size_t significant = d.whole.find_first_not_of('0');
    d.whole = significant == std::string::npos ? "" : d.whole.substr(significant);
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    // Has to come before the sign is written, so that "-0.00" ends as "0" and not as "-0".
    if (d.whole.empty() && d.fraction.empty()) return "0";
    return (d.negative ? "-" : "") + (d.whole.empty() ? "0" : d.whole) + (d.fraction.empty() ? "" : "." + d.fraction);
}

long long Power10(size_t n) {
    long long p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The number in units of its last decimal.
long long Scaled(const DecimalText& d) {
    // The whole part is shifted left by the number of decimals: "3.05" is 3 * 100 + 5 = 305. The
    // zeros of the fraction count through its length, although stoll drops them. An empty side
    // counts as 0, since stoll throws on an empty string.
    const long long v = (d.whole.empty() ? 0 : std::stoll(d.whole)) * Power10(d.fraction.size()) +
                        (d.fraction.empty() ? 0 : std::stoll(d.fraction));
    return d.negative ? -v : v;
}

}  // namespace

TscNumberState TscNumberEntry(std::string_view typed, const TscNumberBox& box) {
    const std::optional<DecimalText> d = ParseDecimal(typed);
    // Tested before the check for digits, so a lone "-" is Invalid in a box whose minimum is 0 or
    // more, but only Intermediate in one that takes negative numbers. The width counts the sign
    // and the point too, and typed text is not trimmed, so a blank makes it Invalid.
    if (!d || typed.size() > box.width || (d->negative && box.min >= 0) ||
        d->fraction.size() > static_cast<size_t>(box.decimals))
        return TscNumberState::Invalid;
    if (!d->HasDigits()) return TscNumberState::Intermediate;
    // Whole digits the field can hold are few enough for the scaled value to fit.
    const long long unit = Power10(d->fraction.size()), v = Scaled(*d);
    // The limits are whole numbers and are scaled to the decimals typed: with a maximum of 7,
    // "7.25" compares 725 with 700 and is Invalid, while "7.00" compares 700 with 700 and passes.
    return v < box.min * unit || v > box.max * unit ? TscNumberState::Invalid : TscNumberState::Acceptable;
}

std::string TscNumberText(std::string_view text) {
    const std::optional<DecimalText> d = ParseDecimal(rtl::Trim(text));
    return d && d->HasDigits() ? Canonical(*d) : "0";
}

// Works on the scaled integer and splits it again. For "7.25" and one step up, unit is 100, 725
// becomes 825, and the parts 8 and 25 give "8.25". A step that would leave the range stops at the
// limit: "9.5" with a maximum of 10 becomes "10".
std::string TscNumberStepped(std::string_view shown, int steps, const TscNumberBox& box) {
    const std::string from = TscNumberText(shown);
    // TscNumberText returns text that ParseDecimal accepts, "0" at the least, so the optional
    // always holds a value here.
    DecimalText d = *ParseDecimal(from);
    const long long unit = Power10(d.fraction.size());
    const long long v = std::clamp(Scaled(d) + steps * unit, box.min * unit, box.max * unit);
    const long long magnitude = v < 0 ? -v : v;
    d.negative = v < 0;
    d.whole = std::to_string(magnitude / unit);
    // For 805 with unit 100 the remainder 5 becomes "105", and cutting the first character leaves
    // "05". Without decimals unit is 1, the text is "1" and the fraction ends up empty.
    const std::string fraction = std::to_string(magnitude % unit + unit);  // leading zeros kept behind a 1
    d.fraction = fraction.substr(1);
    const std::string to = Canonical(d);
    // A result too wide for the field is dropped and the number stays where it was, in its
    // shortest form.
    return to.size() > box.width ? from : to;
}

bool FieldBoxTicked(const TStCharRec& r, std::string_view field) {
    if (field == "CaCapPercentFee" || field == "CaCapPercentCost") return Included(r, field);
    return r.Get(field) == "Y";
}

std::optional<TscRefusal> DiscountRefusal(const TStChar3Values& e) {
    // The group and the narrative are not checked themselves, but text in either of them makes
    // both the days and the percent required.
    const bool allBlank = rtl::Trim(e.DiscDays).empty() && rtl::Trim(e.DiscPercent).empty() &&
                          rtl::Trim(e.DiscGroup).empty() && rtl::Trim(e.DiscNarr).empty();
    if (allBlank) return std::nullopt;
    if (auto r = PositiveNumber(e.DiscDays, "Number of days", TscRefusal::Entry::DiscDays)) return r;
    return PositiveNumber(e.DiscPercent, "Percent value", TscRefusal::Entry::DiscPercent);
}

std::optional<TscRefusal> MarkerRefusal(const std::array<std::string, 12>& head,
                                        const std::array<std::string, 12>& tail) {
    // The nesting sets which refusal is reported when several lines offend: a tail line with
    // "**amt**" comes before a header line with "**netamt**". Neither marker contains the other,
    // so a line is not matched by the wrong one.
    for (std::string_view marker : {"**amt**", "**netamt**"})
        for (bool isTail : {false, true}) {
            const auto& lines = isTail ? tail : head;
            for (int i = 0; i < 12; ++i) {
                const std::string& line = lines[static_cast<size_t>(i)];
                if (line.find("*b") != std::string::npos && line.find(marker) != std::string::npos)
                    return TscRefusal{MarkerMessage(marker, isTail),
                                      isTail ? TscRefusal::Entry::TailComment : TscRefusal::Entry::HeadComment, i};
            }
        }
    return std::nullopt;
}

// A typed name wins over the one chosen in the list, and case is ignored by bringing everything to
// upper case. The caller must look at refusal first, because changed is already true when a name
// is refused.
TscImageSave ChooseImage(bool firstPage, bool ticked, std::string_view entry, std::string_view selected,
                         std::string_view storedBase) {
    TscImageSave save;
    if (!ticked) {
        // Unticking counts as a change with a blank base, which removes the stored image.
        save.changed = true;
        return save;
    }
    const TscRefusal::Entry focus = firstPage ? TscRefusal::Entry::FirstImage : TscRefusal::Entry::DetailImage;
    std::string name = rtl::UpperCase(rtl::Trim(entry));
    if (!name.empty()) {
        if (name.find(".JPG") == std::string::npos) name += ".JPG";
    } else {
        name = rtl::UpperCase(selected);
    }
    const std::string stored = rtl::UpperCase(rtl::TrimRight(storedBase));
    // The stored base has no suffix, so 4 is added for ".JPG": with "LOGO" stored, "logo" typed
    // becomes "LOGO.JPG", 8 characters beginning with "LOGO", and is unchanged. The checks below
    // then do not run, so an image already stored does not block a save.
    save.changed = name.size() != stored.size() + 4 || !name.starts_with(stored);
    if (!save.changed) {
        save.base = stored;
        return save;
    }
    if (name.find_first_of("\\/:") != std::string::npos || name.find("..") != std::string::npos) {
        save.refusal = TscRefusal{"The jpg file for your " + std::string(firstPage ? "first page" : "detail page") +
                                      " letterhead must be a file of the data folder, named without a folder "
                                      "or drive. Please choose the file from the list.",
                                  focus};
        return save;
    }
    // 19 is the 15 characters of the message plus the 4 of ".JPG".
    if (rtl::Trim(name).size() > 19) {
        save.refusal = TscRefusal{
            "The name of the jpg file (not counting the suffix) is limited to 15 characters. "
            "The file you selected for your " +
                std::string(firstPage ? "first page" : "detail page") +
                " letterhead exceeds this limit. Please rename your file and try this "
                "operation again.",
            focus};
        return save;
    }
    save.base = name.substr(0, name.find('.'));
    return save;
}

std::vector<std::string> JpegFilesOf(const std::string& dataFolder) {
    std::vector<std::string> names;
    for (const fs::FoundFile& f : fs::FindFiles(dataFolder + "\\*.jpg")) names.push_back(f.name);
    return names;
}

// --- the transaction detail ---------------------------------------------------------------

const TscDetailFields& DetailFieldsOf(TscTrans type) {
    // The rows are picked by the number of the TscTrans value, so they must stay in the order of
    // that enumeration, and the names in each row follow the member order of TscDetailFields.
    // Being static, the table outlives the call and the reference returned stays valid.
    static const std::array<TscDetailFields, kTscTransCount> fields = {{
        {"FeeIncDate", "FeeIncAtty", "FeeIncAmt", "FeeIncRate", "FeeDesc", "FeeBlankAmt", "FeeBlankLinesBTran",
         "FeeZeroFormat"},
        {"CostIncDate",
         "CostIncAtty",
         "CostIncAmt",
         {},
         "CostDesc",
         "CostBlankAmt",
         "CostBlankLinesBTran",
         "CostZeroFormat"},
        {"CreditsIncDate", {}, "CreditsIncAmt", {}, "CreditsDesc", "CreditsBlankAmt", "CreditsBlankBTran", {}},
        {"RetIncDate", {}, "RetIncAmt", {}, "RetDesc", "RetBlankAmt", "RetBlankBTran", {}},
        {"TrustIncDate", {}, "TrustIncAmt", {}, "TrustDesc", "TrustBlankAmt", "TrustBlankBTran", {}},
    }};
    return fields[static_cast<size_t>(type)];
}

// One letter holds two boxes: "W" ticks both, "Y" the hours alone, anything else neither.
// Write-down hours can be chosen only beside hours.
void ReadFeeHours(char feeIncHrs, TscDetailBoxes& b) {
    b.Hrs.ticked = feeIncHrs == 'W' || feeIncHrs == 'Y';
    b.WdHrs.ticked = feeIncHrs == 'W';
    b.WdHrs.enabled = b.Hrs.ticked;
}

char FeeIncHrsOf(const TscDetailBoxes& b) {
    // Hours decide first, so a tick left in WdHrs without Hrs is not stored.
    if (!b.Hrs.ticked) return 'N';
    return b.WdHrs.ticked ? 'W' : 'Y';
}

// The boxes are shared by the transaction types, so Atty and Hrs are consulted for fees only. When
// the lock is lifted, the tick stays as it stands and the user may remove it.
bool IncDescYN(TscTrans type, TscDetailBoxes& b) {
    const bool fees = type == TscTrans::Fee;
    if (b.Date.ticked || b.Amt.ticked || (fees && b.Atty.ticked) || (fees && b.Hrs.ticked)) {
        b.Desc = {true, false};
        return true;
    }
    b.Desc.enabled = true;
    return false;
}

// A rate needs both hours and amount beside it. Meeting that condition enables the box without
// ticking it. While loading, a disabled box keeps the tick read from the record.
void IncRateYN(TscDetailBoxes& b, bool loading) {
    if (b.Hrs.ticked && b.Amt.ticked) {
        b.Rate.enabled = true;
        return;
    }
    if (!loading) b.Rate.ticked = false;
    b.Rate.enabled = false;
}

// An amount and a blank column in its place exclude each other. A false result only enables the
// box and leaves its tick alone.
bool IncBlnkColYN(TscDetailBoxes& b) {
    if (!b.Amt.ticked) {
        b.Blank.enabled = true;
        return false;
    }
    b.Blank = {false, false};
    return true;
}

void IncFeeWDYN(TscDetailBoxes& b, bool loading) {
    // While loading, WdHrs already stands as ReadFeeHours set it.
    if (loading) return;
    if (b.Hrs.ticked)
        b.WdHrs.enabled = true;
    else
        b.WdHrs = {false, false};
}

void FeeSplit(TscBox& stringEntries, TscBox& showHours, bool loading) {
    if (loading) return;
    if (stringEntries.ticked)
        showHours.enabled = true;
    else
        showHours = {false, false};
}

// Fills the boxes from the record first and applies the rules afterwards, since the rules read
// boxes other than the one they change. The record is const and the results of IncDescYN and
// IncBlnkColYN are ignored, so choosing a type changes no field.
TscDetailBoxes DetailBoxesOf(TscTrans type, const TStChar2Rec& r) {
    const TscDetailFields& f = DetailFieldsOf(type);
    TscDetailBoxes b;
    const auto bind = [&](TscBox& box, std::string_view field) {
        box = field.empty() ? TscBox{false, false} : TscBox{Included(r, field), true};
    };
    bind(b.Date, f.Date);
    bind(b.Atty, f.Atty);
    bind(b.Amt, f.Amt);
    bind(b.Rate, f.Rate);
    bind(b.Desc, f.Desc);
    bind(b.Blank, f.Blank);
    if (type == TscTrans::Fee) {
        const std::string hrs = r.Get("FeeIncHrs");
        // The hours must be read before IncRateYN and IncDescYN, which both look at Hrs. An empty
        // field is passed as a blank and leaves both hours boxes unticked.
        ReadFeeHours(hrs.empty() ? ' ' : hrs[0], b);
        IncRateYN(b, true);
    } else {
        b.Hrs = b.WdHrs = {false, false};
    }
    IncDescYN(type, b);
    IncBlnkColYN(b);
    return b;
}

// --- letters behind pairs of boxes ------------------------------------------------------------

TscPair PairOf(char letter) { return {letter == 'B' || letter == 'F', letter == 'B' || letter == 'C'}; }

char PairLetter(TscPair p) {
    if (p.fee && p.cost) return 'B';
    if (p.fee) return 'F';
    if (p.cost) return 'C';
    return 'N';
}

TscFeeAnal ReadFeeAnal(const TStChar2Rec& r) {
    TscFeeAnal f;
    const std::string print = r.Get("FeeAnalPrint");
    const char p = print.empty() ? ' ' : print[0];
    f.Client.ticked = p == 'B' || p == 'L';
    f.Matter.ticked = p == 'B' || p == 'A';
    // The four column fields are joined and searched as one text, so a letter ticks its box
    // whichever of the fields holds it.
    const std::string cols = r.Text(r.F("FeeAnalCatCol")) + r.Text(r.F("FeeAnalHoursCol")) +
                             r.Text(r.F("FeeAnalRateCol")) + r.Text(r.F("FeeAnalAmtCol"));
    f.Cat.ticked = cols.find('C') != std::string::npos;
    f.Hours.ticked = cols.find('H') != std::string::npos;
    f.Rate.ticked = cols.find('R') != std::string::npos;
    f.Amount.ticked = cols.find('A') != std::string::npos;
    f.WhenPrint.ticked = r.Get("FeeAnalWhenPrint") == "Y";
    const bool rate = r.Get("FeeAnalCatagory") == "R";
    // Reading only disables the boxes for category "R" and keeps their ticks as stored;
    // FeeAnalCategoryChosen also sets the ticks.
    for (TscBox* box : {&f.Cat, &f.Hours, &f.Rate, &f.Amount, &f.WhenPrint}) box->enabled = !rate;
    const std::string wcn = r.Get("FeeAnalWCN");
    f.WdHrs.ticked = wcn == "W";
    f.Cumulative.ticked = wcn == "C";
    return f;
}

char FeeAnalPrintOf(const TscFeeAnal& f) {
    if (f.Client.ticked && f.Matter.ticked) return 'B';
    if (f.Client.ticked) return 'L';
    if (f.Matter.ticked) return 'A';
    return 'N';
}

// Employee rate fixes the five boxes to category and rate. Going back to another category enables
// them again but does not bring back the earlier ticks.
void FeeAnalCategoryChosen(TscFeeAnal& f, bool employeeRate) {
    if (employeeRate) {
        f.Cat.ticked = f.Rate.ticked = true;
        f.Hours.ticked = f.Amount.ticked = f.WhenPrint.ticked = false;
    }
    for (TscBox* box : {&f.Cat, &f.Hours, &f.Rate, &f.Amount, &f.WhenPrint}) box->enabled = !employeeRate;
}

// Expects the clicked box to hold its new state already. Unticking it returns the letter of the
// other box if that is ticked, and a blank if neither is: write-down unticked with cumulative
// ticked gives "C".
char FeeAnalWcnAfterClick(TscFeeAnal& f, bool clickedWdHrs) {
    TscBox& clicked = clickedWdHrs ? f.WdHrs : f.Cumulative;
    TscBox& other = clickedWdHrs ? f.Cumulative : f.WdHrs;
    if (clicked.ticked) {
        other.ticked = false;
        return clickedWdHrs ? 'W' : 'C';
    }
    return other.ticked ? (clickedWdHrs ? 'C' : 'W') : ' ';
}

// --- the client summary ---------------------------------------------------------------------

void ClientSumPrintChanged(TscClientSummary& s) {
    const bool caseTicked = s.caseSeparatePage == 'Y';
    const bool caseUnticked = s.caseSeparatePage == 'N';
    if (s.clientSumPrint == 'N') {
        if (caseTicked) {
            s.cltSumSepEnabled = true;
            return;
        }
        s.clientSumPrint = 'Y';
    }
    if (s.clientSumPrint == 'Y' || s.clientSumPrint == 'A') {
        if (caseUnticked) {
            s.cltSumSepEnabled = true;
        } else {
            // Reached for "Y" and also for an undetermined matter box: the summary then gets its
            // own page and the user cannot change that.
            s.cltSumSeparatePage = 'Y';
            s.cltSumSepEnabled = false;
        }
    }
}

void CaseSeparatePageClicked(TscClientSummary& s) {
    if (s.caseSeparatePage == 'Y') {
        if (s.clientSumPrint != 'N') {
            s.cltSumSeparatePage = 'Y';
            s.cltSumSepEnabled = false;
        } else {
            s.cltSumSepEnabled = true;
        }
        return;
    }
    // Reached for "N" and for an undetermined box alike. The summary's page becomes a free choice,
    // a summary switched off is switched on again, and the cover page goes, as it needs matters on
    // separate pages.
    s.cltSumSepEnabled = true;
    if (s.clientSumPrint == 'N') s.clientSumPrint = 'Y';
    if (s.sepCaseCoverPage == 'Y') s.sepCaseCoverPage = 'N';
}

void SepCaseCoverPageChanged(TscClientSummary& s) {
    if (s.sepCaseCoverPage == 'Y') s.caseSeparatePage = 'Y';
}

void SetCompoundInterest(TStChar2Rec& r, bool ticked) {
    // Text must give at least one character here, because substr(1) throws on an empty string.
    const std::string field = r.Text(r.F("NotUsed10"));
    r.SetText(r.F("NotUsed10"), std::string(ticked ? "Y" : "N") + field.substr(1));
}

// --- matters of a client ----------------------------------------------------------------------

std::vector<TscMatterItem> MattersOfClient(const std::string& dataFolder, std::string_view clientCode) {
    const std::string wanted = rtl::TrimRight(clientCode);
    std::vector<TscMatterItem> items;
    titan::TTable cases("MatterTB");
    cases.SetTableName(dataFolder + "\\YCase.lf;RES:YCase");
    cases.SetIndexName("1");
    cases.ReadOnly = true;
    cases.OnFilterRecord = [&wanted](titan::TTable& t, bool& accept) {
        // Trailing blanks are cut on both sides, so padding in the file does not matter, while
        // leading blanks still count. The lambda holds wanted by reference, which works because
        // wanted is declared before the table and outlives it.
        accept = rtl::TrimRight(t.FieldByName("Client Code").AsString()) == wanted;
    };
    cases.Open();
    cases.SetFiltered(true);
    for (cases.First(); !cases.Eof(); cases.Next())
        items.push_back({rtl::Trim(cases.FieldByName("Case Suffix").AsString()),
                         rtl::TrimRight(cases.FieldByName("Description Line 1").AsString())});
    cases.Close();
    return items;
}

std::vector<TscMessageItem> StatementMessages(const std::string& dataFolder) {
    std::vector<TscMessageItem> items;
    titan::TTable messages("StmtMsgTB");
    messages.SetTableName(dataFolder + "\\YTable.LF;RES:SimpleCd");
    messages.SetIndexName("1");
    messages.ReadOnly = true;
    messages.OnFilterRecord = [](titan::TTable& t, bool& accept) {
        // The type is compared as it stands, without trimming, unlike the client code in
        // MattersOfClient.
        accept = t.FieldByName("type code").AsString() == "S";
    };
    messages.Open();
    messages.SetFiltered(true);
    for (messages.First(); !messages.Eof(); messages.Next())
        items.push_back({rtl::Trim(messages.FieldByName("code").AsString()),
                         rtl::Trim(messages.FieldByName("Description").AsString())});
    messages.Close();
    return items;
}

}  // namespace billing
