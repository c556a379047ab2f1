/*
 * Limits what can be typed into edits and grid cells to characters with a Windows-1252 byte. Both
 * go through TakeTypedText, which installs the validator.
 */
#include "conflict/forms/TypedText.h"

#include <QLineEdit>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"

namespace conflict {

QValidator::State TCp1252Validator::validate(QString& input, int&) const {
    // The conversion gives '?' for a character without a byte, so a '?' really typed is told apart
    // by the character itself.
    for (const QChar c : input)
        if (c.isSurrogate() || (rtl::UnicodeToCp1252(c.unicode()) == '?' && c != u'?')) return Invalid;
    // One character is one byte both ways, so the cursor keeps its place.
    if (capitals_) input = rtl::ToQString(rtl::AnsiUpperCase(rtl::FromQString(input)));
    return Acceptable;
}

void TakeTypedText(QLineEdit* edit, int maxLength, bool capitals) {
    if (maxLength > 0) edit->setMaxLength(maxLength);
    // The edit is the validator's parent and deletes it.
    edit->setValidator(new TCp1252Validator(capitals, edit));
}

QWidget* TTypedCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = qobject_cast<QLineEdit*>(editor);
    const auto column = static_cast<std::size_t>(index.column());
    // A column beyond columns_ still gets the validator, without limit or capitals.
    if (edit && column < columns_.size()) TakeTypedText(edit, columns_[column].maxLength, columns_[column].capitals);
    else if (edit) TakeTypedText(edit, 0, false);
    return editor;
}

}  // namespace conflict
