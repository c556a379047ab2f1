// Prepares a workstation from the shell: its folders, its drive letters and registry values.
//   qvstation init
//   qvstation map LETTER HOSTFOLDER
//   qvstation reg-set KEY NAME VALUE      (KEY under HKEY_LOCAL_MACHINE, created when missing)
//   qvstation reg-get KEY NAME            (exit 1 when the value is missing, 2 when unreadable)
#include <cstdio>
#include <string>

#include "platform/fs/Paths.h"
#include "platform/win/Registry.h"

namespace {

int Usage() {
    std::fputs("usage: qvstation init | map LETTER HOSTFOLDER | reg-set KEY NAME VALUE | reg-get KEY NAME\n", stderr);
    return 64;
}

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
    return Usage();
}
