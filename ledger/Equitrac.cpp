/*
 * Turns a text file of quoted records into the lines of one of six output formats and writes them
 * to one, two or three files. RunConversion checks the request, creates the output files empty,
 * passes each input line to ConvertLine and gathers the results in memory until the end. The
 * format number ties the parts together: it indexes Formats, picks the file list in OutputFiles
 * and selects the case in ConvertLine, so these must change together. Entries and format are kept
 * as host settings between uses.
 */
#include "ledger/Equitrac.h"

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/fs/TextLines.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace equitrac {

namespace {

// Quote, comma, quote. A comma inside a field does not cut it, as in "Abc, Al","12", which has two
// fields.
constexpr std::string_view kSeparator = "\",\"";

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// Fields count from 1. A number outside the record, 0 included, gives an empty string.
std::string Field(const std::vector<std::string>& fields, std::size_t n) {
    return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string();
}

// The client's name: "last, first" when both are given.
std::string NamePart(const std::string& f3, const std::string& f4) {
    // Trimming decides just whether a part is given; the text goes out with its own blanks. Abc
    // and Al give "Abc, Al".
    const bool has3 = !rtl::Trim(f3).empty(), has4 = !rtl::Trim(f4).empty();
    if (has3 && has4) return f3 + ", " + f4;
    return has4 ? f4 : f3;
}

// Separators are one fewer than fields: 1 stands for two fields, 4 for five. Format 1 falls to the
// default, and ConvertLine does not check its lines.
int SeparatorsNeeded(int format) {
    switch (format) {
    case 0:
    case 2: return 1;
    case 3:
    case 4:
    case 5: return 4;
    default: return 0;
    }
}

int NumberOr(const std::string& text, int none) {
    const std::string t = rtl::Trim(text);
    if (t.empty()) return none;
    try {
        std::size_t used = 0;
        const int n = std::stoi(t, &used);
        // The whole text must be a number: for "12x" two of three characters are used, so the
        // fallback is returned. A value too large for an int throws and ends in the same fallback.
        return used == t.size() ? n : none;
    } catch (const std::exception&) {
        return none;
    }
}

}  // namespace

// The position in this table is the format number, which is also what StoreSettings saves.
// Reordering the entries would change the meaning of a saved setting.
const std::array<TFormat, FormatCount>& Formats() {
    static const std::array<TFormat, FormatCount> formats = {{
        {"Equitrac client code and case suffix", false, "\\CCUVLDTB.EQT", true},
        {"Equitrac case suffix only", false, "\\CCUVLDTB.EQT", true},
        {"Equitrac code and name", false, "\\CCUVLDTB.EQT", false},
        {"Equitrac files: ClntsImp, MttrsImp and Ccuvldtb", true, "", true},
        {"Equitrac files: Client and Matter", true, "", true},
        {"Infortext file", false, "\\QV2INFOR.DAT", true},
    }};
    return formats;
}

// The order must match the strings ConvertLine returns for the format, since RunConversion pairs
// them by index. A folder gives the same names with or without its closing backslash.
std::vector<std::string> OutputFiles(int format, const std::string& output) {
    const std::string folder = !output.empty() && output.back() == '\\' ? output : output + "\\";
    if (format == 3) return {folder + "CCUVLDTB.EQT", folder + "CLNTSIMP.EQT", folder + "MTTRSIMP.EQT"};
    if (format == 4) return {folder + "CLIENT.TXT", folder + "MATTER.TXT"};
    return {output};
}

std::vector<std::string> SplitQuoted(std::string_view line) {
    // The end characters are dropped without being looked at; CheckQuotedRecord is what tests
    // them. A line shorter than two characters yields one empty field, so the result is never
    // empty.
    const std::string_view inner = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view();
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = inner.find(kSeparator, from);
        if (at == std::string_view::npos) {
            fields.emplace_back(inner.substr(from));
            return fields;
        }
        fields.emplace_back(inner.substr(from, at - from));
        // Going on right after the separator keeps empty fields: "A","","C" gives A, an empty
        // field and C.
        from = at + kSeparator.size();
    }
}

bool CheckQuotedRecord(std::string_view line, int separators) {
    // The length test refuses a lone quote, which would otherwise count as both the first and the
    // last character.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') return false;
    return static_cast<int>(SplitQuoted(line).size()) - 1 >= separators;
}

std::string PadCaseSuffix(std::string_view suffix, int padLength) {
    std::string s(suffix);
    // Length 4 turns 12 into 0012 and leaves 12345 alone. The test for a positive length comes
    // first because a negative one would become huge in the cast.
    if (padLength > 0 && s.size() < static_cast<std::size_t>(padLength))
        s.insert(0, static_cast<std::size_t>(padLength) - s.size(), '0');
    return s;
}

std::optional<std::vector<std::string>> ConvertLine(int format, std::string_view line, int padLength) {
    if (format != 1 && !CheckQuotedRecord(line, SeparatorsNeeded(format))) return std::nullopt;
    const std::vector<std::string> f = SplitQuoted(line);
    const auto pad = [padLength](const std::string& s) { return PadCaseSuffix(s, padLength); };
    switch (format) {
    case 0: {
        // The client code up to its first hyphen, then at most seven characters.
        const std::string joined = Field(f, 1) + "-" + Field(f, 2);
        // A hyphen is always found, as one was just put in. ACME and 12 with pad length 4 give
        // ACME-0012. If the code has a hyphen itself, the cut falls there: AC-ME and 12 are split
        // into AC- and ME-12.
        const std::size_t hyphen = joined.find('-');
        return std::vector<std::string>{joined.substr(0, hyphen + 1) + pad(rtl::Trim(joined.substr(hyphen + 1, 7)))};
    }
    case 1: return std::vector<std::string>{pad(Field(f, 1))};
    case 2: return std::vector<std::string>{Field(f, 1) + "=" + Field(f, 2)};
    case 3:
        // One string for each file of format 3. ACME, 12, Abc, Al, Lease with pad length 4 become
        // ACME-0012, then ACME=Abc, Al, then ACME-0012=Lease.
        return std::vector<std::string>{Field(f, 1) + "-" + pad(Field(f, 2)), Field(f, 1) + "=" + NamePart(Field(f, 3), Field(f, 4)),
                                        Field(f, 1) + "-" + pad(Field(f, 2)) + "=" + Field(f, 5)};
    case 4:
        return std::vector<std::string>{Field(f, 1) + "=" + NamePart(Field(f, 3), Field(f, 4)),
                                        Field(f, 1) + "=" + pad(Field(f, 2)) + "=" + Field(f, 5)};
    case 5:
        return std::vector<std::string>{"A|A|" + Field(f, 1) + "|" + pad(Field(f, 2)) + "|" + Field(f, 3).substr(0, 20) +
                                        "|" + Field(f, 4).substr(0, 20)};
    default: return std::nullopt;
    }
}

TRequest LoadSettings() {
    TRequest r;
    r.format = NumberOr(ReadHostValue("EquitracFormat"), -1);
    // -1 means that no format is chosen. A saved number outside the table is turned into it here,
    // and RunConversion refuses it before indexing Formats.
    if (r.format < 0 || r.format >= FormatCount) r.format = -1;
    r.input = ReadHostValue("EquitracBESK");
    r.output = ReadHostValue("EquitracOutput");
    r.padLength = NumberOr(ReadHostValue("EquitracPadChar"), 0);
    return r;
}

void StoreSettings(const TRequest& r) {
    WriteHostValue("EquitracBESK", r.input);
    WriteHostValue("EquitracOutput", r.output);
    WriteHostValue("EquitracFormat", rtl::IntToStr(r.format));
    WriteHostValue("EquitracPadChar", rtl::IntToStr(r.padLength));
}

bool RunConversion(const TRequest& r) {
    if (r.format < 0 || r.format >= FormatCount) {
        Fail("Please choose a format.");
        return false;
    }
    const bool pathOnly = Formats()[static_cast<std::size_t>(r.format)].pathOnly;
    if (rtl::Trim(r.input).empty()) {
        Fail("Please select a BESK report to convert from.");
        return false;
    }
    if (rtl::Trim(r.output).empty()) {
        Fail(pathOnly ? "Please enter a path for the conversion output."
                      : "Please enter a file name and path for the conversion output.");
        return false;
    }
    fs::TTextLineReader in;
    // Opened before the output files are emptied, so a wrong input name leaves earlier output as
    // it was. The returns up to the main loop also leave the saved settings unchanged.
    if (!in.Open(r.input)) {
        Fail("Unable to open the BESK file you have specified:\r\r" + r.input + ContactSuffix);
        return false;
    }
    // Each file is made anew before a line is read, so that one that cannot be made is
    // said before any work; the lines go in as a whole file at the end.
    const std::vector<std::string> files = OutputFiles(r.format, r.output);
    for (const std::string& file : files) {
        if (fs::WriteFileAtomic(file, "")) continue;
        // Without a backslash rfind gives npos, and adding 1 wraps to 0, so the whole name is
        // taken.
        const std::string name = file.substr(file.rfind('\\') + 1);
        if (r.format <= 2)
            Fail("Unable to open the output file you have specified:\r\r" + r.output +
                 "\r\rPlease make sure you have specified a valid drive, folder and filename." + ContactSuffix);
        else
            Fail("Unable to open the output file " + (r.format == 5 ? std::string("QV2INFOR.DAT") : name) +
                 " in the location you have specified:\r\r" + r.output +
                 "\r\rPlease make sure you have specified a valid drive and folder." + ContactSuffix);
        return false;
    }
    std::vector<std::string> contents(files.size());
    int count = 0;
    bool failed = false;
    std::string line;
    while (!failed && in.ReadLine(line)) {
        // Counts input lines, not output lines: ten records in format 3 make thirty lines over
        // three files and are reported as 10.
        ++count;
        const std::optional<std::vector<std::string>> out = ConvertLine(r.format, line, r.padLength);
        if (!out) {
            Fail("Bad record in BESK File:\r\r" + r.input + ContactSuffix);
            failed = true;
            break;
        }
        for (std::size_t k = 0; k < files.size() && k < out->size(); ++k) contents[k] += (*out)[k] + "\r\n";
    }
    // The loop ends both at the end of the file and on a read error; Failed tells the two apart.
    if (!failed && in.Failed()) {
        Fail("The conversion did not complete successfully. The following error was encountered: \r\r" +
             std::string("The BESK file could not be read.") + ContactSuffix);
        failed = true;
    }
    in.Close();
    // The lines converted before a bad one stay in the files.
    for (std::size_t k = 0; k < files.size(); ++k) {
        // A file that cannot be written does not stop the others from being tried, and each
        // failure gets its own message.
        if (fs::WriteFileAtomic(files[k], contents[k])) continue;
        Fail("The conversion did not complete successfully. The following error was encountered: \r\r" + files[k] +
             " could not be written." + ContactSuffix);
        failed = true;
    }
    StoreSettings(r);
    if (!failed)
        ui::MessageDlg("Conversion completed successfully.\r\r" + rtl::IntToStr(count) + " records written.",
                       ui::mtInformation, {ui::mbOK});
    return !failed;
}

}  // namespace equitrac
