#pragma once
// The fonts statements are printed in, per workstation: four lines (letterhead first
// line, letterhead second line, the remaining letterhead lines, the body) kept in the
// text file DataPath + "\StFont" + WSID + ".txt", each "label,name,size,style,number".
// The statement printing program reads the file and finds the TrueType files of the
// chosen fonts in the program's QVFonts folder, which the font chooser fills.
//
// TStatementFontGroup is Report Setup's statement-font group without its widgets and
// TFontChooser the font chooser's; the forms show their state and call their handlers.
#include <array>
#include <functional>
#include <string>
#include <vector>

struct TStatementFontLine {
    std::string Label;
    std::string Name;
    std::string Size;    // as text
    std::string Style;   // "", "I", "B" or "BI"
    std::string Number;  // kept as read
};
using TStatementFonts = std::array<TStatementFontLine, 4>;

inline const std::string DefaultStatementFont = "Courier New";
inline const std::string DefaultStatementSize = "12";

extern const std::array<std::string, 10> StatementFontNames;
// Regular, Italic, Bold, Bold Italic; the index is the style's number below.
extern const std::array<std::string, 4> StatementFontStyles;
std::vector<std::string> StatementFontSizes();  // "8" to "16"
int StyleIndex(const std::string& style);        // "B" and "I" in any order
std::string StyleOfIndex(int index);

std::string StatementFontFileName();  // DataPath + "\StFont" + Wsid + ".txt"
std::string StatementFontFolder();    // PgmPath + "\QVFonts"

// The TrueType files of a font offered; the first decides whether they are there.
// Empty for a font not offered.
const std::vector<std::string>& TrueTypeFiles(const std::string& fontName);
// Copies the font's files from the program folder into the font folder when its first
// file is not there yet; a file already there is kept, and a copy that fails is let go
// (the statement program then uses a font of its own).
void CopyTrueTypeFiles(const std::string& fontName);

// Every line in the file's form; an empty name is written as Courier New and an empty
// size as 12.
std::string StatementFontFileText(const TStatementFonts& fonts);
// The first four lines of a file over fonts. A label, name and number are taken only
// when not empty; the size and style likewise, unless sizeAndStyleAsTheyStand.
void ParseStatementFontFile(const std::string& text, TStatementFonts& fonts, bool sizeAndStyleAsTheyStand = false);

// What a label shows for a line as read ("Arial 10 Bold , Italic"), and after a choice
// in the chooser ("Arial 10  Bold, Italic").
std::string FontLabelText(const TStatementFontLine& line);
std::string ChosenFontLabelText(const std::string& name, const std::string& size, int styleIndex);

// The font chooser: name, size and style boxes, a preview, OK and Cancel.
class TFontChooser {
public:
    std::string Name;
    std::string Size;
    int Style = 0;  // index into StatementFontStyles
    bool FontChosen = false;

    // Makes the font folder when it is missing.
    void FormShow();
    // OK. The chooser closes in either case; FontChosen tells whether a font was chosen.
    void BitBtn1Click();
};

// The statement-font group of Report Setup.
class TStatementFontGroup {
public:
    // The chooser shown modally, preset; it leaves its choice in the chooser.
    using RunChooser = std::function<void(TFontChooser&)>;

    TStatementFonts Lines;            // StatementFonts
    std::array<std::string, 4> Labels;  // what each line's label shows
    bool Visible = false;
    std::string Caption;

    // Reads this workstation's file (writing it first from the lines in memory when it is
    // missing) and shows it. False after its message when any step failed; the caller
    // then says the fonts could not be read, and the group stays hidden.
    bool OpenFontFile();
    bool ReadFontFile(const std::string& fileName);
    bool CreateNewFontFile();
    bool ShowFonts();
    void ShowStatementFontGB();

    // The four font buttons: line 0 to 3.
    void FontButtonClick(int line, const RunChooser& chooser);
    void Letterhead1FontBBClick(const RunChooser& chooser) { FontButtonClick(0, chooser); }
    void Letterhead2FontBBClick(const RunChooser& chooser) { FontButtonClick(1, chooser); }
    void Letterhead3FontBBClick(const RunChooser& chooser) { FontButtonClick(2, chooser); }
    void BodyBBClick(const RunChooser& chooser) { FontButtonClick(3, chooser); }
    void UseDefaultBBClick();
    void CopyFromOtherWSBBClick();
    void CancelFontsBBClick();
    // True when the file was written.
    bool SaveFontsBBClick();

private:
    bool CopyFromOtherWSID(const std::string& fileName);
};
