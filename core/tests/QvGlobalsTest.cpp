/*
 * Tests the helpers that turn a network path into a drive path, load the printer names and find
 * the browser, along with a few constant tables. The mapping tests give MapUncToDrive a listing,
 * either written out by NetUse or produced by NetUseListing from mapped drives and a mount table;
 * the path is rewritten in place and the result tells whether a share matched. Printer names and
 * the browser come from globals and the registry, so those tests reset or replace that state,
 * while ScriptedUi records the messages shown.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Paths.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Errors.h"
#include "platform/win/Registry.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

std::string NetUse(const std::string& lines) {
    return "New connections will be remembered.\r\n\r\n"
           "Status       Local     Remote                    Network\r\n\r\n"
           "-------------------------------------------------------------------------------\r\n" +
           lines + "The command completed successfully.\r\n";
}

// Both shares contain the path once case is ignored. F: would give F:\APPS\QV, but the longer
// share on G: leaves only \Qv, hence G:\QV. The longer row stands second, so taking the first
// match would fail.
TEST(MapUncToDrive, TheLongestShareWinsAndTheResultIsUpperCase) {
    testsupport::ScriptedUi ui;
    std::string out = NetUse("OK           F:        \\\\srv\\share                Microsoft Windows Network\r\n"
                             "OK           G:        \\\\srv\\share\\apps           Microsoft Windows Network\r\n");
    std::string path = "\\\\Srv\\Share\\Apps\\Qv";
    ASSERT_TRUE(MapUncToDrive(path, out));
    EXPECT_EQ(path, "G:\\QV");
}

// This share already ends in the backslash that joins it to the folder. Swapping it for a bare Q:
// would give Q:QV, so the backslash has to come back.
TEST(MapUncToDrive, ShareWithTrailingBackslashGetsColonBackslash) {
    testsupport::ScriptedUi ui;
    std::string out = NetUse("OK           Q:        \\\\srv\\share\\          Microsoft Windows Network\r\n");
    std::string path = "\\\\srv\\share\\qv";
    ASSERT_TRUE(MapUncToDrive(path, out));
    EXPECT_EQ(path, "Q:\\QV");
}

// \\srv\sh is a text prefix of \\srv\share\qv but ends inside a folder name, so it must not match.
TEST(MapUncToDrive, AShareCoversOnlyWholeFolders) {
    testsupport::ScriptedUi ui;
    std::string out = NetUse("OK           F:        \\\\srv\\sh                   Microsoft Windows Network\r\n");
    std::string path = "\\\\srv\\share\\qv";
    EXPECT_FALSE(MapUncToDrive(path, out));
    EXPECT_EQ(path, "\\\\SRV\\SHARE\\QV") << "upper-cased even without a match";
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Mapped drive not found!"});
}

TEST(MapUncToDrive, UnusableOutputRaises) {
    for (std::string out : {std::string("Error 53 the network path was not found"), std::string("no header here")}) {
        std::string path = "\\\\srv\\share";
        // Unusable output raises instead of returning false, which keeps it apart from a share
        // that is simply not mapped. FAIL is reached when nothing was thrown.
        try {
            MapUncToDrive(path, out);
            FAIL() << out;
        } catch (const rtl::ESilentAbort& e) {
            EXPECT_EQ(e.message(), "Output from Net Use not sufficient to obtain drive letter.");
        }
    }
}

TEST(MapUncToDrive, OnlyTheFirstFiftyMappingsCount) {
    testsupport::ScriptedUi ui;
    std::string lines;
    // The rows run from s0 to s50. Row 49 is the fiftieth and gets 'A' + 49 % 26 = 'X'; row 50 is
    // one too many. Letters repeat, so the share name has to pick the row.
    for (int i = 0; i < 51; ++i)
        lines += "OK           " + std::string(1, char('A' + i % 26)) + ":        \\\\srv\\s" + std::to_string(i) +
                 "                  Microsoft Windows Network\r\n";
    std::string out = NetUse(lines);
    std::string p49 = "\\\\srv\\s49\\x", p50 = "\\\\srv\\s50\\x";
    // The first call works on a copy, so the second parses the listing as built, whatever happened
    // to the first argument.
    std::string copy = out;
    EXPECT_TRUE(MapUncToDrive(p49, copy));
    EXPECT_EQ(p49, "X:\\X");
    EXPECT_FALSE(MapUncToDrive(p50, out));
}

TEST(NetUse, DrivesOnNetworkMountsAreListedAndParsedBack) {
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    const std::filesystem::path share = machine.Home() / "mnt" / "share";
    std::filesystem::create_directories(share / "apps");
    ASSERT_TRUE(fs::MapDrive('F', share));
    ASSERT_TRUE(fs::MapDrive('G', share / "apps"));
    const std::string target = std::filesystem::weakly_canonical(share).string();
    // Both drive folders also lie under the ext4 root, which is no network mount, so the share
    // name has to come from the cifs entry. G: sits one folder below that mount and must be listed
    // as \\server\share\apps, or the path would come back as F:\APPS\QV.
    const std::vector<fs::MountEntry> mounts = {{"/dev/vda", "/", "ext4"}, {"//server/share", target, "cifs"}};
    std::string out = NetUseListing(mounts);
    EXPECT_NE(out.find("F:        \\\\server\\share "), std::string::npos) << out;
    std::string path = "\\\\server\\share\\apps\\qv";
    ASSERT_TRUE(MapUncToDrive(path, out));
    EXPECT_EQ(path, "G:\\QV");
    EXPECT_EQ(NetUseListing({}).find("OK"), std::string::npos) << "no network drive, no mapping";
}

// The parser takes a share name up to five blanks or the line's end, so a name too long
// for its column must not run into the network's name; the drive listed after it still
// counts.
TEST(NetUse, SharesOfAnyLengthAreReadBack) {
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    const std::filesystem::path shortShare = machine.Home() / "mnt" / "short";
    std::filesystem::create_directories(shortShare);
    ASSERT_TRUE(fs::MapDrive('G', shortShare));
    for (const std::size_t length : {14u, 21u, 22u, 25u, 26u, 27u, 60u}) {
        // "\\server\" and a share name, `length` characters in all.
        const std::string share = std::string(length - 9, 's');
        const std::filesystem::path longShare = machine.Home() / "mnt" / share;
        std::filesystem::create_directories(longShare);
        ASSERT_TRUE(fs::MapDrive('F', longShare));
        const std::vector<fs::MountEntry> mounts = {
            {"//server/" + share, std::filesystem::weakly_canonical(longShare).string(), "cifs"},
            {"//other/short", std::filesystem::weakly_canonical(shortShare).string(), "nfs4"}};
        const std::string listing = NetUseListing(mounts);
        for (const auto& [unc, drive] : {std::pair<std::string, std::string>{"\\\\server\\" + share, "F"},
                                         std::pair<std::string, std::string>{"\\\\other\\short", "G"}}) {
            std::string out = listing;
            std::string path = unc + "\\Qv";
            EXPECT_TRUE(MapUncToDrive(path, out)) << length << "\n" << listing;
            EXPECT_EQ(path, drive + ":\\QV") << length << "\n" << listing;
        }
    }
    EXPECT_TRUE(ui->Texts().empty()) << ::testing::PrintToString(ui->Texts());
}

TEST(PrinterList, LoadedOnceAndNamesCutBeforeOn) {
    testsupport::ScriptedUi ui;
    ResetGlobals();
    // Names are cut before " on ", so the first becomes Laser. In " on top" that text stands at
    // the very start, where a cut would leave an empty name, so it stays whole.
    print::SetPrinterListForTest(std::vector<std::string>{"Laser on LPT1:", " on top", "Plain"});
    LoadPrinterList();
    ASSERT_TRUE(PrinterList);
    EXPECT_EQ(*PrinterList, (std::vector<std::string>{"Laser", " on top", "Plain"}));
    print::SetPrinterListForTest(std::vector<std::string>{"Laser on LPT1:", "New"});
    LoadPrinterList();
    EXPECT_EQ(PrinterList->size(), 3u) << "a second call keeps the first list";
    FreePrinterList();
    EXPECT_FALSE(PrinterList);

    // An empty list still counts as loaded: PrinterList is set without names, and the user gets
    // one warning.
    print::SetPrinterListForTest(std::vector<std::string>{});
    LoadPrinterList();
    ASSERT_TRUE(PrinterList);
    EXPECT_TRUE(PrinterList->empty());
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"You have no windows printers!\r\rYou must have at least one "
                                                    "windows printer in order to print QUORVANT reports."});
    // Drops the substitute list and the loaded globals so that later tests in this process do not
    // inherit them.
    print::SetPrinterListForTest(std::nullopt);
    ResetGlobals();
}

TEST(Browser, TheOpenCommandCutAfterTheProgramOrTheFixedPath) {
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    // No browser named: the fixed path, which a workstation here does not have, and no word
    // about the registry.
    EXPECT_EQ(GetBrowserPath(), "C:\\PROGRA~1\\INTERN~1\\iexplore.exe");
    EXPECT_TRUE(ui->Shown().empty());

    win::Registry reg(win::RootKey::HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKey("\\http\\shell\\open\\command", true));
    struct Case { const char* command; const char* browser; };
    // The quoted command loses its quotes and all that follows .EXE, but keeps the blanks inside
    // the path. An empty command leads to the fixed path, just as a missing key does.
    for (const Case& c : {Case{"\"C:\\Program Files\\Web\\Browse.EXE\" -osint -url \"%1\"",
                               "C:\\Program Files\\Web\\Browse.EXE"},
                          Case{"c:\\web\\view.exe %1", "c:\\web\\view.exe"},
                          Case{"/usr/bin/xdg-open %1", "/us"},
                          Case{"", "C:\\PROGRA~1\\INTERN~1\\iexplore.exe"}}) {
        ASSERT_TRUE(reg.WriteString("", c.command));
        EXPECT_EQ(GetBrowserPath(), c.browser) << c.command;
    }
    EXPECT_TRUE(ui->Shown().empty());
}

TEST(Constants, BadFileNameCharsInTheirOrder) {
    std::string all;
    // The table counts from 1. Comparing the joined text checks the order as well as the set.
    for (int i = 1; i <= 14; ++i) all += BadFileNameChars[i];
    EXPECT_EQ(all, "/\\:*?\"<>|+=,[]");
    EXPECT_EQ(DataFiles[27], "Sec.lc");
    EXPECT_EQ(CloneFiles[27], "Ces.clo");
    EXPECT_EQ(CloneFiles[19], CloneFiles[18]);
}

}  // namespace
