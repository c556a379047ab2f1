/*
 * Runs the dialog in which one calendar item is added or edited, and builds the colour legend it
 * shows. The constructor lays out the fields and connects them; each show that the program itself
 * makes then runs FormShow, which clears Saved and sets the form up for adding or editing
 * according to AddMode. While the user works, the colour index recolours the dialog's text, and in
 * edit mode the code field turns the focus away. Save runs CheckCalendarItem over all three fields
 * and closes the form only when it finds nothing wrong, so the caller reads Saved first and the
 * fields after it.
 */
#include "tables/forms/ItemAddu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>

#include "core/forms/FormKit.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/CalendarItems.h"

namespace {

constexpr int kMargin = 8;

QColor ColorOf(char index) { return QColor::fromRgb(CalendarItemColor(index)); }

// Sets the colour on the widget's own palette, from which child widgets inherit the roles they
// have not set themselves. Called on the dialog it recolours labels, edits and buttons together,
// while the legend's shapes keep their white digits.
void SetTextColor(QWidget& widget, const QColor& color) {
    QPalette p = widget.palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, color);
    widget.setPalette(p);
}

QLabel* MakeLabel(QWidget* parent, const char* text) { return new QLabel(QString::fromLatin1(text), parent); }

}  // namespace

QWidget* MakeCalendarColorLegend(QWidget* parent) {
    auto* legend = new QWidget(parent);
    legend->setObjectName("ColorLegend");
    auto* layout = new QHBoxLayout(legend);
    layout->setContentsMargins(0, 0, 0, 0);
    // The digit is at once the label's text, the end of its object name and the index given to
    // ColorOf, so '3' yields a shape named ColorShape3 in colour 3.
    for (char digit : std::string("012345")) {
        auto* shape = new QLabel(QString(QChar::fromLatin1(digit)), legend);
        shape->setObjectName(QStringLiteral("ColorShape") + QChar::fromLatin1(digit));
        shape->setAlignment(Qt::AlignCenter);
        shape->setFixedSize(24, 20);
        // A plain label does not paint its Window colour; without the fill the palette set below
        // would show no coloured box.
        shape->setAutoFillBackground(true);
        QPalette p = shape->palette();
        p.setColor(QPalette::Window, ColorOf(digit));
        p.setColor(QPalette::WindowText, Qt::white);
        shape->setPalette(p);
        layout->addWidget(shape);
    }
    return legend;
}

TItemAddF::TItemAddF(QWidget* owner) : QDialog(owner) {
    setObjectName("ItemAddF");
    setWindowTitle("Add a Calendar Item");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setColumnMinimumWidth(0, 90);
    grid->addWidget(MakeLabel(this, "Code"), 0, 0);
    EditCode = new QLineEdit(this);
    EditCode->setObjectName("EditCode");
    EditCode->setMaxLength(2);
    EditCode->setMinimumWidth(50);
    grid->addWidget(EditCode, 0, 1, Qt::AlignLeft);
    grid->addWidget(MakeLabel(this, "Description"), 1, 0);
    EditDescription = new QLineEdit(this);
    EditDescription->setObjectName("EditDescription");
    EditDescription->setMaxLength(30);
    EditDescription->setMinimumWidth(240);
    grid->addWidget(EditDescription, 1, 1, 1, 2);
    grid->addWidget(MakeLabel(this, "Color"), 2, 0);
    SpinEditColor = new QSpinBox(this);
    SpinEditColor->setObjectName("SpinEditColor");
    // Keeps Color() within '0' to '5', the same six indexes the legend shows.
    SpinEditColor->setRange(0, 5);
    SpinEditColor->setMinimumWidth(50);
    grid->addWidget(SpinEditColor, 2, 1, Qt::AlignLeft);
    Legend = MakeCalendarColorLegend(this);
    grid->addWidget(Legend, 2, 2, Qt::AlignLeft);
    SaveBtn = new QPushButton("&Save", this);
    SaveBtn->setObjectName("SaveBtn");
    ExitBitBtn = new QPushButton("E&xit", this);
    ExitBitBtn->setObjectName("ExitBitBtn");
    grid->setRowMinimumHeight(3, 8);
    grid->addLayout(forms::Row({SaveBtn, ExitBitBtn}), 4, 1, 1, 2);

    // Focus events of the code field pass through eventFilter, which needs them to turn the user
    // away in edit mode.
    EditCode->installEventFilter(this);
    connect(EditCode, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Item codes are upper case whatever was typed.
        const int at = EditCode->cursorPosition();
        // Replacing the text moves the cursor to the end, hence the position saved before and
        // restored after. A setText does not emit textEdited, so this slot does not call itself.
        EditCode->setText(text.toUpper());
        EditCode->setCursorPosition(at);
    });
    connect(SpinEditColor, &QSpinBox::valueChanged, this, ui::GuardedSlot([this] { SpinEditColorChange(); }));
    connect(SaveBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveBtnClick(); }));
    connect(ExitBitBtn, &QPushButton::clicked, this, [this] { reject(); });
}

std::string TItemAddF::Code() const { return rtl::FromQString(EditCode->text()); }
std::string TItemAddF::Description() const { return rtl::FromQString(EditDescription->text()); }
// Turns the number into its digit character: a spin box at 3 gives '3', not the character with
// code 3.
char TItemAddF::Color() const { return static_cast<char>('0' + SpinEditColor->value()); }

void TItemAddF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Running FormShow for those would clear Saved and move the focus in the middle of
    // the user's work.
    if (!event->spontaneous()) ui::Guarded([this] { FormShow(); });
}

void TItemAddF::FormShow() {
    Saved = false;
    // An existing item keeps its code: its key is what the panel finds it by.
    EditCode->setReadOnly(!AddMode);
    if (AddMode) {
        SetTextColor(*this, ColorOf('0'));
        EditCode->setFocus();
    } else {
        setWindowTitle("Editing a Calendar Item");
        // The caller may have filled in a colour equal to the spin box's present value, which
        // emits no valueChanged, so the text colour is set here explicitly.
        SpinEditColorChange();
        EditDescription->setFocus();
    }
}

void TItemAddF::SpinEditColorChange() { SetTextColor(*this, ColorOf(Color())); }

bool TItemAddF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditCode && !AddMode && forms::IsUserFocusIn(*event)) ui::Guarded([this] { EditCodeEnter(); });
    return QDialog::eventFilter(watched, event);
}

void TItemAddF::EditCodeEnter() {
    // Repeats the test made in eventFilter because this method is public and can be called
    // directly.
    if (AddMode) return;
    ui::MessageDlg(
        "Only the description and color code may be changed for an existing item.\r\rIf you no longer wish to use "
        "this calendar item then return to the previous screen and delete it.",
        ui::mtInformation, {ui::mbOK});
    EditDescription->setFocus();
}

void TItemAddF::SaveBtnClick() {
    const TItemCheck check = CheckCalendarItem(Code(), Description(), Color());
    if (check.field != TItemCheck::None) {
        ui::MessageDlg(check.message, ui::mtError, {ui::mbOK});
        // A fault that concerns neither the colour nor the code sends the focus to the
        // description. Saved stays false and the form stays open for another try.
        QWidget* field = check.field == TItemCheck::Color  ? static_cast<QWidget*>(SpinEditColor)
                         : check.field == TItemCheck::Code ? static_cast<QWidget*>(EditCode)
                                                           : static_cast<QWidget*>(EditDescription);
        field->setFocus();
        return;
    }
    // Set before accept(), which ends the dialog and lets the caller go on to read it.
    Saved = true;
    accept();
}
