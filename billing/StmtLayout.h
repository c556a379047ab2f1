#pragma once
// The column layout of a statement format table: where the statement programs print
// every column of the transaction detail, every column header and every total caption.
// They lay out nothing themselves, so every position is computed here from the
// table's margins, the blank space between alpha columns, the include flags of the
// five transaction types and the lengths of the headers and captions, at every save
// of record 2.
//
// A position is a character column in the numbering of the margins; 0 means "not
// printed". Positions may be negative (a caption longer than the room before the
// right margin); the packed fields hold the sign.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "billing/StmtFormats.h"

namespace billing {

// The five transaction types of the detail, in the order the layout runs them.
enum class TscTrans { Fee, Cost, Credit, Retainer, Trust };
inline constexpr int kTscTransCount = 5;

// An include flag the layout reads counts as included unless it is "N": a blank flag
// (as the default table of a new data folder has them) prints its column.
inline bool TscIncluded(char flag) { return flag != 'N'; }

// What the layout reads of one transaction type. A flag counts as included unless it
// is "N" (a blank flag is included). Only the fee detail has attorney, rate and hours
// of its own; costs have an attorney too; credits print an invoice number with their
// description.
struct TscTransFlags {
    char IncDate = 'Y', IncAtty = 'Y', Desc = 'Y', IncAmt = 'Y', BlankAmt = 'N', IncRate = 'Y';
    char IncHrs = 'Y';  // fees: N none, Y hours, W hours and write-down hours
    // Column headers as stored; measured without trailing blanks.
    std::string HeadHrs, HeadRate, HeadAmt, HeadInv, HeadDcHrs;
};

// Positions of one transaction type's detail line, or of its header line.
struct TscTransTabs {
    int Date = 0, Atty = 0, Inv = 0, Desc = 0, Hrs = 0, Rate = 0, Amt = 0;
    bool operator==(const TscTransTabs&) const = default;
};

inline constexpr int kTscClientCaptions = 16;  // those after "Re:"
inline constexpr int kTscMatterCaptions = 29;  // those after "Our file number" and "Invoice No."

struct Tsc2TabInputs {
    int LeftMargin = 0, RightMargin = 0, BlankSpaceBtwnACol = 0;  // L, R, B of record 1
    std::array<TscTransFlags, kTscTransCount> trans;
    // The total captions in the order of TscClientCaptionFields and TscMatterCaptionFields;
    // measured without leading and trailing blanks.
    std::array<std::string, kTscClientCaptions> clientCaptions;
    std::array<std::string, kTscMatterCaptions> matterCaptions;
    char CaCapPercentFee = 'N', CaCapPercentCost = 'N';
    // What record 2 holds now: an hours flag other than N, Y or W leaves both alone.
    int FeeDetTabHrs = 0;
    std::string FeeDetTabDcHrs = "0";
};

struct Tsc2Tabs {
    std::array<TscTransTabs, kTscTransCount> detail, header;
    std::string FeeDetTabDcHrs, FeeHeadTabDcHrs;  // decimal text; "0" = none
    int CltTabRe = 0;
    std::array<int, kTscClientCaptions> clientTabs{};
    int CaTabOurFile = 0, CaTabRe = 0;
    std::array<int, kTscMatterCaptions> matterTabs{};
};

// The record-2 field names of the caption columns and their captions, in input order.
struct TscCaptionField {
    std::string_view column, caption;
};
const std::array<TscCaptionField, kTscClientCaptions>& TscClientCaptionFields();
const std::array<TscCaptionField, kTscMatterCaptions>& TscMatterCaptionFields();

// Every position of the table, as the statement programs expect them. No range check:
// see Tsc2TabsRefusal.
Tsc2Tabs CalculateTsc2Tabs(const Tsc2TabInputs& in);

// The message refusing a layout that its fields cannot hold: a margin or position past
// 999 either way, or a write-down hours position that does not fit its two characters.
std::optional<std::string> Tsc2TabsRefusal(const Tsc2TabInputs& in, const Tsc2Tabs& tabs);

// The inputs as records 1 and 2 of one table hold them.
Tsc2TabInputs Tsc2TabInputsOf(const TStChar1Rec& record1, const TStChar2Rec& record2);
// Writes every computed field into record 2 and nothing else.
void StoreTsc2Tabs(const Tsc2Tabs& tabs, TStChar2Rec& record2);

// The layout of a save: computed from the two records, checked, and stored into record
// 2. On a refusal record 2 is left as it was and the message returned. A save runs it
// before it writes anything (record 3 included), so that a refused layout saves nothing.
std::optional<std::string> LayOutTsc2(const TStChar1Rec& record1, TStChar2Rec& record2);

}  // namespace billing
