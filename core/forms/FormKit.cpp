#include "core/forms/FormKit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/rtl/Text.h"

namespace forms {

RadioGroup::RadioGroup(const QString& objectName, const QString& title, const std::vector<std::string>& items,
                       QWidget* parent)
    : QGroupBox(title, parent) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    auto* group = group_ = new QButtonGroup(this);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(rtl::ToQString(items[i]), this);
        button->setObjectName(objectName + QString::number(i));
        layout->addWidget(button);
        group->addButton(button, static_cast<int>(i));
        buttons_.push_back(button);
    }
    connect(group, &QButtonGroup::idClicked, this, &RadioGroup::Clicked);
}

int RadioGroup::ItemIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

void RadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < Count()) {
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; clearing it needs the group's leave.
    group_->setExclusive(false);
    for (QRadioButton* button : buttons_) button->setChecked(false);
    group_->setExclusive(true);
}

QRadioButton* RadioGroup::Button(int index) const {
    return index >= 0 && index < Count() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
    QLabel::mouseReleaseEvent(event);
}

namespace {

class WheelSwallower : public QObject {
public:
    explicit WheelSwallower(QWidget& form) : QObject(&form), form_(form) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && (widget == &form_ || form_.isAncestorOf(widget));
    }

private:
    QWidget& form_;
};

}  // namespace

void IgnoreMouseWheel(QWidget& form) { new WheelSwallower(form); }

bool IsUserFocusIn(const QEvent& event) {
    if (event.type() != QEvent::FocusIn) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

}  // namespace forms
