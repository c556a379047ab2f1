/*
 * Wraps plain Qt widgets so that a form can address a choice by index and hear a click apart from
 * its own changes, and adds helpers that act on a whole window. Radio groups, navigators and tab
 * rows keep their buttons in a vector whose positions are the indexes they report, so buttons are
 * laid out and stored in the same pass. TabRows keeps no page number of its own: the tab widget
 * decides, and the buttons are checked from its answer. The wheel and contents helpers are event
 * filters on the application, owned by the form they serve, so they go when it goes.
 */
#include "core/forms/FormKit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "platform/rtl/Text.h"

#include <algorithm>

namespace forms {

RadioGroup::RadioGroup(const QString& objectName, const QString& title, const std::vector<std::string>& items,
                       QWidget* parent, int columns)
    : QGroupBox(title, parent) {
    setObjectName(objectName);
    auto* layout = new QGridLayout(this);
    auto* group = group_ = new QButtonGroup(this);
    // At least one column, or the division below would be by zero. With 2 columns item 3 lands in
    // row 3 / 2 = 1, column 3 % 2 = 1.
    const int across = columns < 1 ? 1 : columns;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(rtl::ToQString(items[i]), this);
        button->setObjectName(objectName + QString::number(i));
        const int at = static_cast<int>(i);
        layout->addWidget(button, at / across, at % across);
        group->addButton(button, static_cast<int>(i));
        buttons_.push_back(button);
    }
    // idClicked follows a click but not setChecked, which is what keeps SetItemIndex silent.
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
    // Exclusive again at once, or later clicks could leave several buttons checked and ItemIndex
    // would report only the lowest.
    group_->setExclusive(true);
}

QRadioButton* RadioGroup::Button(int index) const {
    return index >= 0 && index < Count() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

Navigator::Navigator(const QString& objectName, const std::vector<Item>& items, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const Item& item : items) {
        auto* button = new QToolButton(this);
        button->setObjectName(objectName + QString::fromLatin1(item.name));
        button->setText(QString::fromLatin1(item.caption));
        layout->addWidget(button);
        // Taken before push_back, so it is the position the button is about to get.
        const int index = static_cast<int>(buttons_.size());
        connect(button, &QToolButton::clicked, this, [this, index] { emit Clicked(index); });
        buttons_.push_back(button);
    }
    layout->addStretch();
}

// Buttons are made for the pages present now, so the tab widget must have all its pages, in their
// final order, before the rows are built on it.
TabRows::TabRows(QTabWidget& tabs, int perRow, QWidget* parent) : QWidget(parent), tabs_(tabs) {
    setObjectName(tabs.objectName() + "Tabs");
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    const int across = perRow < 1 ? 1 : perRow;
    for (int i = 0; i < tabs.count(); ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(tabs.objectName() + "Tab" + QString::number(i));
        button->setText(tabs.tabText(i));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setChecked(i == tabs.currentIndex());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button, i / across, i % across);
        // The tab widget says whether the page may change; the rows then show where it is.
        connect(button, &QToolButton::clicked, this, [this, i] {
            tabs_.setCurrentIndex(i);
            buttons_[static_cast<std::size_t>(tabs_.currentIndex())]->setChecked(true);
        });
        // A page is shown only as the current one, however it came to be: its showing
        // moves the rows even when the tab widget's own signal is held back.
        tabs.widget(i)->installEventFilter(this);
        buttons_.push_back(button);
    }
    tabs.tabBar()->hide();
}

bool TabRows::eventFilter(QObject* watched, QEvent* event) {
    // ShowToParent comes even while the window itself is still hidden, so the right button is
    // checked before the form is first seen. The buttons are auto-exclusive, so checking one
    // releases the last.
    if (event->type() == QEvent::ShowToParent)
        for (int i = 0; i < tabs_.count(); ++i)
            if (tabs_.widget(i) == watched) buttons_[static_cast<std::size_t>(i)]->setChecked(true);
    return QWidget::eventFilter(watched, event);
}

QHBoxLayout* Row(std::initializer_list<QWidget*> controls) {
    // Made without a parent: the caller must add it to a layout or a widget, which then owns it.
    auto* row = new QHBoxLayout;
    for (QWidget* c : controls) row->addWidget(c);
    row->addStretch();
    return row;
}

int FitColumnTitles(QTableView& grid) {
    QHeaderView& header = *grid.horizontalHeader();
    // A style sheet's font for the titles is the header's only once it is polished.
    header.ensurePolished();
    // Columns 40 and 90 wide whose titles need 65 each become 65 and 90, and the total is 155; a
    // hidden column adds nothing.
    int total = 0;
    for (int i = 0; i < header.count(); ++i) {
        if (header.isSectionHidden(i)) continue;
        if (header.sectionSize(i) < header.sectionSizeHint(i)) header.resizeSection(i, header.sectionSizeHint(i));
        total += header.sectionSize(i);
    }
    return total;
}

void KeepOnScreen(QWidget& form) {
    const QScreen* screen = form.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The window's frame and title count: they must be on the screen too.
    const QSize frame = form.frameGeometry().size() - form.size();
    // The minimum is applied last and so wins on a screen too small for the form. A room of 800 by
    // 600 and a frame of 10 by 40 leave at most 790 by 560.
    const QSize size = form.size().boundedTo(area.size() - frame).expandedTo(form.minimumSizeHint());
    if (size != form.size()) form.resize(size);
    const QSize outer = size + frame;
    // QRect's right() is the last pixel inside, hence the + 1. In an area from 0, 1920 wide, a
    // window 500 wide at 1600 moves to 1420. The left and top edges win when the window does not
    // fit, which keeps the title in reach.
    const int x = std::max(area.left(), std::min(form.x(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(form.y(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != form.pos()) form.move(x, y);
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
        // isAncestorOf does not reach across windows, so the drop-down list of a combo box, a
        // window of its own, still scrolls.
        return widget && (widget == &form_ || form_.isAncestorOf(widget));
    }

private:
    QWidget& form_;
};

class ContentsFollower : public QObject {
public:
    explicit ContentsFollower(QWidget& form) : QObject(&form), form_(form) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Laying out and resizing below can raise further layout requests; the flag keeps them
        // from starting this again inside itself.
        if (event->type() != QEvent::LayoutRequest || following_) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !form_.isVisible() || (widget != &form_ && !form_.isAncestorOf(widget))) return false;
        following_ = true;
        // From the inside out: each layout sizes its widget for the one around it.
        for (QWidget* w = widget; w; w = w == &form_ ? nullptr : w->parentWidget())
            if (QLayout* layout = w->layout()) layout->activate();
        KeepOnScreen(form_);
        following_ = false;
        return false;
    }

private:
    QWidget& form_;
    bool following_ = false;
};

}  // namespace

void FollowContents(QWidget& form) { new ContentsFollower(form); }

void IgnoreMouseWheel(QWidget& form) { new WheelSwallower(form); }

bool IsUserFocusIn(const QEvent& event) {
    // Tested before the cast, because only a focus event carries a reason.
    if (event.type() != QEvent::FocusIn) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

}  // namespace forms
