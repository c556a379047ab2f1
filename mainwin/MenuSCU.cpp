#include "mainwin/MenuSCU.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "mainwin/MainState.h"
#include "mainwin/MenuTable.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {
constexpr int kDesignDpi = 120;
constexpr int kListLeft = 24;
constexpr int kListTop = 96;
}  // namespace

TMenuSCF::TMenuSCF(QWidget* owner) : QDialog(owner) {
    setObjectName("MenuSCF");
    setWindowTitle("Quorvant Menu Shortcuts");
    resize(420, 260);
    Label1 = new QLabel("When I right-click on the", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(kListLeft, 12, 300, 20);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(kListLeft, 36, 220, 24);
    Label2 = new QLabel("button, take me directly to", this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(kListLeft, 70, 300, 20);
    for (const ShortcutList& list : ShortcutLists()) {
        ComboBox1->addItem(ui::DisplayText(list.title));
        auto* combo = new QComboBox(this);
        combo->setObjectName(list.combo);
        combo->setGeometry(kListLeft, kListTop, 300, 24);
        for (const auto& entry : list.entries) combo->addItem(ui::DisplayText(entry.first));
        combo->hide();
        EntryLists.push_back(combo);
    }
    ComboBox1->setCurrentIndex(0);
    EntryLists[0]->show();
    RadioGroup1 = new forms::RadioGroup("RadioGroup1", " Confirm on exit from program ", {"Yes (default}", "No"}, this);
    RadioGroup1->setGeometry(kListLeft, 132, 300, 56);
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 200, width(), 60);
    CancelBitBtn = new QPushButton("&Cancel", Panel1);
    CancelBitBtn->setObjectName("CancelBitBtn");
    CancelBitBtn->setGeometry(0, 16, 90, 28);
    OKBitBtn = new QPushButton("&OK", Panel1);
    OKBitBtn->setObjectName("OKBitBtn");
    OKBitBtn->setGeometry(0, 16, 90, 28);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, ui::GuardedSlot([this] { ComboBox1Change(); }));
    connect(OKBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { OKBitBtnClick(); }));
    connect(CancelBitBtn, &QPushButton::clicked, this, [this] { reject(); });
}

void TMenuSCF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    ui::Guarded([this] { FormShow(); });
}

void TMenuSCF::FormShow() {
    const QScreen* screen = this->screen();
    if (screen && static_cast<int>(screen->logicalDotsPerInch()) != kDesignDpi)
        resize(width() - width() / 6, height() - Panel1->height());
    Panel1->setGeometry(0, height() - Panel1->height(), width(), Panel1->height());
    RadioGroup1->move(width() / 2 - RadioGroup1->width() / 2, RadioGroup1->y());
    CancelBitBtn->move(CancelBitBtn->width(), CancelBitBtn->y());
    OKBitBtn->move(width() - 2 * OKBitBtn->width(), OKBitBtn->y());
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
    const std::vector<ShortcutList>& lists = ShortcutLists();
    // Each value is written even when one before it could not be.
    for (std::size_t i = 0; i < lists.size(); ++i)
        WriteHostValue(lists[i].hostValue, rtl::IntToStr(EntryLists[i]->currentIndex()));
    const int skip = RadioGroup1->ItemIndex() == 1 ? 1 : 0;
    SkipExitConfirm = skip == 1;
    WriteHostValue("SkipExit", rtl::IntToStr(skip));
    accept();
}
