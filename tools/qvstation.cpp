// Prepares a workstation from the shell: its folders, its drive letters and registry values.
//   qvstation init
//   qvstation map LETTER HOSTFOLDER
//   qvstation reg-set KEY NAME VALUE      (KEY under HKEY_LOCAL_MACHINE, created when missing)
//   qvstation reg-get KEY NAME            (exit 1 when the value is missing, 2 when unreadable)
//   qvstation prepare WSID DATAFOLDER DESCRIPTION
//       gives the workstation what a set-up one has (see Workstation.h), with WSID and the
//       data folder as the defaults for what it lacks; exit 1 after a failure, each told on
//       standard error
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/fs/Paths.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "tools/Workstation.h"

namespace {

int Usage() {
    std::fputs("usage: qvstation init | map LETTER HOSTFOLDER | reg-set KEY NAME VALUE | reg-get KEY NAME\n"
               "                 | prepare WSID DATAFOLDER DESCRIPTION\n",
               stderr);
    return 64;
}

// The messages of the record and file layers, on a terminal: each text on standard
// error, a line break where the box would break it. Nothing here asks, so any question
// takes its safe answer, and a form is never shown.
class TerminalSeam : public ui::Seam {
protected:
    ui::ModalResult DoMessageDlg(const std::string& text, ui::MsgDlgType, ui::MsgDlgButtons buttons,
                                 const std::string&) override {
        Say(text);
        if (buttons.Empty() || buttons == ui::MsgDlgButtons{ui::mbOK}) return ui::mrOk;
        return buttons.Contains(ui::mbNo) ? ui::mrNo : ui::mrCancel;
    }
    void DoShowMessage(const std::string& text) override { Say(text); }
    int DoMessageBox(const std::string& text, const std::string&, unsigned flags) override {
        Say(text);
        return (flags & 0x000F) == ui::MB_OK ? ui::IDOK : ui::IDCANCEL;
    }
    ui::ModalResult DoShowModal(QDialog&) override { return ui::mrCancel; }
    bool DoInputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    std::optional<std::string> DoFileDialog(FileDialog, const std::string&, const std::string&,
                                            const std::string&) override {
        return std::nullopt;
    }

private:
    static void Say(std::string text) {
        for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
        for (char& c : text)
            if (c == '\r') c = '\n';
        std::fprintf(stderr, "qvstation: %s\n", text.c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "init" && argc == 2) return fs::EnsureWorkstation() ? 0 : 1;
    if (command == "map" && argc == 4) {
        if (!fs::EnsureWorkstation()) return 1;
        return std::string(argv[2]).size() == 1 && fs::MapDrive(argv[2][0], argv[3]) ? 0 : 1;
    }
    if (command == "reg-set" && argc == 5) {
        win::Registry reg;
        return reg.OpenKey(argv[2], true) && reg.WriteString(argv[3], argv[4]) ? 0 : 1;
    }
    if (command == "reg-get" && argc == 4) {
        win::Registry reg;
        if (!reg.OpenKeyReadOnly(argv[2])) return 1;
        const win::ReadResult r = reg.ReadString(argv[3]);
        if (r.status == win::ReadResult::Status::Error) return 2;
        if (!r.ok()) return 1;
        std::fwrite(r.value.data(), 1, r.value.size(), stdout);
        std::fputc('\n', stdout);
        return 0;
    }
    if (command == "prepare" && argc == 5) {
        ui::InstallSeam(std::make_unique<TerminalSeam>());
        titan::SetTableResourceProvider(resources::FindTableResource);
        return PrepareWorkstation({argv[2], argv[3], argv[4]}) ? 0 : 1;
    }
    return Usage();
}
