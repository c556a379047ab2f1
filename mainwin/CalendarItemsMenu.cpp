// The main window's calendar items: the report of the coming days, its number of days
// and its timekeeper.
#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <memory>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "mainwin/CalRptu.h"
#include "mainwin/CalendarReport.h"
#include "mainwin/MainState.h"
#include "mainwin/qvlmainu.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/NarrativeExpansion.h"

namespace {

void Information(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

}  // namespace

// The first day is taken from SysDateStr and the last is reckoned from SysDate, so both must stand
// for the same day.
void TQvlMainF::RunCalendarReport() {
    if (CalTimekeeper.empty()) {
        Information(CalNoTimekeeperText);
        return;
    }
    const std::string from = SysDateStr;
    const std::vector<std::string> entries =
        ReadCalendarEntries(CalTimekeeper, from, CalendarEndDate(SysDate, CalDisplayDays));
    if (!entries.empty()) return ConstructCalendarReport(entries);
    // "All" is too short to hold a name and CalTimekeeperName would give an empty text, so it gets
    // its own wording. The trim drops the blanks that pad a name to 36.
    const std::string who = CalTimekeeper == CalAllTimekeepers ? "any timekeepers"
                                                               : rtl::Trim(CalTimekeeperName(CalTimekeeper));
    Information("There are no appointments scheduled in the next " + rtl::IntToStr(CalDisplayDays) + " days for " +
                who + ".");
}

void TQvlMainF::ConstructCalendarReport(const std::vector<std::string>& entries) {
    // Once a run: narratives changed later in the run are not seen.
    if (!NarrativeListBuilt) {
        NarrativeList = BuildNarrativeList();
        NarrativeListBuilt = true;
    }
    const std::vector<TCalGridRow> rows = CalendarGridRows(entries, NarrativeList);
    // A closed report is merely hidden, so the old window may still exist; deleting a null pointer
    // does nothing.
    delete CalRptF;
    CalRptF = new TCalRptF(this);
    CalRptF->setWindowTitle(ui::DisplayText(CalTimekeeper == CalAllTimekeepers
                                                ? std::string("Upcoming appointments for all employees")
                                                : "Upcoming appointments for " + CalTimekeeperName(CalTimekeeper)));
    // The date must be formatted exactly as CalendarGridRows formats it in the headings, since
    // Fill finds the working date by text. Fill comes before show because showing measures the
    // first column.
    CalRptF->Fill(rows, FileDateToShortDisplayDate(SysDateStr, true));
    CalRptF->show();
}

void TQvlMainF::Showcalendaritems1Click() {
    // A report still on screen is brought forward as it is, without reading the file again. A
    // minimized window counts as visible in Qt, so it is restored first.
    if (CalRptF && CalRptF->isVisible()) {
        if (CalRptF->isMinimized()) CalRptF->showNormal();
        CalRptF->raise();
        CalRptF->activateWindow();
        return;
    }
    RunCalendarReport();
}

void TQvlMainF::CD0Click(QAction& item) {
    const int days = item.data().toInt();
    item.setChecked(true);
    CalDisplayDays1->setTitle(ui::DisplayText("Number of days for calendar items display (0-9): " + rtl::IntToStr(days)));
    // The number is kept and stored before the checks below, so the choice stays even when no
    // timekeeper has been chosen yet.
    CalDisplayDays = days;
    WriteHostValueNoContact("NumDaysCalDisplay", rtl::IntToStr(days));
    if (days == 0) {
        ShowCalendarItems1->setEnabled(false);
        return;
    }
    // The report needs its own timekeeper, chosen under Options.
    if (CalTimekeeper.empty()) {
        Information(CalNoTimekeeperText);
        return;
    }
    ShowCalendarItems1->setEnabled(true);
}

void TQvlMainF::EmpCode1Click() {
    BtrDataPath = DataPath;
    const std::vector<std::string> choices = CalTimekeeperChoices();
    TEmpCodeF form(this);
    for (const std::string& c : choices) form.ComboBox1->addItem(ui::DisplayText(c));
    // The code alone is compared, so a changed name still finds its employee. A code no longer in
    // the list leaves index 0, which is "All".
    const std::string stored = ReadHostValue("CalendarTimekeeper").substr(0, 4);
    int chosen = 0;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].substr(0, 4) == stored) {
            chosen = static_cast<int>(i);
            break;
        }
    form.ComboBox1->setCurrentIndex(chosen);
    form.EmpCodeSaved = false;
    ui::ShowModal(form);
    if (!form.EmpCodeSaved) return;
    // The text comes from the choices, not from the combo box, whose entries went through
    // DisplayText. This relies on both having the same order.
    const std::string text = choices[static_cast<std::size_t>(form.ComboBox1->currentIndex())];
    WriteHostValueNoContact("CalendarTimekeeper", text);
    // The whole entry is kept, not just the code, because CalTimekeeperName cuts the name out of
    // it.
    CalTimekeeper = text;
}
