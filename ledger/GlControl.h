#pragma once
// The control-file editor's work without its widgets: the package and its questions,
// the general information, and the four pages of posting categories with their
// accounts, journals and allocation choices. The form TGlCtrlF shows this state and
// hands every change here; questions and failures go through the UI seam.
//
// A page's save, a change of package and an allocation save each change the file in
// one transaction: a failure leaves the file as it was, so a category's character never
// disagrees with its rows and no row is deleted without what replaces it.
#include <string>
#include <vector>

#include "ledger/GlControlFile.h"

// The cells of one data row of a grid page, by column: [1 .. AllocCol - 2] the
// accounts, [AllocCol - 1] the journal, [AllocCol] the allocation's label. [0] is unused.
using TGlCells = std::vector<std::string>;

class TGlControl {
public:
    explicit TGlControl(TGLDM& dm = GLDM());

    // The stored control file: true when it names a package, whose settings are then
    // loaded with the category record. False after a failed open as well.
    bool Load();

    int PackageIndex() const { return package_; }
    const std::string& JournalAll() const { return journalAll_; }
    bool SubAccounts() const { return subAccounts_; }
    bool AutoNumber() const { return autoNumber_; }
    int Company() const { return company_; }
    const std::string& CategoryCodes() const { return codes_; }
    int AllocCol() const { return gl::AllocColOf(package_, subAccounts_); }
    int TypingLimit() const;
    int JournalLength() const;

    // The user chose a package. The one in use changes nothing; another one, once the
    // user agrees, erases the category record and every account row and starts the new
    // package with a blank category record. False when nothing changed.
    bool ChoosePackage(int package);

    struct TGenInfo {
        std::string journal;  // for every account, or blank
        int company = 1;
        bool subAccounts = true;
        bool autoNumber = true;
    };
    // The general information may be saved: a package chosen, and a changed journal
    // for all accounts agreed to. False after the message or a No.
    bool EditGenInfo(const std::string& journal);
    // Writes the general-information record (and, after a journal for all accounts was
    // agreed to, that journal into every account row).
    bool SaveGenInfo(const TGenInfo& info);

    // The rows of a page (1 to 4) as the file holds them, slot 1 first.
    std::vector<TGlCells> LoadPage(int page);
    // Every row's accounts all filled or all empty; the first slot that is not (after
    // the message), or 0. The category characters of the page are recomputed from the
    // rows that pass.
    int EditGrids(int page, const std::vector<TGlCells>& rows);
    // Writes the page: its category characters and each category's default row; a
    // category whose allocation changed loses its allocation rows.
    bool SavePage(int page, const std::vector<TGlCells>& rows);

    // The category character of a row as the cells give it: the allocation's choice,
    // else "0" when an account is filled, else a blank.
    char CodeOfCells(const TGlCells& cells) const;
    // Stores a new allocation choice of a category (asked by the editor).
    void SetCategoryCode(int category, char code) { codes_[static_cast<std::size_t>(category)] = code; }

    TGLDM& DM() { return dm_; }

private:
    bool ReadCategoryRecord();
    bool ErasePackageData();
    bool WriteDefaultRow(int category, const TGlCells& cells);

    TGLDM& dm_;
    int package_ = -1;
    std::string journalAll_;
    bool subAccounts_ = true;
    bool autoNumber_ = true;
    int company_ = 1;
    std::string codes_ = std::string(gl::CategoryCount, ' ');
    bool rewriteJournals_ = false;
};

// A write inside one of the control file's transactions that failed and has said so:
// the transaction is undone.
struct TGlStop {};
// Deletes every allocation row of the category of that key letter (its default row
// stays); a failure is said and raises TGlStop.
void DeleteAllocationRows(titan::TTable& gl3, char letter);

// The account-row fields from a row's cells, by the columns a package shows.
struct TGlAccounts {
    std::string debit, credit, subDebit, subCredit, journal;
};
TGlAccounts AccountsOfCells(const TGlCells& cells, int allocCol);
// The cells of an account row as the grids show them (the allocation cell left empty).
TGlCells CellsOfRow(titan::TTable& gl3, int allocCol);
// Sets the account fields of GL3TB's row being written.
void SetAccounts(titan::TTable& gl3, const TGlAccounts& accounts);
