/*
 * Shows the dialog that gathers a conversion's format, input file, output and pad length, and
 * hands them to equitrac::RunConversion. The constructor builds the widgets, and the first show
 * fills them from the saved settings. The radio group's index is the format number throughout: it
 * selects the entry of equitrac::Formats() that decides the default output, the hint and whether
 * the padding panel shows. The dialog stays open after a conversion, so several can be run before
 * the user leaves.
 */
#include "ledger/forms/EquiTrkU.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "core/forms/FormKit.h"
#include "ledger/Equitrac.h"
#include "ledger/forms/FormParts.h"
#include "ledger/forms/LedgerForms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }

}  // namespace

TEquiTrkF::TEquiTrkF(QWidget* owner) : QDialog(owner) { Build(); }

TEquiTrkF::~TEquiTrkF() = default;

// Runs from the constructor, since the widget pointers have no value before it. The widgets belong
// to the dialog through their Qt parents and are destroyed with it, so nothing here is deleted by
// hand.
void TEquiTrkF::Build() {
    setObjectName("EquiTrkF");
    setWindowTitle("Equitrac Conversion");
    MainMenu1 = ledgerforms::MenuBar(*this);
    QMenu* file = MainMenu1->addMenu("&File");
    Exit1 = ledgerforms::Item(*file, "E&xit", "Exit1");

    auto* page = new QVBoxLayout(this);
    page->setMenuBar(MainMenu1);
    page->setContentsMargins(12, 12, 12, 12);
    // Keeps the dialog at its layout's preferred size, so it shrinks and grows as Panel2 is hidden
    // and shown, and the user cannot resize it.
    page->setSizeConstraint(QLayout::SetFixedSize);
    auto* title = new QLabel("QUORVANT - CONVERSION", this);
    title->setObjectName("Label1");
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    page->addWidget(title, 0, Qt::AlignHCenter);
    auto* subtitle = new QLabel("From QUORVANT BESK data file to a validation table", this);
    subtitle->setObjectName("Label2");
    page->addWidget(subtitle, 0, Qt::AlignHCenter);
    std::vector<std::string> items;
    // The captions go in the order of Formats(), which is what lets a button's index serve as the
    // format number.
    for (const equitrac::TFormat& f : equitrac::Formats()) items.emplace_back(f.caption);
    RadioGroup1 = new forms::RadioGroup("RadioGroup1", " Choose Format ", items, this);
    page->addWidget(RadioGroup1);

    auto* grid = new QGridLayout;
    auto* from = new QLabel("Converting from:", this);
    from->setObjectName("Label3");
    auto* besk = new QLabel("Quorvant BESK file", this);
    besk->setObjectName("Label4");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMinimumWidth(320);
    Button1 = new QPushButton("&Browse", this);
    Button1->setObjectName("Button1");
    auto* to = new QLabel("Converting to:", this);
    to->setObjectName("Label5");
    Label6 = new QLabel("Enter drive letter, path and file name", this);
    Label6->setObjectName("Label6");
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    grid->addWidget(from, 0, 0);
    grid->addWidget(besk, 0, 1);
    grid->addWidget(Edit1, 1, 0, 1, 2);
    grid->addWidget(Button1, 1, 2);
    grid->addWidget(to, 2, 0);
    grid->addWidget(Label6, 2, 1, 1, 2);
    grid->addWidget(Edit2, 3, 0, 1, 2);
    page->addLayout(grid);

    // The label, spin box and trailing word share one parent, so RadioGroup1Click shows or hides
    // them in a single call.
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    auto* pad = new QHBoxLayout(Panel2);
    pad->setContentsMargins(0, 0, 0, 0);
    auto* padLabel = new QLabel("Left pad case suffix with", Panel2);
    padLabel->setObjectName("Label7");
    SpinEdit1 = new QSpinBox(Panel2);
    SpinEdit1->setObjectName("SpinEdit1");
    // Has to be set before FormShow puts in the saved length: a QSpinBox stops at 99 by default,
    // and a saved 150 would be cut to that.
    SpinEdit1->setRange(0, 999);
    auto* chars = new QLabel("characters.", Panel2);
    chars->setObjectName("Label8");
    pad->addWidget(padLabel);
    pad->addWidget(SpinEdit1);
    pad->addWidget(chars);
    pad->addStretch();
    page->addWidget(Panel2);

    BitBtn1 = new QPushButton("&Run Conversion", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton("E&xit", this);
    BitBtn2->setObjectName("BitBtn2");
    page->addLayout(forms::Row({BitBtn1, BitBtn2}));
    forms::IgnoreMouseWheel(*this);

    connect(RadioGroup1, &forms::RadioGroup::Clicked, this,
            [this](int item) { ui::Guarded([this, item] { RadioGroup1Click(item); }); });
    connect(Button1, &QPushButton::clicked, this, ui::GuardedSlot([this] { Button1Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::GuardedSlot([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
    connect(Exit1, &QAction::triggered, this, [this] { done(ui::mrOk); });
}

void TEquiTrkF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog reappears. Loading the settings again would
    // overwrite what the user has typed, so only the first one does it.
    if (shown_) return;
    shown_ = true;
    ui::Guarded([this] { FormShow(); });
}

void TEquiTrkF::FormShow() {
    const equitrac::TRequest r = equitrac::LoadSettings();
    RadioGroup1->SetItemIndex(r.format);
    // Must come before the saved output is set: it writes the format's default into Edit2, which
    // the saved value then replaces. In the other order the saved output would be lost.
    RadioGroup1Click(r.format);
    Edit1->setText(Q(r.input));
    Edit2->setText(Q(r.output));
    SpinEdit1->setValue(r.padLength);
}

void TEquiTrkF::RadioGroup1Click(int format) {
    // No format chosen, index -1, lands here too; the check also guards the index into Formats()
    // below.
    if (format < 0 || format >= equitrac::FormatCount) {
        Panel2->hide();
        Edit2->clear();
        return;
    }
    const equitrac::TFormat& f = equitrac::Formats()[static_cast<std::size_t>(format)];
    // Choosing a format replaces whatever output the user had typed, since the default differs
    // from format to format.
    Edit2->setText(QString::fromLatin1(f.defaultOutput));
    Label6->setText(f.pathOnly ? "Enter drive letter and path only" : "Enter drive letter, path and file name");
    Panel2->setVisible(f.padPanel);
}

void TEquiTrkF::Button1Click() {
    // Emptied before the question, so leaving the file dialog without a choice leaves the input
    // blank.
    Edit1->clear();
    if (const std::optional<std::string> chosen = ui::OpenFileName("", "", "")) Edit1->setText(Q(*chosen));
}

bool TEquiTrkF::BitBtn1Click() {
    equitrac::TRequest r;
    // This is -1 when no format is chosen. The request goes to RunConversion all the same, and the
    // focus then moves to the format group so the user can choose one.
    r.format = RadioGroup1->ItemIndex();
    r.input = rtl::Trim(rtl::FromQString(Edit1->text()));
    r.output = rtl::Trim(rtl::FromQString(Edit2->text()));
    r.padLength = SpinEdit1->value();
    const bool done = equitrac::RunConversion(r);
    if (r.format < 0) RadioGroup1->setFocus();
    return done;
}

// Returns once the user has closed the dialog. The answer is true whatever the conversions did, so
// it says nothing about their success.
bool OpenEquitracConversion(QWidget* owner) {
    TEquiTrkF form(owner);
    ui::ShowModal(form);
    return true;
}
