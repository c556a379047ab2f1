#pragma once
// The report screen's form as its tests open it: a workstation "AB" of its own with a
// data folder and a program folder holding the screen's templates, its settings sending
// every report to the one printer the machine has, and the scripted seam. The working
// date is 17 March 2026 unless a test sets another with WorkingDate. Stand-ins of the
// report programs it starts are the tests' to install.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Paths.h"
#include "platform/print/Printers.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "reports/ReportScreen.h"
#include "reports/tests/PrintingChoicesKit.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/FileChange.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace screenkit {

class ScreenFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        ResetReportScreenGlobals();
        ResetPrintingChoices();
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
        DataPath = BtrDataPath = machine.DataFolder();
        folder = machine.ProgramFolder();
        fs::SetProgramFolderForTest(folder);
        PgmPath = fs::ProgramFolder();
        Wsid = "AB";
        WorkingDate(rtl::EncodeDate(2026, 3, 17));
        titan::SetTableResourceProvider(resources::FindTableResource);
        data = std::make_unique<testsupport::DataFolder>(DataPath);
        for (const char* t : {"RepDat.clo", "Print.clo", "RptList.clo", "Stkctl.clo"})
            std::filesystem::copy_file(std::filesystem::path(data->TemplateFolder()) / t, folder / t);
        printkit::EveryReportToOnePrinter("Front Desk", DataPath);
    }
    void TearDown() override {
        FinalizeBtrFiles();
        print::SetPrinterListForTest(std::nullopt);
        titan::SetTableResourceProvider(nullptr);
        fs::SetProgramFolderForTest(std::nullopt);
        ResetPrintingChoices();
        ResetReportScreenGlobals();
        ResetGlobals();
    }
    static void WorkingDate(rtl::TDateTime date) {
        SysDate = date;
        SysDateStr = DateToFileDate(SysDate, true);
    }
    // The arguments of a stand-in's n-th run since it was installed, once it has ended.
    std::vector<std::string> ArgsOf(const std::string& program, std::size_t n = 1) const {
        const std::filesystem::path record = standin::RecordFile(folder, program);
        const auto runs = [&] { return standin::ReadRecord(record); };
        testsupport::AwaitFileChange(record,
                                     [&] { return runs().size() >= n && !runs()[n - 1].Events("exit").empty(); });
        const standin::Run run = runs()[n - 1];
        return std::vector<std::string>(run.args.begin() + 1, run.args.end());
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::unique_ptr<testsupport::DataFolder> data;
    std::filesystem::path folder;
};

}  // namespace screenkit
