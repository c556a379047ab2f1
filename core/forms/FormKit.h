#pragma once
// What the core forms share below the level of a form: a group of radio buttons that
// answers by item index, a label that can be clicked, and the mouse wheel that a form
// ignores.
#include <QGroupBox>
#include <QLabel>

#include <string>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace forms {

// A titled group of radio buttons addressed by index; -1 is no selection.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& objectName, const QString& title, const std::vector<std::string>& items,
               QWidget* parent);
    int ItemIndex() const;
    // Selects the item, or clears the selection for an index outside the items. Emits
    // nothing: only the user's click is a click.
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;
    int Count() const { return static_cast<int>(buttons_.size()); }

signals:
    // The user chose the item.
    void Clicked(int index);

private:
    QButtonGroup* group_ = nullptr;
    std::vector<QRadioButton*> buttons_;
};

// A label that reports a left click.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Every wheel event inside the form is swallowed: a turn of the wheel changes no value
// and scrolls nothing. Controls added later are covered too.
void IgnoreMouseWheel(QWidget& form);

// A focus-in the user made (Tab, Shift+Tab, the mouse, an access key); a window coming
// up, or focus set by the program, is not one.
bool IsUserFocusIn(const QEvent& event);

}  // namespace forms
