#pragma once
// The small dialogs of the report lists: the type of a new list, and the look-ups of
// clients, matters and alternate IDs behind a double-click on the list grid.
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "platform/titan/Table.h"
#include "reports/ReportLists.h"

class QLineEdit;
class QTableWidget;

namespace forms {
class RadioGroup;
}

// " Type of List  ": the ListTypeRG item chosen closes the dialog.
class TListTypeF : public QDialog {
    Q_OBJECT
public:
    explicit TListTypeF(QWidget* owner = nullptr);
    forms::RadioGroup* ListTypeRG;
    // The item chosen; nothing when the dialog was closed without one.
    std::optional<int> Chosen;
};

// A look-up over a table: its rows as the table gives them (range and filter included),
// the current record selected; OK leaves the table on the record chosen.
class TLookupF : public QDialog {
    Q_OBJECT
public:
    struct Column {
        std::string field;
        std::string title;
    };
    TLookupF(const std::string& name, const std::string& caption, std::vector<Column> columns, titan::TTable& table,
             QWidget* owner = nullptr);

    QLineEdit* SearchEB;  // typed in upper case: selects the first row at or after it
    QTableWidget* LookupDBG;

    int RowCount() const;
    std::string CellText(int row, int column) const;
    // Selects the row (the record it stands for becomes current on OK).
    void SelectRow(int row);
    void Search(const std::string& text);

protected:
    void done(int result) override;

private:
    titan::TTable& table_;
    std::vector<titan::TBookmark> rows_;
    titan::TBookmark start_;
};

// The look-up a list grid's column asks for: "Client" (ClientLUD), "Case" (CaseLUD) or
// "AltID" (AltIDLUD), shown modally; true on OK.
bool ShowListLookup(QWidget* owner, const std::string& which, titan::TTable& table);

// The lists' questions that need a form: the type of a new list, the Re-Order dialog
// and the look-ups, over the owner.
void FillListHooks(reports::TReportLists& lists, QWidget* owner);
