/*
 * Works out the print columns of a statement table from its margins, inclusion flags, headers and
 * captions, and stores them in record 2. LayOutTsc2 runs the whole path: Tsc2TabInputsOf gathers
 * the inputs from both records, CalculateTsc2Tabs turns them into positions without touching a
 * record, Tsc2TabsRefusal checks that the positions fit their fields, and StoreTsc2Tabs writes
 * them. The tables of field names tie each calculated value to its place in the record by index,
 * so their order matters as much as their text. A column of 0 stands for one that is not printed.
 */
#include "billing/StmtLayout.h"

#include "platform/rtl/SysUtils.h"

namespace billing {

namespace {

// Widths the statement programs print with, in characters.
constexpr int kDateWidth = 8;
constexpr int kAttyWidth = 4;
constexpr int kCreditInvWidth = 10;
// Start is how far left of the current right edge a column begins; Reserved is how far that edge
// then moves left for the next column. The amount begins 13 back and takes 16, which leaves three
// characters free before it.
constexpr int kAmtStart = 13, kAmtReserved = 16;
constexpr int kRateStart = 8, kRateReserved = 9;
// With write-down hours both columns are measured from the same edge: hours begin 17 back and
// write-down hours 8 back.
constexpr int kHrsStart = 8, kHrsWithDcStart = 17, kDcHrsStart = 8;
// A right-aligned header ends where its column's figures end.
constexpr int kHrsHeadEnd = 7, kRateHeadEnd = 7, kDcHrsHeadEnd = 7, kInvHeadEnd = 8, kAmtHeadEnd = 11;
constexpr int kDescHeadIndent = 2;
// Counted from the right margin back to the end of a summary caption, so captions of different
// lengths all end at the same column.
constexpr int kCaptionRoom = 16, kCaptionRoomWithPercent = 20;

// What a packed field of two bytes and the two-character texts can hold.
constexpr int kMaxPosition = 999;
// Two characters hold 99 at most, and a minus sign leaves one digit, hence -9.
constexpr int kMaxDcText = 99, kMinDcText = -9;

// Only trailing blanks are dropped: leading blanks in a header count towards its length and so
// move its start further left. Captions are trimmed on both sides.
int HeadLength(const std::string& header) { return static_cast<int>(rtl::TrimRight(header).size()); }
int CaptionLength(const std::string& caption) { return static_cast<int>(rtl::Trim(caption).size()); }

// The detail columns of one transaction type: left-aligned from L, the amount (and for
// fees the rate and hours) right-aligned back from R.
TscTransTabs Detail(TscTrans type, const TscTransFlags& f, const Tsc2TabInputs& in, std::string& dcHrs) {
    // p moves right and q moves left as columns are placed, and a column left out takes no room.
    // With margins 5 and 80 and 2 blanks between, a fee line with every column has the date at 5,
    // attorney at 15, description at 21, amount at 67, rate at 56 and hours at 47.
    const int b = in.BlankSpaceBtwnACol;
    int p = in.LeftMargin, q = in.RightMargin;
    TscTransTabs d;
    if (TscIncluded(f.IncDate)) {
        d.Date = p;
        p += b + kDateWidth;
    }
    // For the other types the flag is not looked at, as their records have no attorney column.
    if ((type == TscTrans::Fee || type == TscTrans::Cost) && TscIncluded(f.IncAtty)) {
        d.Atty = p;
        p += b + kAttyWidth;
    }
    if (TscIncluded(f.Desc)) {
        if (type == TscTrans::Credit) {
            // The invoice number comes with the description.
            d.Inv = p;
            d.Desc = p + b + kCreditInvWidth;
        } else {
            d.Desc = p;
        }
    }
    // The amount keeps its place unless both flags are 'N'; when it goes, the rate and hours move
    // 16 to the right.
    if (!(f.IncAmt == 'N' && f.BlankAmt == 'N')) {
        d.Amt = q - kAmtStart;
        q -= kAmtReserved;
    }
    // dcHrs stays unset for every type but fees; the caller takes it from the fee pass alone.
    if (type != TscTrans::Fee) return d;
    if (TscIncluded(f.IncRate)) {
        d.Rate = q - kRateStart;
        q -= kRateReserved;
    }
    switch (f.IncHrs) {
        case 'N':
            d.Hrs = 0;
            dcHrs = "0";
            break;
        case 'Y':
            d.Hrs = q - kHrsStart;
            dcHrs = "0";
            break;
        case 'W': {
            d.Hrs = q - kHrsWithDcStart;
            // Kept as text because its field is two characters wide: 5 becomes " 5". A longer
            // result such as "117" is passed on whole, so that Tsc2TabsRefusal can see it and
            // refuse it.
            std::string text = std::to_string(q - kDcHrsStart);
            dcHrs = text.size() < 2 ? std::string(2 - text.size(), ' ') + text : text;
            break;
        }
        default:
            // Neither hours field is the layout's to change.
            d.Hrs = in.FeeDetTabHrs;
            dcHrs = in.FeeDetTabDcHrs;
    }
    return d;
}

// The header's last character falls where the figures end: an amount at 67 with the header
// "Amount" gives 67 + 11 - 6 = 72. Column 0 must stay 0, or the header of an unprinted column
// would get a position.
int RightAligned(int column, int end, const std::string& header) {
    return column == 0 ? 0 : column + end - HeadLength(header);
}

// Works from finished detail positions, so Detail has to run first. Date and attorney headers
// start exactly over their columns.
TscTransTabs Header(const TscTransTabs& d, const TscTransFlags& f) {
    TscTransTabs h;
    h.Date = d.Date;
    h.Atty = d.Atty;
    h.Desc = d.Desc == 0 ? 0 : d.Desc + kDescHeadIndent;
    h.Hrs = RightAligned(d.Hrs, kHrsHeadEnd, f.HeadHrs);
    h.Rate = RightAligned(d.Rate, kRateHeadEnd, f.HeadRate);
    h.Amt = RightAligned(d.Amt, kAmtHeadEnd, f.HeadAmt);
    h.Inv = RightAligned(d.Inv, kInvHeadEnd, f.HeadInv);
    return h;
}

// A blank, zero or non-numeric detail position gives "0", so no header is placed without its
// column. Otherwise it follows RightAligned: detail "47" with a three-character header gives 47 +
// 7 - 3 = "51".
std::string DcHrsHeader(const std::string& detail, const std::string& header) {
    const std::string trimmed = rtl::Trim(detail);
    if (trimmed.empty() || trimmed == "0") return "0";
    const int a = rtl::StrToIntDef(trimmed, 0);
    return a == 0 ? "0" : std::to_string(a + kDcHrsHeadEnd - HeadLength(header));
}

// --- where each value lives in the records ---------------------------------------------

struct TransFieldNames {
    // The prefixes are completed with a suffix to make a field name, while the head names are
    // complete. An empty head name means the type has no such header text.
    std::string_view flagPrefix, detailPrefix, headerPrefix;
    std::string_view headHrs, headRate, headAmt, headInv, headDcHrs;
};

// Indexed by the numeric value of TscTrans, so the rows must stay in the order of that
// enumeration.
constexpr std::array<TransFieldNames, kTscTransCount> kTransFields = {{
    {"Fee", "FeeDetTab", "FeeHeadTab", "FeeColHeadHrs", "FeeColHeadRate", "FeeColHeadAmt", {}, "FeeColHeadDcHrs"},
    {"Cost", "CostDetTab", "CostHeadTab", {}, {}, "CostColHeadAmt", {}, {}},
    {"Credits", "CreditDetTab", "RecHeadTab", {}, {}, "RecColHeadAmt", "RecColHeadInv", {}},
    {"Ret", "RetDetTab", "RetHeadTab", {}, {}, "RetColHeadAmt", {}, {}},
    {"Trust", "TrDetTab", "TrHeadTab", {}, {}, "TrColHeadAmt", {}, {}},
}};

// The columns each type has, by the suffix of their field names.
struct TransColumn {
    std::string_view suffix;
    // A pointer to member lets one row reach the same column in both the detail and the header
    // positions.
    int TscTransTabs::*member;
    // Which types have the field in record 2; "other" covers both retainers and trust, as
    // HasColumn's default case.
    bool fee, cost, credit, other;
};
constexpr TransColumn kTransColumns[] = {
    {"Date", &TscTransTabs::Date, true, true, true, true}, {"Atty", &TscTransTabs::Atty, true, true, false, false},
    {"Inv", &TscTransTabs::Inv, false, false, true, false}, {"Desc", &TscTransTabs::Desc, true, true, true, true},
    {"Hrs", &TscTransTabs::Hrs, true, false, false, false}, {"Rate", &TscTransTabs::Rate, true, false, false, false},
    {"Amt", &TscTransTabs::Amt, true, true, true, true},
};

bool HasColumn(const TransColumn& c, TscTrans type) {
    switch (type) {
        case TscTrans::Fee: return c.fee;
        case TscTrans::Cost: return c.cost;
        case TscTrans::Credit: return c.credit;
        default: return c.other;
    }
}

std::string Name(std::string_view a, std::string_view b) { return std::string(a) + std::string(b); }

// Takes the first character only, so the named field must be a text field at least one character
// long.
char Flag(const TStChar2Rec& r, std::string_view name) { return r.Text(r.F(name))[0]; }

// Calls visit with the column and its two full field names, for fees and "Hrs" "FeeDetTabHrs" and
// "FeeHeadTabHrs". Columns the type lacks are skipped, so a name such as "CostDetTabHrs" is never
// looked up.
template <typename Visit>
void EachPosition(TscTrans type, const TransFieldNames& names, Visit visit) {
    for (const TransColumn& c : kTransColumns)
        if (HasColumn(c, type)) visit(c, Name(names.detailPrefix, c.suffix), Name(names.headerPrefix, c.suffix));
}

}  // namespace

// Each pair is the field receiving the position and the field holding the caption text. The index
// is shared with clientCaptions and clientTabs, so reading, calculating and storing all rely on
// this order.
const std::array<TscCaptionField, kTscClientCaptions>& TscClientCaptionFields() {
    static constexpr std::array<TscCaptionField, kTscClientCaptions> fields = {{
        {"CltTabBalFWD", "CltCapBalFwd"},          {"CltTabNetBalFwd", "CltCapNetBalFwd"},
        {"CltTabFee", "CltCapProfFees"},           {"CltTabCost", "CltCapCostAdvanced"},
        {"CltTabTotFC", "CltCapTotCurFC"},         {"CltTabPay", "CltCapPayments"},
        {"CltTabLateChrg", "CltCapLateCharges"},   {"CltTabST", "CltCapSalesTax"},
        {"CltTabRetBill", "CltCapRetBill"},        {"CltTabTotDue", "CltCapTotalDue"},
        {"CltTabRetBalFwd", "CltCapRetBalFwd"},    {"CltTabRetAct", "CltCapRetActivity"},
        {"CltTabCurrRetBal", "CltCapCurRetbal"},   {"CltTabTrBalFwd", "CltCapTrustBalFwd"},
        {"CltTabTrAct", "CltCapTrustActivity"},    {"CltTabTrBal", "CltCapCurTrustBal"},
    }};
    return fields;
}

// Paired and indexed like the client captions. Rows 5 and 9 are also picked out by number, as
// kYourFeeCaption and kYourCostCaption; inserting a row before them means changing those constants
// too.
const std::array<TscCaptionField, kTscMatterCaptions>& TscMatterCaptionFields() {
    static constexpr std::array<TscCaptionField, kTscMatterCaptions> fields = {{
        {"CaTabBalFwd", "CaCapBalFwd"},
        {"CaTabCreditstoBF", "CaCapCreditApplied"},
        {"CaTabNetBalFwd", "CaCapNetBalFwd"},
        {"CaTabProfFee", "CaCapProfFee"},
        {"CaTabTotShareFee", "CaCapTotShareFee"},
        {"CaTabYourFee", "CaCapYourShareFee"},
        {"CaTabSaNSFee", "CaCapSaNSFees"},
        {"CaTabCost", "CaCapCostAdv"},
        {"CaTabShareCost", "CaCapShareCost"},
        {"CaTabYourCost", "CaCapYourShareCost"},
        {"CaTabSaNSCost", "CaCapSaNSCost"},
        {"CaTabTotFC", "CaCapTotCurFC"},
        {"CaTabPay", "CaCapPayRecd"},
        {"CaTabLatePay", "CaCapLatePay"},
        {"CaTabST", "CaCapST"},
        {"CaTabRetBill", "CaCapRetBill"},
        {"CaTabTotDue", "CaCapTotDue"},
        {"CaTabRetBalFwd", "CaCapRetBalFwd"},
        {"CaTabRetAct", "CaCapRetAct"},
        {"CaTabCurrRetBal", "CaCapCurrRetBal"},
        {"CaTabTrBalFwd", "CaCapTrBalFwd"},
        {"CaTabTrAct", "CaCapTrAct"},
        {"CaTabCurrTrBal", "CaCapTrBal"},
        {"CaTabAccFeeBill", "CaCapAccFeeBill"},
        {"CaTabAccCostBill", "CaCapAccumCostBill"},
        {"CaTabAccFCBill", "CaCapAccumFCBill"},
        {"CaTabAccFeePay", "CaCapAccumFeePay"},
        {"CaTabAccCostPay", "CaCapCostPay"},
        {"CaTabAccFCPay", "CaCapAccumFCPay"},
    }};
    return fields;
}

namespace {
// The share captions leave room for their percentage when it is printed.
constexpr size_t kYourFeeCaption = 5, kYourCostCaption = 9;
}  // namespace

// Uses nothing but its inputs and checks no limits, so the result has to pass Tsc2TabsRefusal
// before it is stored.
Tsc2Tabs CalculateTsc2Tabs(const Tsc2TabInputs& in) {
    Tsc2Tabs t;
    t.FeeDetTabDcHrs = in.FeeDetTabDcHrs;
    for (int i = 0; i < kTscTransCount; ++i) {
        std::string dc;
        t.detail[i] = Detail(static_cast<TscTrans>(i), in.trans[i], in, dc);
        if (i == 0) t.FeeDetTabDcHrs = dc;
    }
    // The write-down hours header depends on the fee pass above, which settles FeeDetTabDcHrs.
    for (int i = 0; i < kTscTransCount; ++i) t.header[i] = Header(t.detail[i], in.trans[i]);
    t.FeeHeadTabDcHrs = DcHrsHeader(t.FeeDetTabDcHrs, in.trans[0].HeadDcHrs);

    const int r = in.RightMargin;
    t.CltTabRe = in.LeftMargin;
    for (int i = 0; i < kTscClientCaptions; ++i) t.clientTabs[i] = r - kCaptionRoom - CaptionLength(in.clientCaptions[i]);
    t.CaTabOurFile = in.LeftMargin;
    t.CaTabRe = in.LeftMargin;
    for (size_t i = 0; i < kTscMatterCaptions; ++i) {
        int room = kCaptionRoom;
        // With the right margin at 80, a ten-character caption starts at 80 - 16 - 10 = 54, or at
        // 50 when its percentage is printed.
        if ((i == kYourFeeCaption && TscIncluded(in.CaCapPercentFee)) ||
            (i == kYourCostCaption && TscIncluded(in.CaCapPercentCost)))
            room = kCaptionRoomWithPercent;
        t.matterTabs[i] = r - room - CaptionLength(in.matterCaptions[i]);
    }
    return t;
}

// Nothing is changed here; the first problem found gives the message, and no value means that
// everything fits.
std::optional<std::string> Tsc2TabsRefusal(const Tsc2TabInputs& in, const Tsc2Tabs& t) {
    auto outside = [](int v) { return v > kMaxPosition || v < -kMaxPosition; };
    // Checking the margin itself also covers CltTabRe, CaTabOurFile and CaTabRe, which are plain
    // copies of it.
    bool past = outside(in.LeftMargin) || outside(in.RightMargin) || outside(in.BlankSpaceBtwnACol);
    for (int i = 0; i < kTscTransCount; ++i)
        for (const TransColumn& c : kTransColumns) past = past || outside(t.detail[i].*c.member) || outside(t.header[i].*c.member);
    for (int v : t.clientTabs) past = past || outside(v);
    for (int v : t.matterTabs) past = past || outside(v);
    if (past)
        return std::string("The margins of this table would put a column past position 999.\r\r"
                           "Please make the right margin or the blank spaces between alpha columns smaller.");
    // The header needs its own check, since it can overflow when the detail fits: detail "97" with
    // a three-character header gives 101.
    for (const std::string* text : {&t.FeeDetTabDcHrs, &t.FeeHeadTabDcHrs}) {
        const int v = rtl::StrToIntDef(rtl::Trim(*text), 0);
        if (text->size() > 2 || v > kMaxDcText || v < kMinDcText)
            return "The write-down hours column would be at position " + std::to_string(v) +
                   ", more than its two characters can hold.\r\rPlease make the right margin smaller.";
    }
    return std::nullopt;
}

// Reads record 2 as it stands, so header, caption or flag edits must already be in the record for
// the layout to take account of them.
Tsc2TabInputs Tsc2TabInputsOf(const TStChar1Rec& record1, const TStChar2Rec& r) {
    Tsc2TabInputs in;
    in.LeftMargin = record1.Number("LeftMargin");
    in.RightMargin = record1.Number("RightMargin");
    in.BlankSpaceBtwnACol = record1.Number("BlankSpaceBtwnACol");
    for (int i = 0; i < kTscTransCount; ++i) {
        const TransFieldNames& n = kTransFields[i];
        const auto type = static_cast<TscTrans>(i);
        TscTransFlags& f = in.trans[i];
        f.IncDate = Flag(r, Name(n.flagPrefix, "IncDate"));
        f.Desc = Flag(r, Name(n.flagPrefix, "Desc"));
        f.IncAmt = Flag(r, Name(n.flagPrefix, "IncAmt"));
        f.BlankAmt = Flag(r, Name(n.flagPrefix, "BlankAmt"));
        if (type == TscTrans::Fee || type == TscTrans::Cost) f.IncAtty = Flag(r, Name(n.flagPrefix, "IncAtty"));
        if (type == TscTrans::Fee) {
            f.IncRate = Flag(r, "FeeIncRate");
            f.IncHrs = Flag(r, "FeeIncHrs");
        }
        // Pairs each header field name with the input it fills; types without that header have an
        // empty name and are passed over.
        for (auto [name, text] : {std::pair{n.headHrs, &f.HeadHrs}, std::pair{n.headRate, &f.HeadRate},
                                  std::pair{n.headAmt, &f.HeadAmt}, std::pair{n.headInv, &f.HeadInv},
                                  std::pair{n.headDcHrs, &f.HeadDcHrs}})
            if (!name.empty()) *text = r.Text(r.F(name));
    }
    for (int i = 0; i < kTscClientCaptions; ++i) in.clientCaptions[i] = r.Text(r.F(TscClientCaptionFields()[i].caption));
    for (int i = 0; i < kTscMatterCaptions; ++i) in.matterCaptions[i] = r.Text(r.F(TscMatterCaptionFields()[i].caption));
    in.CaCapPercentFee = Flag(r, "CaCapPercentFee");
    in.CaCapPercentCost = Flag(r, "CaCapPercentCost");
    // The present hours positions are needed because Detail hands them back unchanged when
    // FeeIncHrs is none of 'N', 'Y' and 'W'.
    in.FeeDetTabHrs = r.Number("FeeDetTabHrs");
    in.FeeDetTabDcHrs = r.Text(r.F("FeeDetTabDcHrs"));
    return in;
}

// Writes field by field, so an exception part way leaves the earlier positions already replaced in
// the record.
void StoreTsc2Tabs(const Tsc2Tabs& t, TStChar2Rec& r) {
    // Checked by Tsc2TabsRefusal first: a value that does not fit is a fault here.
    auto put = [&r](const std::string& name, int value) {
        if (!r.SetNumber(name, value)) throw std::invalid_argument(name + " cannot hold " + std::to_string(value));
    };
    for (int i = 0; i < kTscTransCount; ++i)
        EachPosition(static_cast<TscTrans>(i), kTransFields[i],
                     [&](const TransColumn& c, const std::string& detail, const std::string& header) {
                         put(detail, t.detail[i].*c.member);
                         put(header, t.header[i].*c.member);
                     });
    // The write-down hours positions are text, not packed numbers, so they bypass put and its
    // check.
    r.SetText(r.F("FeeDetTabDcHrs"), t.FeeDetTabDcHrs);
    r.SetText(r.F("FeeHeadTabDcHrs"), t.FeeHeadTabDcHrs);
    put("CltTabRe", t.CltTabRe);
    for (int i = 0; i < kTscClientCaptions; ++i) put(std::string(TscClientCaptionFields()[i].column), t.clientTabs[i]);
    put("CaTabOurFile", t.CaTabOurFile);
    put("CaTabRe", t.CaTabRe);
    for (int i = 0; i < kTscMatterCaptions; ++i) put(std::string(TscMatterCaptionFields()[i].column), t.matterTabs[i]);
}

// Storing comes last, after the check, so a refusal leaves record 2 exactly as it was. Only the
// record in memory changes; posting it to the file is left to the caller.
std::optional<std::string> LayOutTsc2(const TStChar1Rec& record1, TStChar2Rec& record2) {
    const Tsc2TabInputs in = Tsc2TabInputsOf(record1, record2);
    const Tsc2Tabs tabs = CalculateTsc2Tabs(in);
    if (auto refusal = Tsc2TabsRefusal(in, tabs)) return refusal;
    StoreTsc2Tabs(tabs, record2);
    return std::nullopt;
}

}  // namespace billing
