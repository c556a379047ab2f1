/*
 * Runs the real QtSeam against live Qt widgets. The fixture installs it for one test and puts the
 * previous seam back afterwards. The dialog calls block until they are answered, so each test
 * first arms WhenShown, whose timer fires inside the dialog's own event loop, finds the visible
 * widget, reads what is to be checked and then answers it. The results land in locals that are
 * compared once the blocking call has returned. Texts go in as Windows-1252 bytes and are checked
 * on the widgets as Unicode.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <optional>

#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtSeam.h"
#include "testsupport/QtApp.h"
#include "testsupport/TempMachine.h"

namespace {

using namespace ui;

// The real seam for one test.
class QtSeamTest : public ::testing::Test {
protected:
    // The application object is asked for before any widget is made, since Qt widgets need one.
    // InstallSeam hands back the seam it replaces, and the fixture owns that until TearDown.
    void SetUp() override {
        testsupport::QtApp();
        ClearTerminateForTest();
        previous_ = InstallSeam(std::make_unique<QtSeam>());
    }
    // The QtSeam that InstallSeam returns here is not kept, so it is destroyed at once.
    void TearDown() override { InstallSeam(std::move(previous_)); }

    // Once a visible top-level widget of type W shows up, hands it to act (once).
    template <class W>
    void WhenShown(std::function<void(W&)> act) {
        // A test may arm the poll several times, as the case loops do. Dropping the old connection
        // first keeps an earlier case's act from answering a later dialog.
        QObject::disconnect(&poll_, nullptr, nullptr, nullptr);
        poll_.setInterval(5);
        // act is captured by copy because the caller's function object is gone by the time the
        // timer fires. Locals that act itself refers to must outlive the blocking call.
        QObject::connect(&poll_, &QTimer::timeout, [this, act] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* w = qobject_cast<W*>(widget);
                if (w && w->isVisible()) {
                    // The timer stops before act runs: a key press or click in act may process
                    // events, and a second timeout would then call act again on the same widget.
                    poll_.stop();
                    act(*w);
                    return;
                }
            }
        });
        poll_.start();
    }

private:
    std::unique_ptr<Seam> previous_;
    QTimer poll_;
};

// Object names identify the buttons whatever their visible label says. The order is that of
// QMessageBox::buttons(), so the caller tests for membership and not for position.
QStringList ButtonNames(QMessageBox& box) {
    QStringList names;
    for (QAbstractButton* b : box.buttons()) names << b->objectName();
    return names;
}

TEST_F(QtSeamTest, MessageDlgShowsLineBreaksAndGivesTheButtonClicked) {
    QString text, title;
    QStringList buttons;
    QString defaultName;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    // Armed before MessageDlg is called, because that call does not return until a button is
    // pressed. The box's properties are copied out here, while the box still exists.
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        text = box.text();
        title = box.windowTitle();
        buttons = ButtonNames(box);
        defaultName = box.defaultButton() ? box.defaultButton()->objectName() : QString();
        icon = box.icon();
        format = box.textFormat();
        box.findChild<QPushButton*>(QStringLiteral("No"))->click();
    });

    const ModalResult result =
        MessageDlg("Your Client file is missing.\rCreate <b>new</b> files?\r\r\x84Yes\x93 creates them.",
                   mtConfirmation, mbYesNoCancel);

    EXPECT_EQ(result, mrNo);
    // Each CR has become a line feed, and the bytes 0x84 and 0x93 have become the quotation marks
    // U+201E and U+201C. The b tags stay visible as typed, which is why the text format must be
    // plain: with AutoText, Qt could take them for markup.
    EXPECT_EQ(text, QString::fromUtf8("Your Client file is missing.\nCreate <b>new</b> files?\n\n\u201EYes\u201C creates them."));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(title, QStringLiteral("Confirmation"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons.contains(QStringLiteral("Yes")) && buttons.contains(QStringLiteral("No")) &&
                buttons.contains(QStringLiteral("Cancel")));
    EXPECT_EQ(defaultName, QStringLiteral("Yes"));
}

TEST_F(QtSeamTest, MessageBoxEnterPressesTheFlagsDefaultButton) {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        title = box.windowTitle();
        icon = box.icon();
        // Return goes to the box and not to a certain button, so the box's default decides.
        // MB_DEFBUTTON2 makes that the second of Yes and No, hence IDNO.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_EQ(MessageBox("Delete the file?", "Quorvant", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(title, QStringLiteral("Quorvant"));
    EXPECT_EQ(icon, QMessageBox::Warning);
}

TEST_F(QtSeamTest, EscapePressesCancel) {
    // No button is named here: Escape alone has to end up as the Cancel of mbOKCancel.
    WhenShown<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(MessageDlg("Print?", mtInformation, mbOKCancel), mrCancel);
}

TEST_F(QtSeamTest, ShowMessageIsCaptionedWithTheApplicationTitle) {
    SetApplicationTitle("Quorvant");
    QString title, text;
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        box.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    ShowMessage("In RegReader");
    // The title is set outside the fixture and would carry over into later tests, so it is cleared
    // as soon as the box has been answered.
    SetApplicationTitle("");
    EXPECT_EQ(title, QStringLiteral("Quorvant"));
    EXPECT_EQ(text, QStringLiteral("In RegReader"));
}

TEST_F(QtSeamTest, ShowModalGivesTheFormsResultAndCancelForReject) {
    // One way of closing a form and the result ShowModal must give for it. A done() code comes
    // through as it is, accept() counts as OK, and both reject() and closing the window count as
    // Cancel.
    struct Case {
        std::function<void(QDialog&)> close;
        ModalResult expected;
    };
    const Case cases[] = {
        {[](QDialog& d) { d.done(mrYes); }, mrYes},
        {[](QDialog& d) { d.accept(); }, mrOk},
        {[](QDialog& d) { d.reject(); }, mrCancel},
        {[](QDialog& d) { d.close(); }, mrCancel},
    };
    for (const Case& c : cases) {
        // A new form for each case, so that no result or visibility is left over from the one
        // before.
        QDialog form;
        WhenShown<QDialog>(c.close);
        EXPECT_EQ(ShowModal(form), c.expected);
    }
}

TEST_F(QtSeamTest, InputQueryReturnsWhatWasTyped) {
    QString preset;
    WhenShown<QDialog>([&](QDialog& d) {
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("Value"));
        preset = edit->text();
        edit->setText(QString::fromUtf8("M\u00FCller"));
        d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    // 0xF6 is the Windows-1252 byte for U+00F6. The value is converted on its way into the edit
    // field and back again on its way out, where U+00FC must come back as the single byte 0xFC.
    std::string value = "Sch\xF6n";
    EXPECT_TRUE(InputQuery("Name", "Enter the name:", value));
    EXPECT_EQ(preset, QString::fromUtf8("Sch\u00F6n"));
    EXPECT_EQ(value, "M\xFCller");
}

TEST_F(QtSeamTest, FileDialogTakesAndGivesWindowsPaths) {
    testsupport::TempMachine machine;
    const std::string data = machine.DataFolder();
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the dialog lists the folder.
    std::ofstream(machine.HostPath(data) / "Import.txt") << "x";
    QString directory;
    WhenShown<QFileDialog>([&](QFileDialog& d) {
        directory = d.directory().absolutePath();
        d.selectFile(QStringLiteral("Import.txt"));
        QTest::keyClick(&d, Qt::Key_Return);
    });
    // The folder goes in and the file comes out as Windows paths, while the dialog itself worked
    // on the host path that the next check compares.
    EXPECT_EQ(OpenFileName("Import", data, "Text files|*.txt"), data + "\\Import.txt");
    EXPECT_EQ(directory, QString::fromStdString(machine.HostPath(data).string()));
}

// A dialog that may name a new file takes a name typed into it, of a file that is there
// or not; the open dialog only one that is there.
TEST_F(QtSeamTest, AnOpenDialogThatMayNameANewFileTakesATypedName) {
    testsupport::TempMachine machine;
    const std::string data = machine.DataFolder();
    std::ofstream(machine.HostPath(data) / "MONTHLY.X99") << "x";
    // What is typed and the path expected back. NEWSTACK does not exist and comes back without an
    // extension added; MONTHLY.X99 was created above.
    struct Case {
        const char* typed;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {{"NEWSTACK", data + "\\NEWSTACK"}, {"MONTHLY.X99", data + "\\MONTHLY.X99"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts as true so that the check below fails if the dialog never shows up.
        bool native = true;
        WhenShown<QFileDialog>([&](QFileDialog& d) {
            native = !d.testOption(QFileDialog::DontUseNativeDialog);
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // A box the dialog might raise instead of taking the name is closed, so that
            // a refusal ends the test rather than waiting on it.
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
            });
            QTest::keyClicks(name, QString::fromLatin1(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
            // If the typed name was not taken, the dialog is still open. Rejecting it lets
            // OpenOrNewFileName return, and the comparison with the expected path then fails
            // instead of the test hanging.
            if (d.isVisible()) d.reject();
        });
        EXPECT_EQ(OpenOrNewFileName("Choose an existing stack or create a new one", data, "Report stacks|*.X99"),
                  c.chosen);
        EXPECT_FALSE(native) << "the desktop's own open dialog may refuse a new name";
    }
}

// A splash screen stays on top of everything; whatever the seam shows while it is up
// must not open behind it, where nobody can answer it.
TEST_F(QtSeamTest, WhatMustBeAnsweredComesInFrontOfTheSplashScreen) {
    // One call that blocks on an answer. The results are ignored, as only the windows' state while
    // the call runs matters.
    struct Case {
        const char* what;
        bool box;  // a message box, not a form of its own
        std::function<void()> show;
    };
    const Case cases[] = {
        {"MessageDlg", true, [] { MessageDlg("Your registry settings are incomplete.", mtInformation, {mbOK}); }},
        {"MessageBox", true, [] { MessageBox("Delete the file?", "Quorvant", MB_YESNO); }},
        {"ShowMessage", true, [] { ShowMessage("In RegReader"); }},
        {"InputQuery", false,
         [] {
             std::string value;
             InputQuery("Name", "Enter the name:", value);
         }},
        {"ShowModal", false,
         [] {
             QDialog form;
             form.setObjectName(QStringLiteral("LoginForm"));
             ShowModal(form);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        splash.resize(200, 100);
        splash.show();
        splash.activateWindow();
        // The starting values of seen, splashUp and onTop are the failing ones, so a driver that
        // never ran cannot pass for success.
        bool seen = false;
        bool splashUp = true;
        bool onTop = false;
        QWidget* parent = nullptr;
        // QDialog matches both kinds of case, since qobject_cast also accepts derived classes and
        // QMessageBox is one.
        WhenShown<QDialog>([&](QDialog& d) {
            seen = true;
            splashUp = splash.isVisible();
            onTop = d.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // The pointer is kept only to be compared with the splash screen's address; it is not
            // followed after the dialog has closed.
            parent = d.parentWidget();
            d.reject();
        });
        c.show();
        // Without this the checks below would judge starting values and not a dialog.
        ASSERT_TRUE(seen);
        EXPECT_FALSE(splashUp) << "the splash screen stands aside while the box is up";
        EXPECT_NE(parent, &splash) << "a box is never the splash screen's own";
        if (c.box) {
            EXPECT_TRUE(onTop) << "a message box stays above other windows";
        }
        EXPECT_TRUE(splash.isVisible()) << "and comes back when the box is answered";
    }
}

}  // namespace
