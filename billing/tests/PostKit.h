#pragma once
// What the posting tests share: a data folder on a machine of its own, fixture rows
// for cases, billing records and transactions, the files read back as lines of their
// meaningful fields, and a UI that records what the run showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billing/PostEngine.h"
#include "core/BtrEngine.h"
#include "core/BtrFiles.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "testsupport/QtApp.h"
#include "platform/titan/Clock.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/TempMachine.h"

namespace postkit {

using testsupport::Rj;
using testsupport::Row;
using testsupport::Rows;

inline constexpr const char* kWorkingDate = "450315";

inline Row Case(const std::string& client, const std::string& suffix, const std::string& status = " ") {
    return {{"Client Code", client}, {"Case Suffix", Rj(suffix, 7)}, {"Case Status 1", status}, {"Date Last Update", "450101"}};
}

// A billing record; amounts as "fees" only, or the retainer with retainer set.
inline Row Bill(const std::string& client, const std::string& suffix, const std::string& type, const std::string& date,
                const std::string& status, const std::string& fees, const std::string& invoice,
                const std::string& retainer = "0") {
    return {{"Client Code", client}, {"Case Suffix", Rj(suffix, 7)}, {"Type", type},        {"Transaction Date", date},
            {"Status", status},      {"Fees", fees},                 {"Retainer", retainer}, {"Invoice Number", invoice.empty() ? "" : Rj(invoice, 8)}};
}

inline Row Fee(const std::string& client, const std::string& suffix, const std::string& type, const std::string& subType,
               const std::string& date, const std::string& actual, const std::string& billable, const std::string& invoice,
               const std::string& hours = "0", const std::string& billableHours = "0") {
    return {{"Client Code", client},   {"Case Suffix", Rj(suffix, 7)}, {"Type", type},         {"Sub Type", subType},
            {"Transaction Date", date}, {"Actual $", actual},           {"Billable $", billable}, {"Actual Hours", hours},
            {"Billable Hours", billableHours}, {"Invoice Number", invoice.empty() ? "" : Rj(invoice, 8)}};
}

// A range run over every case, with billing and transaction dates over the fixtures' year.
inline billing::TPostParams RangeParams(const std::string& dataFolder) {
    billing::TPostParams p;
    p.PostMode = "R";
    p.PostBillDateBeg = "450101";
    p.PostBillDateEnd = "451231";
    p.PostTranDateEnd = "451231";
    p.DataFolder = dataFolder;
    p.WorkingDate = kWorkingDate;
    return p;
}

class TestUi : public billing::TPostUi {
public:
    std::vector<std::string> errors, information, questions;
    bool retry = false;  // the answer to every lock question
    std::function<void()> onMessages;
    bool AskRetry(const std::string& q) override {
        questions.push_back(q);
        return retry;
    }
    void ShowModifyError(const std::string& text) override { errors.push_back(text); }
    void SetBusy(bool) override {}
    void ProcessMessages() override {
        if (onMessages) onMessages();
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowInformation(const std::string& text) override { information.push_back(text); }
};

// The files as lines of their meaningful fields, sorted: the record numbers and
// the order of the records in the file are left out.
inline std::vector<std::string> FileLines(const testsupport::DataFolder& data, const std::string& file) {
    const bool bills = file == "Bill.lf" || file == "Hbill.lf";
    const bool cases = file == "Ycase.lf";
    const char* resource = bills ? "BILLS" : cases ? "YCASE" : "FEES";
    std::vector<std::string> out;
    for (const std::string& r : data.Records(file)) {
        const auto f = [&](const char* name) { return testsupport::FieldText(resource, r, name); };
        std::string line;
        if (bills) {
            line = f("Client Code") + "|" + f("Case Suffix") + "|" + f("Type") + "|" + f("Transaction Date") + "|" +
                   f("Status") + "|" + f("Invoice Number");
            for (const char* c : {"Fees", "Direct Costs", "Indirect Costs", "Finance Charges", "Sales Tax", "Retainer"})
                line += "|" + f(c);
        } else if (cases) {
            line = f("Client Code") + "|" + f("Case Suffix") + "|" + f("Case Status 1") + "|" + f("Date Last Update") +
                   "|" + f("Date Closed");
            const billing::TCaseRec c(r);
            const billing::CaseLayout& l = billing::CaseFields();
            std::vector<std::pair<const char*, const billing::Field*>> named = {
                {"act", &l.actFees},    {"wd", &l.feeWd},       {"wu", &l.feeWu},        {"dc", &l.dirCost},
                {"ic", &l.indCost},     {"td", &l.trustDebits}, {"tc", &l.trustCredits}, {"hrs", &l.feeHours},
                {"wdhrs", &l.feeWdHours}, {"wuhrs", &l.feeWuHours}};
            const char* groups = "BPAR";
            for (size_t g = 0; g < 4; ++g)
                for (size_t col = 0; col < billing::kColumns; ++col)
                    if (const billing::Hundredths v = c.Scaled(l.byGroup[g][col]))
                        line += std::string("|") + groups[g] + std::to_string(col) + "=" + std::to_string(v);
            for (const auto& [name, field] : named)
                if (const billing::Hundredths v = c.Scaled(*field)) line += std::string("|") + name + "=" + std::to_string(v);
        } else {
            if (f("Client Code") == std::string(7, '\x01')) continue;  // the header of Fee.lf
            line = f("Client Code") + "|" + f("Case Suffix") + "|" + f("Type") + "|" + f("Sub Type") + "|" +
                   f("Transaction Date") + "|" + f("Invoice Number") + "|" + f("Actual $") + "|" + f("Billable $") +
                   "|" + f("Actual Hours") + "|" + f("Billable Hours");
        }
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class PostTest : public ::testing::Test {
protected:
    void SetUp() override {
        FinalizeBtrFiles();
        dataPath = machine.DataFolder();
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        clock = std::make_shared<titan::TManualClock>();
        clock->At(clock->NowMs() + 3'600'000, [] { throw std::runtime_error("a lock retry went on for an hour"); });
        titan::SetClock(clock);
        titan::SetTableResourceProvider(resources::FindTableResource);
    }
    void TearDown() override {
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(nullptr);
        titan::SetClock(nullptr);
    }

    billing::TPostParams Range() const { return RangeParams(dataPath); }

    // Printing Choices answers with a text file of 66-line pages for the audit trail.
    void AuditToFile() const {
        testsupport::QtApp();
        rtl::ResetFormatSettings();
        ResetPrintingChoices();
        DataPath = dataPath;
        PrintDest = 100;
        PrintFullName = dataPath + "\\POSTAUD.TXT";
        PrintPageLen = "66";
        PrintSizeCode = "R";
    }

    // A report list file of the given extension with one row per entry.
    std::string List(const std::string& name, const std::vector<std::string>& entries) const {
        data->CopyTemplate("RptList.clo", name);
        Rows rows;
        for (const std::string& e : entries)
            rows.push_back({{"ListType", e}, {"BegBillDate", "450101"}, {"EndBillDate", "451231"}, {"EndTranDate", "451231"}});
        if (!rows.empty()) data->Insert(name, "RPTLIST", rows);
        return data->PathOf(name);
    }

    // The files as lines of their meaningful fields, sorted.
    std::vector<std::string> Lines(const std::string& file) const { return FileLines(*data, file); }

    // The five files a post writes, each as its lines.
    std::vector<std::vector<std::string>> AllLines() const {
        std::vector<std::vector<std::string>> out;
        for (const char* f : {"Bill.lf", "Hbill.lf", "Fee.lf", "Hfee.lf", "Ycase.lf"}) out.push_back(Lines(f));
        return out;
    }

    // The five files a post writes, as raw bytes in record order.
    std::vector<std::vector<std::string>> Snapshot() const {
        std::vector<std::vector<std::string>> s;
        for (const char* f : {"Bill.lf", "Hbill.lf", "Fee.lf", "Hfee.lf", "Ycase.lf"}) s.push_back(data->Records(f));
        return s;
    }

    testsupport::TempMachine machine;
    std::string dataPath;
    std::unique_ptr<testsupport::DataFolder> data;
    std::shared_ptr<titan::TManualClock> clock;
};

// An audit trail's tests: the clock at a fixed moment, the trail to a text file.
class AuditTest : public PostTest {
protected:
    void SetUp() override {
        PostTest::SetUp();
        rtl::SetClockForTest(rtl::EncodeDate(2026, 12, 26) + 14.0 / 24 + 5.0 / 1440 + 9.0 / 86400);
        AuditToFile();
    }
    void TearDown() override {
        rtl::SetClockForTest(std::nullopt);
        ResetPrintingChoices();
        PostTest::TearDown();
    }
    std::string Output() const {
        std::ifstream in(fs::ResolvePath(PrintFullName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace postkit
