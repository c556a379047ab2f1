/*
 * Puts three lists and a two-line preview over a TFontChooser. Showing the form loads the chooser
 * into the lists; after that, list changes flow back into the chooser and the preview, and OK lets
 * the chooser decide how the dialog ends.
 */
#include "reports/forms/FontU.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"

namespace {

QComboBox* List(QWidget* parent, const QString& name, const auto& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const std::string& item : items) box->addItem(rtl::ToQString(item));
    return box;
}

}  // namespace

// The chooser is held by reference and must outlive the dialog, since the caller reads the result
// from it.
TFontF::TFontF(TFontChooser& chooser, QWidget* owner) : QDialog(owner), Chooser(chooser) {
    setObjectName("FontF");
    setWindowTitle("Font");
    FontNameCB = List(this, "FontNameCB", StatementFontNames);
    FontStyleCB = List(this, "FontStyleCB", StatementFontStyles);
    FontSizeCB = List(this, "FontSizeCB", StatementFontSizes());
    PreviewL1 = new QLabel("AaBbYyZz", this);
    PreviewL1->setObjectName("PreviewL1");
    PreviewL2 = new QLabel("0123456789", this);
    PreviewL2->setObjectName("PreviewL2");
    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn2->setObjectName("BitBtn2");

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Font:", this), 0, 0);
    grid->addWidget(new QLabel("Font style:", this), 0, 1);
    grid->addWidget(new QLabel("Size:", this), 0, 2);
    grid->addWidget(FontNameCB, 1, 0);
    grid->addWidget(FontStyleCB, 1, 1);
    grid->addWidget(FontSizeCB, 1, 2);
    grid->addWidget(PreviewL1, 2, 0, 1, 3);
    grid->addWidget(PreviewL2, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 4, 0, 1, 3);

    // Connected after the lists are filled: adding the first item selects it, and the handler
    // would then overwrite the caller's preset.
    for (QComboBox* box : {FontNameCB, FontStyleCB, FontSizeCB})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { FontNameCBChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

void TFontF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimised window is
    // restored; reloading then is not wanted.
    if (!event->spontaneous()) FormShow();
}

void TFontF::FormShow() {
    Chooser.FormShow();
    // Without the blockers, setting the name would run FontNameCBChange, which copies all three
    // lists and would replace the preset style and size before they are shown.
    const QSignalBlocker a(FontNameCB), b(FontStyleCB), c(FontSizeCB);
    FontNameCB->setCurrentIndex(FontNameCB->findText(rtl::ToQString(Chooser.Name)));
    FontStyleCB->setCurrentIndex(std::clamp(Chooser.Style, 0, 3));
    FontSizeCB->setCurrentIndex(FontSizeCB->findText(rtl::ToQString(rtl::Trim(Chooser.Size))));
    // A size outside the list, such as "20", selects nothing; skipping the refresh keeps the
    // chooser's own size from being replaced by empty text at this point.
    if (FontSizeCB->currentIndex() >= 0) FontNameCBChange();
}

void TFontF::FontNameCBChange() {
    Chooser.Name = rtl::FromQString(FontNameCB->currentText());
    // No selection is index -1 and counts as Regular.
    Chooser.Style = std::max(FontStyleCB->currentIndex(), 0);
    Chooser.Size = rtl::FromQString(FontSizeCB->currentText());
    // The preview asks for the font by name; a machine without it shows its substitute.
    QFont font(FontNameCB->currentText());
    int size = 0;
    // Qt accepts only point sizes above zero; otherwise the default size stays.
    if (rtl::TryStrToInt(Chooser.Size, size) && size > 0) font.setPointSize(size);
    // Styles 2 and 3 are bold, 1 and 3 italic.
    font.setBold(Chooser.Style >= 2);
    font.setItalic(Chooser.Style % 2 == 1);
    PreviewL1->setFont(font);
    PreviewL2->setFont(font);
}

void TFontF::BitBtn1Click() {
    // Takes the lists once more, since FormShow may have skipped the refresh and no list need have
    // changed.
    FontNameCBChange();
    Chooser.BitBtn1Click();
    if (Chooser.FontChosen)
        accept();
    else
        reject();
}
