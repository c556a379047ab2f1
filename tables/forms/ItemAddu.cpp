#include "tables/forms/ItemAddu.h"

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

void SetTextColor(QWidget& widget, const QColor& color) {
    QPalette p = widget.palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, color);
    widget.setPalette(p);
}

QLabel* MakeLabel(QWidget* parent, const char* text, QRect geometry) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(geometry);
    return label;
}

}  // namespace

QWidget* MakeCalendarColorLegend(QWidget* parent) {
    auto* legend = new QWidget(parent);
    legend->setObjectName("ColorLegend");
    auto* layout = new QHBoxLayout(legend);
    layout->setContentsMargins(0, 0, 0, 0);
    for (char digit : std::string("012345")) {
        auto* shape = new QLabel(QString(QChar::fromLatin1(digit)), legend);
        shape->setObjectName(QStringLiteral("ColorShape") + QChar::fromLatin1(digit));
        shape->setAlignment(Qt::AlignCenter);
        shape->setFixedSize(24, 20);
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

    MakeLabel(this, "Code", QRect(kMargin, kMargin, 90, 22));
    EditCode = new QLineEdit(this);
    EditCode->setObjectName("EditCode");
    EditCode->setMaxLength(2);
    EditCode->setGeometry(kMargin + 100, kMargin, 50, 24);
    MakeLabel(this, "Description", QRect(kMargin, kMargin + 32, 90, 22));
    EditDescription = new QLineEdit(this);
    EditDescription->setObjectName("EditDescription");
    EditDescription->setMaxLength(30);
    EditDescription->setGeometry(kMargin + 100, kMargin + 32, 240, 24);
    MakeLabel(this, "Color", QRect(kMargin, kMargin + 64, 90, 22));
    SpinEditColor = new QSpinBox(this);
    SpinEditColor->setObjectName("SpinEditColor");
    SpinEditColor->setRange(0, 5);
    SpinEditColor->setGeometry(kMargin + 100, kMargin + 64, 50, 24);
    Legend = MakeCalendarColorLegend(this);
    Legend->setGeometry(kMargin + 160, kMargin + 64, 180, 24);
    SaveBtn = new QPushButton("&Save", this);
    SaveBtn->setObjectName("SaveBtn");
    SaveBtn->setGeometry(kMargin + 100, kMargin + 104, 90, 28);
    ExitBitBtn = new QPushButton("E&xit", this);
    ExitBitBtn->setObjectName("ExitBitBtn");
    ExitBitBtn->setGeometry(kMargin + 200, kMargin + 104, 90, 28);
    resize(kMargin * 2 + 340, kMargin * 2 + 136);

    EditCode->installEventFilter(this);
    connect(EditCode, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Item codes are upper case whatever was typed.
        const int at = EditCode->cursorPosition();
        EditCode->setText(text.toUpper());
        EditCode->setCursorPosition(at);
    });
    connect(SpinEditColor, &QSpinBox::valueChanged, this, ui::GuardedSlot([this] { SpinEditColorChange(); }));
    connect(SaveBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveBtnClick(); }));
    connect(ExitBitBtn, &QPushButton::clicked, this, [this] { reject(); });
}

std::string TItemAddF::Code() const { return rtl::FromQString(EditCode->text()); }
std::string TItemAddF::Description() const { return rtl::FromQString(EditDescription->text()); }
char TItemAddF::Color() const { return static_cast<char>('0' + SpinEditColor->value()); }

void TItemAddF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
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
        QWidget* field = check.field == TItemCheck::Color  ? static_cast<QWidget*>(SpinEditColor)
                         : check.field == TItemCheck::Code ? static_cast<QWidget*>(EditCode)
                                                           : static_cast<QWidget*>(EditDescription);
        field->setFocus();
        return;
    }
    Saved = true;
    accept();
}
