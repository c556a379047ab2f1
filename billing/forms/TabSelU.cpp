/*
 * Lets the user pick one section and reports the outcome in TabSelChosen, with Chosen giving its
 * index. Callers need the flag and not just the dialog's result, since a choice can be kept even
 * when the dialog is closed by rejecting it. Each showing clears the flag but leaves the radio
 * group on its last item.
 */
#include "billing/forms/TabSelU.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "billing/StmtReport.h"
#include "core/forms/FormKit.h"
#include "platform/ui/Seam.h"

TTabSelF::TTabSelF(QWidget* owner) : QDialog(owner) {
    setObjectName("TabSelF");
    setWindowTitle("Quorvant Table of Statement Characteristics");
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    SelectTabRG = new forms::RadioGroup("SelectTabRG", " Select a Tab to Print ", billing::TscSectionItems(), this);
    layout->addWidget(SelectTabRG);
    SaveBB = new QPushButton("OK", this);
    SaveBB->setObjectName("SaveBB");
    SaveBB->setToolTip("Press to save any changes");
    layout->addWidget(SaveBB);
    connect(SaveBB, &QPushButton::clicked, this, [this] { SaveBBClick(); });
    SelectTabRG->SetItemIndex(0);
}

int TTabSelF::Chosen() const { return SelectTabRG->ItemIndex(); }

void TTabSelF::showEvent(QShowEvent* event) {
    TabSelChosen = false;
    closedByOk_ = false;
    QDialog::showEvent(event);
}

void TTabSelF::SaveBBClick() {
    // Index 0 is "None", which leaves the flag false as showEvent set it.
    if (Chosen() > 0) TabSelChosen = true;
    closedByOk_ = true;
    accept();
}

void TTabSelF::FormClose() {
    // After OK the choice is settled, so a later call must not ask about discarding it.
    if (closedByOk_) return;
    // With item 3 selected, answering No to discarding sets the flag and keeps 3; Yes clears it.
    if (Chosen() > 0)
        TabSelChosen = ui::MessageDlg("Discard selection?", ui::mtConfirmation, ui::mbYesNo) == ui::mrNo;
    else
        TabSelChosen = false;
}

// The close box and Esc reach the dialog here.
void TTabSelF::reject() {
    FormClose();
    QDialog::reject();
}
