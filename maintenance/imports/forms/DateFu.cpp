/*
 * Asks for one of five date layouts and leaves the answer in ChosenLayout, which callers can read
 * however the dialog was closed.
 */
#include "maintenance/imports/forms/DateFu.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "maintenance/imports/CaseImport.h"
#include "platform/rtl/Text.h"

TDateF::TDateF(QWidget* owner) : QDialog(owner) {
    setObjectName("DateF");
    setWindowTitle("Date format");
    // Left only through "Save".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    RadioGroup1 = new QGroupBox(" Date format ", this);
    RadioGroup1->setObjectName("RadioGroup1");
    auto* choices = new QVBoxLayout(RadioGroup1);
    Choices = new QButtonGroup(this);
    // The button id is the layout number, while the object name counts from 0: layout 2 has id 2
    // and the name RadioGroup11.
    for (int n = 1; n <= 5; ++n) {
        auto* choice = new QRadioButton(rtl::ToQString(imports::DateLayoutChoices[static_cast<std::size_t>(n)]), RadioGroup1);
        choice->setObjectName("RadioGroup1" + QString::number(n - 1));
        Choices->addButton(choice, n);
        choices->addWidget(choice);
    }
    layout->addWidget(RadioGroup1);
    BitBtn1 = new QPushButton("&Save", this);
    BitBtn1->setObjectName("BitBtn1");
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    FormCreate();
}

void TDateF::FormCreate() {
    Choices->button(2)->setChecked(true);
    FormInitOk = true;
}

void TDateF::BitBtn1Click() {
    // checkedId answers -1 when no button is checked; layout 2 is taken then.
    ChosenLayout = Choices->checkedId() >= 1 ? Choices->checkedId() : 2;
    accept();
}

// Escape still arrives here although the window has no close button, so a choice made but not
// saved is dropped.
void TDateF::reject() {
    // Closed without "Save": the month-first layout, as the dialog shows first.
    ChosenLayout = 2;
    QDialog::reject();
}
