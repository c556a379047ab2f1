/*
 * Turns the program's arguments into a Command and carries that command out on the security file.
 * ParseCommandLine only checks the form of what was typed; RunCommand then finds the data folder,
 * opens a SecFile on it, reads the authorising user and the new password from standard input, and
 * calls the file's Add, Change or Delete. Faults in the arguments come back as a text in error,
 * while failures during the run are thrown and become one message and exit code 1. The lines of
 * standard input are told apart by their order alone, so the reads must keep their sequence.
 */
#include "tools/guardane/GuardaneCommand.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "core/RegSettings.h"
#include "core/SecCodec.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/win/Registry.h"
#include "tools/guardane/SecUsers.h"

namespace guardane {

namespace {

// Blank text gives an empty list, not a list of one empty part. Otherwise empty parts are kept:
// "1,,2" gives "1", "" and "2", which lets Numbers refuse a missing number instead of closing the
// gap.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    if (rtl::Trim(text).empty()) return parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(rtl::Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// Digits only, so a sign, a decimal point or an exponent is refused; blanks around the number are
// allowed. The limit of 12 digits keeps std::stoll from overflowing and the result exact in a
// double. On refusal value is left as it was.
bool Number(const std::string& text, double& value) {
    const std::string t = rtl::Trim(text);
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 12) return false;
    value = static_cast<double>(std::stoll(t));
    return true;
}

// Needs exactly N parts. A refusal part of the way leaves the earlier elements already written, so
// callers read into a local array and copy it to the command only on success.
template <std::size_t N>
bool Numbers(const std::string& text, std::array<double, N>& values) {
    const std::vector<std::string> parts = SplitCommas(text);
    if (parts.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (!Number(parts[i], values[i])) return false;
    return true;
}

// The tests ask whether a group was given, not whether it is non-zero, so an explicit 0 takes a
// right away. Groups not given keep what r already holds: for --change with only --spec-func 3,
// the user's files and reports stay as they were.
void ApplyRights(const Command& c, seccodec::RightsNumbers& r) {
    if (c.firstScreen) r.allFirstScreen = *c.firstScreen;
    if (c.files) r.files = *c.files;
    if (c.specFunc) r.specFunc = *c.specFunc;
    if (c.reports) r.reports = *c.reports;
}

enum class Utf8Result { Ok, NotUtf8, NoByte };

// UTF-8 text made Windows-1252 in its own bytes, which it never outgrows, so that no
// copy of a password is left behind. A line refused is wiped whole.
Utf8Result Utf8ToCp1252InPlace(std::string& text) {
    static constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};  // by length: no overlong forms
    std::size_t in = 0, out = 0;
    Utf8Result result = Utf8Result::Ok;
    while (in < text.size()) {
        const auto lead = static_cast<unsigned char>(text[in]);
        // The high bits of the first byte give the length of the sequence. A length of 0 marks a
        // byte that can't start one: a continuation byte (0x80 to 0xBF) or 0xF8 and above.
        const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                     : (lead & 0xF8) == 0xF0 ? 4 : 0;
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // line never reads past it.
        if (length == 0 || length > text.size() - in) {
            result = Utf8Result::NotUtf8;
            break;
        }
        // The shifted mask keeps only the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for
        // lengths 2, 3 and 4. For the bytes C3 A9, C3 gives 3, and (3 << 6) | 0x29 makes E9.
        char32_t codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length && result == Utf8Result::Ok; ++k) {
            const auto next = static_cast<unsigned char>(text[in + k]);
            if ((next & 0xC0) != 0x80) result = Utf8Result::NotUtf8;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Besides overlong forms, such as C0 80 for code point 0, this refuses values beyond the
        // Unicode range and the surrogates, which UTF-8 may not encode.
        if (result == Utf8Result::Ok &&
            (codePoint < kLowest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)))
            result = Utf8Result::NotUtf8;
        if (result != Utf8Result::Ok) break;
        const char byte = rtl::UnicodeToCp1252(codePoint);
        // A '?' that comes back for any other code point is taken to mean that Windows-1252 has no
        // byte for it; a question mark that was really typed passes.
        if (byte == '?' && codePoint != U'?') {
            result = Utf8Result::NoByte;
            break;
        }
        // Each sequence is at least one byte long and yields one byte, so out never overtakes in
        // and only bytes already decoded are overwritten.
        text[out++] = byte;
        in += length;
    }
    // After a successful conversion the bytes from out onward are left over from the longer UTF-8
    // form, so they are wiped too. A refusal wipes from the start, as the line may already be half
    // converted.
    seccodec::WipeTail(text, result == Utf8Result::Ok ? out : 0);
    return result;
}

// One line of standard input, without its line end, asked for first when prompting.
// Nothing when the input has ended. `what` names the line in a refusal.
bool ReadLine(std::istream& in, std::ostream& err, bool prompt, InputText inputText, const char* prompted,
              const std::string& what, std::string& line) {
    if (prompt) err << prompted << ": " << std::flush;
    // Room for any line typed, so that growing it leaves no shorter copy behind.
    line.reserve(256);
    // A last line without a newline still counts as read; got is false only when no line could be
    // taken from the stream.
    const bool got = static_cast<bool>(std::getline(in, line));
    if (prompt) err << '\n';
    // Input prepared with CR LF line ends leaves the CR behind, which would otherwise become part
    // of the initials or the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inputText == InputText::Utf8) {
        switch (Utf8ToCp1252InPlace(line)) {
            case Utf8Result::Ok:
                break;
            case Utf8Result::NotUtf8:
                // Thrown before RunCommand has called Add, Change or Delete, so a line refused
                // here leaves the users unchanged. The message names the item but doesn't repeat
                // what was typed.
                throw GuardaneError("What was typed for the " + what +
                                    " is not UTF-8 text, the character set of this workstation's locale.");
            case Utf8Result::NoByte:
                throw GuardaneError("A character of the " + what + " is not one that the login box takes.");
        }
    }
    return got;
}

}  // namespace

std::string Usage() {
    return "usage: Guardane [--data FOLDER] --list\n"
           "       Guardane [--data FOLDER] --add INIT --name NAME --password-stdin\n"
           "                [--all-rights | --no-rights] [--first-screen N] [--files N1,N2,N3,N4,N5,N6]\n"
           "                [--spec-func N] [--reports N1,N2] [--emp-input CODES] [--emp-alter CODES]\n"
           "       Guardane [--data FOLDER] --change INIT [--initials NEW] [--name NAME]\n"
           "                [--password-stdin] [rights and codes as for --add]\n"
           "       Guardane [--data FOLDER] --delete INIT\n"
           "       Guardane [PROGRAM-FOLDER]        (the window)\n"
           "\n"
           "Passwords are never arguments: standard input gives them, one item a line.\n"
           "Once the security file holds a user, --add, --change and --delete first read\n"
           "the initials and then the password of a user with all rights, who allows the\n"
           "change; then --password-stdin reads the new password. While the file holds no\n"
           "user (a new installation), only the new password is read:\n"
           "  printf '%s\\n' NEWPASS | Guardane --add QV --name \"First user\" --password-stdin --all-rights\n"
           "  printf '%s\\n' QV PASS NEWPASS | Guardane --add AB --name \"A. Baker\" --password-stdin\n"
           "Arguments are Windows-1252 text. Standard input is read in the locale's character\n"
           "set: on a UTF-8 locale a character the login box does not take is refused; with\n"
           "LC_ALL=C its bytes are Windows-1252 bytes, as the login box types them.\n";
}

// Goes through the arguments once from left to right, then checks the combination. The combination
// has to wait for the end of the loop because options may stand before or after the action they
// belong to.
std::optional<Command> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Command c;
    bool actionGiven = false;
    std::size_t positional = 0;
    // A second action is refused even when it repeats the first, since each would overwrite kind
    // and, for some, the initials.
    const auto action = [&](Command::Kind kind) {
        if (actionGiven) {
            error = "Give one action only.";
            return false;
        }
        actionGiven = true;
        c.kind = kind;
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--name --list" makes "--list" the
        // name. Moving i here keeps the loop from seeing the value again; a still refers to the
        // option itself, so later messages name the right argument.
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value.";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Ends the parse at once, so whatever follows is not examined and the combination checks
        // are skipped. A fault standing before it is still reported first.
        if (a == "--help" || a == "-h") {
            c.kind = Command::Kind::Help;
            return c;
        } else if (a == "--data") {
            if (!value(c.dataPath)) return std::nullopt;
        } else if (a == "--list") {
            if (!action(Command::Kind::List)) return std::nullopt;
        } else if (a == "--add" || a == "--change" || a == "--delete") {
            if (!action(a == "--add" ? Command::Kind::Add : a == "--change" ? Command::Kind::Change : Command::Kind::Delete) ||
                !value(c.initials))
                return std::nullopt;
            c.initials = NormalInitials(c.initials);
        } else if (a == "--initials") {
            if (!value(v)) return std::nullopt;
            c.newInitials = NormalInitials(v);
        } else if (a == "--name") {
            if (!value(v)) return std::nullopt;
            c.name = v;
        } else if (a == "--password") {
            error = "--password is not taken: other users can see the arguments. Give --password-stdin and the "
                    "password on standard input.";
            return std::nullopt;
        } else if (a == "--password-stdin") {
            c.passwordFromStdin = true;
        } else if (a == "--all-rights" || a == "--no-rights") {
            // Spreads the preset over the same four groups that the single options set, so the
            // later option wins: "--all-rights --spec-func 0" gives all rights but that group,
            // while the reverse order gives all of them.
            const seccodec::RightsNumbers r = a == "--all-rights" ? seccodec::AllRights() : seccodec::RightsNumbers{};
            c.firstScreen = r.allFirstScreen;
            c.files = r.files;
            c.specFunc = r.specFunc;
            c.reports = r.reports;
        } else if (a == "--first-screen" || a == "--spec-func") {
            double n = 0;
            if (!value(v)) return std::nullopt;
            if (!Number(v, n)) {
                error = a + " takes a whole number.";
                return std::nullopt;
            }
            (a == "--first-screen" ? c.firstScreen : c.specFunc) = n;
        } else if (a == "--files") {
            std::array<double, 6> n{};
            if (!value(v)) return std::nullopt;
            if (!Numbers(v, n)) {
                error = "--files takes six whole numbers separated by commas.";
                return std::nullopt;
            }
            c.files = n;
        } else if (a == "--reports") {
            std::array<double, 2> n{};
            if (!value(v)) return std::nullopt;
            if (!Numbers(v, n)) {
                error = "--reports takes two whole numbers separated by commas.";
                return std::nullopt;
            }
            c.reports = n;
        } else if (a == "--emp-input" || a == "--emp-alter") {
            // An empty value still sets the option, to an empty list. That is how --change clears
            // a user's codes, as opposed to leaving the option out, which keeps them.
            if (!value(v)) return std::nullopt;
            (a == "--emp-input" ? c.empInput : c.empAlter) = SplitCommas(rtl::AnsiUpperCase(v));
        } else if (a.rfind("--", 0) != 0 && !actionGiven && ++positional == 1) {
            // The folder argument the main program starts the security program with.
        } else {
            // Reached by unknown "--" options, by a second plain argument and by a plain argument
            // after an action: "C:\QVDATA --list" is accepted, "--list C:\QVDATA" is not.
            error = "Unknown argument: " + a;
            return std::nullopt;
        }
    }
    const bool userDetails = c.newInitials || c.name || c.passwordFromStdin || c.firstScreen || c.files ||
                             c.specFunc || c.reports || c.empInput || c.empAlter;
    if ((c.kind == Command::Kind::Window || c.kind == Command::Kind::List || c.kind == Command::Kind::Delete) &&
        userDetails) {
        error = "User details belong to --add or --change.";
        return std::nullopt;
    }
    if (c.kind == Command::Kind::Add && (!c.name || !c.passwordFromStdin)) {
        error = "--add needs --name and --password-stdin.";
        return std::nullopt;
    }
    // The other actions that can't take new initials were refused above with the rest of the user
    // details, so here this catches --add.
    if (c.newInitials && c.kind != Command::Kind::Change) {
        error = "--initials belongs to --change.";
        return std::nullopt;
    }
    return c;
}

std::string CurrentDataFolder() {
    win::Registry reg;
    // A missing key and a value that can't be read both end as an empty string, which RunCommand
    // reports as having no data folder.
    if (!reg.OpenKeyReadOnly(HDataKey)) return {};
    const win::ReadResult r = reg.ReadString("H_0");
    return r.ok() ? rtl::Trim(r.value) : std::string();
}

InputText InputTextOfLocale() {
    const char* name = nullptr;
    // The first variable that is set and not empty decides, in the order the C library itself
    // uses. The name found is needed only when the locale can't be opened below.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        name = std::getenv(variable);
        if (name != nullptr && *name != '\0') break;
    }
    std::string codeset;
    const locale_t none = static_cast<locale_t>(0);
    // An empty name builds the locale from the environment as an object of its own, without a call
    // to setlocale. It fails when the machine doesn't have the locale installed.
    if (const locale_t user = ::newlocale(LC_CTYPE_MASK, "", none); user != none) {
        codeset = ::nl_langinfo_l(CODESET, user);
        ::freelocale(user);
    } else if (name != nullptr) {
        // A locale the machine lacks still says what its user types: "xx_YY.UTF-8@mod".
        const std::string text = name;
        const std::size_t dot = text.find('.');
        // For "xx_YY.UTF-8@mod" the dot is at 5 and the '@' at 11, so 5 characters are taken:
        // "UTF-8". Without an '@' the count becomes huge and substr stops at the end of the text.
        if (dot != std::string::npos) codeset = text.substr(dot + 1, text.find('@', dot) - dot - 1);
    }
    // Dropping hyphens and case makes "UTF-8" and "utf8" alike. Any other character set, or none
    // found, is read as Windows-1252.
    std::string folded;
    for (const char ch : codeset)
        if (ch != '-') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return folded == "utf8" ? InputText::Utf8 : InputText::Cp1252;
}

int RunCommand(const Command& c, const std::string& templateFolder, std::istream& in, std::ostream& out,
               std::ostream& err, bool prompt, InputText inputText) {
    if (c.kind == Command::Kind::Help) {
        out << Usage();
        return 0;
    }
    // An empty --data value counts as not given and falls back to the registry. A value of blanks
    // doesn't fall back; it is refused below.
    const std::string dataPath = c.dataPath.empty() ? CurrentDataFolder() : c.dataPath;
    if (rtl::Trim(dataPath).empty()) {
        err << "No data folder: give --data FOLDER, or set the current data folder of the workstation.\n";
        return 1;
    }
    try {
        SecFile file(dataPath, templateFolder);
        // Listing comes before the reads below: it asks for no authority and takes nothing from
        // standard input.
        if (c.kind == Command::Kind::List) {
            for (const SecUser& u : file.Users()) out << u.initials << '\t' << u.name << '\n';
            return 0;
        }
        // Standard input: the authority for the change, then the new password.
        Admin by;
        std::string line;
        seccodec::Secret adminPassword, password;
        // The state of the file decides how many lines are expected: two for the authorising user,
        // then one more if a new password was asked for. Whoever feeds the input must know whether
        // users exist, or the lines shift.
        if (file.HasUsers()) {
            if (ReadLine(in, err, prompt, inputText, "Initials of a user with all rights", "initials", line))
                by.initials = line;
            ReadLine(in, err, prompt, inputText, "That user's password", "password", line);
            adminPassword.Take(line);
            by.password = adminPassword.Text();
        }
        if (c.passwordFromStdin) {
            ReadLine(in, err, prompt, inputText, "New password", "new password", line);
            password.Take(line);
        }
        switch (c.kind) {
            case Command::Kind::Add: {
                SecUser u;
                u.initials = c.initials;
                // Relies on ParseCommandLine having refused --add without --name; a Command built
                // in another way must also have the name set.
                u.name = *c.name;
                ApplyRights(c, u.rights);
                if (c.empInput) u.empInput = *c.empInput;
                if (c.empAlter) u.empAlter = *c.empAlter;
                file.Add(u, password.Text(), by);
                out << "User " << u.initials << " added to " << file.FilePath() << ".\n";
                return 0;
            }
            case Command::Kind::Change: {
                // Works on its own copy of the user, so the edits below have no effect on the file
                // until Change is called, and details that weren't given carry over.
                std::optional<SecUser> u = file.Find(c.initials);
                if (!u) {
                    err << "There is no user with the initials " << c.initials << ".\n";
                    return 1;
                }
                if (c.newInitials) u->initials = *c.newInitials;
                if (c.name) u->name = *c.name;
                ApplyRights(c, u->rights);
                if (c.empInput) u->empInput = *c.empInput;
                if (c.empAlter) u->empAlter = *c.empAlter;
                // The old initials say which user is meant, as u may already hold new ones.
                // Without --password-stdin nullopt is passed instead of an empty text, which keeps
                // "not given" apart from an empty line.
                file.Change(c.initials, *u,
                            c.passwordFromStdin ? std::optional<std::string_view>(password.Text()) : std::nullopt, by);
                out << "User " << u->initials << " changed.\n";
                return 0;
            }
            case Command::Kind::Delete:
                file.Delete(c.initials, by);
                out << "User " << c.initials << " deleted.\n";
                return 0;
            // List and Help have returned above, so in practice only Window gets here, and it
            // falls through to the usage code 64.
            case Command::Kind::List:
            case Command::Kind::Window:
            case Command::Kind::Help:
                break;
        }
    } catch (const std::exception& e) {
        // A carriage return in a message would send a terminal back to the start of the line and
        // let the next part write over it.
        std::string text = e.what();
        for (char& ch : text)
            if (ch == '\r') ch = '\n';
        err << text << '\n';
        return 1;
    }
    return 64;
}

}  // namespace guardane
