/*
 * Tests the parts that the seams build on: which buttons a box shows and which is its default, how
 * Windows-1252 text and file filters are turned into Qt's form, and how the current seam is
 * swapped. All but the last test are tables of inputs and expected results that need no window. A
 * failing row prints its input, which identifies it.
 */
#include <gtest/gtest.h>

#include <QString>

#include "platform/ui/QtSeam.h"
#include "platform/ui/ScriptedSeam.h"
#include "platform/ui/Seam.h"

namespace {

using namespace ui;

// The order shown is fixed and does not follow the order in which a set is written: {mbCancel,
// mbNo} gives No, then Cancel. The default is chosen separately, so {mbCancel, mbRetry} shows
// Cancel first but has Retry as its default. An empty set still gives an OK button, as a box
// without one could not be answered.
TEST(DialogButtons, OrderAndDefaultOfEachSet) {
    struct Case {
        MsgDlgButtons buttons;
        std::vector<ModalResult> shown;
        ModalResult byDefault;
    };
    const Case cases[] = {
        {mbYesNo, {mrYes, mrNo}, mrYes},
        {mbYesNoCancel, {mrYes, mrNo, mrCancel}, mrYes},
        {mbOKCancel, {mrOk, mrCancel}, mrOk},
        {{mbCancel, mbNo}, {mrNo, mrCancel}, mrNo},
        {{mbCancel, mbRetry}, {mrCancel, mrRetry}, mrRetry},
        {mbAbortRetryIgnore, {mrAbort, mrRetry, mrIgnore}, mrRetry},
        {{mbYesToAll, mbNoToAll, mbAll, mbNo}, {mrNo, mrAll, mrNoToAll, mrYesToAll}, mrAll},
        {{mbCancel}, {mrCancel}, mrCancel},
        {{}, {mrOk}, mrOk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogButtons(c.buttons), c.shown) << "buttons " << c.buttons.Bits();
        EXPECT_EQ(DefaultButton(c.buttons), c.byDefault) << "buttons " << c.buttons.Bits();
    }
}

// MB_DEFBUTTON2 and MB_DEFBUTTON3 count positions in the row of buttons: the third of Yes, No and
// Cancel is Cancel. The icon flags share the same number and must not disturb either result.
TEST(MessageBoxButtons, FlagsGiveButtonsAndDefault) {
    struct Case {
        unsigned flags;
        std::vector<int> shown;
        int byDefault;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, {IDOK}, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, {IDRETRY, IDCANCEL}, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY},
        // A default beyond the last button falls back to the first.
        {MB_OK | MB_DEFBUTTON2, {IDOK}, IDOK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxButtons(c.flags), c.shown) << "flags " << c.flags;
        EXPECT_EQ(MessageBoxDefault(c.flags), c.byDefault) << "flags " << c.flags;
    }
}

// CR LF counts as one break and a lone CR as one too, so "a\r\n\r\nb\r" gives two breaks after a
// and one after b.
TEST(DisplayText, CarriageReturnsBecomeLineBreaksAndBytesBecomeTheirCharacters) {
    struct Case {
        std::string cp1252;
        QString shown;
    };
    const Case cases[] = {
        {"Error in reading the registry.\r\r\\Software", QStringLiteral("Error in reading the registry.\n\n\\Software")},
        {"a\r\nb", QStringLiteral("a\nb")},
        {"a\r\n\r\nb\r", QStringLiteral("a\n\nb\n")},
        {"plain", QStringLiteral("plain")},
        {"\x84Zitat\x93 \xE4", QString::fromUtf8("\u201EZitat\u201C \u00E4")},
        {"", QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayText(c.cp1252), c.shown) << c.cp1252;
}

// Descriptions and patterns alternate between the bars. Patterns are split at semicolons, trimmed
// and joined by blanks, and *.* becomes *, because in Qt *.* would leave out names without a dot.
TEST(QtFileFilter, SystemFiltersBecomeQtNameFilters) {
    struct Case {
        std::string filter;
        QString qt;
    };
    const Case cases[] = {
        {"Text files (*.txt)|*.txt|All files (*.*)|*.*", QStringLiteral("Text files (*.txt);;All files (*)")},
        {"Data files|*.lf;*.lc", QStringLiteral("Data files (*.lf *.lc)")},
        {"Backups | QW*.ZIP ; *.zip ", QStringLiteral("Backups (QW*.ZIP *.zip)")},
        // A description without its pattern part matches everything.
        {"Anything", QStringLiteral("Anything (*)")},
        {"", QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(QtFileFilter(c.filter), c.qt) << c.filter;
}

TEST(InstallSeam, ReturnsThePreviousSeamAndNullBringsBackTheQtSeam) {
    auto first = std::make_unique<ScriptedSeam>();
    // The raw pointer is taken before the move, which empties first. It stays valid because the
    // object is owned by the installed seam slot and then by back.
    ScriptedSeam* firstRaw = first.get();
    std::unique_ptr<Seam> before = InstallSeam(std::move(first));
    EXPECT_EQ(&CurrentSeam(), firstRaw);

    std::unique_ptr<Seam> back = InstallSeam(nullptr);
    EXPECT_EQ(back.get(), firstRaw);
    EXPECT_NE(dynamic_cast<QtSeam*>(&CurrentSeam()), nullptr);

    // Puts back what was current before the test, so that later tests do not inherit the QtSeam.
    InstallSeam(std::move(before));
}

}  // namespace
