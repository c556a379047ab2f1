#pragma once
// The expanded description of a group: the narrative codes written into it ("+" and a
// three-character code) replaced by their narratives, read-only. The caller puts the
// text in ExpGrText and sets the caption before showing the form.
#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

// The text the next showing expands.
extern std::string ExpGrText;

class TExpGrF : public QDialog {
    Q_OBJECT
public:
    explicit TExpGrF(QWidget* owner = nullptr);
    ~TExpGrF() override;

    QPlainTextEdit* Memo1;
    QPushButton* ExitSB;

    // The narrative list as the table is now, and the text expanded against it. A list
    // that cannot be read is said and the form closes.
    void FormShow();
    void ExitSBClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<std::string> narratives_;
};
