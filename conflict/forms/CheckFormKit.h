#pragma once
// What the check's forms share: a button named by its component name.
#include <QPushButton>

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

}  // namespace conflict
