/*
 * Reads the WSID names from their table and lays them out as a paged list, for a text file or a
 * printer. ReadWsNames copies the records into rows first, so printing no longer touches the
 * table. Both outputs build their text with the same header, line and closing functions and differ
 * in how they break pages: the file counts lines, the printer measures height in pixels.
 */
#include "core/WsNameList.h"

#include "core/QvGlobals.h"
#include "platform/print/PageWriter.h"
#include "platform/print/TextPrintFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"

namespace {

constexpr int kNamesPerGroup = 5;
constexpr int kListPoints = 9;
constexpr int kHeaderPoints = 12;

// A blank line goes before the 6th, 11th, 16th ... name.
bool GroupStarts(int number) { return number > 1 && (number - 1) % kNamesPerGroup == 0; }

// Adding 36, half of 72, rounds to the nearest pixel: 9 points at 300 dpi are 2736 / 72 = 38,
// where 37.5 would be exact. A writer that reports no resolution is treated as 72 dpi, one pixel
// to the point.
int PointsToPixels(const print::PageWriter& writer, int points) {
    const int dpi = writer.Resolution() > 0 ? writer.Resolution() : 72;
    return (points * dpi + 36) / 72;
}

}  // namespace

std::string WsNameFileName() { return PgmPath + "\\WsName.lc"; }
std::string WsNameTableName() { return PgmPath + "\\WsName.lc;RES:WsName"; }
// The WSID in the name gives each workstation its own list file in the data folder.
std::string WsidListFileName() { return DataPath + "\\WsidList." + Wsid; }

std::vector<TWsNameRow> ReadWsNames(titan::TTable& table) {
    std::vector<TWsNameRow> rows;
    if (!table.Active()) return rows;
    // The position is restored before the controls are enabled again, so controls bound to the
    // table do not follow the walk.
    const titan::TBookmark here = table.GetBookmark();
    table.DisableControls();
    for (table.First(); !table.Eof(); table.Next())
        rows.push_back({table.FieldByName("Wsid").AsString(), table.FieldByName("WsidName").AsString()});
    if (here.valid && table.BookmarkValid(here)) table.GotoBookmark(here);
    table.EnableControls();
    return rows;
}

// The number of strings must equal WsidListHeaderLines, because the text file adds that constant
// to its line count instead of counting them.
std::vector<std::string> WsidListHeader(rtl::TDateTime workingDate, int page) {
    return {"",
            std::string(18, ' ') + "QUORVANT   WSID Description list" + std::string(8, ' ') +
                rtl::DateToStr(workingDate) + std::string(3, ' ') + "Page " + rtl::IntToStr(page),
            "", ""};
}

std::string WsidListLine(const TWsNameRow& row) {
    return rtl::Format("%10s", row.Wsid) + std::string(7, ' ') + row.WsidName;
}

std::string WsidListClosing(int count) { return std::string(14, ' ') + rtl::IntToStr(count) + " item(s) listed."; }

bool PrintWsidListToFile(const std::string& fileName, const std::vector<TWsNameRow>& rows,
                         rtl::TDateTime workingDate, std::string& error) {
    print::TextPrintFile file;
    if (!file.Open(fileName, print::TextPrintFile::Mode::Create)) {
        error = "Unable to open the file " + fileName + ".";
        return false;
    }
    int page = 0;
    // A page has room for 52 lines under its header. Blank lines between groups use that room too,
    // so 44 names with their 8 blank lines fill the first page and the 45th starts the second. The
    // repeated header is the only mark of a new page.
    int lines = 0;  // on this page, the header included
    bool ok = true;
    const auto header = [&] {
        // The write stands before ok, so later lines are still attempted after a failure and the
        // failure is remembered.
        for (const std::string& text : WsidListHeader(workingDate, ++page)) ok = file.WriteLine(text) && ok;
        lines = WsidListHeaderLines;
    };
    const auto line = [&](const std::string& text) {
        if (lines >= WsidListFileLinesPerPage) header();
        ok = file.WriteLine(text) && ok;
        ++lines;
    };
    header();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (GroupStarts(static_cast<int>(i) + 1)) line("");
        line(WsidListLine(rows[i]));
    }
    line("");
    line(WsidListClosing(static_cast<int>(rows.size())));
    // Close comes first in the test so that the file is closed even when a line failed.
    if (!file.Close() || !ok) {
        error = "Unable to write to the file " + fileName + ".";
        return false;
    }
    return true;
}

void PrintWsidListPages(print::PageWriter& writer, const std::vector<TWsNameRow>& rows, rtl::TDateTime workingDate) {
    int y = 0;
    const auto header = [&] {
        // The header's line height is measured in its own font. The list font must be back before
        // the caller measures its next line, or the page would be judged too short.
        writer.SetFontHeight(PointsToPixels(writer, kHeaderPoints), false);
        for (const std::string& text : WsidListHeader(workingDate, writer.PageNumber())) {
            if (!text.empty()) writer.TextOut(0, y, text);
            y += writer.LineHeight();
        }
        writer.SetFontHeight(PointsToPixels(writer, kListPoints), false);
    };
    const auto line = [&](const std::string& text) {
        // Asks whether the whole line still fits. On a new page y returns to 0 before the header,
        // which moves it down past its own lines.
        if (y + writer.LineHeight() > writer.PageHeight()) {
            writer.NewPage();
            y = 0;
            header();
        }
        if (!text.empty()) writer.TextOut(0, y, text);
        y += writer.LineHeight();
    };
    header();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (GroupStarts(static_cast<int>(i) + 1)) line("");
        line(WsidListLine(rows[i]));
    }
    line("");
    line(WsidListClosing(static_cast<int>(rows.size())));
}

bool PrintWsidListToPrinter(const std::string& printerName, const std::vector<TWsNameRow>& rows,
                            rtl::TDateTime workingDate, std::string& error) {
    print::PageWriter writer;
    print::PageTarget target = print::PageTarget::Printer(printerName);
    target.title = "QUORVANT WSID Description list";
    if (!writer.Begin(target, print::PageOrientation::Portrait)) {
        error = writer.ErrorText();
        return false;
    }
    // Returns no result, so a failure while drawing can be reported only through End.
    PrintWsidListPages(writer, rows, workingDate);
    if (!writer.End()) {
        error = writer.ErrorText();
        return false;
    }
    return true;
}
