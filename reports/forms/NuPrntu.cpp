/*
 * Puts a workstation box and two buttons in front of the Copy member, which holds the caption,
 * prompt, accepted text and wanted focus. Typing and the Copy button both hand the box's text to
 * Copy.WsidEBChange before anything else is done with it. Copy.FormActivate runs once, on the
 * first show, and the caption and prompt are read after it.
 */
#include "reports/forms/NuPrntu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/rtl/Text.h"

TNuPrntF::TNuPrntF(int copyDirection, QWidget* owner) : QDialog(owner), Copy(copyDirection) { FormCreate(); }

void TNuPrntF::FormCreate() {
    setObjectName("NuPrntF");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    outer->addWidget(Panel1);
    PromptL = new QLabel(Panel1);
    PromptL->setObjectName("PromptL");
    WsidEB = new QLineEdit(Panel1);
    WsidEB->setObjectName("WsidEB");
    WsidEB->setMaxLength(2);
    WsidEB->setFixedWidth(40);
    CopyBB = new QPushButton("Copy", Panel1);
    CopyBB->setObjectName("CopyBB");
    ExitBB = new QPushButton("Exit", Panel1);
    ExitBB->setObjectName("ExitBB");

    auto* row = new QHBoxLayout(Panel1);
    row->setSpacing(13);
    row->addStretch();
    row->addWidget(PromptL);
    row->addWidget(WsidEB);
    row->addWidget(CopyBB);
    row->addWidget(ExitBB);
    row->addStretch();

    connect(WsidEB, &QLineEdit::textEdited, this, [this](const QString& text) {
        Copy.WsidEBChange(rtl::FromQString(text));
        const QString shown = rtl::ToQString(Copy.WsidText);
        // Setting the text only when it differs leaves the cursor where it is; setText does not
        // raise textEdited, so this does not call itself.
        if (WsidEB->text() != shown) WsidEB->setText(shown);
    });
    connect(CopyBB, &QPushButton::clicked, this, [this] { CopyBBClick(); });
    connect(ExitBB, &QPushButton::clicked, this, [this] { ExitBBClick(); });
}

void TNuPrntF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as after minimizing; going on would clear
    // what the user had typed.
    if (event->spontaneous()) return;
    FormShow();
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TNuPrntF::FormShow() { WsidEB->clear(); }

void TNuPrntF::FormActivate() {
    Copy.FormActivate();
    setWindowTitle(rtl::ToQString(Copy.Caption));
    PromptL->setText(rtl::ToQString(Copy.Prompt));
    TakeFocus();
}

void TNuPrntF::CopyBBClick() {
    // The box is handed over again because clear() in FormShow raises no textEdited, so Copy could
    // still hold the text of an earlier show.
    Copy.WsidEBChange(rtl::FromQString(WsidEB->text()));
    Copy.CopyBBClick();
    TakeFocus();
}

void TNuPrntF::ExitBBClick() { accept(); }

void TNuPrntF::TakeFocus() {
    if (Copy.FocusRequest == "ExitBB")
        ExitBB->setFocus();
    else if (Copy.FocusRequest == "WsidEB")
        WsidEB->setFocus();
    // A request is used once; left standing, it would move the focus again at the next call.
    Copy.FocusRequest.clear();
}
