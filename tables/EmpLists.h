#pragma once
// The employee and rate lists of YEmpl.lf and YEmrt.lf: two employee lists, four rate
// lists and the search for gaps in rate codes, printed to the printer or to a text file
// (which stands in for the screen) with a header line on every page. Free of widgets:
// the form TEmpReportF checks the user's input and hands a run over as the packed run
// parameters (the chain information).
//
// The chain information keeps its fixed columns, so a destination name is checked
// before packing: one that does not fit its columns is refused, never cut.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/TextPrintFile.h"
#include "platform/titan/Table.h"

namespace print {
class PageWriter;
}

namespace emplists {

inline constexpr int ReportNumber = 36;
inline constexpr int LineWidth = 126;
// The destination columns of the chain information: a printer name may use both, a
// print file's full name has the second alone.
inline constexpr std::size_t DestinationWidth = 42;
inline constexpr std::size_t PrinterNameWidth = 2 * DestinationWidth;

struct TListDef {
    int item;  // of ReportChoiceRG
    int kind;  // item + 2
    const char* caption;
    const char* title;  // kinds 6 and 7 add the code
    const char* indexName;
    bool rates;  // read from the rate file
};
const std::array<TListDef, 7>& Lists();
// Null for a kind that is no list.
const TListDef* ListOfKind(int kind);

extern const std::string EmployeeHeading;
std::string ColumnHeading(int kind);
std::string Title(int kind, std::string_view code);

// The text padded with blanks to width on the right (RightPad) or the left (LeftPad);
// a longer text stays whole.
std::string RightPad(std::string_view text, int width);
std::string LeftPad(std::string_view text, int width);
// A rate's number text with two decimals: "125" is "125.00", "12.5" is "12.50".
std::string RateText(std::string_view numberText);
// "Last,First", or whichever of the two is not blank.
std::string LastCommaFirst(std::string_view firstName, std::string_view lastName);

// Fills the calculated LastCommaFirst of the employee table's current record.
void EmployeeTBCalcFields(titan::TTable& employees);

// "Printed on " + date, the title and "Page " + page: "Page " starts in column 120 when
// the title fits.
std::string HeaderLine(std::string_view reportDate, std::string_view title, int page);

// The run parameters as the run reads them back.
struct TChainInfo {
    std::string sysDate;  // file date, YYMMDD
    std::string wsid;
    int kind = 0;
    int printDest = 0;
    std::string printerNumCode;
    std::string printerName;    // the whole chosen name (printer runs)
    std::string printFileName;  // the first destination, as packed
    std::string printFullName;  // the second destination (file runs)
    std::string printSizeCode;
    int pageLength = 66;
    std::string code;  // kinds 6 and 7: the employee or rate code
};
// The parameters of a run of kind from the globals Printing Choices filled (and
// SysDateStr, Wsid, DataPath), blanks packed as 0x84. Empty, after an error box, when
// the chosen printer name or print file does not fit its columns.
std::string PackChainInfo(int kind, std::string_view code);
TChainInfo ChainInfoConvert(std::string_view packed);

// The font height at which LineWidth characters fit the line, from the starting height:
// while more fit, larger until no more do, then one pixel back; while fewer fit, smaller
// until enough do. charsPerLine gives the characters that fit at a height.
int FitFontHeight(int startHeight, const std::function<int(int height)>& charsPerLine);

}  // namespace emplists

class TEmpLists {
public:
    // dataPath: the data folder, without a trailing backslash.
    explicit TEmpLists(std::string dataPath);
    ~TEmpLists();
    TEmpLists(const TEmpLists&) = delete;
    TEmpLists& operator=(const TEmpLists&) = delete;

    titan::TTable EmployeeTB;  // index "1" (code) or "2" (name)
    titan::TTable EmpRateTB;   // index "1" (employee, rate) or "2" (rate, employee)

    // Opens both tables on their first indexes; false after the error box.
    bool OpenTables();
    void CloseTables();

    // Each rate code some employee holds, once, in rate-code order.
    std::vector<std::string> RateCodes();
    bool EmployeeHasRates(std::string_view empCode);
    bool RateCodeHeld(std::string_view rateCode);

    enum class TRunEnd {
        Printed,  // the list is out
        Empty,    // a rate list with no employee or no rate: nothing to print
        Stopped,  // nothing printed, or the destination failed: the form stays open
    };
    // Produces the list the chain information asks for.
    TRunEnd EmpRep(std::string_view chainInfo);
    // The screen's file of the last run that wrote one, for the form to show on the
    // screen (core/ReportViewer.h); empty otherwise.
    const std::string& ScreenFile() const { return screenFile_; }

private:
    struct TEmployee {
        std::string code, firstName, lastName, dept, empClass, hireDate, budget, budgetHours;
        bool active = true;
    };
    struct TRate {
        std::string empCode, rateCode, rateText;
    };
    struct TStop {};  // the run ends here, nothing more printed

    std::vector<TEmployee> ReadEmployees(const std::string& indexName);
    std::vector<TRate> ReadRates(const std::string& indexName, const std::string& code);
    const TEmployee* EmployeeOf(const std::string& code) const;
    bool Inactive(const TRate& rate) const;

    void EList(const std::vector<TEmployee>& employees);
    void RateList(const std::vector<TRate>& rates);
    void PrintEmp(const std::string& empCode);
    void PrintRtCd(const std::string& rateCode);
    void Gaps(const std::vector<TEmployee>& employees, const std::vector<TRate>& rates);
    void PrintGap(const std::string& rateCode, const std::string& empCode);

    void NewPageWhenDue();
    void Header();
    void PrinterNewPage();
    void PrintLine(std::string_view text, int extra = 0);
    void PrintPending();
    void PrintToFileSetUp();
    void PrintSetUp();
    bool EndOutput();

    std::string dataPath_;
    emplists::TChainInfo info_;
    std::string title_;
    std::string reportDate_;
    std::map<std::string, TEmployee> byCode_;  // trimmed code

    std::unique_ptr<print::PageWriter> printer_;
    print::TextPrintFile file_;
    bool toPrinter_ = false;
    bool toScreen_ = false;
    bool begun_ = false;
    std::string screenFile_;
    int pageNum_ = 0;
    int linePos_ = 0;
    int pageLimit_ = 0;
    int lineStep_ = 1;
    int entryCount_ = 0;
    std::string pending_;
    std::string previousCode_;
};
