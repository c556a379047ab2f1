// Makes a sample data folder: every data file from its template, then a small firm
// of three employees, four clients with six cases, fees, costs, trust, billings and
// payments, a few codes, the statement table description and the ledger control file.
//
//   mkdata [--templates FOLDER] [--force] DATAFOLDER
//
// DATAFOLDER is a Windows path of the workstation ($QUORVANT_HOME), such as C:\QVDATA.
// A folder that already holds a client file is left alone unless --force is given,
// so a second run keeps what the user has done with the first.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "testsupport/DataFolder.h"

namespace {

using testsupport::DataFolder;
using testsupport::Rj;

// Writes the sample rows table by table through the DataFolder. Nothing here checks that the
// tables agree: codes, case suffixes, invoice numbers, sequence numbers and totals are typed by
// hand in several places, so a change to one row has to be carried to the rows that repeat its
// values.
void Fill(const DataFolder& data) {
    // Employee Code is repeated in the rates, the cases and the fees. Employee Dept and Employee
    // Class have to match the "D" and "M" rows of the code tables below: the first row's LT and PA
    // are described there as Litigation and Partner. Both hire date fields carry the same day.
    data.Employees({
        {{"Employee Code", "JAS"}, {"CAP Last Name", "SAN"}, {"Employee First Name", "Jane"},
         {"Employee Last Name", "Sanders"}, {"Employee Dept", "LT"}, {"Employee Class", "PA"},
         {"String Hire Date", "2012-09-04"}, {"Btrieve Hire Date", "2012-09-04"}},
        {{"Employee Code", "MOK"}, {"CAP Last Name", "OKA"}, {"Employee First Name", "Marcus"},
         {"Employee Last Name", "Okafor"}, {"Employee Dept", "CO"}, {"Employee Class", "AS"},
         {"String Hire Date", "2018-02-12"}, {"Btrieve Hire Date", "2018-02-12"}},
        {{"Employee Code", "LPR"}, {"CAP Last Name", "PRI"}, {"Employee First Name", "Lena"},
         {"Employee Last Name", "Price"}, {"Employee Dept", "LT"}, {"Employee Class", "PL"},
         {"String Hire Date", "2021-06-01"}, {"Btrieve Hire Date", "2021-06-01"}},
    });
    // The fee amounts further down are typed, not computed from these rates, so a changed rate
    // needs new amounts there and in the billings. All three rows use rate code 01, the Billing
    // Rate Code that the client and matter helpers put in each row.
    data.Rates({
        {{"EmpCode", "JAS"}, {"RateCode", "01"}, {"Rate", "325.00"}},
        {{"EmpCode", "MOK"}, {"RateCode", "01"}, {"Rate", "240.00"}},
        {{"EmpCode", "LPR"}, {"RateCode", "01"}, {"Rate", "120.00"}},
    });
    // The type code tells apart lists that share one table, so a code needs to be unique only
    // within its type. The "O" row 01 describes the Office Code of the clients. The "G" rows also
    // carry a transaction type: RS is the group of the fees, and FI, under type D, that of the
    // cost row whose Sub Type is D.
    data.CodeTables({
        {{"type code", "D"}, {"code", "LT"}, {"Description", "Litigation"}},
        {{"type code", "D"}, {"code", "CO"}, {"Description", "Corporate"}},
        {{"type code", "M"}, {"code", "PA"}, {"Description", "Partner"}},
        {{"type code", "M"}, {"code", "AS"}, {"Description", "Associate"}},
        {{"type code", "M"}, {"code", "PL"}, {"Description", "Paralegal"}},
        {{"type code", "O"}, {"code", "01"}, {"Description", "Main office"}},
        {{"type code", "G"}, {"transaction type", "F"}, {"code", "RS"}, {"stmt group function", "N"},
         {"Description", "Research"}},
        {{"type code", "G"}, {"transaction type", "F"}, {"code", "CT"}, {"stmt group function", "N"},
         {"Description", "Court appearance"}},
        {{"type code", "G"}, {"transaction type", "D"}, {"code", "FI"}, {"stmt group function", "N"},
         {"Description", "Filing fees"}},
        {{"type code", "N"}, {"code", "TC"}, {"Description", "Telephone conference with client"}},
        {{"type code", "C"}, {"code", "###"}, {"Description", "Standard statement"}},
    });

    // Builds one client row from what differs between clients; office, rate code, tax and finance
    // charge are the same for each. A firm is entered with an empty first name and its whole name
    // as the last name.
    const auto client = [](const char* code, const char* first, const char* last, const char* street, const char* city,
                           const char* zip) {
        // substr keeps the case and stops at the end of a short name: "Acme Tooling Inc." gives
        // "Acme T", while "Baker" stays "Baker".
        return testsupport::Row{{"Client Code", code},    {"First 6 Last Name", std::string(last).substr(0, 6)},
                                {"Client First Name", first}, {"Client Last Name", last},
                                {"Address Line 1", street}, {"City", city},
                                {"State Zip Country", zip}, {"Office Code", "01"},
                                {"CCA", "JAS"},            {"Billing Rate Code", "01"},
                                {"Sales Tax", "0"},        {"Finance Charge", "N"}};
    };
    // The client codes are the keys that the cases, case descriptions, fees and billings below
    // repeat, so they must be spelt the same there.
    data.Clients({
        client("ACME", "", "Acme Tooling Inc.", "100 Foundry Road", "Dayton", "OH 45402"),
        client("BAKER", "Rosa", "Baker", "12 Elm Street", "Columbus", "OH 43215"),
        client("HILL", "Thomas", "Hill", "7 Harbor View", "Toledo", "OH 43604"),
        client("NORTHW", "", "Northwind Traders LLC", "55 Commerce Plaza", "Cleveland", "OH 44114"),
    });

    // Builds one case row, storing the suffix in several forms that must agree: alone and joined
    // with the client code, each both through Rj and left-justified. Pass the client's last name
    // as in the client row, since its first ten characters are copied here. The coordinating
    // attorney and department are fixed, whoever is responsible for the case.
    const auto matter = [](const char* code, const char* suffix, const char* last, const char* desc, const char* atty,
                           const char* opened) {
        // The suffix may have at most 7 characters. It is padded with 7 - left.size() blanks, an
        // unsigned count that would wrap to a huge number for a longer one and make the string
        // constructor throw. Suffix "12" of HILL gets five blanks, so the client code starts at
        // the eighth character of CaseClient.
        const std::string left = suffix;
        return testsupport::Row{{"Client Code", code},
                                {"Case Suffix", Rj(suffix, 7)},
                                {"Description Line 1", desc},
                                {"Resp Atty 1", atty},
                                {"Client Coord Atty", "JAS"},
                                {"Department Code", "LT"},
                                {"Billing Rate Code", "01"},
                                {"LeftJustCaseSuffix", left},
                                {"First 10 Client Last", std::string(last).substr(0, 10)},
                                {"CaseClient", left + std::string(7 - left.size(), ' ') + code},
                                {"RJCaseClient", Rj(suffix, 7) + code},
                                {"Date Opened", opened}};
    };
    // HILL has suffixes 1 and 12, which begin with the same digit, so the sample holds a case
    // where the padding of the suffix matters.
    data.Cases({
        matter("ACME", "1", "Acme Tooling Inc.", "Supply contract dispute", "JAS", "2024-03-11"),
        matter("ACME", "2", "Acme Tooling Inc.", "Lease renewal", "MOK", "2025-01-06"),
        matter("BAKER", "1", "Baker", "Estate of Henry Baker", "JAS", "2024-11-20"),
        matter("HILL", "1", "Hill", "Hill v. Lakeshore Transit", "JAS", "2025-02-03"),
        matter("HILL", "12", "Hill", "Property line survey", "LPR", "2025-04-14"),
        matter("NORTHW", "1", "Northwind Traders LLC", "General corporate", "MOK", "2023-08-28"),
    });
    data.CaseDescriptions({
        {{"ClientCode", "ACME"}, {"CaseSuffix", Rj("1", 7)}, {"DescNum", "02"}, {"Descr", "Claims under the 2022 supply agreement"}},
        {{"ClientCode", "HILL"}, {"CaseSuffix", Rj("1", 7)}, {"DescNum", "02"}, {"Descr", "Bus collision of 14 January 2025"}},
    });

    // Builds one fee row in which the actual and billable figures are equal and the entry date is
    // the transaction date. An empty invoice stays an empty string instead of being padded, which
    // marks work not yet billed.
    const auto fee = [](const char* code, const char* suffix, const char* date, const char* emp, const char* hours,
                        const char* amount, const char* invoice, const char* seq) {
        return testsupport::Row{{"Client Code", code},     {"Case Suffix", Rj(suffix, 7)},  {"Type", "F"},
                                {"Transaction Date", date}, {"Employee Code", emp},         {"Entry Date", date},
                                {"Group Code", "RS"},       {"Actual Hours", hours},        {"Actual $", amount},
                                {"Bill Enp Code", emp},     {"Billable Hours", hours},      {"Billable $", amount},
                                {"Invoice Number", invoice[0] ? Rj(invoice, 8) : ""},       {"Sequence Number", Rj(seq, 8)}};
    };
    // Each amount is hours times the employee's rate: 2.50 hours of JAS at 325.00 make 812.50, and
    // 4.00 hours of MOK at 240.00 make 960.00. The last argument is the sequence number, which
    // runs on through the cost and trust rows and into the billings.
    testsupport::Rows fees = {
        fee("ACME", "1", "2025-01-14", "JAS", "2.50", "812.50", "1001", "1"),
        fee("ACME", "1", "2025-01-21", "MOK", "4.00", "960.00", "1001", "2"),
        fee("BAKER", "1", "2025-01-28", "JAS", "1.25", "406.25", "1002", "3"),
        fee("HILL", "1", "2025-02-10", "JAS", "3.00", "975.00", "", "4"),
        fee("HILL", "1", "2025-02-11", "LPR", "6.00", "720.00", "", "5"),
        fee("NORTHW", "1", "2025-02-12", "MOK", "1.50", "360.00", "", "6"),
    };
    // A cost starts as a fee row with no hours, and the fields that set it apart are then
    // overwritten. Its 125.00 on invoice 1001 is the Direct Costs figure of that billing.
    testsupport::Row cost = fee("ACME", "1", "2025-01-22", "JAS", "0", "125.00", "1001", "7");
    cost["Type"] = "C";
    cost["Sub Type"] = "D";
    cost["Group Code"] = "FI";
    fees.push_back(cost);
    // The trust deposit is made the same way, with its group code emptied and no invoice number,
    // so it is part of no billing.
    testsupport::Row trust = fee("BAKER", "1", "2025-01-05", "JAS", "0", "5000.00", "", "8");
    trust["Type"] = "T";
    trust["Sub Type"] = "C";
    trust["Group Code"] = "";
    fees.push_back(trust);
    data.Fees(fees);

    // The totals repeat the rows above: invoice 1001 bills 812.50 + 960.00 = 1772.50 in fees plus
    // 125.00 in costs, and invoice 1002 the single fee of 406.25. A payment is stored as a
    // negative amount, so 897.50 of invoice 1001 stays open. Sequence numbers go on from 8.
    data.Bills({
        {{"Client Code", "ACME"}, {"Case Suffix", Rj("1", 7)}, {"Type", "B"}, {"Transaction Date", "2025-01-31"},
         {"Sys\\Cut Date", "2025-01-31"}, {"Fees", "1772.50"}, {"Direct Costs", "125.00"},
         {"Invoice Number", Rj("1001", 8)}, {"Sequence Number", Rj("9", 8)}},
        {{"Client Code", "ACME"}, {"Case Suffix", Rj("1", 7)}, {"Type", "P"}, {"Transaction Date", "2025-02-18"},
         {"Fees", "-1000.00"}, {"Invoice Number", Rj("1001", 8)}, {"Sequence Number", Rj("10", 8)}},
        {{"Client Code", "BAKER"}, {"Case Suffix", Rj("1", 7)}, {"Type", "B"}, {"Transaction Date", "2025-01-31"},
         {"Sys\\Cut Date", "2025-01-31"}, {"Fees", "406.25"}, {"Invoice Number", Rj("1002", 8)},
         {"Sequence Number", Rj("11", 8)}},
    });
    // This has to be the highest invoice number used in the rows above.
    data.LastInvoiceUsed("1002");

    // The ledger control file, fully made: Libra, company 1, the billings, payments and
    // trust posted, fee billings allocated by office.
    data.Insert("Gl.lc", "GL1",
                {{{"Key", "    A"}, {"GLNum", "1"}, {"EditDate", "450201"}, {"CompanyNumber", "1"}, {"SubDir", " "},
                  {"AcctNumLen", "0"}, {"UsesDors", "Y"}, {"DeptNumLen", "0"}, {"BatchAorM", "A"},
                  {"ControlAmt", "0"}, {"AcctPeriod", "0"}}});
    // The keys in this file are five characters long. Here the letter comes last, after four
    // blanks, while the account rows below begin with theirs and are padded at the end.
    data.Insert("Gl.lc", "GL2",
                {{{"Key", "    B"}, {"FeeBill", "D"}, {"FeePay", "0"}, {"DCBill", "0"}, {"DCPay", "0"},
                  {"TrustCr", "0"}, {"TrustDb", "0"}}});
    const auto account = [](const char* key, const char* debit, const char* credit, const char* journal) {
        return testsupport::Row{
            {"Key", key}, {"AccountNumDebit", debit}, {"AccountNumCredit", credit}, {"Journal", journal}};
    };
    // Debits and credits pair up: "m" debits 1200 and "n" credits it again, and "J" and "K" move
    // the same two accounts in opposite directions. "m01  " differs from "m    " only in its
    // credit account, 4010 instead of 4000.
    data.Insert("Gl.lc", "GL3",
                {account("m    ", "1200", "4000", "SJ"), account("m01  ", "1200", "4010", "SJ"),
                 account("n    ", "1000", "1200", "CR"), account("q    ", "1200", "4100", "SJ"),
                 account("r    ", "1000", "1200", "CR"), account("J    ", "1010", "2100", "TR"),
                 account("K    ", "2100", "1010", "TR")});
}

int Usage() {
    std::fprintf(stderr, "usage: mkdata [--templates FOLDER] [--force] DATAFOLDER\n");
    return 2;
}

}  // namespace

// Exits with 0 when the data was written or was already there, 1 on a failure and 2 on a wrong
// command line.
int main(int argc, char** argv) {
    std::string folder;
    std::string templates = fs::ProgramFolder();
    bool force = false;
    // Whatever matches no branch ends in the usage text: an unknown option, an empty argument, a
    // second folder, or --templates as the last word, which has no value to take.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--templates" && i + 1 < argc)
            templates = argv[++i];
        else if (arg == "--force")
            force = true;
        else if (!arg.empty() && arg[0] != '-' && folder.empty())
            folder = arg;
        else
            return Usage();
    }
    if (folder.empty()) return Usage();
    if (!fs::EnsureWorkstation()) {
        std::fprintf(stderr, "mkdata: cannot prepare the workstation %s\n", fs::QuorvantHome().c_str());
        return 1;
    }
    // This has to come before the DataFolder is built, which is where writing starts. Leaving
    // existing data alone counts as success, so a script can call the tool on each start.
    if (!force && fs::FileExists(folder + "\\Yclient.lf")) {
        std::printf("mkdata: %s already holds data; left as it is\n", folder.c_str());
        return 0;
    }
    try {
        const DataFolder data(folder, templates);
        Fill(data);
        std::printf("mkdata: sample data written to %s\n", folder.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdata: %s\n", e.what());
        return 1;
    }
}
