#pragma once
// A data folder made the way the program makes one, then filled from small fixture
// tables: every data file is a copy of its template from the program folder, and
// rows go in through the record manager, laid out by the record's resource.
//
//   testsupport::TempMachine machine;
//   testsupport::DataFolder data(machine.DataFolder());
//   data.Clients({{{"Client Code", "SMITH"}, {"Client Last Name", "Smith"}}});
//   data.Cases({{{"Client Code", "SMITH"}, {"Case Suffix", testsupport::Rj("1", 7)}}});
//   data.SystemOptions({{"DateFmt", "D"}});
//
// A row maps field names (as the resource spells them, case aside) to text:
// strings are blank-padded and written as given (callers align codes the way the
// system does: Rj for case suffixes and invoice numbers); packed decimals take a
// number ("-12.50") with the field's implied decimals; a six-character date field
// takes a file date ("450131") or a date "2025-01-31", which becomes one. The full
// rules are those of resources/keys/RecordImage.h. Failures throw std::runtime_error.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

using Row = std::map<std::string, std::string>;
using Rows = std::vector<Row>;

// text right-aligned in width characters ("%7s"); longer text is kept whole.
std::string Rj(std::string_view text, size_t width);

class DataFolder {
public:
    // The program folder of this build, where its templates are made.
    static std::string BuiltProgramFolder();
    // Every data file of a data folder with the template it is copied from.
    static const std::vector<std::pair<std::string, std::string>>& Files();

    // Makes the folder (a Windows path, or a host path) when it is missing and copies
    // every template of templateFolder over its data file.
    explicit DataFolder(std::string folder, std::string templateFolder = BuiltProgramFolder());
    // A folder as it is, without copying anything: to look at what a program left.
    static DataFolder Attach(std::string folder, std::string templateFolder = BuiltProgramFolder());

    const std::string& Folder() const { return folder_; }
    const std::string& TemplateFolder() const { return templates_; }
    // folder + "\" + fileName
    std::string PathOf(std::string_view fileName) const;

    // Copies one more template into the folder (a Print + WSID + ".lc", a report
    // list), over what was there.
    void CopyTemplate(std::string_view templateName, std::string_view fileName) const;

    // Appends rows to a file of the folder, each laid out by the resource; returns
    // the record numbers given. A refused row throws, naming the row and the status.
    std::vector<std::uint32_t> Insert(std::string_view fileName, std::string_view resource, const Rows& rows) const;
    // One row, with the record manager's status as the answer (refusals are results).
    int TryInsert(std::string_view fileName, std::string_view resource, const Row& row,
                  std::uint32_t* number = nullptr) const;

    // The usual tables of a data folder.
    std::vector<std::uint32_t> Clients(const Rows& rows) const { return Insert("Yclient.lf", "YCLIENT", rows); }
    std::vector<std::uint32_t> Cases(const Rows& rows) const { return Insert("Ycase.lf", "YCASE", rows); }
    std::vector<std::uint32_t> CaseDescriptions(const Rows& rows) const { return Insert("Cdesc.lf", "CASEDESC", rows); }
    std::vector<std::uint32_t> Fees(const Rows& rows) const { return Insert("Fee.lf", "FEES", rows); }
    std::vector<std::uint32_t> HistoryFees(const Rows& rows) const { return Insert("Hfee.lf", "FEES", rows); }
    std::vector<std::uint32_t> Bills(const Rows& rows) const { return Insert("Bill.lf", "BILLS", rows); }
    std::vector<std::uint32_t> HistoryBills(const Rows& rows) const { return Insert("Hbill.lf", "BILLS", rows); }
    std::vector<std::uint32_t> Employees(const Rows& rows) const { return Insert("Yempl.lf", "EMP", rows); }
    std::vector<std::uint32_t> Rates(const Rows& rows) const { return Insert("Yemrt.lf", "EMPRATES", rows); }
    std::vector<std::uint32_t> GroupRates(const Rows& rows) const { return Insert("Ygrate.lf", "GRATES", rows); }
    std::vector<std::uint32_t> CodeTables(const Rows& rows) const { return Insert("Ytable.lf", "SIMPLECD", rows); }

    // Changes fields of the first record of a file in key 0 order and keeps the rest
    // of its bytes: the one record of Sysop.lc, the header of Fee.lf.
    void UpdateFirst(std::string_view fileName, std::string_view resource, const Row& fields) const;
    void SystemOptions(const Row& fields) const { UpdateFirst("Sysop.lc", "SYSOP1", fields); }
    // The last invoice number used, right-aligned in 8 in the header of Fee.lf.
    void LastInvoiceUsed(std::string_view number) const;

    // Every record of a file in the order of one key, as raw bytes.
    std::vector<std::string> Records(std::string_view fileName, int keyNumber = 0) const;

private:
    struct AsItIs {};
    DataFolder(std::string folder, std::string templateFolder, AsItIs);

    std::string folder_;
    std::string templates_;
};

// A field of a raw record, as its resource lays it out: text fields as stored
// (blanks kept), packed decimals as a number text ("-12.50"), other kinds as their
// number. Throws std::runtime_error for an unknown resource or field.
std::string FieldText(std::string_view resource, const std::string& record, std::string_view field);

}  // namespace testsupport
