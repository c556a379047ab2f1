#pragma once
// Printing Choices for tests of the report screen: a workstation whose every report
// prints to one printer, and the dialog answered as the user answers it.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/PrintWsid.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Text.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"
#include "platform/win/Registry.h"

namespace printkit {

// This workstation's settings send every report to the one printer the machine has, and
// the data folder is registered (Printing Choices keeps print files out of it).
inline void EveryReportToOnePrinter(const std::string& printer, const std::string& dataFolder) {
    ASSERT_TRUE(CreatePrintWSid());
    titan::TTable print;
    print.SetTableName(PrintWsidTableName());
    print.Open();
    for (const PrintReportRow& row : PrintReports) {
        print.Insert();
        WritePrintRec(print, MakePrinterRecord(row.reportNum, printer));
        print.Post();
    }
    print.Close();
    print::SetPrinterListForTest(std::vector<std::string>{printer}, printer);
    win::Registry folders;
    ASSERT_TRUE(folders.OpenKey(HDataKey, true));
    ASSERT_TRUE(folders.WriteString("D_0", "Main"));
    ASSERT_TRUE(folders.WriteString("H_0", dataFolder));
}

// The dialog answered with a destination; for a file, a text file of that name, in the
// folder given (empty: the one the dialog offers).
inline std::function<ui::ModalResult(QDialog&)> Answer(int destination, const std::string& fileName = "",
                                                       const std::string& folder = "") {
    return [destination, fileName, folder](QDialog& d) {
        auto& choices = dynamic_cast<TPrntDefF&>(d);
        choices.PrinterFileScreenRG->Button(destination)->click();
        if (!fileName.empty()) {
            choices.DataOrTextRG->Button(prntdef::FmtText)->click();
            if (!folder.empty()) choices.PrintFilePathDLBChange(folder);
            choices.PrintFileNameEB->selectAll();
            QTest::keyClicks(choices.PrintFileNameEB, rtl::ToQString(fileName));
        }
        choices.OKBB->click();
        return choices.result() == QDialog::Accepted ? ui::mrOk : ui::mrCancel;
    };
}

}  // namespace printkit
