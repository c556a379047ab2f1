#pragma once
// Advanced Rate Options: one rate code across all employees at once. The user picks a
// code, sees who has it, and deletes it from all of them or copies it with each one's
// rate to a new code. The rules are TAdvancedRates'; this form shows them.
//
// Opened from the employee screen's Options menu on the data folder, shown modally. A
// rate file without records says so and closes the screen as it is shown.
#include <QDialog>

#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TAdvancedRates;

namespace forms {
class RadioGroup;
}

class TAdvRateF : public QDialog {
    Q_OBJECT
public:
    explicit TAdvRateF(const std::string& dataPath, QWidget* owner = nullptr);
    ~TAdvRateF() override;

    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QListWidget* ListBox1;
    forms::RadioGroup* RadioGroup1;
    QLineEdit* Edit1;
    QLabel* Label3;
    QPushButton* SpeedButtonProceed;
    QPushButton* BitBtnClose;

    // Loads the codes and lines; false (the screen closing) when there are none.
    bool FormShow();
    void ComboBox1Change();
    void RadioGroup1Click(int item);
    void SpeedButtonProceedClick();
    void BitBtnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    // The combo box's code, trimmed.
    std::string ComboText() const;
    void ShowAssignments();
    void DeleteCode();
    void CopyCode();

    std::unique_ptr<TAdvancedRates> rates_;
    bool loading_ = false;
    bool shown_ = false;
};
