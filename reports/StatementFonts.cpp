/*
 * Keeps the four statement font lines in memory, turns them into the workstation's text file and
 * back, and runs the decisions behind the font buttons. Opening goes file, ParseStatementFontFile,
 * Lines, then Labels; a button hands a copy of one line to a chooser and takes it back only when
 * FontChosen is set. Edits stay in Lines until SaveFontsBBClick writes them out. Style travels as
 * letters in Lines and the file, and as a number from 0 to 3 in the chooser.
 */
#include "reports/StatementFonts.h"

#include <cerrno>
#include <cstring>
#include <map>

#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/fs/TextLines.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

// Each name is also a key in TrueTypeFiles, spelled the same; a name added here without an entry
// there would be offered, but none of its files would be copied.
const std::array<std::string, 10> StatementFontNames = {
    "Arial",       "Book Antiqua", "Bookman Old Style", "Century Gothic",  "Courier New",
    "Garamond",    "Georgia",      "Goudy Old Style",   "Times New Roman", "Verdana"};

// The order follows StyleIndex, where italic adds 1 and bold adds 2, so position 3 has to be Bold
// Italic.
const std::array<std::string, 4> StatementFontStyles = {"Regular", "Italic", "Bold", "Bold Italic"};

namespace {

void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// Reads the errno left by the last failing call, so callers set errno to 0 before the file
// operation; otherwise an older error could be reported. With errno still 0 the general sentence
// is used.
std::string ErrorText() { return errno != 0 ? std::strerror(errno) : "The file could not be used."; }

bool IsNumber(const std::string& text) {
    int n = 0;
    return rtl::TryStrToInt(rtl::Trim(text), n);
}

}  // namespace

std::vector<std::string> StatementFontSizes() {
    std::vector<std::string> sizes;
    for (int s = 8; s <= 16; ++s) sizes.push_back(rtl::IntToStr(s));
    return sizes;
}

int StyleIndex(const std::string& style) {
    const bool bold = style.find('B') != std::string::npos;
    const bool italic = style.find('I') != std::string::npos;
    return (bold ? 2 : 0) + (italic ? 1 : 0);
}

// The inverse of StyleIndex for 0 to 3; an index outside that range comes back as regular.
std::string StyleOfIndex(int index) {
    switch (index) {
    case 1: return "I";
    case 2: return "B";
    case 3: return "BI";
    default: return "";
    }
}

std::string StatementFontFileName() { return DataPath + "\\StFont" + Wsid.str() + ".txt"; }

std::string StatementFontFolder() { return PgmPath + "\\QVFonts"; }

// The result refers to static data, so callers may keep the reference. The order within a list
// matters only for its first entry, which CopyTrueTypeFiles tests; the lists need not be equally
// long, as Garamond has three files.
const std::vector<std::string>& TrueTypeFiles(const std::string& fontName) {
    static const std::map<std::string, std::vector<std::string>> files = {
        {"Arial", {"arial.ttf", "ariali.ttf", "arialbi.ttf", "arialbd.ttf"}},
        {"Book Antiqua", {"bkant.ttf", "antquai.ttf", "antquabi.ttf", "antquab.ttf"}},
        {"Bookman Old Style", {"bookos.ttf", "bookosi.ttf", "bookosbi.ttf", "bookosb.ttf"}},
        {"Century Gothic", {"gothic.ttf", "gothici.ttf", "gothicbi.ttf", "gothicb.ttf"}},
        {"Courier New", {"cour.ttf", "courbd.ttf", "courbi.ttf", "couri.ttf"}},
        {"Garamond", {"gara.ttf", "garait.ttf", "garabd.ttf"}},
        {"Georgia", {"Georgia.ttf", "Georgiab.ttf", "Georgiai.ttf", "Georgiaz.ttf"}},
        {"Goudy Old Style", {"goudyo~1.ttf", "goudyosb.ttf", "goudyosi.ttf", "goudyosn.ttf"}},
        {"Times New Roman", {"times.ttf", "timesi.ttf", "timesbi.ttf", "timesbd.ttf"}},
        {"Verdana", {"verdana.ttf", "verdanab.ttf", "verdanai.ttf", "verdanaz.ttf"}},
    };
    static const std::vector<std::string> none;
    const auto it = files.find(fontName);
    return it == files.end() ? none : it->second;
}

void CopyTrueTypeFiles(const std::string& fontName) {
    const std::vector<std::string>& files = TrueTypeFiles(fontName);
    const std::string folder = StatementFontFolder();
    // The empty test has to come first, because front() on an empty list is undefined.
    if (files.empty() || fs::FileExists(folder + "\\" + files.front())) return;
    for (const std::string& file : files) fs::CopyFile(PgmPath + "\\" + file, folder + "\\" + file, true);
}

// A line with nothing set, in first place, becomes "01,Courier New,12,,0": the label is made from
// the position, counted from 1, and a regular style leaves its field empty. Values are not quoted,
// so a comma inside one would shift the fields after it when the file is read.
std::string StatementFontFileText(const TStatementFonts& fonts) {
    std::string text;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const TStatementFontLine& l = fonts[i];
        const std::string label = l.Label.empty() ? rtl::Format("%.2d", static_cast<int>(i + 1)) : l.Label;
        text += label + "," + (l.Name.empty() ? DefaultStatementFont : l.Name) + "," +
                (l.Size.empty() ? DefaultStatementSize : l.Size) + "," + l.Style + "," +
                (l.Number.empty() ? "0" : l.Number) + "\r\n";
    }
    return text;
}

void ParseStatementFontFile(const std::string& text, TStatementFonts& fonts, bool sizeAndStyleAsTheyStand) {
    const std::vector<std::string> rows = fs::TextLines(text);
    // Stops at the shorter of the two: rows past the fourth are ignored, and lines without a row
    // keep what they had.
    for (std::size_t i = 0; i < fonts.size() && i < rows.size(); ++i) {
        TStatementFontLine& line = fonts[i];
        const std::string& row = rows[i];
        std::array<std::string, 5> fields;
        std::size_t from = 0;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            // The last field is not searched for a comma, so it takes the whole rest of the row.
            // In "01,Arial,10" the third field finds no comma and ends the loop, leaving style and
            // number empty.
            const std::size_t comma = f + 1 < fields.size() ? row.find(',', from) : std::string::npos;
            fields[f] = row.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            if (comma == std::string::npos) break;
            // For a row ending in a comma this equals the row's length, which substr accepts,
            // giving an empty field.
            from = comma + 1;
        }
        const auto take = [](std::string& into, const std::string& value, bool always) {
            if (always || !value.empty()) into = value;
        };
        take(line.Label, fields[0], false);
        take(line.Name, fields[1], false);
        // With the flag off, an empty style field keeps the style already in the line; with it on,
        // the same field makes the line regular.
        take(line.Size, fields[2], sizeAndStyleAsTheyStand);
        take(line.Style, fields[3], sizeAndStyleAsTheyStand);
        take(line.Number, fields[4], false);
    }
}

std::string FontLabelText(const TStatementFontLine& line) {
    const bool bold = line.Style.find('B') != std::string::npos;
    const bool italic = line.Style.find('I') != std::string::npos;
    std::string text = line.Name + " " + line.Size;
    if (bold) text += " Bold";
    if (italic) text += bold ? " , Italic" : " Italic";
    return text;
}

std::string ChosenFontLabelText(const std::string& name, const std::string& size, int styleIndex) {
    static const std::array<std::string, 4> tails = {"  ", "  Italic", "  Bold", "  Bold, Italic"};
    // The mask keeps the index within the four tails whatever number is passed. Every tail begins
    // with two spaces, so a regular font's text ends in them.
    return name + " " + size + tails[static_cast<std::size_t>(styleIndex & 3)];
}

// ---- The chooser ------------------------------------------------------------------------------

void TFontChooser::FormShow() {
    if (!fs::DirectoryExists(StatementFontFolder())) fs::ForceDirectories(StatementFontFolder());
}

void TFontChooser::BitBtn1Click() {
    // Cleared first, so a refused combination leaves the chooser reporting no choice even if an
    // earlier one had succeeded.
    FontChosen = false;
    if (Name == "Century Gothic" && Style == 3) {
        Inform("The Century Gothic font is only available in Bold or Italic, but not both.  Please change your "
               "selection accordingly.");
        return;
    }
    CopyTrueTypeFiles(Name);
    FontChosen = true;
}

// ---- The group ----------------------------------------------------------------------------------

bool TStatementFontGroup::OpenFontFile() {
    // A file just created is read back like any other, so both cases go through the same parsing
    // and number check. The first step that fails ends the chain.
    const std::string name = StatementFontFileName();
    if (!fs::FileExists(name) && !CreateNewFontFile()) return false;
    return ReadFontFile(name) && ShowFonts();
}

// Also the save routine: it writes the current Lines to the workstation's file whether or not one
// exists already.
bool TStatementFontGroup::CreateNewFontFile() {
    errno = 0;
    if (fs::WriteFileAtomic(StatementFontFileName(), StatementFontFileText(Lines))) return true;
    Fail("Unable to create file " + StatementFontFileName() + "." + "\r\r" + ErrorText() + ContactSuffix);
    return false;
}

bool TStatementFontGroup::ReadFontFile(const std::string& fileName) {
    errno = 0;
    const std::optional<std::string> text = fs::ReadFileBytes(fileName);
    if (!text) {
        Fail("Unable to open existing file " + fileName + "." + "\r\r" + ErrorText() + ContactSuffix);
        return false;
    }
    ParseStatementFontFile(*text, Lines);
    return true;
}

bool TStatementFontGroup::ShowFonts() {
    // Built apart from Labels, so a bad size in a later line does not leave the labels half
    // changed.
    std::array<std::string, 4> labels;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (!IsNumber(Lines[i].Size)) {
            Fail("Incorrect format.");
            return false;
        }
        labels[i] = FontLabelText(Lines[i]);
    }
    Labels = labels;
    return true;
}

void TStatementFontGroup::ShowStatementFontGB() {
    Caption = "   Statement Fonts for WSID = " + Wsid.str() + "  ";
    Visible = true;
}

void TStatementFontGroup::FontButtonClick(int line, const RunChooser& chooser) {
    if (line < 0 || line > 3) return;
    TStatementFontLine& l = Lines[static_cast<std::size_t>(line)];
    // The chooser works on its own copy, so cancelling leaves the line untouched. FontChosen
    // starts false because a cancelled chooser may never set it.
    TFontChooser choice;
    choice.Name = l.Name;
    choice.Size = l.Size;
    choice.Style = StyleIndex(l.Style);
    choice.FontChosen = false;
    chooser(choice);
    if (!choice.FontChosen) return;
    // Label and Number are not the chooser's to change and stay as read.
    l.Name = choice.Name;
    l.Size = choice.Size;
    l.Style = StyleOfIndex(choice.Style);
    Labels[static_cast<std::size_t>(line)] = ChosenFontLabelText(choice.Name, choice.Size, choice.Style);
    // Only the first letterhead line offers to spread its font; the other three end here.
    if (line != 0) return;
    if (ui::MessageDlg("Make all fonts,sizes && styles the same as the Letterhead 1st line?\r\r", ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    for (std::size_t i = 1; i < Lines.size(); ++i) {
        Lines[i].Name = l.Name;
        Lines[i].Size = l.Size;
        Lines[i].Style = l.Style;
        Labels[i] = Labels[0];
    }
}

// The defaults go into memory only, and each line keeps its Label. The group is shown whatever the
// answer.
void TStatementFontGroup::UseDefaultBBClick() {
    if (ui::MessageDlg("This will return the Statement fonts to 'Courier New' with a Size of 12.  Are you sure?",
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        for (TStatementFontLine& l : Lines) {
            l.Name = DefaultStatementFont;
            l.Size = DefaultStatementSize;
            l.Style.clear();
            l.Number = "0";
        }
        ShowFonts();
    }
    ShowStatementFontGB();
}

void TStatementFontGroup::CopyFromOtherWSBBClick() {
    const std::optional<std::string> file = ui::OpenFileName(
        "Statement Font files", DataPath, "Statement Font files (StFont*.txt)|StFont*.txt|All files|*.*");
    if (!file) return;
    // CopyFromOtherWSID has already told the user the particular cause; this adds the general
    // message after it.
    if (!CopyFromOtherWSID(*file)) Fail("Unable to copy file\r\r" + ContactSuffix);
}

bool TStatementFontGroup::CopyFromOtherWSID(const std::string& fileName) {
    if (!fs::FileExists(fileName)) {
        Fail("Unable to open file " + fileName + "\r\r" + ContactSuffix);
        return false;
    }
    errno = 0;
    const std::optional<std::string> text = fs::ReadFileBytes(fileName);
    if (!text) {
        Fail("Unable to open existing file " + fileName + "\r\r" + ErrorText() + ContactSuffix);
        return false;
    }
    // Read into a copy, so that a file that cannot be shown leaves the lines as they were.
    const TStatementFonts before = Lines;
    // Size and style are taken even when empty, so the copy does not mix in this workstation's
    // own; a missing size then has to face the number check below.
    ParseStatementFontFile(*text, Lines, true);
    std::array<std::string, 4> labels;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (!IsNumber(Lines[i].Size)) {
            // Puts back all four lines, including those that passed before the bad one; Labels has
            // not been touched yet.
            Lines = before;
            Fail("Unable to read from existing file " + fileName + "\r\r" + ContactSuffix);
            return false;
        }
        labels[i] = FontLabelText(Lines[i]);
    }
    Labels = labels;
    return true;
}

void TStatementFontGroup::CancelFontsBBClick() { Visible = false; }

bool TStatementFontGroup::SaveFontsBBClick() {
    // The file is written beside the old one and renamed over it, so a failed write
    // keeps the old fonts.
    if (!CreateNewFontFile()) return false;
    Visible = false;
    return true;
}
