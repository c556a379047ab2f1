// The conflict file list window offscreen: its preview is read in the View File form
// and leaves no file behind.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>

#include "conflict/forms/ConListU.h"
#include "conflict/tests/ConflictKit.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/forms/ViewFileu.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Text.h"
#include "testsupport/QtApp.h"

namespace conflicttest {
namespace {

class ConListUTest : public ConflictTest {
protected:
    void SetUp() override {
        ResetGlobals();
        ConflictTest::SetUp();
        testsupport::QtApp();
        ResetPrintingChoices();
    }
    void TearDown() override {
        ResetPrintingChoices();
        ConflictTest::TearDown();
        ResetGlobals();
    }
};

TEST_F(ConListUTest, PreviewShowsTheListInTheViewFileForm) {
    Conflict("A", "1", "Smith", "Ann", "ADV");
    Conflict("B", "2", "Jones");
    FormInitOk = false;
    TConListF form(*dm);
    ASSERT_TRUE(FormInitOk);
    form.ClientBegEB->setText("B");
    std::string shown, viewed;
    ui->PushModal([&](QDialog& d) {
        auto* view = dynamic_cast<TViewFileF*>(&d);
        EXPECT_NE(view, nullptr);
        if (view == nullptr) return ui::mrCancel;
        viewed = view->ViewFileEB->text().toStdString();
        shown = view->ViewRE->toPlainText().toStdString();
        return ui::mrOk;
    });
    form.ConListRunBB->click();
    // Nothing asked or said: only the View File form was shown.
    ASSERT_EQ(ui->Shown().size(), 1u);
    EXPECT_EQ(ui->Shown()[0].kind, ui::ShownKind::ShowModal);
    EXPECT_NE(shown.find("B-2"), std::string::npos) << shown;
    EXPECT_NE(shown.find("    Jones"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Smith"), std::string::npos) << "out of the range";
    ASSERT_FALSE(viewed.empty());
    EXPECT_FALSE(fs::FileExists(viewed)) << "the screen's file goes with the form";
}

TEST_F(ConListUTest, ARangeOutOfOrderIsRefusedBeforeAnyOutput) {
    Conflict("A", "1", "Smith");
    FormInitOk = false;
    TConListF form(*dm);
    form.ClientBegEB->setText("C");
    form.ClientEndEB->setText("B");
    form.PrintBB->click();
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Ending Client/Matter is before Beginning Client/Matter."});
}

// The attorney fields are look-ups of the employee file: codes with LastCommaFirst, a
// typed code completed from the list, and the name shown on leaving the field or on
// closing its list with a choice.
TEST_F(ConListUTest, TheAttorneyFieldsAreEmployeeLookups) {
    data->Employees({{{"Employee Code", "BB"}, {"Employee Last Name", "Brown"}, {"Employee First Name", "Ann"}},
                     {{"Employee Code", "JS"}, {"Employee Last Name", "Smith"}}});
    FormInitOk = false;
    TConListF form(*dm);
    ASSERT_TRUE(FormInitOk);
    form.show();
    form.activateWindow();
    QCoreApplication::processEvents();
    auto* ra1 = form.findChild<QComboBox*>("RA1DBLUC");
    auto* cca = form.findChild<QComboBox*>("CCADBLUC");
    ASSERT_NE(ra1, nullptr);
    ASSERT_NE(cca, nullptr);
    for (QComboBox* lookup : {ra1, cca}) {
        ASSERT_EQ(lookup->count(), 2);
        EXPECT_EQ(lookup->model()->index(0, 0).data().toString().toStdString(), "BB");
        EXPECT_EQ(lookup->model()->index(0, 1).data().toString().toStdString(), "Brown,Ann");
        EXPECT_EQ(lookup->model()->index(1, 1).data().toString().toStdString(), "Smith");
    }
    // A letter typed: the list drops down on the code it begins; Return takes it.
    ra1->setFocus();
    QTest::keyClick(ra1, Qt::Key_J);
    EXPECT_EQ(ra1->currentText().toStdString(), "JS");
    ASSERT_TRUE(ra1->view()->isVisible());
    QTest::keyClick(ra1->view(), Qt::Key_Return);
    EXPECT_EQ(form.Ra1NameL->text().toStdString(), "Smith");
    EXPECT_EQ(form.Selection().RespAtty, "JS");

    // A code no employee has, and the field left; then its list closed on a choice.
    cca->setFocus();
    QTest::keyClicks(cca, "ZZ");
    EXPECT_TRUE(form.CCaNameL->text().isEmpty());
    form.RelationshipEB->setFocus();
    EXPECT_EQ(form.CCaNameL->text().toStdString(), "Not in employee list");
    cca->showPopup();
    cca->view()->setCurrentIndex(cca->model()->index(0, 0));
    QTest::keyClick(cca->view(), Qt::Key_Return);
    EXPECT_EQ(cca->currentText().toStdString(), "BB");
    EXPECT_EQ(form.CCaNameL->text().toStdString(), "Brown,Ann");
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
}

// Every selection field is typed in the records' capitals, and a character without a
// Windows-1252 byte is refused there; the export's path too, as typed.
TEST_F(ConListUTest, FieldsAreTypedInWindows1252) {
    TConListF form(*dm);
    form.show();
    for (QLineEdit* field : form.findChildren<QLineEdit*>()) {
        if (field == form.MatterStatus1EB || field == form.MatterStatus2EB) continue;  // letters of their own
        const std::string name = (field->objectName().isEmpty() ? field->parentWidget() : field)->objectName().toStdString();
        SCOPED_TRACE(name);
        field->clear();
        TypeKeys(field, QString::fromUtf16(u"a\u20AC\u03A9\u00DF"));
        EXPECT_EQ(rtl::FromQString(field->text()), "A\x80\xDF");
    }
    TCLFileF file;
    file.show();
    TypeKeys(file.Edit1, QString::fromUtf16(u"C:\\Li\u03A9st\u2019s.txt"));
    EXPECT_EQ(rtl::FromQString(file.Edit1->text()), "C:\\List\x92s.txt");
}

}  // namespace
}  // namespace conflicttest
