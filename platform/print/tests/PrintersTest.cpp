/*
 * Checks that the list and default printer set by SetPrinterListForTest replace the system's, and
 * that clearing them brings back what QPrinterInfo reports.
 */
#include <gtest/gtest.h>

#include <QPrinterInfo>

#include "platform/print/Printers.h"
#include "platform/rtl/Text.h"

namespace {

TEST(Printers, TestListStandsInForTheSystemsUntilCleared) {
    const std::vector<std::string> names{"HP LaserJet 4", "Kanzlei-Drucker \xC4rger", "\\\\SERVER\\Color"};
    print::SetPrinterListForTest(names, "Kanzlei-Drucker \xC4rger");
    EXPECT_EQ(print::PrinterNames(), names);
    EXPECT_EQ(print::DefaultPrinterName(), "Kanzlei-Drucker \xC4rger");

    // No printers at all, as on a workstation without any.
    print::SetPrinterListForTest(std::vector<std::string>{});
    EXPECT_TRUE(print::PrinterNames().empty());
    EXPECT_EQ(print::DefaultPrinterName(), "");

    // An empty list means no printers, while nullopt ends the replacement. This comes last because
    // the setting outlives the single calls and could otherwise reach later tests.
    print::SetPrinterListForTest(std::nullopt);
    std::vector<std::string> system;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) system.push_back(rtl::FromQString(name));
    EXPECT_EQ(print::PrinterNames(), system);
    EXPECT_EQ(print::DefaultPrinterName(), rtl::FromQString(QPrinterInfo::defaultPrinterName()));
}

}  // namespace
