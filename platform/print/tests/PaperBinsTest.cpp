/*
 * Checks how a printer's input slots become numbered paper bins. Slots go in as keyword and label;
 * bins come out in keyword order, each keyword once, numbered from 1. SlotOverride replaces the
 * print system's answer for as long as it lives, except in the last test, which asks the real one.
 */
#include <gtest/gtest.h>

#include "platform/print/PaperBins.h"

namespace {

struct SlotOverride {
    explicit SlotOverride(std::map<std::string, std::optional<std::vector<print::InputSlot>>> slotList) {
        // A printer mapped to nullopt has slots that cannot be read; one missing from the map has
        // none. The outer nullopt in the destructor ends the override.
        print::SetInputSlotsForTest(std::move(slotList));
    }
    ~SlotOverride() { print::SetInputSlotsForTest(std::nullopt); }
};

std::vector<std::string> Names(const std::vector<print::PaperBin>& bins) {
    std::vector<std::string> names;
    for (const auto& b : bins) names.push_back(b.name + "=" + std::to_string(b.number));
    return names;
}

TEST(PaperBins, NumbersFollowTheKeywordsWhateverOrderTheQueueListsThem) {
    const std::vector<print::InputSlot> listed{{"tray-2", "Tray 2"}, {"manual", "Manual Feed"}, {"auto", "Automatic"},
                                               {"tray-1", "Tray 1"}};
    std::vector<print::InputSlot> reversed(listed.rbegin(), listed.rend());
    const auto a = print::NumberPaperBins(listed);
    const auto b = print::NumberPaperBins(reversed);
    // The keywords sort as auto, manual, tray-1, tray-2, which gives the numbers 1 to 4 for either
    // listing order.
    EXPECT_EQ(Names(a), (std::vector<std::string>{"Automatic=1", "Manual Feed=2", "Tray 1=3", "Tray 2=4"}));
    EXPECT_EQ(Names(a), Names(b));
    EXPECT_EQ(a[2].keyword, "tray-1");
}

TEST(PaperBins, AKeywordListedTwiceIsOneBin) {
    const auto bins = print::NumberPaperBins({{"main", "Main"}, {"main", "Main again"}, {"bypass", "Bypass"}});
    // The first label of "main" wins, and the repeat uses up no number.
    EXPECT_EQ(Names(bins), (std::vector<std::string>{"Bypass=1", "Main=2"}));
}

TEST(PaperBins, TestSlotsStandInForThePrintSystem) {
    SlotOverride override({{"Front Desk", std::vector<print::InputSlot>{{"tray-1", "Tray 1"}, {"manual", "Manual"}}},
                        {"Broken", std::nullopt}});
    const auto front = print::PaperBins("Front Desk");
    ASSERT_TRUE(front);
    EXPECT_EQ(Names(*front), (std::vector<std::string>{"Manual=1", "Tray 1=2"}));
    EXPECT_FALSE(print::PaperBins("Broken")) << "slotList that cannot be read are not the same as no slotList";
    const auto other = print::PaperBins("Not Listed");
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->empty());
}

TEST(PaperBins, APrinterThatIsNotInstalledHasNoBins) {
    // The print system itself: a queue of this name exists nowhere.
    const auto bins = print::PaperBins("No Such Printer 7f3a");
    // Without a print system to ask there may be no answer at all, so the list is checked only
    // when there is one; a blank name must still give an empty list.
    if (bins) {
        EXPECT_TRUE(bins->empty());
    }
    const auto blank = print::PaperBins("");
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->empty());
}

}  // namespace
