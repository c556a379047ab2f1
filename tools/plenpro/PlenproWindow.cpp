/*
 * Shows the workstation ID now in the INI file, lets the user type another and saves it. The
 * constructor builds the controls and connects them; typing is turned to upper case at once, and
 * OK leads to OKBBClick, which checks, writes and only then accepts the dialog. Cancel rejects it
 * without writing.
 */
#include "tools/plenpro/PlenproWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/WsidIni.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

TPlenproF::TPlenproF(QWidget* owner) : QDialog(owner) {
    setObjectName("PlenproF");
    setWindowTitle("Workstation ID");
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel("Enter the two-character workstation ID (WSID) of this workstation:", this);
    prompt->setObjectName("WsidL");
    layout->addWidget(prompt);
    // Fills WsidPieces, so it must run before the edit field takes its starting text from there.
    ReadWsidIni();
    WsidEB = new QLineEdit(rtl::ToQString(rtl::Trim(WsidPieces[1])), this);
    WsidEB->setObjectName("WsidEB");
    WsidEB->setMaxLength(2);
    layout->addWidget(WsidEB);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OKBB = buttons->button(QDialogButtonBox::Ok);
    OKBB->setObjectName("OKBB");
    CancelBB = buttons->button(QDialogButtonBox::Cancel);
    CancelBB->setObjectName("CancelBB");
    layout->addWidget(buttons);
    connect(WsidEB, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so its place is kept for edits in the middle. It
        // does not emit textEdited, so this handler does not call itself.
        const int at = WsidEB->cursorPosition();
        WsidEB->setText(text.toUpper());
        WsidEB->setCursorPosition(at);
    });
    connect(OKBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { OKBBClick(); }));
    connect(CancelBB, &QPushButton::clicked, this, &QDialog::reject);
}

void TPlenproF::OKBBClick() {
    // Upper-cased again because text set by the program, such as the starting value, does not pass
    // through the textEdited handler.
    const std::string wsid = rtl::UpperCase(rtl::FromQString(WsidEB->text()));
    if (!IsValidWsid(wsid)) {
        ui::MessageDlg("Please enter a 2 character workstation id (WSID): two letters or digits.", ui::mtError,
                       {ui::mbOK});
        WsidEB->setFocus();
        return;
    }
    if (!WriteWsidIni(wsid)) {
        ui::MessageDlg("Unable to write the workstation ID to " + WsidIniFileName() + ".", ui::mtError, {ui::mbOK});
        return;
    }
    accept();
}
