#pragma once
// What the conflict forms share: a button named by its component name, and the
// navigator under a grid.
#include <QBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include <string>
#include <vector>

#include "platform/rtl/Text.h"

namespace conflict {

// A button that Enter does not press unless it is made the default.
inline QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint = "") {
    auto* b = new QPushButton(rtl::ToQString(caption), parent);
    b->setObjectName(name);
    b->setToolTip(rtl::ToQString(hint));
    b->setAutoDefault(false);
    return b;
}

// The navigator's buttons in their order; a navigator may have the first ones only.
enum class TNavigateBtn {
    First, Prior10, Prior, Next, Next10, Last, Insert, Delete, Edit, Post, Cancel, Refresh, Bookmark, GotoBookmark
};
inline constexpr int NavigatorButtons = 14;

// The navigator's first count buttons in a row, named prefix + the button ("RelatDBNFirst").
// They are as small as their captions, as a navigator's are, so that all fit under a grid.
inline std::vector<QAbstractButton*> MakeNavigator(QWidget* parent, QBoxLayout* row, const std::string& prefix,
                                                   int count = NavigatorButtons) {
    static const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } kButtons[NavigatorButtons] = {{"First", "|<", "First record"},
                                    {"Prior10", "<<", "Move backward 10 records"},
                                    {"Prior", "<", "Prior record"},
                                    {"Next", ">", "Next record"},
                                    {"Next10", ">>", "Move forward 10 records"},
                                    {"Last", ">|", "Last record"},
                                    {"Insert", "Insert", "Insert record"},
                                    {"Delete", "Delete", "Delete record"},
                                    {"Edit", "Edit", "Edit record"},
                                    {"Post", "Post", "Post edit"},
                                    {"Cancel", "Cancel", "Cancel edit"},
                                    {"Refresh", "Refresh", "Refresh data"},
                                    {"Bookmark", "Bookmark", "Bookmark"},
                                    {"GotoBookmark", "Go back", "Go back to saved bookmark"}};
    std::vector<QAbstractButton*> buttons;
    for (int i = 0; i < count && i < NavigatorButtons; ++i) {
        auto* b = new QToolButton(parent);
        b->setObjectName(rtl::ToQString(prefix + kButtons[i].name));
        b->setText(rtl::ToQString(kButtons[i].caption));
        b->setToolTip(rtl::ToQString(kButtons[i].hint));
        row->addWidget(b);
        buttons.push_back(b);
    }
    row->addStretch();
    return buttons;
}

// The row a move of the navigator goes to in a grid of count rows, from the current one.
inline int NavigatorRow(TNavigateBtn button, int current, int count) {
    int row = current;
    switch (button) {
        case TNavigateBtn::First: row = 0; break;
        case TNavigateBtn::Prior10: row = current - 10; break;
        case TNavigateBtn::Prior: row = current - 1; break;
        case TNavigateBtn::Next: row = current + 1; break;
        case TNavigateBtn::Next10: row = current + 10; break;
        case TNavigateBtn::Last: row = count - 1; break;
        default: break;
    }
    return row < 0 ? 0 : row >= count ? count - 1 : row;
}

}  // namespace conflict
