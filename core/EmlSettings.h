#pragma once
// The e-mail settings the report-writer and statement programs read from the Host key:
// which e-mail programs the workstation has and in which order they are tried, the text
// of a report e-mail, the built-in emailer's sender, server and port, the statement
// e-mail, and the size of the statement e-mail log. The settings form edits them; the
// value formats are fixed by the programs that read them.
#include <array>
#include <string>

// Host value names.
extern const std::string BeskEmailValue;            // "BESK_Email"
extern const std::string BeskAutoEmailFromValue;    // "BESK_AutoEmailFrom"
extern const std::string BeskAutoEmailHostValue;    // "BESK_AutoEmailHost"
extern const std::string BeskAutoEmailPortValue;    // "BESK_AutoEmailPort"
extern const std::string StatementEmailValue;       // "Statement_Email"
extern const std::string StatementEmailLogLimitValue;  // "StatementEmailLogLimit"

// The mail account of the workstation's Internet Account Manager (HKEY_CURRENT_USER):
// its "SMTP Server" is the host when the Host key cannot be read.
extern const std::string MailAccountKey;

// What the e-mail set-up is handed: the sender, one string no reader uses, the
// "BESK_Email" value, the outgoing server and port.
struct TEmlParams {
    std::string From;
    std::string Unused;
    std::string BeskEmail;
    std::string Host;
    std::string Port;
};
extern TEmlParams EmlParams;

// Fills the host and port of EmlParams; true when the Host key could be opened.
bool LoadEmailDefaults();

// ---- "BESK_Email": "|", three program letters, a text-option digit, "0", custom text ----

// The e-mail programs by their letter: E the built-in emailer, I a Microsoft-compliant
// program, O Mozilla Thunderbird.
extern const std::string EmailProgramE;
extern const std::string EmailProgramI;
extern const std::string EmailProgramO;

// The program a letter names (either case); empty for any other letter.
std::string EmailProgramName(char letter);
// The upper-case letter of a program name; 0 for a name that is none of the three.
char EmailProgramLetter(const std::string& name);

// Text-option digits of the report e-mail.
enum BeskTextOption { BeskUseHeaderComment = 0, BeskPromptEachReport = 1, BeskInsertCustomText = 2 };

struct EmailProgramRow {
    std::string name;  // empty when the stored letter names no program
    bool ticked = false;  // the workstation has the program
};

struct BeskEmailSetting {
    std::array<EmailProgramRow, 3> rows;  // in order of trial
    int textOption = BeskInsertCustomText;
    std::string customText;  // only with BeskInsertCustomText
    bool senderEnabled = false;  // the built-in emailer is ticked among the first three
};

// An empty value counts as "|Eoi20". A value without a leading "|" is read from after
// its first "|". A value too short to name three programs gets the programs it does
// not name, unticked, in the default order; a text option that is not 0, 1 or 2
// counts as 0.
BeskEmailSetting ParseBeskEmail(const std::string& value);
// "|" + a letter per row (upper case when ticked; a row without a program adds none,
// and "0"s in front make up three characters) + the option digit + "0" + the custom
// text when the option is 2.
std::string BuildBeskEmail(const std::array<EmailProgramRow, 3>& rows, int textOption,
                           const std::string& customText);

// ---- "Statement_Email": subject "|" option digit "|" custom text ----

enum StatementTextOption { StatementPromptEach = 0, StatementInsertCustomText = 1 };

struct StatementEmailSetting {
    std::string subject;
    int textOption = StatementPromptEach;
    std::string customText;  // only with StatementInsertCustomText
};

// Split at the first "|"; a value without one is all subject. An option that is not
// 0 or 1 counts as 0.
StatementEmailSetting ParseStatementEmail(const std::string& value);
// The subject loses any "|" of its own: the readers split the value at the first one,
// so a "|" typed into the subject would move the option and the text.
std::string BuildStatementEmail(const std::string& subject, int textOption, const std::string& customText);

// ---- "StatementEmailLogLimit" ----

inline constexpr int DefaultStatementLogLimit = 150;
inline constexpr int MinStatementLogLimit = 1;
inline constexpr int MaxStatementLogLimit = 9999;

// The number the value holds, kept within 1 to 9999; 150 when it is not a number.
int ParseStatementLogLimit(const std::string& value);
// The Host value as a number; an empty value is written as "150" first.
int ReadStatementLogLimit();

// ---- "BESK_AutoEmailPort" ----

// A whole number of 0 or more in decimal digits, nothing else; an empty box is no port
// yet and passes.
bool IsValidEmailPort(const std::string& text);
