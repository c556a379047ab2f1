#pragma once
// The WSID names of the site, WsName.lc in the program folder (record WSNAME): each WSID
// with its description; and their printed list.
//
// The list: a page header (a blank line; 18 blanks, the title, 8 blanks, the working
// date, 3 blanks, "Page " and the number; two blank lines), one line per name (the WSID
// right-aligned in 10, 7 blanks, the description), a blank line before the 6th, 11th,
// 16th ... name, and at the end a blank line and the count. In a text file a page is 56
// lines counted from its header; on the printer the header comes whenever the printer
// has moved to a new page. The list goes to a printer or to its own text file in the
// data folder.
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"

namespace print {
class PageWriter;
}
namespace titan {
class TTable;
}

struct TWsNameRow {
    std::string Wsid;
    std::string WsidName;
};

// PgmPath + "\WsName.lc", and the table name both cursors of the names form use.
std::string WsNameFileName();
std::string WsNameTableName();

// Every record of an open table in its index order; the table's position is kept.
std::vector<TWsNameRow> ReadWsNames(titan::TTable& table);

inline constexpr int WsidListFileLinesPerPage = 56;
inline constexpr int WsidListHeaderLines = 4;

std::vector<std::string> WsidListHeader(rtl::TDateTime workingDate, int page);
std::string WsidListLine(const TWsNameRow& row);
std::string WsidListClosing(int count);

// The list's text file: DataPath + "\WsidList." + Wsid.
std::string WsidListFileName();
// The list as the whole of the file, replacing what it held. False, with the reason,
// when it could not be written.
bool PrintWsidListToFile(const std::string& fileName, const std::vector<TWsNameRow>& rows,
                         rtl::TDateTime workingDate, std::string& error);
// The list on pages begun by the caller: the font of the list 9 points, the header's 12.
// The writer is not ended.
void PrintWsidListPages(print::PageWriter& writer, const std::vector<TWsNameRow>& rows, rtl::TDateTime workingDate);
// The list to a printer of the printer list.
bool PrintWsidListToPrinter(const std::string& printerName, const std::vector<TWsNameRow>& rows,
                            rtl::TDateTime workingDate, std::string& error);
