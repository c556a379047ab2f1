/*
 * Answers which printers there are and which is the default, from Qt's QPrinterInfo or from a list
 * that a test has put in place. Both queries look at that shared list first, under one mutex, and
 * return a copy; the lock is released before the print system is asked.
 */
#include "platform/print/Printers.h"

#include <QPrinterInfo>
#include <QStringList>
#include <mutex>

#include "platform/rtl/Text.h"

namespace print {

namespace {

struct Override {
    std::vector<std::string> names;
    std::string defaultName;
};

std::mutex& OverrideMutex() {
    static std::mutex m;
    return m;
}

// An engaged list without names stands for a workstation without printers; only nullopt sends the
// queries to Qt.
std::optional<Override>& TestList() {
    static std::optional<Override> list;
    return list;
}

}  // namespace

std::vector<std::string> PrinterNames() {
    {
        std::lock_guard lock(OverrideMutex());
        if (TestList()) return TestList()->names;
    }
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(rtl::FromQString(name));
    return names;
}

std::string DefaultPrinterName() {
    {
        std::lock_guard lock(OverrideMutex());
        if (TestList()) return TestList()->defaultName;
    }
    return rtl::FromQString(QPrinterInfo::defaultPrinterName());
}

void SetPrinterListForTest(std::optional<std::vector<std::string>> names, std::string defaultName) {
    std::lock_guard lock(OverrideMutex());
    if (names)
        TestList() = Override{std::move(*names), std::move(defaultName)};
    else
        TestList().reset();
}

}  // namespace print
