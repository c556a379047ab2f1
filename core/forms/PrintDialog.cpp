/*
 * Offers the printers in a combo box beside a check box for printing to a file, and keeps no state
 * beyond those two controls. The constructor fills the box and settles whether a printer can be
 * chosen at all; Execute runs the dialog, and PrintToFile and PrinterName then read the answer
 * from the controls. Read them only after Execute returned true, since Cancel does not put the
 * controls back.
 */
#include "core/forms/PrintDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

#include "platform/print/Printers.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Seam.h"

TPrintDialog::TPrintDialog(QWidget* owner) : QDialog(owner) {
    setObjectName("PrintDialog1");
    setWindowTitle("Print");

    PrinterL = new QLabel("&Name:", this);
    PrinterL->setObjectName("PrinterL");
    PrinterCB = new QComboBox(this);
    PrinterCB->setObjectName("PrinterCB");
    PrinterL->setBuddy(PrinterCB);
    PrintToFileCB = new QCheckBox("Print to fi&le", this);
    PrintToFileCB->setObjectName("PrintToFileCB");
    OKBB = new QPushButton("OK", this);
    OKBB->setObjectName("OKBB");
    OKBB->setDefault(true);
    CancelBB = new QPushButton("Cancel", this);
    CancelBB->setObjectName("CancelBB");

    const std::vector<std::string> printers = print::PrinterNames();
    const std::string defaultName = print::DefaultPrinterName();
    // The first name added becomes current by itself, so it stays chosen when no name equals the
    // default.
    for (const std::string& name : printers) {
        PrinterCB->addItem(rtl::ToQString(name));
        if (name == defaultName) PrinterCB->setCurrentIndex(PrinterCB->count() - 1);
    }
    if (printers.empty()) {
        // Nowhere to print but the file.
        PrintToFileCB->setChecked(true);
        PrintToFileCB->setEnabled(false);
    }
    // The toggled signal is connected further down, so a check set above has not reached
    // PrintToFileCBClick and the box is matched here.
    PrinterCB->setEnabled(!PrintToFileCB->isChecked());

    auto* layout = new QVBoxLayout(this);
    auto* printer = new QHBoxLayout;
    printer->addWidget(PrinterL);
    printer->addWidget(PrinterCB, 1);
    layout->addLayout(printer);
    layout->addWidget(PrintToFileCB);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBB);
    buttons->addWidget(CancelBB);
    layout->addLayout(buttons);

    connect(PrintToFileCB, &QCheckBox::toggled, this, [this] { PrintToFileCBClick(); });
    connect(OKBB, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBB, &QPushButton::clicked, this, &QDialog::reject);
}

TPrintDialog::~TPrintDialog() = default;

bool TPrintDialog::Execute() { return ui::ShowModal(*this) == ui::mrOk; }

bool TPrintDialog::PrintToFile() const { return PrintToFileCB->isChecked(); }

std::string TPrintDialog::PrinterName() const {
    // The check box wins over the name still standing in the disabled box.
    return PrintToFile() ? std::string() : rtl::FromQString(PrinterCB->currentText());
}

void TPrintDialog::PrintToFileCBClick() { PrinterCB->setEnabled(!PrintToFileCB->isChecked()); }
