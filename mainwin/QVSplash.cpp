/*
 * Draws the splash picture in code, with no image file to load, and shows it in a label filling a
 * frameless window of the same size.
 */
#include "mainwin/QVSplash.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 220;

// The picture: the program's name on the main window's olive and light yellow.
QPixmap SplashPicture() {
    QPixmap picture(kWidth, kHeight);
    QPainter p(&picture);
    QLinearGradient g(0, 0, 0, kHeight);
    g.setColorAt(0, QColor(0x80, 0x80, 0x00));
    g.setColorAt(1, QColor(0x40, 0x40, 0x00));
    p.fillRect(picture.rect(), g);
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xB3), 3));
    // The outline reaches one pixel past the rectangle's last column and row, hence -9: it runs
    // from x = 8 to 411 of 0 to 419, 8 pixels from both sides.
    p.drawRect(picture.rect().adjusted(8, 8, -9, -9));
    QFont title("Serif", 34, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 40, kWidth, 80), Qt::AlignCenter, "Quorvant");
    QFont line("Sans", 11);
    line.setItalic(true);
    p.setFont(line);
    p.drawText(QRect(0, 130, kWidth, 30), Qt::AlignCenter, "Practice management for the law office");
    p.drawText(QRect(0, 165, kWidth, 30), Qt::AlignCenter, "Starting...");
    return picture;
}

}  // namespace

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("SplashForm");
    Splash = new QLabel(this);
    Splash->setObjectName("Splash");
    Splash->setPixmap(SplashPicture());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splash);
    setFixedSize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With a free area of 1920 by 1040 at the origin the centre is (959, 519), so the window's
        // corner goes to (749, 409).
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

void TSplashForm::ShowAndPaint() {
    show();
    repaint();
    // Pending window events are handled here; clicks and keys stay queued until events are next
    // processed without this flag.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
