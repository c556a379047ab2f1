/*
 * Walks the visible widgets of a shown form and gathers, as text, the places where its layout or a
 * caption fails the reader. One Judge serves one form: Faults() judges the window itself, then
 * Children() and Control() call each other down the tree, while Size() and Texts() report through
 * Add(), which puts the widget's path before the fault. The caption rules work on plain strings,
 * so the menu checks share them. Geometry is read as it stands at the call, so the form must be
 * shown and laid out first. ClickWhereShown() stands apart: it sends a click through the window.
 */
#include "testsupport/FormGeometry.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>
#include <QWidget>

#include <cctype>

namespace testsupport {

std::string AccessKeyFault(const std::string& caption) {
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // In "Save && &Exit" the pair is stepped over as one and the last "&" is sound before its
        // "E". Judged singly, the second "&" of the pair would stand before a blank and be
        // reported.
        if (caption[i] != '&') continue;
        if (i + 1 < caption.size() && caption[i + 1] == '&') {
            ++i;  // "&&" is one "&" shown
            continue;
        }
        // The test for the end comes first, as it keeps caption[i + 1] inside the text. The cast
        // is needed because isspace() is undefined for negative values, which the bytes of a
        // non-ASCII letter can be.
        if (i + 1 == caption.size() || std::isspace(static_cast<unsigned char>(caption[i + 1])))
            return "\"" + caption + "\" shows its \"&\" as a \"_\" under a blank";
    }
    return {};
}

std::string PlainTextFault(const std::string& text) {
    if (text.find("&&") != std::string::npos) return "\"" + text + "\" shows \"&&\" as written";
    // Only an "&" at the start or after a blank, with a letter or digit behind it, counts: "&Name"
    // is reported, "R&D" and "A & B" are not.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&' && std::isalnum(static_cast<unsigned char>(text[i + 1])) &&
            (i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1]))))
            return "\"" + text + "\" shows its access-key \"&\" as written";
    return {};
}

namespace {

std::string Str(const QString& s) { return s.toStdString(); }
std::string Str(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }
std::string Str(const QRect& r) {
    // A negative number brings its own sign, so only the others get a "+": a 100x20 rectangle at x
    // -5, y 7 reads "100x20-5+7".
    return Str(r.size()) + (r.x() < 0 ? "" : "+") + std::to_string(r.x()) + (r.y() < 0 ? "" : "+") +
           std::to_string(r.y());
}

std::string Name(const QWidget& w) {
    if (!w.objectName().isEmpty()) return Str(w.objectName());
    // A control without an object name is told by its class, as "<QLabel>".
    return std::string("<") + w.metaObject()->className() + ">";
}

// Parts that Qt makes inside its own controls (viewports, scroll-bar containers, a tab
// widget's bar and pages stack) carry names of this form.
bool IsQtPart(const QWidget& w) { return w.objectName().startsWith(QLatin1String("qt_")); }

// A control whose children are parts of it, judged with it as one.
bool IsWhole(const QWidget& w) {
    // QScrollArea, tables and trees are scroll areas by inheritance and so count as whole.
    // Control() must therefore enter a QScrollArea's content before it asks here. Group boxes and
    // tab widgets are not in the list, so their children are judged one by one.
    return qobject_cast<const QAbstractScrollArea*>(&w) || qobject_cast<const QComboBox*>(&w) ||
           qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QTabBar*>(&w) ||
           qobject_cast<const QMenuBar*>(&w) || qobject_cast<const QCalendarWidget*>(&w) ||
           qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLabel*>(&w) ||
           qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QProgressBar*>(&w) ||
           qobject_cast<const QAbstractSlider*>(&w);
}

bool IsRichText(const QLabel& label) {
    // Labels on AutoText are decided by Qt's own guess, as when they are drawn. In rich text an
    // "&" can begin an entity such as "&amp;", so the caption rules do not fit it.
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// Keeps a reference to the form, which must outlive it, and adds to one list of faults: a second
// call of Faults() would repeat the first one's entries.
class Judge {
public:
    explicit Judge(const QWidget& form) : form_(form) {}

    std::vector<std::string> Faults() {
        const QScreen* screen = form_.screen();
        // The window's frame and title as well as what it holds.
        if (screen && !screen->geometry().contains(form_.frameGeometry()))
            Add(form_, "lies outside the screen " + Str(screen->geometry()) + " at " + Str(form_.frameGeometry()));
        // The form is not passed through Control(), having no parent to be measured against, so
        // its size and its children are judged from here.
        Size(form_);
        Children(form_);
        // Control() does not go into a menu bar, and Texts() has no case for one, so the item
        // texts are judged here. They are read from the actions, so no menu has to be open.
        if (const auto* bar = form_.findChild<QMenuBar*>(); bar && bar->isVisible())
            for (const QAction* a : bar->actions()) MenuTexts(*bar, *a);
        return faults_;
    }

private:
    void Add(const QWidget& w, const std::string& what) { faults_.push_back(Path(w) + ": " + what); }

    std::string Path(const QWidget& w) const {
        std::string path = Name(w);
        // Climbs from the control to the form, putting each parent's name in front. Qt's own parts
        // are left out, so a tab page follows its tab widget directly, without the stack between
        // them. The form itself gets its bare name, even if it has a parent.
        for (const QWidget* p = w.parentWidget(); p && &w != &form_; p = p->parentWidget()) {
            if (!IsQtPart(*p)) path = Name(*p) + "/" + path;
            if (p == &form_) break;
        }
        return path;
    }

    void Children(const QWidget& parent) {
        std::vector<const QWidget*> controls;
        for (const QObject* o : parent.children()) {
            const auto* w = qobject_cast<const QWidget*>(o);
            // A child of a window that is not shown is not visible either, so an unshown form
            // gives no faults for its controls. The hidden pages of a tab widget are passed over
            // in the same way.
            if (!w || w->isWindow() || !w->isVisible()) continue;
            if (IsQtPart(*w)) {
                // A tab widget's page lies in its stack.
                if (qobject_cast<const QStackedWidget*>(w) && qobject_cast<const QTabWidget*>(&parent)) Children(*w);
                continue;
            }
            controls.push_back(w);
            Control(*w, parent);
        }
        // Each pair is compared once. Siblings share their parent's coordinates, so their
        // rectangles can be compared directly. Touching is no overlap: a control 10 wide at x 0
        // covers 0 to 9, and its neighbour may begin at 10.
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                if (controls[i]->geometry().intersects(controls[j]->geometry()))
                    Add(*controls[i], "overlaps " + Name(*controls[j]) + " (" + Str(controls[i]->geometry()) +
                                          " and " + Str(controls[j]->geometry()) + ")");
    }

    void Control(const QWidget& w, const QWidget& parent) {
        // A group box's children belong below its title, inside its frame.
        const QRect room = qobject_cast<const QGroupBox*>(&parent) ? parent.contentsRect() : parent.rect();
        // The contents of a scroll area may be larger than its window on them.
        const bool scrolled = parent.parentWidget() && qobject_cast<const QScrollArea*>(parent.parentWidget()) &&
                              IsQtPart(parent);
        if (!scrolled && !room.contains(w.geometry()))
            Add(w, "lies outside its parent's " + Str(room) + " at " + Str(w.geometry()));
        Size(w);
        Texts(w);
        // The content widget goes straight to Children(), past the viewport, so its controls are
        // held against the content's full rectangle and not against the part now in view. The
        // content's own size is not judged.
        if (const auto* scroll = qobject_cast<const QScrollArea*>(&w); scroll && scroll->widget()) {
            Children(*scroll->widget());
            return;
        }
        if (!IsWhole(w)) Children(w);
    }

    void Need(const QWidget& w, QSize need, const char* what) {
        const QSize has = w.size();
        // One short side is enough: 80x18 against a need of 70x20 is a fault. A side of -1, Qt's
        // sign for no hint, is met by any size.
        if (has.width() < need.width() || has.height() < need.height())
            Add(w, "is " + Str(has) + ", less than its " + what + " " + Str(need));
    }

    void Size(const QWidget& w) {
        if (const auto* label = qobject_cast<const QLabel*>(&w)) {
            // The height of wrapped text depends on the width it gets, so it is asked for at the
            // present width: a text that breaks into three lines here needs the height of three. A
            // pixmap does not wrap and is held to its size hint below.
            if (label->wordWrap() && label->pixmap().isNull()) {
                Need(w, QSize(w.minimumSizeHint().width(), label->heightForWidth(w.width())), "text's height");
                return;
            }
            Need(w, w.sizeHint(), "size hint");
            return;
        }
        if (qobject_cast<const QAbstractButton*>(&w)) {
            Need(w, w.sizeHint(), "size hint");
            return;
        }
        // An edit shows one line, whatever it holds; its width is its own.
        if (qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w) ||
            qobject_cast<const QAbstractSpinBox*>(&w)) {
            // With a size hint of 130x21 and a minimum width of 40, an edit of 60x21 passes and
            // one of 130x18 does not.
            Need(w, QSize(w.minimumSizeHint().width(), w.sizeHint().height()), "size hint");
            return;
        }
        // There is no return in this branch: a tab widget is also held to its minimum size hint
        // below, as are tables and trees after their headers.
        if (const auto* tabs = qobject_cast<const QTabWidget*>(&w)) {
            const QTabBar* bar = tabs->tabBar();
            if (bar->isVisible() && bar->width() < bar->sizeHint().width())
                Add(w, "shows its tabs in " + std::to_string(bar->width()) + " px of the " +
                           std::to_string(bar->sizeHint().width()) + " they need");
        }
        if (const auto* table = qobject_cast<const QTableView*>(&w)) Header(w, *table->horizontalHeader());
        if (const auto* tree = qobject_cast<const QTreeView*>(&w)) Header(w, *tree->header());
        const QSize min = w.minimumSizeHint();
        // A plain widget without a layout has no valid minimum hint and may have any size.
        if (min.isValid()) Need(w, min, "minimum size hint");
    }

    void Header(const QWidget& grid, const QHeaderView& header) {
        if (!header.isVisible()) return;
        if (header.height() < header.sizeHint().height())
            Add(grid, "has its column titles " + std::to_string(header.height()) + " px high, less than " +
                          std::to_string(header.sizeHint().height()));
        const QAbstractItemModel* model = header.model();
        for (int i = 0; i < header.count(); ++i) {
            // A hidden section has size 0 and would fall short of its title. The index is the
            // logical one, so a column that was moved is still reported under its number in the
            // model.
            if (header.isSectionHidden(i)) continue;
            const int has = header.sectionSize(i);
            const int need = header.sectionSizeHint(i);
            if (has < need)
                Add(grid, "column " + std::to_string(i) + " \"" +
                              Str(model->headerData(i, Qt::Horizontal).toString()) + "\" is " + std::to_string(has) +
                              " px wide, less than its title's " + std::to_string(need));
        }
    }

    void Texts(const QWidget& w) {
        std::string fault;
        if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) fault = AccessKeyFault(Str(button->text()));
        if (const auto* box = qobject_cast<const QGroupBox*>(&w)) fault = AccessKeyFault(Str(box->title()));
        // With a buddy the "&" marks an access key; without one the label shows it as it stands,
        // so the opposite rule applies.
        if (const auto* label = qobject_cast<const QLabel*>(&w); label && !IsRichText(*label))
            fault = label->buddy() ? AccessKeyFault(Str(label->text())) : PlainTextFault(Str(label->text()));
        // Stops at the first tab at fault, so a tab widget gives one text fault at most and the
        // later tabs show theirs once that is mended.
        if (const auto* tabs = qobject_cast<const QTabWidget*>(&w))
            for (int i = 0; i < tabs->count() && fault.empty(); ++i) fault = AccessKeyFault(Str(tabs->tabText(i)));
        if (!fault.empty()) Add(w, fault);
    }

    void MenuTexts(const QWidget& owner, const QAction& a) {
        if (a.isSeparator()) return;
        if (std::string fault = AccessKeyFault(Str(a.text())); !fault.empty()) Add(owner, "item " + fault);
        // Goes down through submenus of any depth; the faults all carry the path of the menu bar.
        if (const QMenu* menu = a.menu())
            for (const QAction* sub : menu->actions()) MenuTexts(owner, *sub);
    }

    const QWidget& form_;
    std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> FormGeometryFaults(const QWidget& form) { return Judge(form).Faults(); }

std::vector<std::string> SettledFormFaults(const QWidget& form) {
    // Layouts are applied through posted events, so sizes read before this turn may be those from
    // before the last change.
    QCoreApplication::processEvents();
    return FormGeometryFaults(form);
}

std::vector<std::string> MenuFaults(const QMenu& menu) {
    std::vector<std::string> faults;
    const std::string name = Name(menu);
    if (const QScreen* screen = menu.screen(); screen && !screen->geometry().contains(menu.geometry()))
        faults.push_back(name + ": lies outside the screen " + Str(screen->geometry()) + " at " + Str(menu.geometry()));
    // Only this menu's own items are judged; submenus are not entered, unlike in
    // Judge::MenuTexts().
    for (const QAction* a : menu.actions()) {
        if (a->isSeparator()) continue;
        if (std::string fault = AccessKeyFault(Str(a->text())); !fault.empty())
            faults.push_back(name + ": item " + fault);
    }
    return faults;
}

bool ClickWhereShown(QWidget& control) {
    // A choice is aimed at by its circle or box, whatever room its line has.
    QPoint aim = control.rect().center();
    const bool radio = qobject_cast<QRadioButton*>(&control) != nullptr;
    if (auto* choice = qobject_cast<QAbstractButton*>(&control); choice && (radio || qobject_cast<QCheckBox*>(&control))) {
        QStyleOptionButton option;
        // The style places the indicator from the control's rectangle, state and text direction,
        // which this copies. The centre of a wide radio button with a short text would fall on the
        // blank beside it, where a click does not choose it.
        option.initFrom(choice);
        option.text = choice->text();
        aim = control.style()
                  ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option,
                                   &control)
                  .center();
    }
    QWidget* window = control.window();
    const QPoint at = control.mapTo(window, aim);
    QWidget* hit = window->childAt(at);
    // No child at the point means that the window's own surface lies there, so the window takes
    // the click.
    if (!hit) hit = window;
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(window, at));
    // A hit on an inner part counts as well, such as the line edit inside a spin box.
    return hit == &control || control.isAncestorOf(hit);
}

}  // namespace testsupport
