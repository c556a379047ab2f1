/*
 * Turns the e-mail settings from their stored strings into structs and back, and loads a default
 * server and port into the shared EmlParams. The report and statement e-mail formats each have a
 * parser, which falls back to defaults on short or odd values, and a builder, which writes the
 * full form. Report programs are stored as letters and handled as names, with EmailProgramName and
 * EmailProgramLetter translating between the two.
 */
#include "core/EmlSettings.h"

#include <algorithm>

#include "core/RegSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Registry.h"

const std::string BeskEmailValue = "BESK_Email";
const std::string BeskAutoEmailFromValue = "BESK_AutoEmailFrom";
const std::string BeskAutoEmailHostValue = "BESK_AutoEmailHost";
const std::string BeskAutoEmailPortValue = "BESK_AutoEmailPort";
const std::string StatementEmailValue = "Statement_Email";
const std::string StatementEmailLogLimitValue = "StatementEmailLogLimit";

const std::string MailAccountKey = "\\Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001";

// BuildBeskEmail finds a row's letter by exact comparison with these texts, so a row holding any
// other wording is left out of the value.
const std::string EmailProgramE = "Quorvant Emailer";
const std::string EmailProgramI = "Microsoft compliant Email Program (Outlook, Eureka, others)";
const std::string EmailProgramO = "Mozilla Thunderbird (open source download)";

TEmlParams EmlParams;

namespace {

const std::string kDefaultBeskEmail = "|Eoi20";
// The order of the default value, for the programs a short value leaves out.
constexpr char kDefaultOrder[] = {'E', 'O', 'I'};

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

bool LoadEmailDefaults() {
    win::Registry account(win::RootKey::HKEY_CURRENT_USER);
    if (account.OpenKeyReadOnly(MailAccountKey)) {
        const win::ReadResult server = account.ReadString("SMTP Server");
        if (server.ok()) EmlParams.Host = server.value;
    }
    // The Host key is read second so that its values replace the account's server. When it cannot
    // be opened, the account's server stays in Host and Port keeps what it had.
    win::Registry host;
    if (!host.OpenKeyReadOnly(HostKey)) return false;
    // A missing value reads as empty: the account's server counts only without a Host key.
    EmlParams.Host = host.ReadString(BeskAutoEmailHostValue).value;
    EmlParams.Port = host.ReadString(BeskAutoEmailPortValue).value;
    return true;
}

std::string EmailProgramName(char letter) {
    switch (rtl::UpCase(letter)) {
    case 'E': return EmailProgramE;
    case 'I': return EmailProgramI;
    case 'O': return EmailProgramO;
    default: return {};
    }
}

char EmailProgramLetter(const std::string& name) {
    if (name.empty()) return 0;
    for (char letter : {'E', 'I', 'O'})
        if (name == EmailProgramName(letter)) return letter;
    return 0;
}

BeskEmailSetting ParseBeskEmail(const std::string& value) {
    // Only the blank test trims; the value itself is parsed untrimmed. Either way v is not empty,
    // so v[0] can be read below.
    const std::string v = rtl::Trim(value).empty() ? kDefaultBeskEmail : value;
    std::string s;
    if (v[0] == '|') {
        s = v.substr(1);
    } else {
        const std::size_t bar = v.find('|');
        s = bar == std::string::npos ? v : v.substr(bar + 1);
    }

    BeskEmailSetting setting;
    std::size_t named = std::min<std::size_t>(s.size(), 3);
    for (std::size_t i = 0; i < named; ++i) {
        setting.rows[i].name = EmailProgramName(s[i]);
        setting.rows[i].ticked = IsUpper(s[i]);
        if (s[i] == 'E') setting.senderEnabled = true;
    }
    // For "|o" row 0 is Thunderbird, row 1 takes E, and row 2 skips E and O as listed and takes I.
    // With i rows filled at most i of the three programs are listed, so a free one is found each
    // time.
    for (std::size_t i = named; i < 3; ++i) {
        for (char letter : kDefaultOrder) {
            const std::string name = EmailProgramName(letter);
            const bool listed = std::any_of(setting.rows.begin(), setting.rows.begin() + static_cast<long>(i),
                                            [&](const EmailProgramRow& row) { return row.name == name; });
            if (!listed) {
                setting.rows[i].name = name;
                break;
            }
        }
    }

    setting.textOption = BeskUseHeaderComment;
    if (s.size() >= 4 && s[3] >= '0' && s[3] <= '2') setting.textOption = s[3] - '0';
    // s[4] is the fixed "0", so the text starts at index 5: "Eoi20Hello" gives option 2 and
    // "Hello".
    if (setting.textOption == BeskInsertCustomText && s.size() > 5) {
        setting.customText = s.substr(5);
        // One character after the option is no text: the programs write at least two.
        if (setting.customText.size() == 1) setting.customText.clear();
    }
    return setting;
}

std::string BuildBeskEmail(const std::array<EmailProgramRow, 3>& rows, int textOption,
                           const std::string& customText) {
    std::string letters;
    for (const EmailProgramRow& row : rows) {
        const char letter = EmailProgramLetter(row.name);
        if (letter == 0) continue;
        letters += row.ticked ? letter : static_cast<char>(letter - 'A' + 'a');
    }
    letters.insert(0, 3 - letters.size(), '0');
    const int option = std::clamp(textOption, 0, 2);
    return "|" + letters + static_cast<char>('0' + option) + "0" +
           (option == BeskInsertCustomText ? customText : std::string());
}

StatementEmailSetting ParseStatementEmail(const std::string& value) {
    StatementEmailSetting setting;
    const std::size_t bar = value.find('|');
    if (bar == std::string::npos) {
        setting.subject = value;
        return setting;
    }
    setting.subject = value.substr(0, bar);
    if (bar + 1 < value.size() && value[bar + 1] == '1') setting.textOption = StatementInsertCustomText;
    // The text begins after the bar, the option and the second bar. "Bill|1|Hi" has its bar at 4
    // and its text from 7; "Bill|1" is only 6 long, and without the length test substr would
    // throw.
    if (setting.textOption == StatementInsertCustomText && bar + 3 <= value.size())
        setting.customText = value.substr(bar + 3);
    return setting;
}

std::string BuildStatementEmail(const std::string& subject, int textOption, const std::string& customText) {
    std::string cleanSubject = subject;
    std::erase(cleanSubject, '|');
    const int option = textOption == StatementInsertCustomText ? StatementInsertCustomText : StatementPromptEach;
    return cleanSubject + "|" + static_cast<char>('0' + option) + "|" +
           (option == StatementInsertCustomText ? customText : std::string());
}

int ParseStatementLogLimit(const std::string& value) {
    int limit = 0;
    if (!rtl::TryStrToInt(rtl::Trim(value), limit)) return DefaultStatementLogLimit;
    // "0" becomes 1 and "12000" becomes 9999.
    return std::clamp(limit, MinStatementLogLimit, MaxStatementLogLimit);
}

int ReadStatementLogLimit() {
    const std::string value = ReadHostValue(StatementEmailLogLimitValue);
    // Only a blank value is replaced by a written default; text that is no number also gives 150
    // but stays as stored.
    if (rtl::Trim(value).empty()) {
        WriteRegValue(StatementEmailLogLimitValue, std::to_string(DefaultStatementLogLimit));
        return DefaultStatementLogLimit;
    }
    return ParseStatementLogLimit(value);
}

bool IsValidEmailPort(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
