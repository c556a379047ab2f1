#pragma once
// Add a Calendar Item: the code, description and colour index of one calendar item,
// checked on Save. Table Maintenance sets the add mode (or fills the fields of the item
// being edited) before showing it, and reads Saved and the fields afterwards.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TItemAddF : public QDialog {
    Q_OBJECT
public:
    explicit TItemAddF(QWidget* owner = nullptr);

    QLineEdit* EditCode;
    QLineEdit* EditDescription;
    QSpinBox* SpinEditColor;
    QWidget* Legend;
    QPushButton* SaveBtn;
    QPushButton* ExitBitBtn;

    bool AddMode = true;  // set by the caller before showing the form
    bool Saved = false;   // set by Save

    // The fields, for the caller.
    std::string Code() const;
    std::string Description() const;
    char Color() const;

    void FormShow();
    void SpinEditColorChange();
    // The user moved into the code field.
    void EditCodeEnter();
    void SaveBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The six coloured shapes labelled "0" to "5" that explain the colour indexes.
QWidget* MakeCalendarColorLegend(QWidget* parent);
