#pragma once
// A look-up drop-down of the conflict window: an edit with a two-column list under it,
// type-ahead from the list (conflict::TLookupMatching), and the events the window
// handles: entering it, each key released, and leaving it (editingFinished, as a line
// edit would say). Typing goes on in the edit while the list is down.
#include <QComboBox>

#include <functional>
#include <string>
#include <vector>

#include "conflict/ConflictLookups.h"

class QStandardItemModel;
class QTreeView;

class TLookupCombo : public QComboBox {
    Q_OBJECT
public:
    TLookupCombo(const char* name, int maxLength, bool capitals, QWidget* parent);

    conflict::TLookupMatching Matching;
    // While this answers true every key switches type-ahead off.
    std::function<bool()> EveryKeyOff;
    std::function<void()> OnEnter;
    std::function<void()> OnKeyUp;  // after the type-ahead rules
    // A text left that is no row of the list: true accepts it. Unset, every text is accepted.
    std::function<bool(const std::string&)> OnNotInList;
    // The list drops down, by the user or by type-ahead.
    std::function<void()> OnDropDown;

    // The callbacks above unset: their owner is going.
    void ForgetHandlers();

    QString text() const { return currentText(); }
    void setText(const QString& text);
    void ClearText() { setText(QString()); }

    void SetRows(std::vector<conflict::TLookupRow> rows);
    const std::vector<conflict::TLookupRow>& Rows() const { return rows_; }
    // The list's row that the text names, or -1.
    int ChosenRow() const;
    // Yellow with maroon text.
    void ColourList();
    // The two columns in characters of the list's font; the list is as wide as both.
    void SetColumnWidths(int keyChars, int detailChars);

    bool ListOpen() const;
    void DropDown();
    void CloseUp();
    void showPopup() override;

    // A key released, as the user's typing ends in it.
    void KeyUp(conflict::TLookupKey key);
    // The focus leaves: a text that is not in the list is put to OnNotInList first, and
    // a refused one keeps the focus here.
    void Leave();

signals:
    void editingFinished();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TypeAhead();

    QStandardItemModel* model_;
    QTreeView* list_;
    std::vector<conflict::TLookupRow> rows_;
    int chosen_ = -1;
};
