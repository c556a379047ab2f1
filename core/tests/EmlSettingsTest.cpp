/*
 * Checks how email settings are turned into stored strings and back, and how they are loaded from
 * the registry. The parse and build functions run through tables of cases, among them malformed
 * values, which give defaults instead of errors. The registry tests put values on a temporary
 * machine, call a loading function and look at its result, at the global EmlParams or at what was
 * written back.
 */
#include <gtest/gtest.h>

#include "core/EmlSettings.h"
#include "core/RegSettings.h"
#include "platform/win/Registry.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using Rows = std::array<EmailProgramRow, 3>;

TEST(BeskEmail, ParsesEveryStoredForm) {
    struct Case {
        std::string value;
        Rows rows;
        int option;
        std::string text;
        // Expected to be true exactly where the EmailProgramE row is ticked, whatever its
        // position; the last digits of the value play no part.
        bool sender;
    };
    const Case cases[] = {
        // An empty value: the emailer ticked first, then Thunderbird and the Microsoft program.
        {"", {{{EmailProgramE, true}, {EmailProgramO, false}, {EmailProgramI, false}}}, 2, "", true},
        {"   ", {{{EmailProgramE, true}, {EmailProgramO, false}, {EmailProgramI, false}}}, 2, "", true},
        {"|IEo00", {{{EmailProgramI, true}, {EmailProgramE, true}, {EmailProgramO, false}}}, 0, "", true},
        {"|eOI10", {{{EmailProgramE, false}, {EmailProgramO, true}, {EmailProgramI, true}}}, 1, "", false},
        {"|Eoi20Dear client,\r\nyour report.", {{{EmailProgramE, true}, {EmailProgramO, false}, {EmailProgramI, false}}},
         2, "Dear client,\r\nyour report.", true},
        // The text counts only with option 2; one character after the option is no text.
        {"|Eoi00ignored", {{{EmailProgramE, true}, {EmailProgramO, false}, {EmailProgramI, false}}}, 0, "", true},
        {"|Eoi20x", {{{EmailProgramE, true}, {EmailProgramO, false}, {EmailProgramI, false}}}, 2, "", true},
        // Without a leading "|" the value is read from after its first one.
        {"old|oIE20abc", {{{EmailProgramO, false}, {EmailProgramI, true}, {EmailProgramE, true}}}, 2, "abc", true},
        // A letter that names no program leaves its row without a name.
        {"|XoE10", {{{"", true}, {EmailProgramO, false}, {EmailProgramE, true}}}, 1, "", true},
        // Too short to name three programs: the others follow unticked; no option digit is 0.
        {"|I", {{{EmailProgramI, true}, {EmailProgramE, false}, {EmailProgramO, false}}}, 0, "", false},
        {"|Eoi9", {{{EmailProgramE, true}, {EmailProgramO, false}, {EmailProgramI, false}}}, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("value \"" + c.value + "\"");
        const BeskEmailSetting s = ParseBeskEmail(c.value);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(s.rows[i].name, c.rows[i].name) << "row " << i + 1;
            EXPECT_EQ(s.rows[i].ticked, c.rows[i].ticked) << "row " << i + 1;
        }
        EXPECT_EQ(s.textOption, c.option);
        EXPECT_EQ(s.customText, c.text);
        EXPECT_EQ(s.senderEnabled, c.sender);
    }
}

TEST(BeskEmail, BuildsTheOrderStringAndReadsItBack) {
    const Rows reordered{{{EmailProgramI, true}, {EmailProgramE, true}, {EmailProgramO, false}}};
    // The text is written only with the custom text option, so "dropped" leaves no trace in the
    // result.
    EXPECT_EQ(BuildBeskEmail(reordered, BeskUseHeaderComment, "dropped"), "|IEo00");
    EXPECT_EQ(BuildBeskEmail(reordered, BeskInsertCustomText, "See attached."), "|IEo20See attached.");
    // A row without a program writes no letter; "0"s in front keep three characters.
    const Rows unnamed{{{"", true}, {EmailProgramE, true}, {EmailProgramO, false}}};
    EXPECT_EQ(BuildBeskEmail(unnamed, BeskPromptEachReport, ""), "|0Eo10");

    for (const std::string value : {"|Eoi20", "|IEo00", "|oie10", "|OiE20Two\r\nlines"}) {
        const BeskEmailSetting s = ParseBeskEmail(value);
        EXPECT_EQ(BuildBeskEmail(s.rows, s.textOption, s.customText), value);
    }
}

TEST(StatementEmail, SplitsAtTheFirstBarAndBuildsBack) {
    struct Case {
        std::string value;
        std::string subject;
        int option;
        std::string text;
    };
    // The first bar ends the subject and the second ends the option; later bars belong to the
    // text. Only option 1 keeps the text, and an option other than 0 or 1 reads as 0, so
    // "Subject|7|text" loses its text.
    const Case cases[] = {
        {"Your statement|1|Dear client,\r\nplease find", "Your statement", 1, "Dear client,\r\nplease find"},
        {"Your statement|0|ignored", "Your statement", 0, ""},
        {"Subject|x|text", "Subject", 0, ""},
        {"Subject|7|text", "Subject", 0, ""},
        {"Subject|1", "Subject", 1, ""},
        {"Subject|", "Subject", 0, ""},
        {"Subject only", "Subject only", 0, ""},
        {"", "", 0, ""},
        {"|1|text with | bar", "", 1, "text with | bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("value \"" + c.value + "\"");
        const StatementEmailSetting s = ParseStatementEmail(c.value);
        EXPECT_EQ(s.subject, c.subject);
        EXPECT_EQ(s.textOption, c.option);
        EXPECT_EQ(s.customText, c.text);
    }
    EXPECT_EQ(BuildStatementEmail("Monthly", StatementInsertCustomText, "Hello"), "Monthly|1|Hello");
    // The second bar is written even when no text follows it.
    EXPECT_EQ(BuildStatementEmail("Monthly", StatementPromptEach, "Hello"), "Monthly|0|");
    // A "|" of the subject's own would move the option and the text when read back.
    const std::string built = BuildStatementEmail("Fees | costs", StatementInsertCustomText, "Text");
    // Only the bar is removed, so the blanks on both sides of it remain. Left in, it would end the
    // subject at "Fees " and make " costs" the option, which reads as 0 and discards the text.
    EXPECT_EQ(built, "Fees  costs|1|Text");
    EXPECT_EQ(ParseStatementEmail(built).customText, "Text");
}

// A number outside 1 to 9999 is moved to the nearer end, so "0" gives 1 and "20000" gives 9999.
// The fallback of 150 is for text that is not wholly a number, such as "12x", though a leading
// blank is accepted.
TEST(StatementLogLimit, ANumberWithinTheSpinRangeElse150) {
    const std::pair<const char*, int> cases[] = {{"150", 150}, {"75", 75},  {" 42", 42},     {"abc", 150},
                                                 {"", 150},    {"0", 1},    {"-5", 1},       {"20000", 9999},
                                                 {"9999", 9999}, {"12x", 150}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(ParseStatementLogLimit(value), expected) << value;
}

// The check looks at characters, not at a range: "0" passes, and so does an empty text, which
// contains no wrong character. A sign, a blank or a "$" fails it.
TEST(EmailPort, OnlyDigitsPass) {
    const std::pair<const char*, bool> cases[] = {{"25", true},   {"0", true},    {"587", true}, {"", true},
                                                  {"-1", false},  {"abc", false}, {"2 5", false}, {"+25", false},
                                                  {"25 ", false}, {"$19", false}};
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidEmailPort(text), valid) << "\"" << text << "\"";
}

class EmlRegistry : public ::testing::Test {
protected:
    // EmlParams is global and would otherwise carry a host or port from one test into the next.
    void SetUp() override { EmlParams = TEmlParams{}; }
    void Put(win::RootKey root, const std::string& key, const std::string& name, const std::string& value) {
        win::Registry reg(root);
        ASSERT_TRUE(reg.OpenKey(key, true));
        ASSERT_TRUE(reg.WriteString(name, value));
    }
    // The marker keeps an absent key apart from a value that is merely empty. The default Registry
    // object reads the same root that the tests fill through HKEY_LOCAL_MACHINE.
    std::string HostValue(const std::string& name) {
        win::Registry reg;
        return reg.OpenKeyReadOnly(HostKey) ? reg.ReadString(name).value : "<no key>";
    }
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

// The return value tells whether the Host key exists, not whether a server was found: the first
// load returns false and still fills in the host from the mail account.
TEST_F(EmlRegistry, TheAccountsServerCountsOnlyWithoutAHostKey) {
    Put(win::RootKey::HKEY_CURRENT_USER, MailAccountKey, "SMTP Server", "smtp.isp.example");
    EXPECT_FALSE(LoadEmailDefaults());
    EXPECT_EQ(EmlParams.Host, "smtp.isp.example");

    // A Host key without the value: the host reads as empty.
    ASSERT_TRUE(win::Registry().CreateKey(HostKey));
    EXPECT_TRUE(LoadEmailDefaults());
    // The second load replaces the host taken from the account with an empty one. The account's
    // server is still in the registry, but the existence of the Host key alone rules it out.
    EXPECT_EQ(EmlParams.Host, "");
    EXPECT_EQ(EmlParams.Port, "");

    Put(win::RootKey::HKEY_LOCAL_MACHINE, HostKey, BeskAutoEmailHostValue, "mail.firm.example");
    Put(win::RootKey::HKEY_LOCAL_MACHINE, HostKey, BeskAutoEmailPortValue, "587");
    EXPECT_TRUE(LoadEmailDefaults());
    EXPECT_EQ(EmlParams.Host, "mail.firm.example");
    EXPECT_EQ(EmlParams.Port, "587");
}

TEST_F(EmlRegistry, AnEmptyLogLimitIsWrittenAs150) {
    ASSERT_TRUE(win::Registry().CreateKey(HostKey));
    // Reading has a side effect here: with the value empty, the call returns the default and also
    // stores it, as the next check shows.
    EXPECT_EQ(ReadStatementLogLimit(), 150);
    EXPECT_EQ(HostValue(StatementEmailLogLimitValue), "150");

    // Text that is no number gives the same 150 as an empty value but stays in the registry as it
    // was, so the returned limit and the stored value can differ.
    Put(win::RootKey::HKEY_LOCAL_MACHINE, HostKey, StatementEmailLogLimitValue, "many");
    EXPECT_EQ(ReadStatementLogLimit(), 150);
    EXPECT_EQ(HostValue(StatementEmailLogLimitValue), "many");  // only an empty value is rewritten
    Put(win::RootKey::HKEY_LOCAL_MACHINE, HostKey, StatementEmailLogLimitValue, "300");
    EXPECT_EQ(ReadStatementLogLimit(), 300);
}

}  // namespace
