/*
 * Builds the pieces the ledger forms have in common: a named menu bar, named menu items, the Help
 * menu and a grid cell editor that types in capitals. AddHelpMenu makes its items through Item and
 * runs both commands through GuardedSlot.
 */
#include "ledger/forms/FormParts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "core/forms/Aboutu.h"
#include "core/forms/WSNamesu.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace ledgerforms {

QMenuBar* MenuBar(QWidget& form) {
    auto* bar = new QMenuBar(&form);
    bar->setObjectName("MainMenu1");
    return bar;
}

QAction* Item(QMenu& menu, const char* caption, const char* name) {
    QAction* a = menu.addAction(QString::fromLatin1(caption));
    a->setObjectName(name);
    return a;
}

void AddHelpMenu(QMenuBar& bar, QWidget& form) {
    QMenu* help = bar.addMenu("&Help");
    QAction* contents = Item(*help, "Quorvant &Help", "QuorvantHelp1");
    QAction* about = Item(*help, "&About", "About1");
    QObject::connect(contents, &QAction::triggered, &form, ui::GuardedSlot([] { ShowQuorvantHelp(); }));
    QObject::connect(about, &QAction::triggered, &form, ui::GuardedSlot([&form] {
                         TAboutqvF box(&form);
                         ui::ShowModal(box);
                     }));
}

QWidget* TCapitalsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* edit = new QLineEdit(parent);
    // The limit is asked for when an editor opens, so a limit that changes later applies from the
    // next edit.
    edit->setMaxLength(maxLength_(index.column()));
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        // setText does not emit textEdited, so this does not call itself again.
        if (text != text.toUpper()) edit->setText(text.toUpper());
    });
    return edit;
}

}  // namespace ledgerforms
