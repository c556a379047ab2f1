#pragma once
// Text typed into the conflict forms. The records hold Windows-1252 bytes, so a
// character without a Windows-1252 byte is refused as it is typed (or pasted) instead
// of reaching a record, a key or a search as a '?' nobody typed. Fields kept in
// capitals take the records' own capitals (rtl::AnsiUpperCase on the bytes): one
// character stays one character, where Unicode would make "SS" of "ß" or a Greek
// capital of "µ".
#include <QStyledItemDelegate>
#include <QValidator>

#include <vector>

class QLineEdit;

namespace conflict {

class TCp1252Validator : public QValidator {
public:
    TCp1252Validator(bool capitals, QObject* parent) : QValidator(parent), capitals_(capitals) {}
    State validate(QString& input, int& pos) const override;

private:
    bool capitals_;
};

// The edit takes at most maxLength characters (0: no limit of its own) through the validator.
void TakeTypedText(QLineEdit* edit, int maxLength, bool capitals);

// The cell editors of a grid: each column's width in characters and whether it is kept
// in capitals.
class TTypedCellDelegate : public QStyledItemDelegate {
public:
    struct TColumn {
        int maxLength = 0;
        bool capitals = false;
    };
    TTypedCellDelegate(std::vector<TColumn> columns, QObject* parent)
        : QStyledItemDelegate(parent), columns_(std::move(columns)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::vector<TColumn> columns_;
};

}  // namespace conflict
