// The judge of a form's geometry, on small forms that each show one fault, and a form
// laid out as forms should be, which shows none.
#include "testsupport/FormGeometry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "testsupport/QtApp.h"

namespace testsupport {
namespace {

// Makes sure the QApplication exists before a test body builds its first widget, which Qt
// requires.
class FormGeometry_ : public ::testing::Test {
protected:
    FormGeometry_() { QtApp(); }

    // The form shown where the screen has room for it.
    std::vector<std::string> Shown(QDialog& form) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Ten pixels inside the screen's corner, so that the form's position adds no fault of its
        // own. The events are processed before measuring so that the show and the layouts have
        // taken effect.
        form.move(screen.topLeft() + QPoint(10, 10));
        form.show();
        QCoreApplication::processEvents();
        return FormGeometryFaults(form);
    }
    static std::string Joined(const std::vector<std::string>& faults) {
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        return all;
    }
};

// Nearly everything here gets its size from a layout or from its content, so no fault is expected.
// Comparing the joined text instead of a count prints the faults themselves when the test fails.
TEST_F(FormGeometry_, LaidOutFormHasNoFault) {
    QDialog form;
    form.setObjectName("GoodF");
    auto* layout = new QVBoxLayout(&form);
    auto* label = new QLabel("A caption of some length that a layout gives its room", &form);
    layout->addWidget(label);
    auto* box = new QGroupBox("A group's title", &form);
    auto* inBox = new QHBoxLayout(box);
    inBox->addWidget(new QLineEdit(box));
    inBox->addWidget(new QPushButton("&Browse", box));
    layout->addWidget(box);
    auto* grid = new QTableWidget(2, 2, &form);
    grid->setHorizontalHeaderLabels({"Code", "Description"});
    grid->resizeColumnsToContents();
    layout->addWidget(grid);
    // At negative coordinates and only 5x5 this label would be outside its parent and too small
    // for its text if it were visible, so the empty result also shows that hidden controls are
    // skipped.
    auto* hidden = new QLabel("Hidden, and so no one's concern", &form);
    hidden->setGeometry(-50, -50, 5, 5);
    hidden->hide();
    EXPECT_EQ(Joined(Shown(form)), "");
}

// Each case is built to raise a single fault, and the count is asserted, so an unintended second
// report fails too. Only the start of a message is compared, because the rest can hold sizes that
// vary with the font.
TEST_F(FormGeometry_, EachFaultNamesItsControl) {
    const struct {
        const char* what;
        std::function<void(QDialog&)> build;
        std::string fault;  // the start of the one fault expected
    } cases[] = {
        {"a label narrower than its text",
         [](QDialog& f) {
             auto* l = new QLabel("Relationship Code", &f);
             l->setObjectName("CodeL");
             // The height is the label's own hint, so only the width of 20 is too small. The
             // expected text stops after "20x" because that height depends on the font.
             l->setGeometry(10, 10, 20, l->sizeHint().height());
         },
         "F/CodeL: is 20x"},
        {"a group of no height",
         [](QDialog& f) {
             auto* g = new QGroupBox("Choose type of group", &f);
             g->setObjectName("GroupTypeRG");
             g->setGeometry(10, 10, 200, 0);
         },
         "F/GroupTypeRG: is 200x0, less than its minimum size hint"},
        {"two buttons over each other",
         [](QDialog& f) {
             auto* ok = new QPushButton("OK", &f);
             ok->setObjectName("OKBB");
             ok->setGeometry(10, 10, ok->sizeHint().width(), ok->sizeHint().height());
             auto* cancel = new QPushButton("Cancel", &f);
             cancel->setObjectName("CancelBB");
             // Starts 10 pixels to the right of the first button at the same top, so they overlap
             // although each has its full hint size. The pair gives one fault, named under the
             // button made first, not one for each.
             cancel->setGeometry(20, 10, cancel->sizeHint().width(), cancel->sizeHint().height());
         },
         "F/OKBB: overlaps CancelBB"},
        {"a control outside its parent",
         [](QDialog& f) {
             auto* panel = new QWidget(&f);
             panel->setObjectName("Panel1");
             panel->setGeometry(0, 0, 100, 40);
             auto* b = new QPushButton("Far", panel);
             b->setObjectName("FarBB");
             // The panel is 100 wide and the button starts at 90, so all but its first 10 pixels
             // stick out on the right. The panel itself lies within the form, which leaves the
             // button as the only fault.
             b->setGeometry(90, 0, b->sizeHint().width(), b->sizeHint().height());
         },
         "F/Panel1/FarBB: lies outside its parent's 100x40+0+0"},
        {"a control over its group box's title",
         [](QDialog& f) {
             auto* g = new QGroupBox("Copies", &f);
             g->setObjectName("CopiesGB");
             g->setGeometry(0, 0, 200, 100);
             auto* l = new QLabel("x", g);
             l->setObjectName("CopiesL");
             // At y 0 the label is inside the box's 200x100 but on top of its title. The expected
             // message is the one for a control outside its parent, so the title's strip does not
             // count as room for children.
             l->setGeometry(10, 0, l->sizeHint().width(), l->sizeHint().height());
         },
         "F/CopiesGB/CopiesL: lies outside its parent's"},
        {"a column narrower than its title",
         [](QDialog& f) {
             auto* grid = new QTableWidget(1, 2, &f);
             grid->setObjectName("RelatDBG");
             grid->setGeometry(0, 0, 300, 200);
             grid->setHorizontalHeaderLabels({"Relationship Code", "Description"});
             // Only column 0 is narrowed, so the other column must not be reported.
             grid->setColumnWidth(0, 20);
         },
         "F/RelatDBG: column 0 \"Relationship Code\" is "},
        {"a caption whose access key is a blank",
         [](QDialog& f) {
             auto* b = new QPushButton("WIP & A/R Summary", &f);
             b->setObjectName("WipBB");
             // Twenty pixels beyond the hint rule out a size fault, which leaves the caption as
             // the only thing wrong.
             b->setGeometry(10, 10, b->sizeHint().width() + 20, b->sizeHint().height());
         },
         "F/WipBB: \"WIP & A/R Summary\" shows its \"&\" as a \"_\" under a blank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog form;
        form.setObjectName("F");
        // The form has no layout to size it; 400x300 holds the largest control of the cases, the
        // 300x200 grid.
        form.resize(400, 300);
        c.build(form);
        const std::vector<std::string> faults = Shown(form);
        ASSERT_EQ(faults.size(), 1u) << Joined(faults);
        EXPECT_EQ(faults[0].substr(0, c.fault.size()), c.fault) << faults[0];
    }
}

TEST_F(FormGeometry_, FormBeyondTheScreen) {
    QDialog form;
    form.setObjectName("WizardF");
    form.resize(200, 100);
    form.show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Set directly, since Shown would move the form into the screen. With its top 40 above the
    // screen's, a form 100 high is still partly visible, so being partly outside is enough for the
    // fault.
    form.move(screen.left() + 10, screen.top() - 40);
    QCoreApplication::processEvents();
    const std::vector<std::string> faults = FormGeometryFaults(form);
    ASSERT_EQ(faults.size(), 1u) << Joined(faults);
    // 32 is the length of the expected text and has to change with it.
    EXPECT_EQ(faults[0].substr(0, 32), "WizardF: lies outside the screen");
}

TEST_F(FormGeometry_, MenuItemsShowTheirAccessKeys) {
    QMenu menu;
    menu.setObjectName("ReportPU");
    menu.addAction("WIP && A/R Summary");
    menu.addAction("&Fees");
    // A doubled ampersand and one before a letter are both right, so the single fault found later
    // must come from the third item.
    EXPECT_TRUE(MenuFaults(menu).empty());
    menu.addAction("WIP & A/R");
    const std::vector<std::string> faults = MenuFaults(menu);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "ReportPU: item \"WIP & A/R\" shows its \"&\" as a \"_\" under a blank");
}

// The two checks judge the same text by opposite rules. With access keys "&&" shows as one "&",
// while a single one before a blank or at the end is a fault; as plain text the doubled one and
// the leading one of "&OK" are faults and "WIP & A/R" is right. An ampersand inside a word passes
// both, as "E&xit" and "Smith&Jones" have the same pattern.
TEST_F(FormGeometry_, AmpersandsAsTheUserSeesThem) {
    const struct {
        const char* text;
        bool accessKeyFault;  // shown with access keys (a button, a group box)
        bool plainFault;      // shown as written (a label without a buddy)
    } cases[] = {
        {"&OK", false, true},
        {"E&xit", false, false},
        {"WIP && A/R", false, true},
        {"WIP & A/R", true, false},
        {"Fees &", true, false},
        {"Smith&Jones", false, false},
        {"Plain text", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both checks return an empty string for no fault, hence the negation.
        EXPECT_EQ(!AccessKeyFault(c.text).empty(), c.accessKeyFault);
        EXPECT_EQ(!PlainTextFault(c.text).empty(), c.plainFault);
    }
}

}  // namespace
}  // namespace testsupport
