#pragma once
// The splash screen shown while the program creates its data modules and forms: a
// window without border icons, centred on the screen, holding one picture.
#include <QWidget>

class QLabel;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    QLabel* Splash;

    // Shows the form and paints it at once, before the event loop runs.
    void ShowAndPaint();
};
