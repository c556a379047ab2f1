// Plenpro: gives this workstation its WSID.
//   Plenpro              a small window asks for the WSID (the main program starts it so)
//   Plenpro --wsid XX    writes XX without asking (tests, ./run.sh); exit 0 when written
//   Plenpro --show       prints the WSID the INI file names; exit 1 when it names none
// The WSID is two letters or digits, kept in upper case. It becomes the first piece of
// "WSID" and the "ConfigWSID" of section "Setup" in the Windows folder's Qvtamsel.ini.
// Exit codes: 0 written (or shown), 1 cancelled or nothing to show, 2 a WSID that is not
// valid, 3 the file could not be written, 64 a command line of another form.
#include <QApplication>

#include <cstdio>
#include <string>

#include "core/WsidIni.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "tools/plenpro/PlenproWindow.h"

namespace {

enum Exit { Written = 0, Cancelled = 1, Invalid = 2, NotWritten = 3, Usage = 64 };

std::string CurrentWsid() {
    ReadWsidIni();
    return rtl::Trim(WsidPieces[1]);
}

int WriteFromCommandLine(const std::string& typed) {
    const std::string wsid = rtl::UpperCase(typed);
    if (!IsValidWsid(wsid)) {
        std::fprintf(stderr, "Plenpro: a WSID is two letters or digits, not \"%s\"\n", typed.c_str());
        return Invalid;
    }
    if (!WriteWsidIni(wsid)) {
        std::fprintf(stderr, "Plenpro: unable to write %s\n", WsidIniFileName().c_str());
        return NotWritten;
    }
    return Written;
}

}  // namespace

int main(int argc, char** argv) {
    fs::EnsureWorkstation();
    if (argc == 3 && std::string(argv[1]) == "--wsid") return WriteFromCommandLine(argv[2]);
    if (argc == 2 && std::string(argv[1]) == "--show") {
        const std::string wsid = CurrentWsid();
        if (wsid.empty()) return Cancelled;
        std::printf("%s\n", wsid.c_str());
        return Written;
    }
    if (argc != 1) {
        std::fputs("usage: Plenpro [--wsid XX | --show]\n", stderr);
        return Usage;
    }
    QApplication app(argc, argv);
    TPlenproF form;
    return ui::ShowModal(form) == ui::mrOk ? Written : Cancelled;
}
