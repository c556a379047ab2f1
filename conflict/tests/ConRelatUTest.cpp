/*
 * Tests the relation code window against a table seeded with two codes. The tests drive the grid
 * through the form's methods, its navigator buttons or typed keys, then compare the grid, the
 * stored records and the messages shown. Answers to questions are queued in ui before the call
 * that asks them.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <QLineEdit>

#include "conflict/ConflictText.h"
#include "conflict/forms/ConRelatU.h"
#include "conflict/tests/ConflictKit.h"
#include "platform/rtl/Text.h"
#include "testsupport/QtApp.h"

namespace conflicttest {
namespace {

class ConRelatUTest : public ConflictTest {
protected:
    void SetUp() override {
        ConflictTest::SetUp();
        testsupport::QtApp();
        // The two rows sort in opposite ways: by code OPP comes first, by description WIT does, so
        // a change of order shows.
        data->Insert("Relat.lc", "RELAT",
                     {{{"RelationCode", "WIT"}, {"Description", "Alpha witness"}},
                      {{"RelationCode", "OPP"}, {"Description", "Opposing party"}}});
    }
    static std::vector<std::string> Codes(const conflict::TConRelatF& f) {
        std::vector<std::string> codes;
        // Reads the grid and not the file, so the result has the order on screen; a row without a
        // code item is skipped.
        for (int r = 0; r < f.RelatDBG->rowCount(); ++r)
            if (f.RelatDBG->item(r, 0)) codes.push_back(f.RelatDBG->item(r, 0)->text().trimmed().toStdString());
        return codes;
    }
};

TEST_F(ConRelatUTest, TitlesOrderTheGridAndCodesAreAddedOnce) {
    conflict::TConRelatF f(*dm);
    f.FormActivate();
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"OPP", "WIT"}));
    f.RelatDBGTitleButtonClick(1);
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"WIT", "OPP"}));
    // Back to code order, which puts the new EXP at row 0 and leaves WIT at row 2 for the calls
    // below.
    f.RelatDBGTitleButtonClick(0);
    EXPECT_TRUE(f.InsertCode("exp", "Expert"));
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"EXP", "OPP", "WIT"}));
    // InsertCode returns true even for the duplicate, so the refusal shows only in the unchanged
    // grid and the message checked at the end.
    EXPECT_TRUE(f.InsertCode("OPP", "Again"));  // refused by the table, with its message
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"EXP", "OPP", "WIT"}));
    EXPECT_TRUE(f.ChangeDescription(0, "Expert witness"));
    ui->PushAnswer(ui::mrOk);
    EXPECT_TRUE(f.DeleteRow(2));
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"EXP", "OPP"}));
    EXPECT_EQ(f.RelatDBG->item(0, 1)->text().trimmed().toStdString(), "Expert witness");
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"OPP already exists.", "Delete record?"}));
}

// The navigator's buttons: moving, a new code posted with its code alone, a typed row
// dropped by Cancel.
TEST_F(ConRelatUTest, TheNavigatorMovesPostsAndCancels) {
    using Btn = conflict::TConRelatF::NavigateBtn;
    conflict::TConRelatF f(*dm);
    f.FormActivate();
    // Each move starts where the one before ended. With two rows, Next10 from row 1 stays at 1 and
    // Prior10 from row 0 stays at 0.
    const struct {
        Btn button;
        int row;
    } moves[] = {{Btn::Last, 1}, {Btn::First, 0}, {Btn::Next, 1}, {Btn::Next10, 1}, {Btn::Prior, 0}, {Btn::Prior10, 0}};
    f.RelatDBG->setCurrentCell(0, 0);
    for (const auto& m : moves) {
        f.NavigatorButton(m.button)->click();
        EXPECT_EQ(f.RelatDBG->currentRow(), m.row) << static_cast<int>(m.button);
    }
    f.NavigatorButton(Btn::Insert)->click();
    // The new row comes after the two seeded ones, at index 2; setting its item stands for typing
    // the code.
    f.RelatDBG->setItem(2, 0, new QTableWidgetItem("zed"));
    f.NavigatorButton(Btn::Cancel)->click();
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"OPP", "WIT"}));
    f.NavigatorButton(Btn::Insert)->click();
    f.RelatDBG->setItem(2, 0, new QTableWidgetItem("exp"));
    f.NavigatorButton(Btn::Post)->click();
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"EXP", "OPP", "WIT"}));
    // Two seeded records and EXP: the cancelled "zed" never reached the file.
    EXPECT_EQ(data->Records("Relat.lc", 1).size(), 3u);
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
}

// A code and a description are typed in Windows-1252: the code in the records'
// capitals, and a character without a byte refused in both.
TEST_F(ConRelatUTest, CodesAndDescriptionsAreTypedInWindows1252) {
    using Btn = conflict::TConRelatF::NavigateBtn;
    conflict::TConRelatF f(*dm);
    f.show();
    f.NavigatorButton(Btn::Insert)->click();
    // The e acute becomes its capital, byte 0xC9, the omega is dropped and x becomes X, which
    // gives "\xC9X".
    ASSERT_TRUE(TypeIntoCell(f.RelatDBG, 2, 0, QString::fromUtf16(u"\u00E9\u03A9x")));
    ASSERT_TRUE(TypeIntoCell(f.RelatDBG, 2, 1, QString::fromUtf16(u"Expert\u2019s \u03A9view")));
    std::vector<std::string> codes;
    // Skips the first 4 bytes, then takes the code's 5 and the description's 50.
    for (const std::string& r : data->Records("Relat.lc", 1)) codes.push_back(r.substr(4, 55));
    EXPECT_EQ(codes, (std::vector<std::string>{conflict::LeftIn("OPP", 5) + conflict::LeftIn("Opposing party", 50),
                                               conflict::LeftIn("WIT", 5) + conflict::LeftIn("Alpha witness", 50),
                                               conflict::LeftIn("\xC9X", 5) + conflict::LeftIn("Expert\x92s view", 50)}));

    conflict::TConRelDescF description;
    description.show();
    TypeKeys(description.DescEB, QString::fromUtf16(u"Co\u2013counsel \u03A9"));
    // The literal is split because the c of "counsel" is a hex digit and would be read as part of
    // the \x96 escape. The space before the refused omega stays.
    EXPECT_EQ(rtl::FromQString(description.DescEB->text()), "Co\x96" "counsel ");
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
}

}  // namespace
}  // namespace conflicttest
