/*
 * Builds the shortcut dialog from ShortcutLists, loads the saved choices into it and writes them
 * back on OK. List i of ShortcutLists, item i of ComboBox1 and EntryLists[i] belong together, and
 * the loops rely on that shared order. The constructor makes the widgets, the first showEvent has
 * FormShow read the Host values, and ComboBox1Change swaps the visible entry list. Cancel closes
 * the dialog without writing.
 */
#include "mainwin/MenuSCU.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "mainwin/MainState.h"
#include "mainwin/MenuTable.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

TMenuSCF::TMenuSCF(QWidget* owner) : QDialog(owner) {
    setObjectName("MenuSCF");
    setWindowTitle("Quorvant Menu Shortcuts");
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel("When I right-click on the", this);
    Label1->setObjectName("Label1");
    layout->addWidget(Label1);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    layout->addWidget(ComboBox1);
    Label2 = new QLabel("button, take me directly to", this);
    Label2->setObjectName("Label2");
    layout->addWidget(Label2);
    // One entry list shows at a time, in the same place.
    for (const ShortcutList& list : ShortcutLists()) {
        ComboBox1->addItem(ui::DisplayText(list.title));
        auto* combo = new QComboBox(this);
        combo->setObjectName(list.combo);
        for (const auto& entry : list.entries) combo->addItem(ui::DisplayText(entry.first));
        combo->hide();
        layout->addWidget(combo);
        EntryLists.push_back(combo);
    }
    ComboBox1->setCurrentIndex(0);
    EntryLists[0]->show();
    RadioGroup1 = new forms::RadioGroup("RadioGroup1", " Confirm on exit from program ", {"Yes (default}", "No"}, this);
    layout->addWidget(RadioGroup1, 0, Qt::AlignHCenter);
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    CancelBitBtn = new QPushButton("&Cancel", Panel1);
    CancelBitBtn->setObjectName("CancelBitBtn");
    buttons->addWidget(CancelBitBtn);
    buttons->addStretch();
    OKBitBtn = new QPushButton("&OK", Panel1);
    OKBitBtn->setObjectName("OKBitBtn");
    buttons->addWidget(OKBitBtn);
    layout->addWidget(Panel1);
    // Connected after the lists are filled, so ComboBox1Change does not run during construction;
    // the first list is therefore shown by an explicit call above.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, ui::GuardedSlot([this] { ComboBox1Change(); }));
    connect(OKBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { OKBitBtnClick(); }));
    connect(CancelBitBtn, &QPushButton::clicked, this, [this] { reject(); });
}

void TMenuSCF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt can send further show events, for instance when the window is restored after being
    // minimised. Loading again would discard choices not yet confirmed.
    if (shown_) return;
    shown_ = true;
    ui::Guarded([this] { FormShow(); });
}

void TMenuSCF::FormShow() {
    const std::vector<ShortcutList>& lists = ShortcutLists();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // A value that names no entry (empty, typed text, out of range) shows the first.
        const int index = rtl::StrToIntDef(ReadHostValue(lists[i].hostValue), 0);
        EntryLists[i]->setCurrentIndex(index >= 0 && index < EntryLists[i]->count() ? index : 0);
    }
    RadioGroup1->SetItemIndex(ReadHostValue("SkipExit") == "1" ? 1 : 0);
}

void TMenuSCF::ComboBox1Change() {
    const int chosen = ComboBox1->currentIndex();
    for (int i = 0; i < static_cast<int>(EntryLists.size()); ++i) EntryLists[static_cast<std::size_t>(i)]->setVisible(i == chosen);
}

void TMenuSCF::OKBitBtnClick() {
    // Positions are saved as decimal numbers: entry 12 of Reports is stored as "12", which
    // ShortcutEntry turns into the letter C and then back into 12.
    const std::vector<ShortcutList>& lists = ShortcutLists();
    // Each value is written even when one before it could not be.
    for (std::size_t i = 0; i < lists.size(); ++i)
        WriteHostValue(lists[i].hostValue, rtl::IntToStr(EntryLists[i]->currentIndex()));
    // The running program takes the choice over at once, without reading the Host value back. An
    // empty selection counts as 0 and keeps the confirmation.
    const int skip = RadioGroup1->ItemIndex() == 1 ? 1 : 0;
    SkipExitConfirm = skip == 1;
    WriteHostValue("SkipExit", rtl::IntToStr(skip));
    accept();
}
