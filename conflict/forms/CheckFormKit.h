#pragma once
// What the check's forms share: a button named by its component name.
#include <QPushButton>

namespace conflict {

// A button that Enter does not press unless it is made the default.
inline QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint = "") {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(name);
    b->setToolTip(QString::fromLatin1(hint));
    b->setAutoDefault(false);
    return b;
}

}  // namespace conflict
