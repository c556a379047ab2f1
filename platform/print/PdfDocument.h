#pragma once
// The PDF component: a document written page by page with text at positions in
// millimetres, in the way the system's PDF output drives it (page size, font size, text
// width, text at a place, text colour, new page, save), and written out through
// QPdfWriter. Text is Windows-1252 bytes, drawn in the workstation's fixed-pitch font,
// so that a report's columns of blanks line up on the page as they do on the screen.
//
// Every operation answers true when it did its work; false leaves the document as it
// was and LastError() says why, so that a caller can abandon its output at the first
// failure. The drawing needs the application's font system: a document made before the
// QGuiApplication exists refuses every drawing call.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace print {

class PdfDocument {
public:
    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // The page size in millimetres, for the page in hand and every later page. A new
    // document has one empty A4 page (210 x 297).
    bool SetPageSize(double width, double height);
    // The page width alone, the height kept.
    bool SetPageWidth(double width);
    // The size of the text written from now on, in points (9 unless set).
    bool SetFontSize(double points);
    // The width the text takes at the size in force, in millimetres.
    bool TextWidth(std::string_view text, double& width);
    // Writes the text on the page in hand: x from the page's left edge, y the baseline
    // from its top edge, both in millimetres.
    bool TextOut(std::string_view text, double x, double y);
    // The colour of the text written from now on; each part 0 to 255 (black unless set).
    bool SetTextColor(int red, int green, int blue);
    // Ends the page in hand; what follows goes on a new one.
    bool NewPage();
    // Writes the whole document to the file (a Windows path), replacing it as a whole.
    bool SaveToFile(std::string_view fileName);

    int PageCount() const;
    const std::string& LastError() const { return lastError_; }

private:
    struct State;
    bool Fail(std::string message);
    bool Ready();

    std::unique_ptr<State> state_;
    std::string lastError_;
};

}  // namespace print
