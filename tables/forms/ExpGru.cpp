/*
 * Shows ExpGrText in a read-only memo with its narrative codes expanded. Each show not caused by
 * the window system runs FormShow, which rereads the narrative list and expands the text against
 * it, so ExpGrText must be set before the form is shown.
 */
#include "tables/forms/ExpGru.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/forms/FormKit.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/NarrativeExpansion.h"

std::string ExpGrText;

TExpGrF::TExpGrF(QWidget* owner) : QDialog(owner) {
    setObjectName("ExpGrF");
    setWindowTitle("Expanded description for code XX");
    // Read and leave: nothing to size or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setMinimumSize(480, 120);
    ExitSB = new QPushButton("E&xit", this);
    ExitSB->setObjectName("ExitSB");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Memo1, 1);
    layout->addWidget(ExitSB, 0, Qt::AlignRight);
    connect(ExitSB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitSBClick(); }));
}

TExpGrF::~TExpGrF() = default;

void TExpGrF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored, and must not read the table again.
    if (!event->spontaneous()) ui::Guarded([this] { FormShow(); });
}

void TExpGrF::FormShow() {
    try {
        narratives_ = BuildNarrativeList();
    } catch (const rtl::ESilentAbort& e) {
        // An abort with an empty message is meant to stay silent, so the form then just closes.
        if (*e.what() != '\0') ui::MessageDlg(e.what(), ui::mtError, {ui::mbOK});
        reject();
        return;
    }
    Memo1->setPlainText(rtl::ToQString(ExpandNarrativeText(ExpGrText, narratives_)));
    forms::KeepOnScreen(*this);
}

void TExpGrF::ExitSBClick() { accept(); }
