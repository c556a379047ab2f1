/*
 * Checks the ScriptedSeam, which answers dialogs from a queue and not from a user. A test pushes
 * answers first, then calls the same free functions as production code, and finally reads what was
 * shown, what went unanswered and how many answers are left. An answer is used up only by a
 * question it fits; otherwise it stays at the front and the question gets its default. Most tests
 * need no widgets, but those with a form call QtApp before they create it.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QShowEvent>

#include "platform/rtl/Text.h"
#include "platform/ui/ScriptedSeam.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"

namespace {

using namespace ui;

// Answers of different kinds share one order: button, input, file name, button. The ShowMessage in
// between takes none of them, so IDRETRY is still there for the MessageBox.
TEST(ScriptedSeam, AnswersInOrderAndRecordsEveryCall) {
    testsupport::ScriptedUi script;
    script->PushAnswer(mrNo);
    script->PushInput("AB");
    script->PushFileName("C:\\QVDATA\\Import.txt");
    script->PushAnswer(IDRETRY);

    EXPECT_EQ(MessageDlg("Create the files?", mtConfirmation, mbYesNo), mrNo);
    std::string initials = "INIT";
    EXPECT_TRUE(InputQuery("Login", "Initials", initials));
    EXPECT_EQ(initials, "AB");
    EXPECT_EQ(OpenFileName("Import", "C:\\QVDATA", "Text files|*.txt"), "C:\\QVDATA\\Import.txt");
    ShowMessage("Done");
    EXPECT_EQ(MessageBox("Locked", "Quorvant", MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);

    const std::vector<ShownText>& shown = script->Shown();
    // Five calls with only four answers: ShowMessage is recorded as well, although it asks
    // nothing.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].kind, ShownKind::MessageDlg);
    EXPECT_EQ(shown[0].text, "Create the files?");
    // The call gave no caption, and the record shows an empty one and not a default title.
    EXPECT_EQ(shown[0].caption, "");
    EXPECT_EQ(shown[0].type, mtConfirmation);
    EXPECT_EQ(shown[0].buttons, mbYesNo);
    EXPECT_EQ(shown[1].kind, ShownKind::InputQuery);
    EXPECT_EQ(shown[1].text, "Initials");
    EXPECT_EQ(shown[1].caption, "Login");
    EXPECT_EQ(shown[2].kind, ShownKind::OpenFileName);
    // For a file dialog the text field of the record holds the start folder.
    EXPECT_EQ(shown[2].text, "C:\\QVDATA");
    EXPECT_EQ(shown[2].filter, "Text files|*.txt");
    EXPECT_EQ(shown[3].kind, ShownKind::ShowMessage);
    EXPECT_EQ(shown[3].text, "Done");
    EXPECT_EQ(shown[4].kind, ShownKind::MessageBox);
    EXPECT_EQ(shown[4].caption, "Quorvant");
    EXPECT_EQ(shown[4].flags, MB_RETRYCANCEL | MB_ICONWARNING);
    EXPECT_TRUE(script->Unanswered().empty());
    EXPECT_EQ(script->AnswersLeft(), 0u);
}

// What happens while a question is open happens before its answer comes back, and only
// for the question that takes that answer.
TEST(ScriptedSeam, AnAnswerMayCarryWhatHappensWhileItIsAsked) {
    testsupport::ScriptedUi script;
    std::vector<std::string> events;
    script->PushAnswer(mrYes, [&events] { events.push_back("meanwhile"); });
    script->PushAnswer(mrNo);
    // Pushing an answer runs nothing; its callback waits for the question that takes it.
    EXPECT_TRUE(events.empty());
    // MessageDlg returns before push_back is entered, so "meanwhile" is already in the list when
    // "yes" is appended.
    events.push_back(MessageDlg("First?", mtConfirmation, mbYesNo) == mrYes ? "yes" : "no");
    events.push_back(MessageDlg("Second?", mtConfirmation, mbYesNo) == mrYes ? "yes" : "no");
    EXPECT_EQ(events, (std::vector<std::string>{"meanwhile", "yes", "no"}));
}

TEST(ScriptedSeam, KeepsTextsByteForByte) {
    testsupport::ScriptedUi script;
    std::string text = "Line\r\rNext:";
    // Appends all 128 bytes from 0x80 to 0xFF, including those Windows-1252 leaves undefined,
    // which a detour through Unicode might lose. The counter is an int because a signed char
    // cannot hold these values.
    for (int b = 0x80; b <= 0xFF; ++b) text += static_cast<char>(b);
    // The literal is split after \xDF because a hex escape takes every hex digit that follows, and
    // the e would become part of it.
    const std::string caption = "Gr\xFC\xDF" "e \x80";

    ShowMessage(text);
    MessageDlg(text, mtError, {mbOK}, caption);
    EXPECT_EQ(script->Texts(), (std::vector<std::string>{text, text}));
    EXPECT_EQ(script->Shown()[1].caption, caption);
}

TEST(ScriptedSeam, BoxesWithOneButtonLeaveTheScriptAlone) {
    testsupport::ScriptedUi script;
    // This answer must outlast four boxes with a single button, each of which gives that button's
    // result by itself, and go to the first real question.
    script->PushAnswer(mrNo);

    ShowMessage("Trace");
    EXPECT_EQ(MessageDlg("All files have been initialized.", mtInformation, {mbOK}), mrOk);
    EXPECT_EQ(MessageDlg("Stop.", mtWarning, {mbCancel}), mrCancel);
    EXPECT_EQ(MessageBox("Failed", "", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(script->AnswersLeft(), 1u);
    EXPECT_EQ(MessageDlg("Retry?", mtConfirmation, mbYesNo), mrNo);
    EXPECT_EQ(script->Shown().size(), 5u);
}

TEST(ScriptedSeam, QuestionWithoutAnswerIsRecordedAndGetsTheDefault) {
    testsupport::QtApp();
    // Created after QtApp, as a widget needs the application object.
    QDialog form;  // no answer drives it
    testsupport::ScriptedUi script;
    script.AllowUnanswered();

    EXPECT_EQ(MessageDlg("Create?", mtConfirmation, mbYesNoCancel), mrYes);
    // With neither Yes nor OK in the set, the default is No and not Cancel.
    EXPECT_EQ(MessageDlg("Continue?", mtWarning, {mbNo, mbCancel}), mrNo);
    EXPECT_EQ(MessageBox("Delete?", "", MB_YESNO | MB_DEFBUTTON2), IDNO);
    std::string value = "keep";
    EXPECT_FALSE(InputQuery("c", "p", value));
    // A query without an answer returns false and leaves the caller's string untouched.
    EXPECT_EQ(value, "keep");
    EXPECT_EQ(ShowModal(form), mrCancel);
    EXPECT_EQ(SaveFileName("Save", "C:\\", ""), std::nullopt);
    EXPECT_EQ(SelectFolder("Folder", "C:\\"), std::nullopt);

    const std::vector<ShownText> unanswered = script->Unanswered();
    // One record for each call above, in call order, so index 0 is "Create?" and index 6 the
    // folder selection.
    ASSERT_EQ(unanswered.size(), 7u);
    EXPECT_EQ(unanswered[0].text, "Create?");
    EXPECT_EQ(unanswered[6].kind, ShownKind::SelectFolder);
}

TEST(ScriptedSeam, AnswerOfTheWrongKindOrButtonStaysForLater) {
    testsupport::QtApp();
    testsupport::ScriptedUi script;
    script.AllowUnanswered();
    // Shows whether the form's driver ran, which the returned result alone would not tell:
    // MessageDlg must not run it, ShowModal must.
    bool driven = false;
    script->PushModal([&](QDialog&) {
        driven = true;
        return mrOk;
    });

    // A message box finds a form's answer first: unanswered, the answer kept.
    EXPECT_EQ(MessageDlg("Save?", mtConfirmation, mbYesNo), mrYes);
    EXPECT_FALSE(driven);
    QDialog form;
    EXPECT_EQ(ShowModal(form), mrOk);
    EXPECT_TRUE(driven);

    // An OK answer for a Yes/No question is out of step with the code.
    script->PushAnswer(mrOk);
    EXPECT_EQ(MessageDlg("Replace?", mtConfirmation, mbYesNo), mrYes);
    EXPECT_EQ(script->AnswersLeft(), 1u);
    // The mrOk that the Yes/No question could not use fits this one, and the queue is empty
    // afterwards.
    EXPECT_EQ(MessageDlg("Print?", mtConfirmation, mbOKCancel), mrOk);
    EXPECT_EQ(script->AnswersLeft(), 0u);

    // "Save?" and "Replace?" are the two. The form and "Print?" got their answers and are not
    // listed.
    ASSERT_EQ(script->Unanswered().size(), 2u);
    EXPECT_EQ(script->Unanswered()[1].text, "Replace?");
}

// A form that counts how often it is really shown, with a known object name, a title beyond ASCII
// and a field for the driver to find.
class ShowCountingForm : public QDialog {
public:
    ShowCountingForm() {
        setObjectName(QStringLiteral("TTestF"));
        setWindowTitle(rtl::ToQString("Kl\xE4ger"));
        name = new QLineEdit(this);
        name->setObjectName(QStringLiteral("NameEB"));
    }
    int shows = 0;
    // Owned by the form through Qt's parent link, so nothing here deletes it.
    QLineEdit* name;

protected:
    void showEvent(QShowEvent* event) override {
        ++shows;
        QDialog::showEvent(event);
    }
};

TEST(ScriptedSeam, ModalFormIsShownDrivenAndGivesTheDriversResult) {
    testsupport::QtApp();
    testsupport::ScriptedUi script;
    // The driver runs while the form is visible, and the value it returns becomes the modal
    // result. It finds the field by object name, as it is handed only a QDialog.
    script->PushModal([](QDialog& form) {
        auto* edit = form.findChild<QLineEdit*>(QStringLiteral("NameEB"));
        EXPECT_TRUE(form.isVisible());
        if (edit) edit->setText(QStringLiteral("Smith"));
        return mrYes;
    });

    ShowCountingForm form;
    EXPECT_EQ(ShowModal(form), mrYes);
    // A form shown once for the driver and once more for the modal loop would count 2.
    EXPECT_EQ(form.shows, 1);
    EXPECT_EQ(form.result(), mrYes);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.name->text(), QStringLiteral("Smith"));
    ASSERT_EQ(script->Shown().size(), 1u);
    EXPECT_EQ(script->Shown()[0].kind, ShownKind::ShowModal);
    EXPECT_EQ(script->Shown()[0].text, "TTestF");
    // The window title is Unicode, while the record holds it as Windows-1252, with 0xE4 as a
    // single byte.
    EXPECT_EQ(script->Shown()[0].caption, "Kl\xE4ger");
}

TEST(ScriptedSeam, InputCancelAndFileCancel) {
    testsupport::ScriptedUi script;
    // An empty optional is a scripted Cancel. It counts as an answer, so Unanswered stays empty,
    // unlike a question that finds no script at all.
    script->PushInput(std::nullopt);
    script->PushFileName(std::nullopt);
    std::string value = "Y";
    EXPECT_FALSE(InputQuery("Caption", "Prompt", value));
    EXPECT_EQ(value, "Y");
    EXPECT_EQ(SaveFileName("Save as", "C:\\QVDATA", "*.txt|*.txt"), std::nullopt);
    EXPECT_TRUE(script->Unanswered().empty());
}

}  // namespace
