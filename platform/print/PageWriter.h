#pragma once
// Pages of fixed-pitch text, written the same way whether they go to a printer, into a
// PDF document, to the print preview or into a text print file.
//
// Positions are in device units: pixels of the printer or page for the three canvases,
// characters and lines for a text file (one unit across is a character, one unit down a
// line), so that a report laid out in lines and columns writes the same text to each.
// Text is Windows-1252.
//
//   print::PageWriter w;
//   if (w.Begin(print::PageTarget::Pdf("C:\\QVDATA\\R.PDF"), print::PageOrientation::Landscape)) {
//       w.FitFontToColumns(132);
//       w.TextAtLine(0, "Page 1");
//       w.NewPage();
//       ...
//       w.End();
//   }
#include <memory>
#include <string>
#include <string_view>

namespace print {

enum class PageOrientation { Portrait, Landscape };

struct PageTarget {
    enum class Kind { Printer, Pdf, Preview, TextFile };
    Kind kind = Kind::Printer;
    // Printer, Preview: a printer of the printer list (Printers.h); empty or not listed
    // means the default printer, or the first listed when none is the default. A preview
    // prints to it from its print button, and needs no printer at all.
    std::string printerName;
    // Pdf, TextFile: a Windows path.
    std::string fileName;
    // TextFile: write after what the file holds instead of emptying it.
    bool append = false;
    // TextFile: lines per page; NewPage fills the page with empty lines up to it (0: no fill).
    int linesPerPage = 66;
    // The job's name on the printer, the PDF's title, the preview's caption.
    std::string title = "Quorvant";

    static PageTarget Printer(std::string name);
    static PageTarget Pdf(std::string fileName);
    static PageTarget Preview(std::string printerName = {});
    static PageTarget TextFile(std::string fileName, bool append = false, int linesPerPage = 66);
};

class PageWriter {
public:
    PageWriter();
    ~PageWriter();  // a job not ended is aborted
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    // Starts the job on page 1. False, with ErrorText, when the printer, the file or the
    // document cannot be opened: no printer at all, or a listed one that the print system
    // no longer has, for a printer target. A PDF and a text file need no printer.
    bool Begin(const PageTarget& target, PageOrientation orientation);
    bool Active() const;
    PageTarget::Kind Kind() const;
    const std::string& ErrorText() const;
    // The printer the job went to (Printer and Preview); empty otherwise.
    std::string PrinterName() const;

    // The bold fixed-pitch font at the largest size at which `columns` characters fill
    // no more than the printable width. A text file is `columns` characters wide.
    void FitFontToColumns(int columns, bool bold = true);
    // The fixed-pitch font with a line `pixels` high (canvases only).
    void SetFontHeight(int pixels, bool bold = true);

    int PageWidth() const;    // printable width
    int PageHeight() const;   // printable height
    int LineHeight() const;   // the font's line spacing (a text file: 1)
    int CharWidth() const;    // one character of the font (a text file: 1)
    int LinesPerPage() const;
    int Resolution() const;   // dots per inch; 0 for a text file

    // The text with its top-left corner at (x, y).
    void TextOut(int x, int y, std::string_view text);
    // The text on line `line` (from 0) of the page, `column` characters from the left.
    void TextAtLine(int line, std::string_view text, int column = 0);

    // Ends the page and starts the next.
    bool NewPage();
    int PageNumber() const;  // the page being written, from 1

    // Finishes the job: the printer gets it, the PDF is complete, the preview is shown
    // (modally, through the ui seam), the text file is written out and closed. False when
    // the output could not be completed.
    bool End();
    // Drops the job: nothing is printed, a PDF begun is removed, a text file is put back
    // as Begin found it (see TextPrintFile::Discard).
    void Abort();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace print
