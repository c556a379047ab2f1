// The conflict forms in the states the walk of every form cannot bring about (a check run,
// a client and matter chosen, the additional names, a relationship code to describe),
// judged as a user meets them on the screen these cases run on: CTest runs them on a
// 1024x768 screen at 96 and at 120 dpi.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "conflict/SearchNames.h"
#include "conflict/forms/AddNmsU.h"
#include "conflict/forms/ConfCheckU.h"
#include "conflict/forms/ConRelatU.h"
#include "conflict/tests/ConflictKit.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "platform/win/Registry.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/QtApp.h"

namespace conflicttest {
namespace {

using conflict::TConCkF;

using testsupport::SettledFormFaults;
const std::vector<std::string> kNone;

class ConflictGeometry : public ConflictTest {
protected:
    void SetUp() override {
        ConflictTest::SetUp();
        testsupport::QtApp();
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
        Wsid = "AB";
        data->CopyTemplate("Print.clo", "PrintAB.lc");
        PgmPath = data->TemplateFolder();
        // The longest client name and matter description the files hold.
        data->Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Abernathy-Whitcombe Consolidated Hold"}}});
        data->Cases({{{"Client Code", "ABC"},
                      {"Case Suffix", testsupport::Rj("1", 7)},
                      {"Description Line 1", "Lease of the harbour warehouse and its yard"}}});
    }
    void TearDown() override {
        ConflictTest::TearDown();
        ResetGlobals();
    }
    std::unique_ptr<TConCkF> Open() {
        FormInitOk = false;
        auto f = std::make_unique<TConCkF>("AB", false);
        EXPECT_TRUE(FormInitOk);
        f->ReportDate = "12/27/2026";
        f->ReportTime = "9:30:00 AM";
        f->show();
        QCoreApplication::processEvents();
        return f;
    }
};

// The option view of either kind of search, with a client and matter chosen and with all
// of a client's matters: every control whole, whatever the labels came to say.
TEST_F(ConflictGeometry, TheCheckShowsItsOptionsWhole) {
    auto f = Open();
    EXPECT_EQ(SettledFormFaults(*f), kNone);
    ASSERT_TRUE(testsupport::ClickWhereShown(*f->CoriRG->Button(0)));
    ASSERT_FALSE(f->CkClientMatterGB->isHidden());
    EXPECT_EQ(SettledFormFaults(*f), kNone);

    f->CkClientDBLUC->setFocus();
    QTest::keyClicks(f->CkClientDBLUC, "abc");
    f->CkMatterCB->setFocus();
    f->CkMatterCB->hidePopup();
    QTest::keyClicks(f->CkMatterCB, "1");
    f->ConCkRunBB->setFocus();
    ASSERT_EQ(f->CkClientL->text().toStdString(), "Abernathy-Whitcombe Consolidated Hold");
    ASSERT_EQ(f->CkMatterL->text().toStdString(), "Lease of the harbour warehouse and its yard");
    EXPECT_EQ(SettledFormFaults(*f), kNone);

    ASSERT_TRUE(testsupport::ClickWhereShown(*f->CkAllMattersCB));
    ASSERT_EQ(f->CkMatterL->text().toStdString(), "All matters for this client");
    EXPECT_EQ(SettledFormFaults(*f), kNone);
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
}

// The report of a run takes the option view's place: more than a few of its lines show,
// the user scrolls through the rest with the keys, and Exit brings the options back.
TEST_F(ConflictGeometry, TheReportHasTheFormsRoomAndScrolls) {
    for (int i = 1; i <= 60; ++i) Conflict("ABC", "1", "Smith", "Person" + std::to_string(i));
    auto f = Open();
    f->ConflictFileCB->setChecked(true);
    f->IndividEB->setFocus();
    QTest::keyClicks(f->IndividEB, "smith");
    ASSERT_TRUE(testsupport::ClickWhereShown(*f->ConCkRunBB));
    ASSERT_TRUE(f->ViewRE->isVisible()) << testing::PrintToString(ui->Texts());
    ASSERT_GT(f->ReportLines().size(), 60u);
    EXPECT_EQ(SettledFormFaults(*f), kNone);

    const int lineHeight = f->ViewRE->fontMetrics().lineSpacing();
    EXPECT_GE(f->ViewRE->viewport()->height(), 15 * lineHeight)
        << "the report shows " << f->ViewRE->viewport()->height() / lineHeight << " lines";
    QScrollBar& bar = *f->ViewRE->verticalScrollBar();
    ASSERT_EQ(bar.value(), 0);
    ASSERT_TRUE(testsupport::ClickWhereShown(*f->ViewRE));
    QTest::keyClick(f->ViewRE, Qt::Key_PageDown);
    const int page = bar.value();
    EXPECT_GT(page, 0);
    // Page by page to the report's end, each page further on.
    for (int last = page; bar.value() < bar.maximum(); last = bar.value()) {
        QTest::keyClick(f->ViewRE, Qt::Key_PageDown);
        ASSERT_GT(bar.value(), last);
    }
    QTest::keyClick(f->ViewRE, Qt::Key_PageUp);
    EXPECT_LT(bar.value(), bar.maximum());

    ASSERT_TRUE(testsupport::ClickWhereShown(*f->Exit2BB));
    EXPECT_TRUE(f->IndividEB->isVisible());
    EXPECT_FALSE(f->SearchP->isVisible());
    EXPECT_EQ(SettledFormFaults(*f), kNone);
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
}

// The additional names of a client and matter, and a relationship code's description.
TEST_F(ConflictGeometry, TheSmallConflictFormsShowWhole) {
    conflict::TConfDM checkData(dataPath);
    conflict::TSearchNameFile names(checkData, PgmPath, Wsid.str());
    names.AddNamesClient = "ABC";
    names.AddNamesMatter = "1";
    conflict::TAddNmsF additional(names);
    ASSERT_FALSE(additional.GetAddSearchNames().empty());
    additional.show();
    EXPECT_EQ(SettledFormFaults(additional), kNone);

    conflict::TConRelDescF description;
    description.show();
    EXPECT_EQ(SettledFormFaults(description), kNone);
}

}  // namespace
}  // namespace conflicttest
