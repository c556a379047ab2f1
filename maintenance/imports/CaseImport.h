#pragma once
// The case imports: cases (matters) for YCase.lf with their description lines 2 to 20 in
// Cdesc.lf, for clients that exist. The case import reads a tab-delimited file in the
// field order saved in CaImpFmt and fills the blank fields of a case that exists; the
// insurer's import (HBCaseImport.h) reads its fixed quoted format and adds new cases only.
//
// A case and its description lines are written in one transaction: a line is imported
// whole or not at all.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maintenance/imports/ImportRun.h"
#include "maintenance/records/SideRecs.h"
#include "platform/titan/Table.h"

namespace imports {

// ---- Dates ----------------------------------------------------------------------------------

// The date layouts, by digit: 1 yymmdd, 2 mm/dd/yy, 3 mmddyy, 4 dd/mm/yy, 5 ddmmyy, each
// also with a four-digit year.
extern const std::array<std::string, 6> DateLayoutNames;    // "yymmdd" ... (entry 0 empty)
extern const std::array<std::string, 6> DateLayoutChoices;  // "yymmdd     -or-  yyyymmdd" ...

// A date text in a layout as a file date; nothing for a text that is no date in it. A
// two-digit year 80 to 99 is 1980 to 1999, 00 to 79 is 2000 to 2079; a four-digit year
// is the year itself, and one outside 1980 to 2079 has no file date.
std::optional<std::string> ConvertDate(std::string_view text, int layout);

// ---- What the two imports share --------------------------------------------------------------

// The values of one case: its text fields and amounts by field name, as they are to be
// stored, and its description lines 2 to 20.
struct TCaseValues {
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::pair<std::string, std::int64_t>> amounts;  // in the field's last place
    std::array<std::string, LastCaseDescLine + 1> descLines;    // entries 0 and 1 unused
    void Text(const std::string& field, std::string value) { texts.emplace_back(field, std::move(value)); }
    void Amount(const std::string& field, std::int64_t value) { amounts.emplace_back(field, value); }
};

// What a case takes from its client.
struct TCaseClient {
    std::string cca, lastName, firstName, altBillingFormat, salesTax, financeCharge;
};
// "First 10 Client Last" of a client's case.
std::string First10ClientLast(const std::string& lastName, const std::string& firstName);

class TCaseImportBase : public TImportRun {
public:
    TCaseImportBase(std::string dataPath, const std::string& registryValue);

    // True when the client code (as the records hold it) is in YClient.lf; its values
    // are then Client().
    bool DoesClientExist(const std::string& code);
    const TCaseClient& Client() const { return client_; }
    // Where the case is: in YCase.lf, among the deleted cases, or nowhere.
    enum class TCaseAt { Nowhere, Live, Deleted, Both };
    TCaseAt WhereIsCase(const std::string& code, const std::string& suffix);
    bool AltIdCaps() const { return altIdCaps_; }

    titan::TTable CaseTB{"CaseTB"};
    titan::TTable CaseSaveTB{"CaseSaveTB"};
    titan::TTable CaseDescTB{"CaseDescTB"};
    titan::TTable ClientTB{"ClientTB"};
    titan::TTable SysopTB{"SysopTB"};

protected:
    bool OpenFiles() override;
    void CloseFiles() override;
    void CancelEdits() override;

    // The fields a new case takes without the line: its derived keys and empty totals.
    static void NewCaseFields(TCaseValues& v, const std::string& code, const std::string& suffix,
                              const std::string& first10);
    // Writes the case and its description lines (the run holds the transaction that makes
    // them one): a new case is appended with every value; a case that exists (update) takes a value only where
    // its field is blank or 0, and a description line only where it has none.
    void WriteCase(const std::string& code, const std::string& suffix, const TCaseValues& v, bool update);

private:
    TCaseClient client_;
    bool haveSave_ = false;
    bool altIdCaps_ = false;
};

// ---- The case import -------------------------------------------------------------------------

extern const std::array<std::string, 53> CaseFieldEntries;
inline constexpr int CaseDateOpened = 30, CaseDateClosed = 31, CaseFiller = 52;
inline constexpr std::size_t MaxCaseEntries = 52;
inline const std::string CaseFormatFile = "CaImpFmt";
inline const std::vector<int> CaseDateFields = {CaseDateOpened, CaseDateClosed};

// The message for a case format without the client code or the case suffix.
std::string CaseMissingFieldsMessage(const std::vector<TFormatEntry>& entries);

inline constexpr int CaseClientBad = 1, CaseSuffixBad = 2, CaseAmountBad = 4, CaseDateBad = 16;

class TCaseImport : public TCaseImportBase {
public:
    explicit TCaseImport(std::string dataPath);
    void SetFormat(const std::string& format);
    // Whether the last line accepted updates a case that exists.
    bool Update() const { return update_; }

protected:
    int PrepForQv(const std::string& line) override;
    void WriteRecords() override;
    std::string ReasonText(int bit) const override;

private:
    std::vector<TFormatEntry> entries_;
    std::string code_, suffix_;
    TCaseValues values_;
    bool update_ = false;
};

}  // namespace imports
