#pragma once
// A workstation for the main program's start-up and exit: its registry settings, its
// INI file, a program folder with this build's templates and small stand-ins, a data
// folder from the templates, users in the security file; and the program's creation
// list run in this process through the scripted seam.
#include <gtest/gtest.h>

#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/WsidIni.h"
#include "core/forms/DateBox.h"
#include "core/forms/QVLSECU.h"
#include "core/forms/SysDateu.h"
#include "mainwin/MainState.h"
#include "mainwin/QvlMainEntry.h"
#include "mainwin/qvlmainu.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/Printers.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/titan/Table.h"
#include "platform/ui/Application.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/guardane/SecUsers.h"

namespace mainwintest {

namespace stdfs = std::filesystem;

inline const std::string kData = "C:\\QVDATA";
inline const std::string kDataDesc = "Sample data";
inline const std::string kPrinter = "Office Laser";
inline const std::string kPassword = "SECRET9";

// What a modal run of a form would have answered: nothing while it is still open.
inline ui::ModalResult Closed(const QDialog& form) {
    if (form.isVisible()) return ui::mrNone;
    return form.result() == QDialog::Accepted ? ui::mrOk
           : form.result() == QDialog::Rejected ? ui::mrCancel
                                                : form.result();
}

// Every global the start-up sets back to its start-of-run value.
inline void ResetEverything() {
    FinalizeBtrFiles();
    ResetGlobals();
    ResetMainState();
    ResetWsidIni();
    rtl::ResetFormatSettings();
    ui::ClearTerminateForTest();
}

class Workstation {
public:
    explicit Workstation(testsupport::TempMachine& machine) : machine_(machine) {
        program_ = machine_.ProgramFolder();
        for (const auto& entry : stdfs::directory_iterator(testsupport::DataFolder::BuiltProgramFolder())) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 4 && name.substr(name.size() - 4) == ".clo")
                stdfs::copy_file(entry.path(), program_ / name, stdfs::copy_options::overwrite_existing);
        }
        // The help file the first showing copies; its absence has a test of its own.
        std::ofstream(program_ / "QVWHELP.CHM") << "help";
    }

    const stdfs::path& ProgramHost() const { return program_; }
    std::string ProgramWin() const { return fs::ToWindowsPath(program_); }
    std::string Pgm(const std::string& name) const { return ProgramWin() + "\\" + name; }
    stdfs::path Host(const std::string& winPath) const { return fs::ResolvePath(winPath); }

    void Host(const std::string& name, const std::string& value) {
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(HostKey, true));
        ASSERT_TRUE(reg.WriteString(name, value));
    }
    std::optional<std::string> HostValue(const std::string& name) const {
        win::Registry reg;
        if (!reg.OpenKeyReadOnly(HostKey)) return std::nullopt;
        const win::ReadResult r = reg.ReadString(name);
        if (!r.ok()) return std::nullopt;
        return r.value;
    }

    // The registry a set-up workstation has: its Host values, the data-folder list and
    // the data folder's alias.
    void Registry(const std::string& folder = kData, const std::string& description = kDataDesc) {
        Host("LocalDrive", "C");
        Host("Neton", "0");
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(HDataKey, true));
        ASSERT_TRUE(reg.WriteString("H_0", folder));
        ASSERT_TRUE(reg.WriteString("D_0", description));
        ASSERT_TRUE(reg.WriteString("Count", "1"));
        ASSERT_TRUE(reg.OpenKey(TitanAliasKey, true));
        ASSERT_TRUE(reg.WriteString("PhysicalName", folder));
        ASSERT_TRUE(reg.WriteString("Description", description));
    }

    void Ini(const std::string& wsid, const std::string& configWsid) { Text(IniPath(), IniText(wsid, configWsid)); }
    void Plenor(const std::string& wsid) { Text("C:\\WINDOWS\\Plenor.ini", IniText(wsid, wsid)); }
    std::string IniPath() const { return "C:\\WINDOWS\\Qvtamsel.ini"; }

    // This workstation's data-path record, as the settings form writes it.
    void QvDir(const std::string& wsid, const std::string& folder = kData, const std::string& description = kDataDesc) {
        ASSERT_TRUE(fs::CopyFile(Pgm("QvdirWs.clo"), Pgm("Qvdir" + wsid), false));
        titan::TTable t("QvDirTB");
        t.SetTableName(Pgm("Qvdir" + wsid) + ";RES:QvdirWsid");
        t.Open();
        t.Insert();
        t.FieldByName("DataPathDescription").SetAsString(description);
        t.FieldByName("DataDrive").SetAsString(folder.substr(0, 2));
        t.FieldByName("DataPath").SetAsString("/" + folder.substr(3));
        t.Post();
        t.Close();
    }
    void Config(const std::string& wsid) { Text(Pgm("config" + wsid + ".env"), "screen\r\n"); }

    // Every data file from its template.
    testsupport::DataFolder& Data() {
        if (!data_) data_ = std::make_unique<testsupport::DataFolder>(machine_.DataFolder());
        return *data_;
    }
    // The data folder as it is, without any file.
    void EmptyData() { machine_.DataFolder(); }

    void User(const std::string& initials, const std::string& password = kPassword) {
        guardane::SecUser user;
        user.initials = initials;
        user.name = "User " + initials;
        user.rights = seccodec::AllRights();
        guardane::SecFile(kData, ProgramWin()).Add(user, password);
    }

    // A workstation on which the main program starts straight to its login: registry,
    // INI file, data-path record, screen configuration, a complete data folder with one
    // user.
    void Complete(const std::string& wsid = "AB") {
        Registry();
        Ini(wsid, wsid);
        QvDir(wsid);
        Config(wsid);
        Data();
        User("AB");
    }

    // A program of the program folder: a shell script that notes its arguments in
    // <name>.args and then runs the given command line.
    void Program(const std::string& name, const std::string& command) {
        const stdfs::path file = program_ / name;
        std::ofstream(file) << "#!/bin/sh\n: >> \"$0.args\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n"
                            << command << "\n";
        stdfs::permissions(file, stdfs::perms::owner_all | stdfs::perms::group_read | stdfs::perms::others_read);
    }
    // The stand-ins built here, as the suite's programs that the start-up runs.
    void SecurityProgramAdding(const std::string& initials, const std::string& password = kPassword) {
        Program("Guardane", "printf '" + password + "\\n' | exec '" + Built("Guardane") + "' --data '" + kData +
                                "' --add " + initials + " --name 'First user' --password-stdin --all-rights");
    }
    void WsidProgramWriting(const std::string& wsid) {
        Program("Plenpro", "exec '" + Built("Plenpro") + "' --wsid " + wsid);
    }
    // The arguments each start of a program gave it, one line each; empty when it never ran.
    std::vector<std::string> ProgramArgs(const std::string& name) const {
        std::vector<std::string> lines;
        std::ifstream in(program_ / (name + ".args"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool ProgramRan(const std::string& name) const { return stdfs::exists(program_ / (name + ".args")); }

    static std::string Built(const std::string& name) {
        return (stdfs::path(testsupport::DataFolder::BuiltProgramFolder()) / name).string();
    }

    void Text(const std::string& winPath, const std::string& text) {
        const stdfs::path host = Host(winPath);
        stdfs::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << text;
    }

    // The records of a file of the program folder or the data folder (a Windows path).
    int RecordCount(const std::string& winPath, const std::string& resource) const {
        titan::TTable t("Count");
        t.SetTableName(winPath + ";RES:" + resource);
        t.Open();
        const int n = t.RecordCount();
        t.Close();
        return n;
    }
    // The entries of WsFunc as "WSID Function User" lines, in key 0 order.
    std::vector<std::string> WsFuncEntries() const {
        std::vector<std::string> out;
        if (!fs::FileExists(Pgm("WsFunc"))) return out;
        titan::TTable t("WsFunc");
        t.SetTableName(Pgm("WsFunc") + ";RES:WsidFunc");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("Wsid").AsString() + " " + t.FieldByName("Function").AsString() + " " +
                          t.FieldByName("User").AsString());
        t.Close();
        return out;
    }

private:
    static std::string IniText(const std::string& wsid, const std::string& configWsid) {
        return "[Setup]\r\nWSID=" + wsid + "\r\nConfigWSID=" + configWsid + "\r\n";
    }

    testsupport::TempMachine& machine_;
    stdfs::path program_;
    std::unique_ptr<testsupport::DataFolder> data_;
};

// A drive for the login form: the initials and password typed, OK pressed.
inline std::function<ui::ModalResult(QDialog&)> LogIn(const std::string& initials,
                                                      const std::string& password = kPassword) {
    return [initials, password](QDialog& form) {
        auto* login = dynamic_cast<TQvlSecF*>(&form);
        EXPECT_NE(login, nullptr) << "the login form was expected, not " << form.objectName().toStdString();
        if (!login) return ui::mrCancel;
        login->InitialEB->setText(QString::fromStdString(initials));
        login->PasswordEB->setText(QString::fromStdString(password));
        login->OKBBClick();
        return Closed(form);
    };
}
// A drive for the working-date dialog as a user answers it: the date typed into its box
// in the workstation's order, OK clicked. With no date, OK on the date it shows.
inline std::function<ui::ModalResult(QDialog&)> ConfirmWorkingDate(std::optional<QDate> date = std::nullopt) {
    return [date](QDialog& form) {
        auto* dialog = dynamic_cast<TSysDateF*>(&form);
        EXPECT_NE(dialog, nullptr) << "the working-date dialog was expected, not " << form.objectName().toStdString();
        if (!dialog) return ui::mrCancel;
        if (date) QTest::keyClicks(dialog->SysDateDTP, date->toString(forms::DayFirstDates() ? "ddMMyyyy" : "MMddyyyy"));
        QTest::mouseClick(dialog->OKBB, Qt::LeftButton);
        return Closed(form);
    };
}

// The login left with Exit.
inline ui::ModalResult ExitLogin(QDialog& form) {
    auto* login = dynamic_cast<TQvlSecF*>(&form);
    EXPECT_NE(login, nullptr);
    if (login) login->ExitBBClick();
    return Closed(form);
}

class MainwinTest : public ::testing::Test {
protected:
    MainwinTest() {
        testsupport::QtApp();
        ResetEverything();
        titan::SetTableResourceProvider(resources::FindTableResource);
        print::SetPrinterListForTest(std::vector<std::string>{kPrinter}, kPrinter);
    }
    ~MainwinTest() override {
        program_.reset();
        ResetEverything();
        print::SetPrinterListForTest(std::nullopt);
        titan::SetTableResourceProvider(nullptr);
    }

    // The creation list of a start with these parameters (args[0] is the program).
    void Start(std::vector<std::string> params = {}) {
        params.insert(params.begin(), ws_.Pgm("qvlmain"));
        SetCommandLine(params);
        program_ = std::make_unique<TQvlMainProgram>();
        program_->Create(nullptr);
    }
    // A complete workstation started through its login.
    void StartLoggedIn(std::vector<std::string> params = {}) {
        ws_.Complete();
        ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc");
        ui_->PushModal(LogIn("AB"));
        Start(std::move(params));
        ASSERT_FALSE(ui::Terminated());
        ASSERT_NE(QvlMainF, nullptr);
    }
    // The working-date dialog of the deferred start-up answered with the date (today's
    // when none is given); a date other than today's is confirmed with Yes.
    void AnswerWorkingDate(std::optional<QDate> date = std::nullopt) {
        ui_->PushModal(ConfirmWorkingDate(date));
        if (date && *date != QDate::currentDate()) ui_->PushAnswer(ui::mrYes);  // "Is this the date you want?"
    }
    // The event loop until the first idle moment has run the deferred start-up.
    void RunDeferredStartUp() {
        ASSERT_NE(QvlMainF, nullptr);
        ASSERT_TRUE(ui::WaitFor([] { return QvlMainF->DeferredStartDone(); }, 5));
    }
    // A complete workstation started as its user starts it: the login, then the deferred
    // start-up with the working date answered.
    void StartToMainMenu(std::optional<QDate> date = std::nullopt, std::vector<std::string> params = {}) {
        StartLoggedIn(std::move(params));
        AnswerWorkingDate(date);
        RunDeferredStartUp();
    }
    // The program's end: every instance freed, as at the end of the process.
    void End() { program_.reset(); }

    std::vector<std::string> Texts() { return ui_->Texts(); }

    testsupport::TempMachine machine_;
    Workstation ws_{machine_};
    testsupport::ScriptedUi ui_;
    std::unique_ptr<TQvlMainProgram> program_;
};

}  // namespace mainwintest
