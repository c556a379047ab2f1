#include "conflict/forms/LookupCombo.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include "conflict/forms/TypedText.h"
#include "platform/rtl/Text.h"

namespace {

conflict::TLookupKey LookupKey(int key) {
    switch (key) {
        case Qt::Key_Backspace: return conflict::TLookupKey::Backspace;
        case Qt::Key_Delete: return conflict::TLookupKey::Delete;
        case Qt::Key_Left: return conflict::TLookupKey::Left;
        case Qt::Key_Right: return conflict::TLookupKey::Right;
        case Qt::Key_Home: return conflict::TLookupKey::Home;
        case Qt::Key_End: return conflict::TLookupKey::End;
        default: return conflict::TLookupKey::Other;
    }
}

// The keys that work the open list itself; every other key is typing for the edit.
bool ListKey(const QKeyEvent& e) {
    switch (e.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
        case Qt::Key_F4:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return true;
        default: return false;
    }
}

}  // namespace

TLookupCombo::TLookupCombo(const char* name, int maxLength, bool capitals, QWidget* parent)
    : QComboBox(parent), model_(new QStandardItemModel(0, 2, this)), list_(new QTreeView(this)) {
    setObjectName(name);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);  // the type-ahead is ours, switched on and off by its rules
    conflict::TakeTypedText(lineEdit(), maxLength, capitals);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->header()->hide();
    setModel(model_);
    setView(list_);
    list_->installEventFilter(this);
    // The row chosen: picked from the list or found by typing; typing anew forgets it.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { chosen_ = index; });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { chosen_ = -1; });
}

void TLookupCombo::ForgetHandlers() {
    EveryKeyOff = nullptr;
    OnEnter = nullptr;
    OnKeyUp = nullptr;
    OnNotInList = nullptr;
    OnDropDown = nullptr;
}

void TLookupCombo::setText(const QString& text) {
    setEditText(text);
    chosen_ = -1;
}

void TLookupCombo::SetRows(std::vector<conflict::TLookupRow> rows) {
    rows_ = std::move(rows);
    // Refilling the list leaves the typed text alone.
    const QString text = currentText();
    const QSignalBlocker block(this);
    model_->removeRows(0, model_->rowCount());
    for (const conflict::TLookupRow& r : rows_)
        model_->appendRow({new QStandardItem(rtl::ToQString(r.Key)), new QStandardItem(rtl::ToQString(r.Detail))});
    setCurrentIndex(-1);
    setEditText(text);
    chosen_ = -1;
}

int TLookupCombo::ChosenRow() const {
    const std::string text = rtl::FromQString(currentText());
    // Rows may share a key (two clients of one last name): the one chosen counts.
    if (chosen_ >= 0 && chosen_ < static_cast<int>(rows_.size()) &&
        conflict::RowOfText({rows_[static_cast<std::size_t>(chosen_)]}, text) == 0)
        return chosen_;
    return conflict::RowOfText(rows_, text);
}

void TLookupCombo::ColourList() { list_->setStyleSheet("background: yellow; color: maroon;"); }

void TLookupCombo::SetColumnWidths(int keyChars, int detailChars) {
    const int unit = list_->fontMetrics().averageCharWidth();
    // The detail column keeps its width instead of filling what is left.
    list_->header()->setStretchLastSection(false);
    list_->setColumnWidth(0, keyChars * unit);
    list_->setColumnWidth(1, detailChars * unit);
    list_->setMinimumWidth((keyChars + detailChars) * unit + 2 * list_->frameWidth() +
                           list_->verticalScrollBar()->sizeHint().width());
}

bool TLookupCombo::ListOpen() const { return list_->isVisible(); }

void TLookupCombo::DropDown() {
    if (ListOpen() || !isVisible()) return;
    // The list opens on the row typed so far and leaves the text as typed.
    const QString text = currentText();
    const int row = conflict::MatchingRow(rows_, rtl::FromQString(text));
    showPopup();
    if (row >= 0) list_->setCurrentIndex(model_->index(row, 0));
    setEditText(text);
}

void TLookupCombo::showPopup() {
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
}

void TLookupCombo::CloseUp() {
    if (ListOpen()) hidePopup();
}

void TLookupCombo::KeyUp(conflict::TLookupKey key) {
    if (Matching.BinKeyUp(key, ListOpen(), EveryKeyOff && EveryKeyOff())) CloseUp();
    else if (key == conflict::TLookupKey::Other) TypeAhead();
    if (OnKeyUp) OnKeyUp();
}

void TLookupCombo::TypeAhead() {
    QLineEdit* edit = lineEdit();
    // A completion shown before is selected: what the user typed is what lies before it.
    const QString typed = edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text();
    const int row = conflict::MatchingRow(rows_, rtl::FromQString(typed));
    if (row < 0) return;
    if (Matching.AutoDropDown) DropDown();
    if (Matching.IncrementalSearch) {
        list_->setCurrentIndex(model_->index(row, 0));
        chosen_ = row;
    }
    if (Matching.ShowMatchText) {
        const QString key = rtl::ToQString(rows_[static_cast<std::size_t>(row)].Key);
        // The list's keys are trimmed, so blanks typed first stay out of the completion.
        qsizetype lead = 0;
        while (lead < typed.size() && typed[lead] == u' ') ++lead;
        const int kept = static_cast<int>(typed.size() - lead);
        const QSignalBlocker block(edit);
        edit->setText(key);
        edit->setSelection(kept, static_cast<int>(key.size()) - kept);
    }
}

void TLookupCombo::Leave() {
    const std::string text = rtl::FromQString(currentText());
    if (OnNotInList && !rtl::FromQString(currentText().trimmed()).empty() && ChosenRow() < 0 && !OnNotInList(text)) {
        QTimer::singleShot(0, this, [this] { setFocus(); });
        return;
    }
    emit editingFinished();
}

void TLookupCombo::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason && OnEnter) OnEnter();
}

void TLookupCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Its own list opening takes the focus for a moment; that is no leaving.
    if (event->reason() == Qt::PopupFocusReason || ListOpen()) return;
    Leave();
}

void TLookupCombo::keyReleaseEvent(QKeyEvent* event) {
    QComboBox::keyReleaseEvent(event);
    if (!event->isAutoRepeat() && !ListKey(*event)) KeyUp(LookupKey(event->key()));
}

bool TLookupCombo::eventFilter(QObject* watched, QEvent* event) {
    // With the list down, typing still goes to the edit.
    if (watched == list_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool typing = !key->text().isEmpty() || LookupKey(key->key()) != conflict::TLookupKey::Other;
        if (!ListKey(*key) && typing) {
            if (event->type() == QEvent::KeyPress) QCoreApplication::sendEvent(lineEdit(), event);
            else keyReleaseEvent(key);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
