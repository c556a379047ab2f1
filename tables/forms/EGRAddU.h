#pragma once
// Add Employee Group Rate: one employee's rate within one fee group, chosen by code or
// by name, checked on Save. The group-rate screen sets the mode (and, for an edit, the
// read-only fields of the row) before showing it, and reads Saved and the values
// afterwards.
#include <QDialog>

#include <string>
#include <vector>

#include "billing/BillingRecords.h"
#include "tables/GroupRates.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TEGRAddF : public QDialog {
    Q_OBJECT
public:
    explicit TEGRAddF(QWidget* owner = nullptr);

    QComboBox* ComboBoxEmp;
    QComboBox* ComboBoxEmpName;
    QComboBox* ComboBoxGroup;
    QComboBox* ComboBoxGroupDescription;
    QLineEdit* EditRate;
    QComboBox* ComboBoxFixedHourly;
    QLineEdit* EditEmpCode;
    QLineEdit* EditEmpName;
    QLineEdit* EditGroupcode;
    QLineEdit* EditGroupDescription;
    QPushButton* SaveBtn;
    QPushButton* ExitBitBtn;

    bool AddMode = true;  // set by the panel before showing the dialog
    bool Saved = false;   // set by Save

    // The values saved, for the panel.
    std::string EmpCode() const;
    std::string GroupCode() const;
    bool Fixed() const;
    billing::Hundredths Amount() const { return amount_; }

    void FormShow();
    void ComboBoxEmpChange();
    void ComboBoxEmpNameChange();
    void ComboBoxGroupChange();
    void ComboBoxGroupDescriptionChange();
    // The user moved into a read-only field.
    void EditEmpCodeEnter();
    void SaveBtnClick();
    void ExitBitBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TEmpChoice> employees_;        // code order
    std::vector<TEmpChoice> employeesByName_;  // name order
    std::vector<TFeeGroupChoice> groups_;      // code order
    std::vector<TFeeGroupChoice> groupsByDescription_;
    billing::Hundredths amount_ = 0;
    bool syncing_ = false;
};
