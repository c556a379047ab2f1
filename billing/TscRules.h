#pragma once
// The rules of the statement format editor that need no screen: the checks a save
// makes, the letters behind the boxes that no field holds directly, and the way one
// box of the transaction detail enables, disables or ticks another. The form keeps
// its boxes in these structs and calls these functions; so do the tests.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/StmtFormats.h"
#include "billing/StmtLayout.h"

namespace billing {

// --- the checks of a save -----------------------------------------------------------------

inline constexpr int kMinMarginGap = 50;
extern const std::string MarginsMsg;
bool MarginsOk(int leftMargin, int rightMargin);

// A refused save: the message and the entry that gets the focus.
struct TscRefusal {
    std::string message;
    enum class Entry { DiscDays, DiscPercent, HeadComment, TailComment, FirstImage, DetailImage } entry;
    int line = 0;  // comments: 0 to 11
};

// The quick payment discount, checked only when one of its four entries holds something.
std::optional<TscRefusal> DiscountRefusal(const TStChar3Values& entries);
// A comment line may carry the bold marker or a discount amount marker, not both; the
// amount marker is tested on every header and tail line before the net amount marker.
std::optional<TscRefusal> MarkerRefusal(const std::array<std::string, 12>& head,
                                        const std::array<std::string, 12>& tail);

// The letterhead image a save stores for one page.
struct TscImageSave {
    std::optional<TscRefusal> refusal;
    bool changed = false;  // the pieces get base (else they stay as they are)
    std::string base;      // upper case, before the first "."; blank: no image
};
// ticked: the page's image box; entry: the name typed; selected: the list's choice
// (empty when none). The name is a file of the data folder: a folder, a drive or ".."
// in it is refused, so that the statement programs never open a file elsewhere.
TscImageSave ChooseImage(bool firstPage, bool ticked, std::string_view entry, std::string_view selected,
                         std::string_view storedBase);
// The files of the data folder that may serve as letterhead images, by name.
std::vector<std::string> JpegFilesOf(const std::string& dataFolder);

// --- numbers kept as text -----------------------------------------------------------------

// A box for a number that its field keeps as decimal text (the finance charge and sales
// tax rates, "1.5" or "-7.25"): the decimals it takes, its range in whole numbers and the
// width of the field.
struct TscNumberBox {
    int decimals = 0;
    long long min = 0, max = 0;
    size_t width = 0;
};
enum class TscNumberState { Acceptable, Intermediate, Invalid };
// A text typed into the box: a number the field can hold, the beginning of one (nothing
// yet, a sign or a point alone), or neither.
TscNumberState TscNumberEntry(std::string_view typed, const TscNumberBox& box);
// A number in the fewest characters, exactly: an acceptable entry as the field stores
// it ("08.50" is "8.5", "-0" is "0"), and a stored text as the box shows it and the
// report prints it ("0" for a blank field or one that holds no number).
std::string TscNumberText(std::string_view text);
// The number moved by whole steps with its decimals, kept within the range and the width.
std::string TscNumberStepped(std::string_view shown, int steps, const TscNumberBox& box);

// --- boxes ------------------------------------------------------------------------------

struct TscBox {
    bool ticked = false;
    bool enabled = true;
};

// The shared boxes of the transaction detail, as one transaction type shows them.
struct TscDetailBoxes {
    TscBox Date, Atty, Hrs, WdHrs, Amt, Rate, Desc, Blank;
};

// The fields the shared controls stand for in each type; empty where the type has none
// (the box is then unticked and disabled).
struct TscDetailFields {
    std::string_view Date, Atty, Amt, Rate, Desc, Blank, BlankLines, ZeroFormat;
};
const TscDetailFields& DetailFieldsOf(TscTrans type);

// A check box bound to a field is ticked when the field holds "Y"; a flag the column
// layout reads (the "Percent" of the share captions) is ticked unless it is "N", which
// is how the layout prints it.
bool FieldBoxTicked(const TStCharRec& record, std::string_view field);

// The fee hours boxes from FeeIncHrs, and FeeIncHrs from them.
void ReadFeeHours(char feeIncHrs, TscDetailBoxes& b);
char FeeIncHrsOf(const TscDetailBoxes& b);

// The dependent rules. loading: the editor is filling its controls, when some of them
// leave a box as it is.
// Description is ticked and locked while anything printed beside it is ticked; true
// when it was ticked that way (its field takes "Y").
bool IncDescYN(TscTrans type, TscDetailBoxes& b);
void IncRateYN(TscDetailBoxes& b, bool loading);
// True when Amount is ticked: the blank column is then "N".
bool IncBlnkColYN(TscDetailBoxes& b);
void IncFeeWDYN(TscDetailBoxes& b, bool loading);
void FeeSplit(TscBox& stringEntries, TscBox& showHours, bool loading);

// The boxes as a type shows them when chosen: bound, then the rules while loading.
TscDetailBoxes DetailBoxesOf(TscTrans type, const TStChar2Rec& record2);

// A pair of boxes (fee, cost) behind one letter: "B" both, "F" fee, "C" cost.
struct TscPair {
    bool fee = false, cost = false;
};
TscPair PairOf(char letter);
char PairLetter(TscPair pair);  // "N" for neither

// The fee analysis boxes.
struct TscFeeAnal {
    TscBox Client, Matter, Cat, Hours, Rate, Amount, WhenPrint, WdHrs, Cumulative;
};
TscFeeAnal ReadFeeAnal(const TStChar2Rec& record2);
// "B", "L", "A" or "N" from the two print boxes.
char FeeAnalPrintOf(const TscFeeAnal& f);
// The category group chose "Employee rate" (true) or another category.
void FeeAnalCategoryChosen(TscFeeAnal& f, bool employeeRate);
// The write-down and cumulative boxes exclude each other; the letter of FeeAnalWCN.
char FeeAnalWcnAfterClick(TscFeeAnal& f, bool clickedWdHrs);

// The client summary's rules between " Print client summary " (its letter) and the two
// boxes of separate pages. caseSeparate: the matter box's field ("Y", "N" or anything
// else for undetermined).
struct TscClientSummary {
    char clientSumPrint = 'Y';
    char caseSeparatePage = 'N';
    char cltSumSeparatePage = 'N';
    bool cltSumSepEnabled = true;
    char sepCaseCoverPage = 'N';
};
void ClientSumPrintChanged(TscClientSummary& s);
void CaseSeparatePageClicked(TscClientSummary& s);
void SepCaseCoverPageChanged(TscClientSummary& s);

// The compound interest box writes the first character of NotUsed10 and keeps the second,
// the mark that the table's inch margins are set up: losing it would set them back to
// their first values the next time the table is shown.
void SetCompoundInterest(TStChar2Rec& record2, bool ticked);

// --- the matter list of the client look-up ----------------------------------------------------

struct TscMatterItem {
    std::string caseSuffix, description;
};
// The matters of one client, by comparing each case's client code with the code as a
// value: a code is never made part of a filter text.
std::vector<TscMatterItem> MattersOfClient(const std::string& dataFolder, std::string_view clientCode);

// The statement messages a dunning code may name (code-table type "S"), by code.
struct TscMessageItem {
    std::string code, description;
};
std::vector<TscMessageItem> StatementMessages(const std::string& dataFolder);

}  // namespace billing
