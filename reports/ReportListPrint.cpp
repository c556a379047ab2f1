// The printed report list: a title and column headings on every page, then each entry
// with its client, matter, alternate ID or invoice and the dates its report reads.
#include <algorithm>

#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "platform/print/PageWriter.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "reports/ReportLineWriter.h"
#include "reports/ReportLists.h"
#include "reports/NameLookups.h"

namespace reports {

namespace {

using rtl::Format;
using rtl::Trim;

// Lines of a page as ListPrintPages counts them, with the three blank ones at the top. Nine are
// gone after the headings, which leaves room for 24 client-matter entries of three lines or 36
// others of two.
constexpr int kPageLines = 81;

struct TDateCaption {
    int date;  // 1-4 as the grid numbers them
    const char* first;
    const char* second;
};

// The dates printed for the report, with their two-line captions, and the line width.
std::vector<TDateCaption> PrintedDates(int report, int& width) {
    // The width must equal what the entry lines add up to: 6 for the number, 80 for the text, then
    // the dates. Three dates of ten characters make 116; the other layouts are padded to 122.
    width = 122;
    switch (report) {
    case 1:
    case 23: width = 116; return {{1, "Billing", "Start"}, {2, "Billing", "End"}, {4, "Trans", "End"}};
    case 17: width = 116; return {{1, "Billing", "Start"}, {2, "Billing", "End"}, {4, "Payment", "End"}};
    case 16: return {{3, "Trans", "Start"}, {4, "Trans", "End"}, {2, "Billing", "Date"}};
    case 3: return {{2, "Billing", "End"}, {4, "Payment", "End"}};
    case 6: return {{4, "Trans", "End"}};
    default: return {{3, "Trans", "Start"}, {4, "Trans", "End"}};
    }
}

// Dates follow the 20-character key, six characters each, so date 1 starts at offset 20 and date 4
// at 38. An entry shorter than that offset makes substr throw, which Printlist1Click reports.
std::string EntryDate(const std::string& entry, int d) {
    return Format("%-8s", ListShortDate(entry.substr(20 + 6 * static_cast<std::size_t>(d - 1), 6)));
}

}  // namespace

std::vector<std::vector<std::string>> TReportLists::ListPrintPages() {
    std::vector<std::string> entries = ReadListEntries(CurrentListName);
    for (std::string& e : entries) e = FillListEntryDates(e);
    const int report = Use.report;
    const char type = ListType();
    int width = 122;
    const std::vector<TDateCaption> dates = PrintedDates(report, width);

    std::vector<std::vector<std::string>> pages;
    // Stands for the three lines left free at the top. It is set again before each further page,
    // since newPage only adds its headings to it.
    int count = 3;
    const auto newPage = [&] {
        pages.emplace_back();
        std::vector<std::string>& page = pages.back();
        const std::string title = Use.unpost ? "QUORVANT Unpost From History LIST"
                                             : "QUORVANT " + Use.reportName + " LIST";
        // The page has been added already, so the size of pages is its number.
        page.push_back(Format("%-53s", title) + "Printed on " + ListShortDate(DateToFileDate(SysDate, true)) +
                       std::string(38, ' ') + "Page " + rtl::IntToStr(static_cast<int>(pages.size())));
        page.push_back("FileName: " + DialogFileName);
        page.emplace_back();
        count += 3;
        // Report 15 prints no column headings, so its pages count three lines fewer and hold more
        // entries.
        if (report == 15) return;
        std::string caption = type == 'C'   ? "Code    Name/Description"
                              : type == 'S' ? "Code    Description"
                              : type == 'A' ? "Alternate ID         Description"
                              : width == 122 ? "Invoice number"
                                             : "Invoice Number";
        // Captions are right-aligned in ten characters and end where their dates end. With two
        // dates the first part is 122 - 20 = 102 wide, so they end at 112 and 122.
        const std::size_t keyWidth = static_cast<std::size_t>(width) - 10 * dates.size();
        std::string first = "      " + caption;
        first.resize(keyWidth, ' ');
        std::string second(keyWidth, ' ');
        for (const TDateCaption& c : dates) {
            first += Format("%10s", c.first);
            second += Format("%10s", c.second);
        }
        page.push_back(first);
        page.push_back(second);
        page.emplace_back();
        count += 3;
    };
    newPage();
    int number = 0;
    for (const std::string& entry : entries) {
        // The whole entry is counted before it is written, so it is never split: the 25th
        // client-matter entry would reach 84, above 81, and opens a new page.
        count += type == 'C' ? 3 : 2;
        if (count > kPageLines) {
            count = 3;
            newPage();
            count += type == 'C' ? 3 : 2;
        }
        ++number;
        const std::string n = rtl::IntToStr(number);
        // Padded to three digits, the number and its bracket take six characters up to 999, the
        // same indent as the second line and the caption.
        std::string line = (number < 10 ? "  " : number < 100 ? " " : "") + n + ")  ";
        std::string second;
        switch (type) {
        case 'C': {
            const std::string client = Trim(entry.substr(0, 7));
            const std::string suffix = Trim(entry.substr(7, 7));
            line += Format("%-7s %-72s", client, GetClientName(client, false));
            const std::string desc = suffix == "+" ? "All cases for this client"
                                                   : GetCaseDescription(client, suffix);
            second = "      " + Format("%-7s %-72s", suffix, desc);
            break;
        }
        case 'S': {
            const std::string suffix = Trim(entry.substr(0, 7));
            line += Format("%-7s %-72s", suffix, GetCaseDescription(suffix, ""));
            break;
        }
        case 'A': {
            const std::string id = Trim(entry.substr(0, 20));
            // 20, a blank and 59 make 80, the same text width as in the other types, which keeps
            // the dates in line.
            line += Format("%-20s %-59s", id, GetCaseDescByAltId(entry.substr(0, 20)));
            break;
        }
        default: line += Format("%-80s", Trim(entry.substr(0, 8))); break;
        }
        if (report == 1 || report == 17 || report == 23) {
            line += "  " + EntryDate(entry, 1) + "  " + EntryDate(entry, 2) + "  " + EntryDate(entry, 4);
        } else if (report == 3) {
            line += std::string(18, ' ') + EntryDate(entry, 2) + "  " + EntryDate(entry, 4);
        } else if (report == 6) {
            line += std::string(28, ' ') + EntryDate(entry, 4);
        } else {
            line += std::string(18, ' ') + EntryDate(entry, 3) + "  " + EntryDate(entry, 4);
            if (report == 16) {
                // The billing date takes the place of ten of the blanks before the dates.
                const std::size_t run = line.find(std::string(10, ' '), 80);
                // Without this the third date would end at 132. Taking out ten blanks brings 122
                // down to 112, and the billing date fills it up to 122 again. The search starts at
                // 80, beyond most of the text.
                if (run != std::string::npos) line.erase(run, 10);
                line += "  " + EntryDate(entry, 2);
            }
        }
        // Fetched for each entry, since newPage may have moved the pages in memory and an older
        // reference would no longer hold.
        std::vector<std::string>& page = pages.back();
        page.push_back(line);
        if (type == 'C') page.push_back(second);
        page.emplace_back();
    }
    return pages;
}

void TReportLists::Printlist1Click() {
    std::vector<std::vector<std::string>> pages;
    try {
        // All pages are composed before the print job starts, so a list that cannot be read leaves
        // no partly printed job.
        pages = ListPrintPages();
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string("Unable to read the list ") + CurrentListName + "." + ContactSuffix + "\r\r" + e.what(),
                       ui::mtError, {ui::mbOK});
        return;
    }
    print::PageWriter canvas;
    if (!canvas.Begin(print::PageTarget::Printer(""), print::PageOrientation::Portrait)) {
        ui::MessageDlg(canvas.ErrorText(), ui::mtError, {ui::mbOK});
        return;
    }
    const int points = Use.printSizeCode == "R" ? 12 : 9;
    // Points become pixels at 72 to the inch: 12 points at 600 pixels per inch give 100. A 64th of
    // the page height is the upper limit, so a low page gets a smaller font.
    canvas.SetFontHeight(std::min(canvas.Resolution() * points / 72, std::max(canvas.PageHeight() / 64, 1)), false);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // Begin has already supplied the first page, so a new one is started only between pages.
        if (p > 0) canvas.NewPage();
        // Three line steps down, the three lines that count starts with. The step is that of
        // PrintListTextLine, and it must be read after the font is set.
        int y = 3 * (canvas.LineHeight() + 2);
        for (const std::string& line : pages[p]) PrintListTextLine(canvas, line, y);
    }
    if (!canvas.End()) ui::MessageDlg(canvas.ErrorText(), ui::mtError, {ui::mbOK});
}

}  // namespace reports
