#pragma once
// The font chooser of the statement fonts: a name, a style and a size, with a preview.
// Every decision is TFontChooser's; the form shows the chooser it is given and leaves
// the choice in it.
#include <QDialog>

#include "reports/StatementFonts.h"

class QComboBox;
class QLabel;
class QPushButton;

class TFontF : public QDialog {
    Q_OBJECT
public:
    explicit TFontF(TFontChooser& chooser, QWidget* owner = nullptr);

    QComboBox* FontNameCB;
    QComboBox* FontStyleCB;
    QComboBox* FontSizeCB;
    QLabel* PreviewL1;  // "AaBbYyZz"
    QLabel* PreviewL2;  // "0123456789"
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Cancel

    void FormShow();
    // Any of the three lists changed: the chooser and the preview follow.
    void FontNameCBChange();
    void BitBtn1Click();

    TFontChooser& Chooser;

protected:
    void showEvent(QShowEvent* event) override;
};
