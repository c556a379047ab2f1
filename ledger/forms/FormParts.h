#pragma once
// What the ledger interface's forms share: their menu bars and items named as the
// system names them, the Help menu every one of them carries, and grid cells that take
// a column's number of characters in capitals.
#include <QStyledItemDelegate>

#include <functional>

#include "core/QvGlobals.h"
#include "platform/ui/Seam.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace ledgerforms {

// The hand-off of an opened form: created owned by owner, shown modally only when its
// creation could open what it needs (FormInitOk), and freed. True when it was shown.
template <class Form>
bool ShowIfCreated(QWidget* owner) {
    FormInitOk = false;
    Form form(owner);
    if (!FormInitOk) return false;
    ui::ShowModal(form);
    return true;
}

// The form's menu bar, "MainMenu1".
QMenuBar* MenuBar(QWidget& form);
// An item of a menu under its component name.
QAction* Item(QMenu& menu, const char* caption, const char* name);
// Adds the Help menu with the help and About commands.
void AddHelpMenu(QMenuBar& bar, QWidget& form);

// A grid cell's editor: at most maxLength(column) characters, turned to capitals as
// they are typed.
class TCapitalsDelegate : public QStyledItemDelegate {
public:
    TCapitalsDelegate(std::function<int(int column)> maxLength, QObject* parent)
        : QStyledItemDelegate(parent), maxLength_(std::move(maxLength)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<int(int column)> maxLength_;
};

}  // namespace ledgerforms
