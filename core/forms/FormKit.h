#pragma once
// What the forms share below the level of a form: a group of radio buttons that answers
// by item index, a record navigator's row of buttons, pages chosen from rows of buttons,
// a label that can be clicked, a row of controls, column titles that fit, a form kept on
// the screen as it grows, and the mouse wheel that a form ignores.
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include <initializer_list>
#include <string>
#include <vector>

class QButtonGroup;
class QHBoxLayout;
class QRadioButton;
class QTableView;
class QTabWidget;

namespace forms {

// A titled group of radio buttons addressed by index; -1 is no selection. The items stand
// in `columns` columns, the first row filled first.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& objectName, const QString& title, const std::vector<std::string>& items,
               QWidget* parent, int columns = 1);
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

// A record navigator: a row of small buttons in the order given, each named after the
// navigator and itself ("TableDBN" and "First": "TableDBNFirst") and showing its caption,
// as wide as the captions need.
class Navigator : public QWidget {
    Q_OBJECT
public:
    struct Item {
        const char* name;
        const char* caption;
    };
    Navigator(const QString& objectName, const std::vector<Item>& items, QWidget* parent);
    QToolButton* Button(std::size_t index) const { return buttons_.at(index); }

signals:
    // The button of that index was pressed.
    void Clicked(int index);

private:
    std::vector<QToolButton*> buttons_;
};

// A tab widget's pages chosen from rows of buttons, `perRow` a row, for more tabs than
// one line of them can show: the tab widget's own line of tabs is hidden and the rows,
// put above it, follow the page it shows, whoever changed it. Each button is named after
// the tab widget and its page's index ("PageControl1Tab3") and shows the tab's text.
class TabRows : public QWidget {
    Q_OBJECT
public:
    TabRows(QTabWidget& tabs, int perRow, QWidget* parent);
    QToolButton* Button(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget& tabs_;
    std::vector<QToolButton*> buttons_;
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

// A row of controls from the left, the rest of the row left empty.
QHBoxLayout* Row(std::initializer_list<QWidget*> controls);

// Widens each shown column of the grid whose title would not fit it to the title's width;
// wider columns keep theirs. The columns' total width, afterwards.
int FitColumnTitles(QTableView& grid);

// The form inside the screen's room for windows: no larger than that room (though never
// smaller than its layout needs) and moved in where it stood out.
void KeepOnScreen(QWidget& form);

// The form follows what its controls come to need while it is shown (a label given a
// longer text, a group shown): the layouts from the control up to the form are laid out
// again at once, not one level each time the event loop comes round, and the form, grown,
// is kept on the screen.
void FollowContents(QWidget& form);

// Every wheel event inside the form is swallowed: a turn of the wheel changes no value
// and scrolls nothing. Controls added later are covered too.
void IgnoreMouseWheel(QWidget& form);

// A focus-in the user made (Tab, Shift+Tab, the mouse, an access key); a window coming
// up, or focus set by the program, is not one.
bool IsUserFocusIn(const QEvent& event);

}  // namespace forms
