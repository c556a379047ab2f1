// The main window's option items: the workstation settings, the working date, the WSID,
// the security file and the login, the WSID names and the workstation function list, the
// e-mail options, the Yes/No options kept in the registry, the default opening screen,
// the switch passed to the legacy engine, the clean-up of temporary files, the help, the
// web site, the About box and the dashboard's timekeeper.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/BtrFiles.h"
#include "core/DynCharArr.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/WsFuncDM.h"
#include "core/WsidIni.h"
#include "core/forms/Aboutu.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "core/forms/SysDateu.h"
#include "core/forms/WSNamesu.h"
#include "core/forms/WsFreeu.h"
#include "mainwin/Cursor.h"
#include "mainwin/ExitChecks.h"
#include "mainwin/FormProtocol.h"
#include "mainwin/MainState.h"
#include "mainwin/Rights.h"
#include "mainwin/SiblingStart.h"
#include "mainwin/TempFiles.h"
#include "mainwin/WsidStartup.h"
#include "mainwin/qvlmainu.h"
#include "platform/fs/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/titan/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

// The WSID names read for the working-date dialog.
constexpr int WsNameSlot = 240;

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

std::string Running(const std::string& then) {
    return "The following Quorvant  programs are running:\r\r" + RunningPrograms + "\r\r" + then;
}

// A Yes/No option: the click has moved the tick to the new value, which stays only when
// the registry took it.
void ToggleHostOption(QAction& item, const char* name) {
    const bool ticked = item.isChecked();
    if (!WriteHostValueNoContact(name, ticked ? "Y" : "N")) item.setChecked(!ticked);
}

}  // namespace

void TQvlMainF::SettingsClick() {
    if (!ItemAllowed({&SpecFuncRights[24], &SpecFuncRights[25]})) return;
    if (AreOthersLoaded("Exit"))
        Inform(Running("While these programs are running you may only display the settings screen. If you want to "
                       "change one of the settings, exit the settings window, close the above listed Quorvant "
                       "programs, then return to the Options,Settings window."));
    OpenedForSetup = 1;
    if (!GoToReger()) {
        ui::Terminate();
        return;
    }
    if (ShowDateTime == "Y") Panel6->setText(ui::DisplayText("   " + rtl::DateToStr(SysDate)));
}

void TQvlMainF::FormatSysDateF(TSysDateF& form) {
    form.LabelWSID->setText(ui::DisplayText(Wsid.str()));
    // A program folder without its names file has no name for this WSID.
    const std::string names = PgmPath + "\\WSName.LC";
    if (fs::FileExists(names)) {
        try {
            OpenBtrFile(WsNameSlot, names, 0);
            TDynCharArr buffer(256);
            bool eof = false;
            for (GetFirstRec(WsNameSlot, buffer, eof, NoLock); !eof; GetNextRec(WsNameSlot, buffer, eof, NoLock))
                if (rtl::Trim(buffer.Copy(5, 2)) == rtl::Trim(Wsid.str())) {
                    form.LabelName->setText(ui::DisplayText(rtl::Trim(buffer.Copy(7, 50))));
                    form.LabelInstructions->setText(ui::DisplayText("To change the name associated with WSID " +
                                                                    Wsid.str() + " go to Options/WSID names."));
                    break;
                }
        } catch (const std::exception& e) {
            Error(e.what());
        }
        try {
            if (IsFileOpen(WsNameSlot)) CloseBtrFile(WsNameSlot);
        } catch (const std::exception& e) {
            Error(e.what());
        }
    }
    form.LabelNumUnimportedBatches->show();
    form.LabelUnImportedclick->show();
}

bool TQvlMainF::AskWorkingDate() {
    FormInitOk = false;
    auto* created = new TSysDateF(this);
    FormatSysDateF(*created);
    if (!FormInitOk) {
        // The dialog stays with its owner until the program ends.
        DefaultCursor();
        return false;
    }
    std::unique_ptr<TSysDateF> form(created);
    // Whatever the dialog's end, the date passed to the suite's programs follows the
    // working date.
    struct TakeDate {
        ~TakeDate() { SetSysDateStr(); }
    } take;
    ui::ShowModal(*form);
    return true;
}

void TQvlMainF::Changesystemdate1Click() {
    if (!AskWorkingDate()) return;
    if (AreOthersLoaded("NewDate"))
        Inform(Running("If you want the NEW date implemented in them,\rplease close and re-start them."));
    if (ViewBatchesRequested) {
        Displaybatchinformation1->trigger();
        ViewBatchesRequested = false;
    }
    if (ShowDateTime == "Y") Panel6->setText(ui::DisplayText("   " + rtl::DateToStr(SysDate)));
}

void TQvlMainF::ChangeWSID1Click() {
    if (!ItemAllowed({&FirstScreenRights[1]})) return;
    // This workstation's transaction batch is filed under its WSID.
    const std::string batch = DataPath + "\\Trin" + Wsid.str() + ".s";
    if (!rtl::Trim(Wsid.str()).empty() && fs::FileExists(batch)) {
        titan::TTable trin("TrinTB");
        trin.SetTableName(batch + ";RES:Batch");
        bool open = false;
        try {
            trin.Open();
            open = true;
        } catch (const std::exception& e) {
            Error("Unable to open the file " + batch + "\r\r" + e.what());
        }
        if (open) {
            const bool held = trin.RecordCount() > 0;
            trin.Close();
            if (held && ui::MessageDlg("A transaction batch exists for this workstation " + Wsid.str() +
                                           ".\r\rYou will not be able to access this batch if you change the "
                                           "WSID.\r\rDo you still want to change the WSID?",
                                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
                return;
        }
    }
    if (AreOthersLoaded("Exit")) {
        Inform(Running("You must close all of them before changing the WSID."));
        return;
    }

    WsidProgramStatus = 0;
    CallPlenPro();
    const std::string wsid = Wsid.str();
    if (!rtl::Trim(wsid).empty() && WsidPieces[1] == wsid && IniConfigWsid == wsid && WsidProgramStatus != 2) {
        GetWsidFromPlenor();
        const std::string shown = rtl::FromQString(Panel7->text());
        if (shown != "  WSID " + Wsid.str()) {
            const std::string old = rtl::Copy(shown, 8, 2);
            Panel7->setText(ui::DisplayText("  WSID " + Wsid.str()));
            // The old WSID signs off as if it were still this workstation's.
            const ShortStr<2> now = Wsid;
            bool signedOff = false;
            Wsid = old;
            try {
                signedOff = WsDM && WsDM->ExitWsFunc();
            } catch (...) {
                Wsid = now;
                throw;
            }
            Wsid = now;
            if (!signedOff)
                Error("Your workstation ID was successfully changed but Quorvant was unable to remove the previous "
                      "WorkStation ID (" +
                      old + ") from the list of current users.\r\rTo fix this, click on Options/Workstation "
                            "Function, then select Refresh All.");
            // The workstation goes on signed in, under its new WSID.
            if (WsDM) WsDM->WriteToWsFunc(Wsid.str(), WsFuncInit);
        }
        return;
    }
    Error("There has been a problem with changing the WSID (" + Wsid.str() + ").Quorvant  will be terminated." +
          ContactSuffix);
    ui::Terminate();
}

void TQvlMainF::Security1Click() {
    // With security off ("#") this is the way to the security file.
    const bool securityOn = ModuleFlags[ModSecurity] == 1;
    if (securityOn && !ItemAllowed({&FirstScreenRights[1]})) return;
    if (AreOthersLoaded("Erase")) {
        Inform(Running("You must close all of them before changing security."));
        return;
    }
    CallSecurity(rtl::TrimLeft(rtl::FromQString(windowTitle())));
    // The users may have changed: whoever works on logs in again. Without security
    // nobody logs in.
    if (securityOn) PassWordEntry();
}

void TQvlMainF::WSIDNames1Click() {
    if (!RunForm<TWSNamesF>(*this, {})) return;
    FormInitOk = false;
    UncheckKrvInterrupt();
}

void TQvlMainF::Wsfunction1Click() {
    // The list opens with this workstation signed in.
    if (!WsDM || !WsDM->WriteToWsFunc(Wsid.str(), WsFuncInit)) return;
    if (!ItemAllowed({&FirstScreenRights[1]})) return;
    RunForm<TWsFreeF>(*this, {});
}

void TQvlMainF::ModifyEmailOptions1Click() {
    std::vector<std::string> values;
    for (const char* name :
         {"BESK_Email", "BESK_AutoEmailFrom", "BESK_AutoEmailHost", "Statement_Email", "BESK_AutoEmailPort"})
        values.push_back(ReadHostValue(name));
    if (PrntDefF) PrntDefF->EmailSetup(values, 4);
}

void TQvlMainF::Enablecasedescriptionlookup1Click() {
    ToggleHostOption(*Enablecasedescriptionlookup1, "CaseDescLookup");
}

void TQvlMainF::AutoRetainers1Click() { ToggleHostOption(*AutoRetainers1, "AutoRetainers"); }

void TQvlMainF::ExpandnarrativecodesinBillingGenerator1Click() {
    ToggleHostOption(*ExpandnarrativecodesinBillingGenerator1, "BGExpandDesc");
}

void TQvlMainF::Deletetemporaryfiles1Click() {
    int count = 0;
    {
        const HourglassCursor busy;
        count = DeleteTemporaryFiles(rtl::Date());
    }
    Inform(TemporaryFilesDeletedText(count));
}

void TQvlMainF::DefaultScreenNone1Click(QAction& item) {
    const int tag = item.data().toInt();
    if (WriteHostValueNoContact("DefaultOpen", rtl::IntToStr(tag))) {
        DefaultOpenScreen = tag;
        item.setChecked(true);
    } else if (DefaultOpenScreen >= 0 && DefaultOpenScreen < static_cast<int>(DefaultScreen.size())) {
        DefaultScreen[static_cast<std::size_t>(DefaultOpenScreen)]->setChecked(true);
    }
}

void TQvlMainF::Krvinterrupt1Click() {
    // The click has ticked or unticked it; the switch goes with the tick.
    if (Krvinterrupt1->isChecked())
        KrvInterruptSwitch = "-d";
    else
        KrvInterruptSwitch.clear();
}

void TQvlMainF::GotoQuorvantcom1Click() { LaunchWebPage(); }

void TQvlMainF::QuorvantHelp1Click() { ShowQuorvantHelp(); }

void TQvlMainF::About1Click() { RunForm<TAboutqvF>(*this, {}); }

void TQvlMainF::DashboardTimekeeperClick(QAction& item) {
    const std::string chosen = rtl::FromQString(item.data().toString());
    if (!WriteHostValueNoContact("DashTK", chosen)) {
        // Not kept: the tick stays with the timekeeper that is.
        item.setChecked(false);
        for (QAction* a : TimekeeperGroup->actions())
            if (rtl::FromQString(a->data().toString()) == DashTimekeeper) a->setChecked(true);
        return;
    }
    DashTimekeeper = chosen;
    item.setChecked(true);
    // Another timekeeper's figures are a new run of the dashboard.
    DashboardCB->setChecked(false);
    CheckBoxDashboardClick();
}
