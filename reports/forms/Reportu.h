#pragma once
// The report screen TReportF: the parameters of one report in range mode, the button
// bar, the Reports and Options menus. Every rule is TReportScreen's; the form shows its
// state and hands it the user's actions.
//
// Opened on ReportNum (and UnpostMode for Unpost from History) and shown modally; a
// report the user has no right to closes the form as it is shown.
#include <QDialog>

#include <map>
#include <string>

#include "reports/ReportScreen.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class TReportF : public QDialog {
    Q_OBJECT
public:
    explicit TReportF(QWidget* owner = nullptr, std::unique_ptr<TReportListSide> lists = NoReportLists());
    ~TReportF() override;

    TReportScreen Screen;

    QMenuBar* MainMenu1;
    QMenu* Reports1;
    QMenu* Options1;
    QWidget* ButtonP;
    QWidget* ParamP;

    // The widget or the menu item of a component name (null when the form has none).
    QWidget* Control(const std::string& name) const;
    QAction* MenuItem(const std::string& name) const;

    void FormCreate();
    // The state after showing: false when the report was refused (the form closes).
    bool FormShow();
    // Shows the screen's state on the widgets.
    void Sync();
    // Runs a rule of the screen on the widgets' values and shows the outcome.
    void Act(const std::function<void()>& rule);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing runs FormClose once, whichever way the form ends.
    void done(int result) override;

private:
    void Build();
    void AddWidget(const std::string& name, QWidget* widget);
    QAction* AddItem(QMenu* menu, const std::string& name, const std::string& caption, bool checkable = false);
    void Pull();
    void FillEmployees();

    std::map<std::string, QWidget*> widgets_;
    std::map<std::string, QAction*> actions_;
    bool shown_ = false;
    bool syncing_ = false;
    bool closed_ = false;
    bool employeesFilled_ = false;
    unsigned sortReport_ = 0;
};
