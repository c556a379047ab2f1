// Special Options from the main window's item: the menu of the repairs, the backup
// warnings and the refusal while another program of the suite runs, which come before
// every repair and the engine's Fix cases job, the command box and its word, and the
// sequence re-alignment run from its item.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/RunningPrograms.h"
#include "core/WsidIni.h"
#include "maintenance/repairs/SeqAlign.h"
#include "maintenance/repairs/forms/RJustifyu.h"
#include "maintenance/repairs/forms/SpOptU.h"
#include "mainwin/tests/MenuKit.h"
#include "platform/bus/Window.h"

namespace mainwintest {
namespace {

// Compared whole with Texts(), so the \r breaks and the doubled punctuation are part of what is
// checked.
const std::string kBackupWarning =
    "WARNING!!\r\rPlease be sure you have made a CURRENT backup before you run this program!!";
const std::string kUsersOut =
    "Please remember!\r\rBefore running this program,\r\rALL Quorvant users should be out of Quorvant\r\rand\r\rNO "
    "data should be added or altered until the program has completed SUCCESSFULLY!";
// Comes only after both warnings; a running program of the suite stops the run before this is
// reached.
const std::string kRealignQuestion =
    "You are about to run the Sequence number realignment program.\r\rAre you sure this is what you want to do?";

// Each test logs in, seeds records, and works on the form inside InSpecialOptions. What a repair
// left in the data files is read back after the form has closed.
class SpecialOptions : public MainMenus {
protected:
    QAction* SpecialOptionsItem() {
        // Matched on the text that Plain returns, so the item is found by its wording and not by
        // its place in the menu.
        for (QAction* a : AllItems())
            if (Plain(a->text()) == "Special Options") return a;
        // ADD_FAILURE is used because the ASSERT macros cannot be used in a function that returns
        // a value.
        ADD_FAILURE() << "no Special Options item";
        return nullptr;
    }
    // Opens Special Options from its item and does the steps in it, then closes it.
    void InSpecialOptions(const std::function<void(TSpOptF&)>& steps) {
        // Shows that the form really came up. Without it an item that opened nothing would pass,
        // since the expectations inside the steps would simply not run.
        bool ran = false;
        // Queued before the trigger, because the form is modal and trigger() returns only once it
        // has closed.
        ui_->PushModal([&](QDialog& form) {
            auto* options = dynamic_cast<TSpOptF*>(&form);
            EXPECT_NE(options, nullptr);
            if (options) {
                // Drops what was recorded up to here, the opening of this form included, so that
                // Texts() inside the steps holds only what the steps caused.
                ui_->ClearShown();
                steps(*options);
                ran = true;
            }
            return ui::mrCancel;
        });
        SpecialOptionsItem()->trigger();
        EXPECT_TRUE(ran);
    }
    static void Type(TSpOptF& f, const std::string& text) {
        // keyClicks adds to what the box already holds, and the box keeps its text between tries,
        // so it is emptied first.
        f.SpecialOptionsEB->clear();
        QTest::keyClicks(f.SpecialOptionsEB, QString::fromStdString(text));
    }
    // The labels bring their own \r after each title. "Transaction entry/alter\r" therefore gives
    // three breaks before "You must": its own and the two written here.
    std::string Refusal(const std::string& labels) {
        return "The following " + ProgramTitle + " programs are running:\r\r" + labels +
               "\r\rYou must close all of them before running this program.";
    }
    // The control record's value as TrDesc.lf holds it, trimmed; empty when missing.
    std::string ControlValue() {
        // The key takes nine characters from offset 4 (4 to 12) and the value starts right behind
        // it at 13, up to 78 characters long. The first record with the key decides.
        for (const std::string& r : ws_.Data().Records("Trdesc.lf"))
            if (r.substr(4, 9) == repairs::SequenceControlNumber + repairs::SequenceControlSuffix)
                return rtl::Trim(r.substr(13, 78));
        return "";
    }
};

// The main window and the form each have their own menu item, but both work on the one global
// KrvInterruptSwitch.
TEST_F(SpecialOptions, TheItemOpensTheMenuAndTheMainWindowsKrvSwitchGoesOffAfter) {
    StartLoggedIn();
    F().Krvinterrupt1->trigger();
    ASSERT_EQ(KrvInterruptSwitch, "-d");
    InSpecialOptions([](TSpOptF& f) {
        EXPECT_EQ(f.windowTitle(), "  Quorvant    Special Options");
        EXPECT_EQ(f.Panel1->text(), "Special Options");
        EXPECT_FALSE(f.SpecialOptionsEB->isVisibleTo(&f));
        // The form's item starts unchecked although the switch is already "-d". The first trigger
        // checks it and leaves the value as it was; the second turns the switch off.
        f.KRVinterrupt1->trigger();
        EXPECT_EQ(KrvInterruptSwitch, "-d");
        f.KRVinterrupt1->trigger();
        EXPECT_EQ(KrvInterruptSwitch, "");
        // Turned on a third time so that the form closes with the switch set. Otherwise the two
        // checks after closing would pass without any reset.
        f.KRVinterrupt1->trigger();
    });
    EXPECT_FALSE(F().Krvinterrupt1->isChecked());
    EXPECT_EQ(KrvInterruptSwitch, "");
}

TEST_F(SpecialOptions, TheRealignmentRunsAfterTheChecksAndItsQuestion) {
    StartLoggedIn();
    // One number is in the current fees and a higher one in the history bills, so the result shows
    // which of them the realignment goes by. Both are right-justified to the field's eight
    // characters.
    ws_.Data().Fees({{{"Client Code", "ACME"}, {"Case Suffix", testsupport::Rj("1", 7)}, {"Type", "F"},
                      {"Sequence Number", testsupport::Rj("100", 8)}}});
    ws_.Data().HistoryBills({{{"Client Code", "ACME"}, {"Case Suffix", testsupport::Rj("1", 7)}, {"Type", "B"},
                              {"Sequence Number", testsupport::Rj("240", 8)}}});
    InSpecialOptions([&](TSpOptF& f) {
        // The answer is queued before the trigger, since the boxes open and close within that
        // call.
        ui_->PushAnswer(ui::mrNo);
        f.SequenceNumberRealignment1->trigger();
        EXPECT_EQ(Texts(), (std::vector<std::string>{kBackupWarning, kUsersOut, kRealignQuestion}));
        EXPECT_EQ(ControlValue(), "") << "No writes nothing";

        // The second run starts from an empty list, so the expected texts again begin with the
        // backup warning.
        ui_->ClearShown();
        ui_->PushAnswer(ui::mrYes);
        f.SequenceNumberRealignment1->trigger();
        EXPECT_EQ(Texts(), (std::vector<std::string>{kBackupWarning, kUsersOut, kRealignQuestion,
                                                     repairs::SeqAlignClosingMessage(true, true)}));
        // The panel carries its title again once the run is over.
        EXPECT_EQ(f.Panel1->text(), "Special Options");
    });
    // Ten above 240, the higher of the two seeded numbers. The fee's 100 alone would not lead
    // here, so the history file has to be read too.
    EXPECT_EQ(ControlValue(), "250");
}

// A case and its fee share client code and suffix, so the repair has to change both files alike or
// the fee would no longer match its case.
TEST_F(SpecialOptions, TheHyphenRemovalRunsAfterTheChecksAndItsQuestion) {
    StartLoggedIn();
    ws_.Data().Cases({{{"Client Code", "ACME"}, {"Case Suffix", testsupport::Rj("12-34", 7)}}});
    ws_.Data().Fees({{{"Client Code", "ACME"}, {"Case Suffix", testsupport::Rj("12-34", 7)}, {"Type", "F"}}});
    const std::string question =
        "You are about to delete all hyphens from the case suffix.\r\rAre you sure this is what you want to do?";
    InSpecialOptions([&](TSpOptF& f) {
        ui_->PushAnswer(ui::mrNo);
        f.Removeallhyphensfromcase1->trigger();
        EXPECT_EQ(Texts(), (std::vector<std::string>{kBackupWarning, kUsersOut, question}));

        ui_->ClearShown();
        ui_->PushAnswer(ui::mrYes);
        f.Removeallhyphensfromcase1->trigger();
        // The count is of cases only: the fee was changed as well, yet the text says 1.
        EXPECT_EQ(Texts(), (std::vector<std::string>{kBackupWarning, kUsersOut, question,
                                                     "All hyphens have been deleted from all case suffixes.\r\r1 "
                                                     "cases have been changed."}));
        EXPECT_EQ(f.Panel1->text(), "Special Options");
    });
    for (const char* file : {"Ycase.lf", "Fee.lf"}) {
        const std::vector<std::string> records = ws_.Data().Records(file);
        // back() on an empty vector is undefined, so the test stops here when a file has no
        // records.
        ASSERT_FALSE(records.empty());
        // Seven characters of client code and seven of suffix. "  12-34" becomes "   1234": the
        // suffix is shifted right again after the hyphen goes, which makes six blanks between ACME
        // and 1234.
        EXPECT_EQ(records.back().substr(4, 14), "ACME      1234") << file;
    }
}

// Right Justify shows the backup warnings first, then asks its own two questions.
TEST_F(SpecialOptions, RightJustifyRunsAfterTheChecksAndItsQuestionsAndShowsItsCounts) {
    StartLoggedIn();
    // The suffix is given without Rj, so it stands at the left of its field and there is something
    // to justify.
    ws_.Data().Cases({{{"Client Code", "BOB"}, {"Case Suffix", "7"}}});
    ws_.Data().Fees({{{"Client Code", "BOB"}, {"Case Suffix", "7"}, {"Type", "F"}}});
    const std::string audit = DataPath + "\\RJust.tmp";
    InSpecialOptions([&](TSpOptF& f) {
        // Set only when the result form was reached, so that the counts cannot go unchecked
        // unnoticed.
        bool shown = false;
        // A second modal form, opened from within the first. It too has to be queued before the
        // trigger that brings it up.
        ui_->PushModal([&](QDialog& form) {
            auto* rj = dynamic_cast<TRJustifyF*>(&form);
            EXPECT_NE(rj, nullptr);
            if (rj) {
                EXPECT_EQ(rj->TotalL[0]->text(), "2") << "the header and BOB's fee";
                EXPECT_EQ(rj->FixL[0]->text(), "1");
                EXPECT_EQ(rj->FixL[8]->text(), "1") << "the case";
                EXPECT_EQ(rj->FixL[6]->text(), "0") << "the calendar is not read";
                shown = true;
            }
            return ui::mrCancel;
        });
        // Asked as the form comes up.
        ui_->PushAnswer(ui::mrYes);
        ui_->PushAnswer(ui::mrYes);
        f.RightJustifyCaseSuffix1->trigger();
        EXPECT_TRUE(shown);
        const std::vector<std::string> texts = Texts();
        // The two warnings, the form's own name, its two questions at 3 and 4, and the closing
        // text. The assertion stops the test before an index could run past the end.
        ASSERT_EQ(texts.size(), 6u);
        EXPECT_EQ(texts[0], kBackupWarning);
        EXPECT_EQ(texts[1], kUsersOut);
        EXPECT_EQ(texts[2], "RJustifyF");
        EXPECT_EQ(texts[5], "The Right Justify program has completed.\r\r Please see the report " + audit +
                                " for the list of records which have justified case suffixes.");
    });
    // BOB filled to seven characters, then the 7 at the right end of its seven-character field:
    // ten blanks between them.
    EXPECT_EQ(ws_.Data().Records("Ycase.lf").back().substr(4, 14), "BOB          7");
}

// Another program of the suite on this workstation refuses the repairs and the outside
// engine's job alike, before either touches anything.
TEST_F(SpecialOptions, AnotherSuiteProgramRunningRefusesTheRepairsAndTheFixCasesKey) {
    StartLoggedIn();
    ASSERT_TRUE(standin::Install(ws_.ProgramHost(), "KRV", "exit 0"));
    // Counts as a running program for as long as this object lives, so it has to outlast the steps
    // below. Its title is what the refusal lists.
    bus::Window entry(SuiteClass::Transactions, "Transaction entry/alter");
    InSpecialOptions([&](TSpOptF& f) {
        const std::vector<std::string> refused = {kBackupWarning, kUsersOut, Refusal("Transaction entry/alter\r")};
        // No answer is queued, because none of the three gets as far as its question.
        for (QAction* repair : {f.SequenceNumberRealignment1, f.Removeallhyphensfromcase1, f.RightJustifyCaseSuffix1}) {
            ui_->ClearShown();
            repair->trigger();
            EXPECT_EQ(Texts(), refused) << "no question, nothing read";
        }

        // Brings up the command box, which has to be there for the key and for the word.
        f.Special1->trigger();
        ui_->ClearShown();
        // The form acts when F3 is released, so a release is sent without a press.
        QTest::keyRelease(f.SpecialOptionsEB, Qt::Key_F3, Qt::AltModifier);
        EXPECT_EQ(Texts(), refused);

        ui_->ClearShown();
        // The command word passes through the same checks as the menu items and the key.
        Type(f, SpecialOptionsWordDefault);
        QTest::mouseClick(f.RunSpecialOptionsBB, Qt::LeftButton);
        EXPECT_EQ(Texts(), refused);
    });
    EXPECT_TRUE(standin::ReadRecord(standin::RecordFile(ws_.ProgramHost(), "KRV")).empty()) << "the engine never ran";
    // The refused realignment left no control record value either.
    EXPECT_EQ(ControlValue(), "");
}

TEST_F(SpecialOptions, AltF3AloneStartsFixCasesWithTheWorkstationAndTheDataFolder) {
    StartLoggedIn();
    ASSERT_TRUE(standin::Install(ws_.ProgramHost(), "KRV", "exit 0"));
    InSpecialOptions([&](TSpOptF& f) {
        f.Special1->trigger();
        EXPECT_TRUE(f.SpecialOptionsEB->isVisible());
        EXPECT_EQ(f.Panel1->text(), "");
        // The modifiers must be Alt and nothing else: Alt with Shift, Alt with Ctrl and the bare
        // key all have to pass without even a warning.
        for (const Qt::KeyboardModifiers other : std::vector<Qt::KeyboardModifiers>{
                 Qt::AltModifier | Qt::ShiftModifier, Qt::AltModifier | Qt::ControlModifier, Qt::NoModifier})
            QTest::keyRelease(f.SpecialOptionsEB, Qt::Key_F3, other);
        EXPECT_TRUE(Texts().empty());

        // Turned on before the start so that "-d" has to appear among the engine's arguments
        // below.
        f.KRVinterrupt1->trigger();
        QTest::keyRelease(f.SpecialOptionsEB, Qt::Key_F3, Qt::AltModifier);
        // Unlike the three repairs, this job asks no question of its own after the warnings.
        EXPECT_EQ(Texts(), (std::vector<std::string>{kBackupWarning, kUsersOut}));
        // The switch holds for one run: it was passed on as "-d" and is off again as soon as the
        // job has been started.
        EXPECT_FALSE(f.KRVinterrupt1->isChecked());
        EXPECT_EQ(KrvInterruptSwitch, "");
        EXPECT_FALSE(f.SpecialOptionsEB->isVisibleTo(&f));
        EXPECT_EQ(f.Panel1->text(), "Special Options");
    });
    // The engine is a separate process, so its record is read only after the run has ended.
    const std::vector<standin::Run> runs = standin::WaitForEndedRuns(ws_.ProgramHost(), "KRV");
    ASSERT_EQ(runs.size(), 1u);
    std::string parameters = Wsid.str() + DataPathLibra;
    // The workstation and the data folder travel as a single argument, in which each blank is sent
    // as the byte 0x84.
    for (char& c : parameters)
        if (c == ' ') c = '\x84';
    // The first entry is left out of the comparison; the four behind it must match in number and
    // order.
    EXPECT_EQ(std::vector<std::string>(runs[0].args.begin() + 1, runs[0].args.end()),
              (std::vector<std::string>{WsidIniName, "-d", "WFIXCS" + PgmPathLibra, parameters}));
}

// The word is the installation's setting, typed in any case and with blanks around it.
TEST_F(SpecialOptions, TheCommandWordIsASettingTypedInAnyCase) {
    StartLoggedIn();
    // Even the right word shows both warnings before its own text.
    const std::vector<std::string> accepted = {kBackupWarning, kUsersOut, "Receptor renaming" + kNotYet};
    InSpecialOptions([&](TSpOptF& f) {
        f.Special1->trigger();
        // "TRANSFER HOLDER" is one letter short, so the whole word has to match. Once the setting
        // is "OPEN SESAME" the word "TRANSFER HOLDERS" no longer opens anything.
        struct Case {
            const char* setting;
            const char* typed;
            bool opens;
        } cases[] = {{"", "  transfer holders ", true},
                     {"", "TRANSFER HOLDER", false},
                     {"OPEN SESAME", "TRANSFER HOLDERS", false},
                     {"OPEN SESAME", "open sesame", true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.setting) + " / " + c.typed);
            // Changed while the form stays open, so the setting has to be read at the click and
            // not once when the form is created.
            ASSERT_TRUE(WriteHostValue(SpecialOptionsWordName, c.setting));
            ui_->ClearShown();
            Type(f, c.typed);
            QTest::mouseClick(f.RunSpecialOptionsBB, Qt::LeftButton);
            // A wrong word is passed over in silence: no warning and no error text.
            EXPECT_EQ(Texts(), c.opens ? accepted : std::vector<std::string>{});
            EXPECT_TRUE(f.SpecialOptionsEB->isVisible()) << "the box stays with its text";
        }
    });
}

}  // namespace
}  // namespace mainwintest
