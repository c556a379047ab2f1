#pragma once
// The report screen's constant tables: the reports it serves, the parameter controls it
// can show with their places, which controls each report shows in range and in list
// mode, and the sort orders offered.
#include <array>
#include <string>
#include <vector>

// Reports are numbered 1 to 24 as the menu items' Tags number them; index 0 is unused.
inline constexpr int ReportCount = 24;
extern const std::array<std::string, ReportCount + 1> ReportCodes;
extern const std::array<std::string, ReportCount + 1> ReportNames;
// The entry of ReportRights a report needs; 0 for none.
extern const std::array<int, ReportCount + 1> ReportRightIndex;
// "R" and "L", by the Range/List choice.
extern const std::array<std::string, 2> RangeListLetters;

// The report's number for Printing Choices.
int GetRptNo(int number);

// The kinds of parameter control; a caption label or a companion has one too.
enum class ControlKind { None, DropDown, Lookup, Edit, DatePicker, SpinEdit, CheckBox, RadioGroup, Label };

// The vertical offset of a kind from the row's Top.
int KindOffset(ControlKind kind);

struct ParamControlDef {
    const char* name;
    ControlKind kind;
    const char* label;  // caption label placed to the control's left; "" for none
    int left;
    const char* companion;  // on the same row; "" for none
    ControlKind companionKind;
    int companionLeft;
};

inline constexpr int ParamControlCount = 32;
// [1..32]; the Left of RemindStmtCB and TotalsOnlyCB is fixed by the form from its width.
extern const std::array<ParamControlDef, ParamControlCount + 1> ParamControlTable;

inline constexpr int RangeLayoutMax = 14;
inline constexpr int ListLayoutMax = 2;
// [1..23]; a 0 ends a report's row.
extern const std::array<std::array<int, RangeLayoutMax>, 24> RangeLayout;
extern const std::array<std::array<int, ListLayoutMax>, 24> ListLayout;
extern const std::array<int, 24> LayoutStartTop;

inline constexpr int LayoutRowStep = 32;
inline constexpr int CaptionLabelOffset = 30;
inline constexpr int CaptionLabelHeight = 24;
inline constexpr int RadioGroupExtraTop = 3;

// The controls of a report's layout in order, without the closing zeros.
std::vector<int> LayoutControls(int report, bool listMode);

struct SortItem {
    const char* caption;
    char letter;
};
// The sort orders the report offers, and the drop-down's row count.
const std::vector<SortItem>& SortItems(int report);
int SortDropDownRows(int report);
