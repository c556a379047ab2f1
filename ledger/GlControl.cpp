/*
 * Keeps the general ledger setup: the chosen package and its general options, one allocation code
 * per category, and each category's default accounts. Load or ChoosePackage fills the members that
 * the other methods work from, and the general record, the category record and the account rows
 * are reached through three tables of the data module. For the options, EditGenInfo comes before
 * SaveGenInfo, which also carries a new common journal into the account rows. For a page of
 * accounts the order is LoadPage, EditGrids, SavePage: EditGrids puts the new codes in codes_, and
 * SavePage compares them with the stored ones. Steps that touch several rows run in one
 * transaction, and TGlStop ends such a step once its message has been shown.
 */
#include "ledger/GlControl.h"

#include <exception>

#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/DbErrors.h"
#include "platform/ui/Seam.h"

namespace {

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

std::string KeyOf(titan::TTable& gl3) { return gl3.FieldByName("Key").AsBytes(); }
bool Blank(const std::string& text) { return rtl::Trim(text).empty(); }
// One letter and four blanks. Allocation rows put a value's code where the blanks are, so a
// category's default row sorts first among its rows.
std::string DefaultKey(int category) { return std::string(1, gl::CategoryLetters[static_cast<std::size_t>(category)]) + "    "; }

// Runs work in one transaction; false when it stopped (after its message) or failed.
bool InOneTransaction(const std::function<void()>& work, const std::string& failure) {
    try {
        // Declared inside the try, so the transaction has ended before a handler below shows its
        // message. Leaving without Commit means the work is not kept.
        TRecordTransaction transaction;
        work();
        transaction.Commit();
        return true;
    } catch (const TGlStop&) {
    } catch (const titan::EAbort&) {
        // A lock the user gave up on: nothing more to say.
    } catch (const std::exception& e) {
        Fail(failure + "\r\r" + e.what() + ContactSuffix);
    }
    return false;
}

}  // namespace

TGlAccounts AccountsOfCells(const TGlCells& cells, int allocCol) {
    // Columns beyond the end of a short row read as blank instead of running past the vector.
    const auto at = [&cells](int column) {
        return column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)] : std::string();
    };
    TGlAccounts a;
    a.debit = at(1);
    // The value 6 means sub-accounts are in use: debit, its sub-account, credit, its sub-account,
    // journal. Otherwise columns 1 to 3 are debit, credit and journal. CellsOfRow uses the same
    // layout in the other direction.
    if (allocCol == 6) {
        a.subDebit = at(2);
        a.credit = at(3);
        a.subCredit = at(4);
        a.journal = at(5);
    } else {
        a.credit = at(2);
        a.journal = at(3);
    }
    return a;
}

TGlCells CellsOfRow(titan::TTable& gl3, int allocCol) {
    // Cell 0 is unused, so cell numbers equal grid columns. The last cell, the allocation choice,
    // stays empty here because it is not part of an account row; LoadPage fills it in.
    TGlCells cells(static_cast<std::size_t>(allocCol + 1));
    cells[1] = gl3.FieldByName("AccountNumDebit").AsString();
    if (allocCol == 6) {
        cells[2] = gl3.FieldByName("SubAcctNumDebit").AsString();
        cells[3] = gl3.FieldByName("AccountNumCredit").AsString();
        cells[4] = gl3.FieldByName("SubAcctNumCredit").AsString();
    } else {
        cells[2] = gl3.FieldByName("AccountNumCredit").AsString();
    }
    cells[static_cast<std::size_t>(allocCol - 1)] = gl3.FieldByName("Journal").AsString();
    return cells;
}

void SetAccounts(titan::TTable& gl3, const TGlAccounts& a) {
    // Only fills fields: the caller has already put the table into edit or insert state and posts
    // afterwards.
    gl3.FieldByName("AccountNumDebit").SetAsString(a.debit);
    gl3.FieldByName("AccountNumCredit").SetAsString(a.credit);
    // Without sub-accounts both sub-account fields are blanks.
    gl3.FieldByName("SubAcctNumDebit").SetAsString(a.subDebit);
    gl3.FieldByName("SubAcctNumCredit").SetAsString(a.subCredit);
    gl3.FieldByName("Journal").SetAsString(a.journal);
}

TGlControl::TGlControl(TGLDM& dm) : dm_(dm) {}

int TGlControl::TypingLimit() const {
    // With no package chosen the limit is 8, the same default that TGlAllocation starts with.
    return package_ < 0 ? 8 : gl::Packages()[static_cast<std::size_t>(package_)].typingLimit;
}

int TGlControl::JournalLength() const {
    return package_ < 0 ? 2 : gl::Packages()[static_cast<std::size_t>(package_)].journalLength;
}

bool TGlControl::Load() {
    if (!dm_.OpenGL1()) return false;
    titan::TTable& gl1 = dm_.GL1TB;
    gl1.Refresh();
    if (!gl1.FindKey({std::string(gl::GeneralKey)})) return false;
    const std::string glNum = gl1.FieldByName("GLNum").AsBytes();
    if (Blank(glNum)) return false;
    // The package is known by the first character of GLNum. A character no package uses leaves
    // package_ negative; the options below are still read, but Load then returns false.
    package_ = gl::PackageOfGlNum(glNum[0]);
    journalAll_ = rtl::Trim(gl1.FieldByName("JournalAll").AsString());
    // Only an explicit M turns automatic numbering off, and below only an explicit N turns
    // sub-accounts off; a blank or unexpected value counts as yes.
    autoNumber_ = gl1.FieldByName("BatchAorM").AsBytes() != "M";
    subAccounts_ = gl1.FieldByName("UsesDors").AsBytes() != "N";
    const int company = gl1.FieldByName("CompanyNumber").AsInteger();
    // A stored 0 is read as company 1, matching what SaveGenInfo keeps in memory after writing 0
    // for a package that asks for no company.
    company_ = company != 0 ? company : 1;
    if (package_ < 0) return false;
    return ReadCategoryRecord();
}

bool TGlControl::ReadCategoryRecord() {
    if (!fs::FileExists(DataPath + "\\Gl.lc")) {
        Fail("Your General Ledger control file is missing.\r\r(22).");
        return false;
    }
    if (!dm_.OpenGL2()) return false;
    titan::TTable& gl2 = dm_.GL2TB;
    gl2.Refresh();
    if (gl2.FindKey({std::string(gl::CategoryKey)})) {
        // Each category has its own one-character field. An empty field becomes a blank, which the
        // rest of the class takes to mean that the category has no accounts.
        for (int c = 0; c < gl::CategoryCount; ++c) {
            const std::string ch = gl2.FieldByName(gl::CategoryFields[static_cast<std::size_t>(c)]).AsBytes();
            codes_[static_cast<std::size_t>(c)] = ch.empty() ? ' ' : ch[0];
        }
        return true;
    }
    // Without a category record, one is written with every code blank. ChoosePackage depends on
    // this after erasing the old record, and SavePage stops if the record is not there.
    codes_ = std::string(gl::CategoryCount, ' ');
    try {
        gl2.Insert();
        gl2.FieldByName("Key").SetAsString(gl::CategoryKey);
        for (const std::string& field : gl::CategoryFields) gl2.FieldByName(field).SetAsString(" ");
        gl2.FieldByName("Free").SetAsString(std::string(105, ' '));
        gl2.Post();
    } catch (const titan::EAbort&) {
        // Takes the table out of insert state, so the half-filled record is dropped.
        gl2.Cancel();
        return false;
    } catch (const std::exception& e) {
        gl2.Cancel();
        Fail(std::string(e.what()) + "\r\rUnable to write to file " + DataPath + "\\Gl.lc (2)" + ContactSuffix);
        return false;
    }
    return true;
}

bool TGlControl::ErasePackageData() {
    if (!dm_.OpenGL2() || !dm_.OpenGL3()) return false;
    titan::TTable& gl2 = dm_.GL2TB;
    titan::TTable& gl3 = dm_.GL3TB;
    // Numbers the records for the error message. The general and category records count as 1 and
    // 2, so the first account row is reported as 3.
    int n = 2;
    return InOneTransaction(
        [&] {
            gl2.Refresh();
            if (gl2.FindKey({std::string(gl::CategoryKey)})) {
                try {
                    gl2.Delete();
                } catch (const titan::EAbort&) {
                    throw;
                } catch (const std::exception&) {
                    Fail("Unable to delete record 2 in file " + DataPath + "\\gl.lc." + ContactSuffix);
                    throw TGlStop{};
                }
            }
            // Every account row: all that follows the general and category records.
            gl3.Refresh();
            gl3.First();
            // There is no Next after a Delete, since deleting already leaves the table on the
            // following row; stepping on as well would skip every other row.
            while (!gl3.Eof()) {
                const std::string key = KeyOf(gl3);
                // The general record stays in place; SaveGenInfo later edits it to name the new
                // package.
                if (key == gl::GeneralKey || key == gl::CategoryKey) {
                    gl3.Next();
                    continue;
                }
                ++n;
                try {
                    gl3.Delete();
                } catch (const titan::EAbort&) {
                    throw;
                } catch (const std::exception&) {
                    Fail("Unable to delete record " + rtl::IntToStr(n) + " in file " + DataPath + "\\gl.lc." +
                         ContactSuffix);
                    throw TGlStop{};
                }
            }
        },
        "Unable to erase the old control file data in " + DataPath + "\\gl.lc.");
}

bool TGlControl::ChoosePackage(int package) {
    // Picking the package already in use also returns false, before any question is asked or data
    // erased.
    if (package < 0 || package >= gl::PackageCount || package == package_) return false;
    const std::string name = gl::Packages()[static_cast<std::size_t>(package)].name;
    // A first choice has no earlier package to replace, so it needs neither the confirmation nor
    // the erasing.
    if (package_ >= 0) {
        const std::string old = gl::Packages()[static_cast<std::size_t>(package_)].name;
        if (ui::MessageDlg("You are changing your GL package\r\rFrom\r     " + old + "\r\rTo\r     " + name +
                               ".\r\rYour old control file data will be erased. Is this what you want to do?",
                           ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            return false;
        if (!ErasePackageData()) return false;
    }
    journalAll_.clear();
    company_ = 1;
    subAccounts_ = true;
    autoNumber_ = true;
    rewriteJournals_ = false;
    // After an erase this finds no category record and creates a blank one, which also resets
    // codes_.
    if (!dm_.OpenGL1() || !ReadCategoryRecord()) return false;
    // Set last, so package_ changes only once the category record has been read or created. The
    // choice reaches the file with SaveGenInfo.
    package_ = package;
    return true;
}

bool TGlControl::EditGenInfo(const std::string& journal) {
    if (package_ < 0) {
        ui::MessageDlg("Please choose a GL package.", ui::mtInformation, {ui::mbOK});
        return false;
    }
    const std::string text = rtl::Trim(journal);
    // An unchanged journal, compared without surrounding blanks, passes without a question.
    if (text == journalAll_) return true;
    const std::string question =
        !text.empty() ? "All accounts will be given journal name " + text + "\r\rIs this what you want?"
                      : "You must now enter each journal name separately.\r\rPlease note that this will NOT blank "
                        "out existing journal codes.\r\rIs this what you want?";
    if (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return false;
    journalAll_ = text;
    // Only marks the work: no account row changes until SaveGenInfo has posted the general record.
    if (!text.empty()) rewriteJournals_ = true;
    return true;
}

bool TGlControl::SaveGenInfo(const TGenInfo& info) {
    if (package_ < 0 || !dm_.OpenGL1()) return false;
    const gl::Package& p = gl::Packages()[static_cast<std::size_t>(package_)];
    titan::TTable& gl1 = dm_.GL1TB;
    try {
        gl1.Refresh();
        // Edits the general record if there is one, otherwise inserts it with its number fields
        // set to 0 so that none is left unset.
        if (gl1.FindKey({std::string(gl::GeneralKey)})) {
            gl1.Edit();
        } else {
            gl1.Insert();
            gl1.FieldByName("Key").SetAsString(gl::GeneralKey);
            for (const char* number : {"CompanyNumber", "AcctNumLen", "DeptNumLen", "ControlAmt", "AcctPeriod"})
                gl1.FieldByName(number).SetAsInteger(0);
        }
        gl1.FieldByName("GLNum").SetAsString(std::string(1, p.glNum));
        gl1.FieldByName("EditDate").SetAsString(DateToFileDate(SysDate, true));
        gl1.FieldByName("JournalAll").SetAsString(journalAll_);
        // A package that asks for a company turns an entry of 0 or -3 into 1 and keeps 5 as 5. One
        // that does not ask stores 0, and memory goes back to 1 after the post.
        company_ = p.asksCompany ? (info.company < 1 ? 1 : info.company) : 0;
        gl1.FieldByName("CompanyNumber").SetAsInteger(company_);
        // A question the package does not ask is answered with yes, here and for automatic
        // numbering below, whatever info holds.
        subAccounts_ = p.asksSubAccounts ? info.subAccounts : true;
        gl1.FieldByName("UsesDors").SetAsString(subAccounts_ ? "Y" : "N");
        autoNumber_ = p.asksBatch ? info.autoNumber : true;
        gl1.FieldByName("BatchAorM").SetAsString(autoNumber_ ? "A" : "M");
        gl1.FieldByName("SubDir").SetAsString(" ");
        gl1.FieldByName("DeptNumLen").SetAsInteger(0);
        gl1.Post();
        if (company_ == 0) company_ = 1;
    } catch (const titan::EAbort&) {
        gl1.Cancel();
        return false;
    } catch (const std::exception& e) {
        gl1.Cancel();
        Fail(std::string(e.what()) + "\r\rUnable to write to file " + DataPath + "\\Gl.lc (1)" + ContactSuffix);
        return false;
    }
    // The general record is already posted at this point, so a failure in the rewrite below
    // returns false but does not undo it.
    if (!rewriteJournals_) return true;
    // Every account row takes the journal for all accounts, allocation rows included.
    if (!dm_.OpenGL3()) return false;
    titan::TTable& gl3 = dm_.GL3TB;
    const bool rewritten = InOneTransaction(
        [&] {
            gl3.Refresh();
            for (gl3.First(); !gl3.Eof(); gl3.Next()) {
                const std::string key = KeyOf(gl3);
                if (key == gl::GeneralKey || key == gl::CategoryKey) continue;
                gl3.Edit();
                gl3.FieldByName("Journal").SetAsString(journalAll_);
                // One row that cannot be posted abandons the whole rewrite, so the rows never end
                // up with a mix of old and new journals.
                if (!dm_.Gl3TBPost()) throw TGlStop{};
            }
        },
        "Unable to write to file " + DataPath + "\\Gl.lc (3)");
    // Cleared only after the commit; after a failure the next SaveGenInfo tries the rewrite again.
    if (rewritten) rewriteJournals_ = false;
    return rewritten;
}

std::vector<TGlCells> TGlControl::LoadPage(int page) {
    std::vector<TGlCells> rows;
    const int allocCol = AllocCol();
    if (!dm_.OpenGL3()) return rows;
    titan::TTable& gl3 = dm_.GL3TB;
    gl3.Refresh();
    for (int slot = 1; slot <= gl::SlotCount(page); ++slot) {
        // Slots count from 1 and categories from 0: on a page whose first category is 10, slot 3
        // is category 12.
        const int category = gl::FirstCategory(page) + slot - 1;
        const char c = codes_[static_cast<std::size_t>(category)];
        TGlCells cells(static_cast<std::size_t>(allocCol + 1));
        // A category without stored accounts still shows the common journal and its choice label,
        // with blank account cells.
        cells[static_cast<std::size_t>(allocCol - 1)] = journalAll_;
        // A code that matches no choice would give a negative index; it is shown with label 0
        // instead.
        cells[static_cast<std::size_t>(allocCol)] = gl::ChoiceLabels[static_cast<std::size_t>(std::max(0, gl::ChoiceOfChar(c)))];
        if (c != ' ' && gl3.FindKey({DefaultKey(category)})) {
            TGlCells stored = CellsOfRow(gl3, allocCol);
            // CellsOfRow leaves the choice cell empty, so the label worked out above is carried
            // over before the row replaces cells.
            stored[static_cast<std::size_t>(allocCol)] = cells[static_cast<std::size_t>(allocCol)];
            if (!journalAll_.empty()) stored[static_cast<std::size_t>(allocCol - 1)] = journalAll_;
            cells = stored;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

char TGlControl::CodeOfCells(const TGlCells& cells) const {
    const int allocCol = AllocCol();
    const int k = allocCol < static_cast<int>(cells.size()) ? gl::ChoiceOfLabel(cells[static_cast<std::size_t>(allocCol)]) : 0;
    // A chosen property wins over the accounts. Without one, a row with accounts 1000 and 2000
    // gets 0, and a row with blank accounts gets a blank even if its journal is filled.
    if (k > 0) return gl::ChoiceChars[static_cast<std::size_t>(k)];
    for (int column = 1; column <= allocCol - 2 && column < static_cast<int>(cells.size()); ++column)
        if (!Blank(cells[static_cast<std::size_t>(column)])) return '0';
    return ' ';
}

int TGlControl::EditGrids(int page, const std::vector<TGlCells>& rows) {
    const int accounts = AllocCol() - 2;
    // The rows are all checked before any code changes, so a refused page leaves codes_ as it was.
    // The result is the slot counted from 1, which leaves 0 free to mean that the page passed.
    for (std::size_t s = 0; s < rows.size(); ++s) {
        int filled = 0;
        for (int column = 1; column <= accounts; ++column)
            if (column < static_cast<int>(rows[s].size()) && !Blank(rows[s][static_cast<std::size_t>(column)])) ++filled;
        if (filled != 0 && filled != accounts) {
            Fail("Both debit and credit account numbers must be entered or both must be blank.");
            return static_cast<int>(s) + 1;
        }
    }
    for (std::size_t s = 0; s < rows.size(); ++s)
        codes_[static_cast<std::size_t>(gl::FirstCategory(page)) + s] = CodeOfCells(rows[s]);
    return 0;
}

void DeleteAllocationRows(titan::TTable& gl3, char letter) {
    // Begins at the default row's place and runs while the letter matches. The default row is
    // stepped over and kept; each Delete brings up the next row by itself. Callers need an open
    // transaction and a handler for TGlStop, since a failure part way leaves rows already deleted.
    gl3.FindNearest({std::string(1, letter) + "    "});
    while (!gl3.Eof()) {
        const std::string key = KeyOf(gl3);
        if (key.empty() || key[0] != letter) break;
        if (Blank(key.substr(1))) {
            gl3.Next();
            continue;
        }
        try {
            gl3.Delete();
        } catch (const titan::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            Fail("Unable to delete records from " + DataPath + "\\Gl.lc." + ContactSuffix + e.what());
            throw TGlStop{};
        }
    }
}

bool TGlControl::WriteDefaultRow(int category, const TGlCells& cells) {
    titan::TTable& gl3 = dm_.GL3TB;
    const std::string key = DefaultKey(category);
    // Updates the row in place if the key exists, so a category never gets a second default row
    // from here. The choice cell is not written, as it lives in the category record.
    if (gl3.FindKey({key})) {
        gl3.Edit();
    } else {
        gl3.Insert();
        gl3.FieldByName("Key").SetAsString(key);
    }
    TGlAccounts accounts = AccountsOfCells(cells, AllocCol());
    SetAccounts(gl3, accounts);
    return dm_.Gl3TBPost();
}

bool TGlControl::SavePage(int page, const std::vector<TGlCells>& rows) {
    if (!dm_.OpenGL2() || !dm_.OpenGL3()) return false;
    titan::TTable& gl2 = dm_.GL2TB;
    titan::TTable& gl3 = dm_.GL3TB;
    return InOneTransaction(
        [&] {
            gl2.Refresh();
            if (!gl2.FindKey({std::string(gl::CategoryKey)})) {
                Fail("The second record of file " + DataPath + "\\Gl.lc is missing." + ContactSuffix);
                throw TGlStop{};
            }
            std::vector<bool> changed(rows.size(), false);
            bool anyChanged = false;
            for (std::size_t s = 0; s < rows.size(); ++s) {
                const std::size_t category = static_cast<std::size_t>(gl::FirstCategory(page)) + s;
                titan::TField& field = gl2.FieldByName(gl::CategoryFields[category]);
                const std::string now(1, codes_[category]);
                // Compares with the stored field, not with an earlier copy in memory, so a change
                // whose save failed is still seen as a change at the next attempt.
                if (field.AsBytes() == now) continue;
                // Edit is called once, at the first difference; a page with no changed code does
                // not write the category record.
                if (!anyChanged) gl2.Edit();
                field.SetAsString(now);
                changed[s] = anyChanged = true;
            }
            if (anyChanged) {
                try {
                    gl2.Post();
                } catch (const titan::EAbort&) {
                    throw;
                } catch (const std::exception& e) {
                    gl2.Cancel();
                    Fail(std::string(e.what()) + "\r\rUnable to write to file " + DataPath + "\\Gl.lc (2)" +
                         ContactSuffix);
                    throw TGlStop{};
                }
            }
            gl3.Refresh();
            for (std::size_t s = 0; s < rows.size(); ++s) {
                const int category = gl::FirstCategory(page) + static_cast<int>(s);
                // Allocation rows are keyed by values of the old choice, so they mean nothing
                // under a new one. If office gives way to department, the office rows go; with the
                // code unchanged they stay.
                if (changed[s]) DeleteAllocationRows(gl3, gl::CategoryLetters[static_cast<std::size_t>(category)]);
                // The debit account stands for the whole row, which EditGrids has found either
                // complete or blank. A blank one removes the stored default row, if there is any.
                if (rows[s].size() > 1 && !Blank(rows[s][1])) {
                    if (!WriteDefaultRow(category, rows[s])) throw TGlStop{};
                } else if (gl3.FindKey({DefaultKey(category)})) {
                    try {
                        gl3.Delete();
                    } catch (const titan::EAbort&) {
                        throw;
                    } catch (const std::exception& e) {
                        Fail("Unable to delete a record from " + DataPath + "\\Gl.lc \r" + e.what() + ContactSuffix);
                        // Ends the transaction without a commit, so the category codes and the
                        // other rows of the page are not kept either.
                        throw TGlStop{};
                    }
                }
            }
        },
        "Unable to write to file " + DataPath + "\\Gl.lc");
}
