/*
 * Drives the email settings form against the registry and checks both what it shows and what it
 * writes. A test hands over a list of stored values, FillFromValues spreads them over the
 * controls, and a scripted modal run then works the form. Save or Exit ends the run, after which
 * the host key is read back to see what changed. The fill must come before the form is shown, and
 * the values a test stores must be in place before the list is built from them.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include "core/EmlSettings.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/EMLSetU.h"
#include "core/forms/FormKit.h"
#include "platform/win/Registry.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

// What a modal run of the form would have answered: nothing while it is still open.
ui::ModalResult Closed(const QDialog& form) {
    if (form.isVisible()) return ui::mrNone;
    // Accepted and Rejected are translated to their ui results; another code is passed on as it
    // is.
    return form.result() == QDialog::Accepted ? ui::mrOk : form.result() == QDialog::Rejected ? ui::mrCancel
                                                                                              : form.result();
}

// The full text is compared, so a change of wording in the form, double spaces included, has to be
// repeated here.
const std::string kPortMessage =
    "The outgoing email port setting must be a positive number.  Please consult with your ISP Host if you are "
    "unsure of the correct setting.";

// Starts each test from reset globals and an existing host key, and holds the helpers that write,
// read back and show.
class EmailForm : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        EmlParams = TEmlParams{};
        // With the key made here, a missing value reads back as "<no value>" and not as "<no
        // key>", which the tests for unwritten values depend on.
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
    }
    // The defaults write to the host key. The other root and key serve the test of a mail account
    // that belongs to the current user.
    void Put(const std::string& name, const std::string& value, win::RootKey root = win::RootKey::HKEY_LOCAL_MACHINE,
             const std::string& key = HostKey) {
        win::Registry reg(root);
        ASSERT_TRUE(reg.OpenKey(key, true));
        ASSERT_TRUE(reg.WriteString(name, value));
    }
    // The two markers keep a missing key and a missing value apart from a stored empty string,
    // since clearing a value and never writing it are different results here.
    std::string Host(const std::string& name) {
        win::Registry reg;
        if (!reg.OpenKeyReadOnly(HostKey)) return "<no key>";
        const win::ReadResult r = reg.ReadString(name);
        return r.ok() ? r.value : "<no value>";
    }
    // The values in the order the main window hands them over.
    std::vector<std::string> Values(const std::string& besk, const std::string& from, const std::string& statement) {
        // Positions 0 to 4 are reports, sender, host, statement and port, which is why the callers
        // pass 4 as the last index. Host and port are read from the registry at this moment, so a
        // Put for either must come first.
        return {besk, from, Host(BeskAutoEmailHostValue), statement, Host(BeskAutoEmailPortValue)};
    }
    ui::ModalResult Show(TBESKEmlF& form, const std::function<void(TBESKEmlF&)>& drive) {
        ui->PushModal([&](QDialog&) {
            drive(form);
            // Gives back how the form itself ended, so a test can tell a Save from an Exit and
            // from a form that stayed open.
            return Closed(form);
        });
        return ui::ShowModal(form);
    }
    // Row 0 is the grid's heading, so grid row 1 is ProgramRows()[0].
    std::string Name(const TBESKEmlF& f, int row) { return f.StringGrid1->item(row, 0)->text().toStdString(); }
    // The tick is kept in column 1 as the text "1" or "0"; the box the user sees is the check
    // state of column 0.
    std::string Tick(const TBESKEmlF& f, int row) { return f.StringGrid1->item(row, 1)->text().toStdString(); }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(EmailForm, AnEmptyValueShowsTheDefaults) {
    TBESKEmlF form;
    form.FillFromValues(Values("", "", ""), 4);
    Show(form, [this](TBESKEmlF& f) {
        EXPECT_EQ(f.StringGrid1->item(0, 0)->text(), "Email BESK Reports using:");
        EXPECT_EQ(Name(f, 1), "Quorvant Emailer");
        EXPECT_EQ(Tick(f, 1), "1");
        EXPECT_EQ(Name(f, 2), "Mozilla Thunderbird (open source download)");
        EXPECT_EQ(Tick(f, 2), "0");
        EXPECT_EQ(Name(f, 3), "Microsoft compliant Email Program (Outlook, Eureka, others)");
        EXPECT_EQ(Tick(f, 3), "0");
        EXPECT_EQ(f.StringGrid1->item(1, 0)->data(Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(f.RadioGroup1->ItemIndex(), BeskInsertCustomText);
        EXPECT_EQ(f.RadioGroup1->Button(2)->text(), "Insert custom text as indicated below");
        EXPECT_TRUE(f.QVEmailSenderRG->isEnabled());
        EXPECT_EQ(f.QVEmailSenderRG->ItemIndex(), 1);  // no sender stored: prompt
        EXPECT_FALSE(f.EditSender->isEnabled());
        EXPECT_TRUE(f.Memo1->isEnabled());
        EXPECT_EQ(f.SelectedProgramRow(), 1);
        // The statement part: option 0 shows the placeholder in a disabled memo.
        EXPECT_EQ(f.RadioGroup2->ItemIndex(), StatementPromptEach);
        EXPECT_FALSE(f.Memo2->isEnabled());
        EXPECT_EQ(f.Memo2->toPlainText().toStdString(), TBESKEmlF::MemoPlaceholder);
        EXPECT_TRUE(f.Memo2->font().italic());
        EXPECT_EQ(f.SpinEdit1->value(), 150);
        EXPECT_EQ(f.EditPort->placeholderText(), "99999");
        EXPECT_EQ(f.EditPort->maxLength(), 5);
        EXPECT_EQ(f.Edit1->placeholderText(), "Quorvant statement");
    });
    // The missing log limit was written as "150" while the form was filled.
    EXPECT_EQ(Host(StatementEmailLogLimitValue), "150");
}

TEST_F(EmailForm, ReorderingTickingAndSavingWritesTheOrderString) {
    TBESKEmlF form;
    form.FillFromValues(Values("", "", "Monthly|0|"), 4);
    const ui::ModalResult result = Show(form, [](TBESKEmlF& f) {
        // The Microsoft program to the top: select it and press up twice.
        f.StringGrid1->setCurrentCell(3, 0);
        // The moves below act on the selected row, so a wrong selection ends the drive here.
        ASSERT_EQ(f.SelectedProgramRow(), 3);
        f.SpinButton1UpClick();
        f.SpinButton1UpClick();
        f.SpinButton1UpClick();  // not above the first program row
        EXPECT_EQ(f.SelectedProgramRow(), 1);
        EXPECT_EQ(f.ProgramRows()[0].name, EmailProgramI);
        // A click on its tick ticks it; a click on the name beside it does nothing.
        EXPECT_FALSE(f.StringGrid1Click(1, f.TickRight() + 40));
        EXPECT_TRUE(f.StringGrid1Click(1, 2));
        f.RadioGroup1->SetItemIndex(BeskUseHeaderComment);
        f.RadioGroup1Click();
        f.SaveBitBtnClick();
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_TRUE(form.Saved());
    EXPECT_EQ(Host(BeskEmailValue), "|IEo00");
    // The statement part was not touched, so it has to come back exactly as it was filled.
    EXPECT_EQ(Host(StatementEmailValue), "Monthly|0|");
    EXPECT_EQ(Host(BeskAutoEmailFromValue), "");
    EXPECT_EQ(Host(StatementEmailLogLimitValue), "150");
}

TEST_F(EmailForm, TheDownButtonStopsAtTheLastRow) {
    TBESKEmlF form;
    // The index 0 limits the fill to the first value, the order string.
    form.FillFromValues(Values("|EOi10", "", ""), 0);
    form.SpinButton1DownClick();
    form.SpinButton1DownClick();
    form.SpinButton1DownClick();
    EXPECT_EQ(form.SelectedProgramRow(), 3);
    EXPECT_EQ(form.ProgramRows()[0].name, EmailProgramO);
    EXPECT_EQ(form.ProgramRows()[1].name, EmailProgramI);
    EXPECT_EQ(form.ProgramRows()[2].name, EmailProgramE);
    EXPECT_EQ(form.StringGrid1->item(3, 0)->text().toStdString(), EmailProgramE);
    // The tick travels with its program: E was ticked in row 1 and still is in row 3.
    EXPECT_EQ(form.StringGrid1->item(3, 1)->text(), "1");
}

TEST_F(EmailForm, UntickingTheEmailerClearsTheSender) {
    TBESKEmlF form;
    form.FillFromValues(Values("|Eoi00", "me@firm.example", ""), 4);
    Show(form, [](TBESKEmlF& f) {
        EXPECT_EQ(f.QVEmailSenderRG->ItemIndex(), 0);
        EXPECT_EQ(f.EditSender->text(), "me@firm.example");
        EXPECT_TRUE(f.EditSender->isEnabled());
        // The Emailer is the program that uses the sender, so unticking it disables the sender
        // controls and wipes the address.
        ASSERT_TRUE(f.StringGrid1Click(1, 1));
        EXPECT_FALSE(f.QVEmailSenderRG->isEnabled());
        EXPECT_EQ(f.QVEmailSenderRG->ItemIndex(), -1);
        EXPECT_EQ(f.EditSender->text(), "");
        EXPECT_FALSE(f.EditSender->isEnabled());
        // Ticking it again enables the controls but does not bring the address back, so the save
        // below stores an empty sender.
        ASSERT_TRUE(f.StringGrid1Click(1, 1));
        EXPECT_TRUE(f.QVEmailSenderRG->isEnabled());
        EXPECT_TRUE(f.EditSender->isEnabled());
        f.SaveBitBtnClick();
    });
    // Two clicks cancel out, so the order string is the one the form was filled with.
    EXPECT_EQ(Host(BeskEmailValue), "|Eoi00");
    EXPECT_EQ(Host(BeskAutoEmailFromValue), "");
}

TEST_F(EmailForm, TheSenderIsWrittenOnlyWithFrom) {
    struct Case {
        int choice;
        std::string typed;
        std::string written;
    };
    const Case cases[] = {
        {1, "me@firm.example", ""},  // Prompt me when needed
        {0, "   ", ""},
        {0, " me@firm.example", " me@firm.example"},  // as typed
    };
    for (const Case& c : cases) {
        // An address is stored before each case, so an empty result proves that the save cleared
        // it and did not just leave it alone.
        Put(BeskAutoEmailFromValue, "old@firm.example");
        TBESKEmlF form;
        form.FillFromValues(Values("|Eoi00", "old@firm.example", ""), 4);
        Show(form, [&](TBESKEmlF& f) {
            f.QVEmailSenderRG->SetItemIndex(c.choice);
            f.QVEmailSenderRGClick();
            EXPECT_EQ(f.EditSender->isEnabled(), c.choice == 0);
            // setText also works on a disabled box. In the first case there is an address in the
            // box at the save, and the choice alone must keep it from being written.
            f.EditSender->setText(QString::fromStdString(c.typed));
            f.SaveBitBtnClick();
        });
        EXPECT_EQ(Host(BeskAutoEmailFromValue), c.written) << "choice " << c.choice << " \"" << c.typed << "\"";
    }
}

TEST_F(EmailForm, TheHostComesFromTheHostKeyOnly) {
    // A server stored for the current user's mail account must not find its way into the form, so
    // the host box is expected to be empty below.
    Put("SMTP Server", "smtp.isp.example", win::RootKey::HKEY_CURRENT_USER, MailAccountKey);
    {
        TBESKEmlF form;
        form.FillFromValues(Values("", "", ""), 4);
        Show(form, [](TBESKEmlF& f) {
            EXPECT_EQ(f.EditHostISP->text(), "");
            EXPECT_EQ(f.EditPort->text(), "");
        });
    }
    // Stored before Values() is called, because that is where the host and port are read.
    Put(BeskAutoEmailHostValue, "mail.firm.example");
    Put(BeskAutoEmailPortValue, "587");
    TBESKEmlF form;
    form.FillFromValues(Values("", "", ""), 4);
    Show(form, [](TBESKEmlF& f) {
        EXPECT_EQ(f.EditHostISP->text(), "mail.firm.example");
        EXPECT_EQ(f.EditPort->text(), "587");
        f.EditHostISP->setText("smtp.other.example");
        f.EditPort->setText("25");
        f.SaveBitBtnClick();
    });
    EXPECT_EQ(Host(BeskAutoEmailHostValue), "smtp.other.example");
    EXPECT_EQ(Host(BeskAutoEmailPortValue), "25");
}

TEST_F(EmailForm, AWrongPortIsRefusedOnLeavingTheBoxAndOnSave) {
    TBESKEmlF form;
    form.FillFromValues(Values("", "", ""), 4);
    Show(form, [this](TBESKEmlF& f) {
        // A sign, letters and a space between digits are refused alike, with one message each
        // time.
        for (const char* bad : {"-1", "abc", "2 5"}) {
            ui->ClearShown();
            f.EditPort->setText(bad);
            EXPECT_FALSE(f.EditPortExit(f.Edit1)) << bad;
            ASSERT_EQ(ui->Shown().size(), 1u) << bad;
            EXPECT_EQ(ui->Shown()[0].text, kPortMessage);
            EXPECT_EQ(ui->Shown()[0].type, ui::mtError);
        }
        // Leaving for Exit asks nothing.
        ui->ClearShown();
        // The argument is the control that gets the focus. A user who is leaving the form should
        // not be held back by a port that will not be saved.
        EXPECT_TRUE(f.EditPortExit(f.ExitFindBitBtn));
        EXPECT_TRUE(ui->Shown().empty());
        // Save (Enter in the box presses it) refuses the port too and writes nothing.
        f.SaveBitBtnClick();
        // The box still holds "2 5" from the loop, so Save has something to refuse, and the form
        // has to stay open.
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.Saved());
        ASSERT_EQ(ui->Shown().size(), 1u);
        EXPECT_EQ(ui->Shown()[0].text, kPortMessage);
        // 0 and an empty box pass as well as an ordinary port number.
        for (const char* good : {"25", "0", ""}) {
            f.EditPort->setText(good);
            EXPECT_TRUE(f.EditPortExit(f.Edit1)) << good;
        }
        f.ExitFindBitBtnClick();
    });
    EXPECT_FALSE(form.Saved());
    // Neither the refused Save nor the Exit may have written a part of the settings.
    EXPECT_EQ(Host(BeskEmailValue), "<no value>");
    EXPECT_EQ(Host(BeskAutoEmailPortValue), "<no value>");
}

TEST_F(EmailForm, TheCustomTextsKeepTheirLinesAndThePlaceholderIsNoText) {
    TBESKEmlF form;
    // The statement value holds the subject, the choice and the text, parted by bars: "Your
    // statement", 1, and then the two lines.
    form.FillFromValues(Values("|Eoi10", "", "Your statement|1|Dear client,\r\nplease find it attached."), 4);
    Show(form, [](TBESKEmlF& f) {
        EXPECT_EQ(f.Memo1->toPlainText().toStdString(), TBESKEmlF::MemoPlaceholder);
        EXPECT_FALSE(f.Memo1->isEnabled());
        EXPECT_EQ(f.Edit1->text(), "Your statement");
        EXPECT_EQ(f.RadioGroup2->ItemIndex(), StatementInsertCustomText);
        EXPECT_TRUE(f.Memo2->isEnabled());
        // A Qt text box gives its lines back with a bare newline, so the stored carriage return is
        // not seen here. The save has to put it back, as the last check shows.
        EXPECT_EQ(f.Memo2->toPlainText(), "Dear client,\nplease find it attached.");
        // Custom text chosen, but the memo never entered: it still shows the placeholder.
        f.RadioGroup1->SetItemIndex(BeskInsertCustomText);
        f.RadioGroup1Click();
        EXPECT_TRUE(f.Memo1->isEnabled());
        f.SaveBitBtnClick();
    });
    // The choice is 2, custom text, yet nothing follows the digits: the placeholder is a hint and
    // must not be mailed as the user's words.
    EXPECT_EQ(Host(BeskEmailValue), "|Eoi20");
    EXPECT_EQ(Host(StatementEmailValue), "Your statement|1|Dear client,\r\nplease find it attached.");
}

TEST_F(EmailForm, EnteringThePlaceholderMemoEmptiesIt) {
    TBESKEmlF form;
    form.FillFromValues(Values("|Eoi00", "", ""), 4);
    Show(form, [](TBESKEmlF& f) {
        f.RadioGroup1->SetItemIndex(BeskInsertCustomText);
        f.RadioGroup1Click();
        // Called directly, in place of a real focus change.
        f.Memo1Enter();
        EXPECT_EQ(f.Memo1->toPlainText(), "");
        EXPECT_FALSE(f.Memo1->font().italic());
        f.Memo1->setPlainText("See the attached report.\nRegards");
        f.Memo1Enter();  // entering again selects what is there
        // Lengths are compared because selectedText() marks a line break with a paragraph
        // separator where toPlainText() has a newline. The texts would differ although the whole
        // memo is selected.
        EXPECT_EQ(f.Memo1->textCursor().selectedText().size(), f.Memo1->toPlainText().size());
        f.Edit1->setText("Fees");
        f.SpinEdit1->setValue(400);
        f.SaveBitBtnClick();
    });
    // The text follows the two digits with no bar between, and its line break is stored as a
    // carriage return and a newline.
    EXPECT_EQ(Host(BeskEmailValue), "|Eoi20See the attached report.\r\nRegards");
    EXPECT_EQ(Host(StatementEmailValue), "Fees|0|");
    EXPECT_EQ(Host(StatementEmailLogLimitValue), "400");
}

TEST_F(EmailForm, TheSubjectBoxTakesNoBar) {
    TBESKEmlF form;
    // validate() takes its text and position by reference, so both need variables.
    int pos = 0;
    QString typed = "Fees | costs";
    // The bar parts the fields of the stored statement value, so one inside the subject would
    // shift the fields after it.
    EXPECT_EQ(form.Edit1->validator()->validate(typed, pos), QValidator::Invalid);
    typed = "Fees and costs";
    EXPECT_EQ(form.Edit1->validator()->validate(typed, pos), QValidator::Acceptable);
}

TEST_F(EmailForm, ExitWritesNothing) {
    // Stored beforehand because filling the form writes 150 when the limit is missing, and that
    // write would hide whether Exit had written anything.
    Put(StatementEmailLogLimitValue, "75");
    TBESKEmlF form;
    form.FillFromValues(Values("|IEo00", "", "S|0|"), 4);
    EXPECT_EQ(form.SpinEdit1->value(), 75);
    EXPECT_EQ(Show(form, [](TBESKEmlF& f) {
                  // Changes are made first, so that there is something for Exit to throw away.
                  f.SpinButton1DownClick();
                  f.EditHostISP->setText("changed");
                  f.ExitFindBitBtnClick();
              }),
              ui::mrCancel);
    EXPECT_FALSE(form.Saved());
    EXPECT_EQ(Host(BeskEmailValue), "<no value>");
    EXPECT_EQ(Host(BeskAutoEmailHostValue), "<no value>");
    EXPECT_EQ(Host(StatementEmailLogLimitValue), "75");
}

TEST_F(EmailForm, FewerValuesThanTheIndexClaimsAreSafe) {
    TBESKEmlF form;
    // One value is given although index 4 speaks of five, so the fill has to go by the length of
    // the list. The missing statement value then leaves the subject empty.
    form.FillFromValues({"|oIE10"}, 4);
    EXPECT_EQ(form.ProgramRows()[0].name, EmailProgramO);
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), BeskPromptEachReport);
    EXPECT_EQ(form.Edit1->text(), "");
    form.FillFromValues({}, 4);
    EXPECT_EQ(form.ProgramRows()[0].name, EmailProgramO);  // nothing to fill from: left as it was
}

}  // namespace
