#pragma once
// The choice of one section for "Print One": fifteen items in two columns, "None" first.
#include <QDialog>

namespace forms {
class RadioGroup;
}
class QPushButton;

class TTabSelF : public QDialog {
    Q_OBJECT
public:
    explicit TTabSelF(QWidget* owner = nullptr);

    forms::RadioGroup* SelectTabRG;
    QPushButton* SaveBB;

    // True once a section other than "None" was chosen for printing.
    bool TabSelChosen = false;
    int Chosen() const;

    void SaveBBClick();
    // The close box (or Enter on the group): a section chosen is kept only when the user
    // does not discard it.
    void FormClose();
    // The close box: as FormClose, then the dialog closes.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool closedByOk_ = false;
};
