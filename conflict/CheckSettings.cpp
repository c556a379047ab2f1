#include "conflict/CheckSettings.h"

#include <utility>
#include <vector>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "platform/win/Registry.h"

namespace conflict {

namespace {

void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

// The boxes in the order the screen loads and saves them.
using Flag = bool TCheckSettings::*;
const std::pair<const char*, Flag> kFlags[] = {
    {"CCkConFile", &TCheckSettings::ConFile}, {"CCkClFile", &TCheckSettings::ClFile},
    {"CCkMatFile", &TCheckSettings::MatFile}, {"CCkEmpFile", &TCheckSettings::EmpFile},
    {"CCkTrFile", &TCheckSettings::TrFile},   {"CCkCalFile", &TCheckSettings::CalFile},
    {"CCkCaseMngrFile", &TCheckSettings::CaseMngrFile}, {"CCkExp", &TCheckSettings::Exp},
    {"CCkFirst", &TCheckSettings::First},     {"CCkAdd", &TCheckSettings::Add},
    {"CCkBtoL", &TCheckSettings::BtoL},       {"CCkBtoR", &TCheckSettings::BtoR},
    {"CCkEmbdSrch", &TCheckSettings::EmbdSrch},
};

// Every saved value but "Search with" (which always goes to HostKey), as the registry
// keeps them: what a Run writes under RemoteKey in the remote mode.
std::vector<std::pair<std::string, std::string>> OptionValues(const TCheckSettings& s) {
    std::vector<std::pair<std::string, std::string>> values = {{"CCkSearchType", rtl::IntToStr(s.SearchType)}};
    for (const auto& [name, flag] : kFlags) values.emplace_back(name, s.*flag ? "1" : "0");
    return values;
}

// A workstation that has never run a remote check has no RemoteKey: it is made, with
// the values a workstation without saved options starts with, so that the check reads
// and keeps its options like any other. Values already there stay.
void PrepareRemoteKey() {
    if (!win::Registry::RegistryAvailable()) return;  // the reads say so
    win::Registry reg;
    if (!reg.OpenKey(RemoteKey, true)) return;
    for (const auto& [name, value] : OptionValues(TCheckSettings{}))
        if (!reg.ValueExists(name)) reg.WriteString(name, value);
}

}  // namespace

bool RemoteConflictMode() { return ParamStr(2) == "CONFLICT"; }

std::string ReadRemoteValue(const std::string& name) {
    if (!win::Registry::RegistryAvailable()) {
        Inform("Unable to open the registry at this time." + ContactSuffix);
        return {};
    }
    win::Registry reg;
    if (!reg.OpenKeyReadOnly(RemoteKey)) {
        Inform("Unable to read the '" + name + "' value from the registry at this time." + ContactSuffix);
        return {};
    }
    const win::ReadResult r = reg.ReadString(name);
    if (r.status == win::ReadResult::Status::Error) {
        Inform("Unable to read the '" + name + "' value from the registry at this time." + ContactSuffix);
        return {};
    }
    return r.value;
}

bool WriteRemoteValue(const std::string& name, const std::string& text) {
    if (!win::Registry::RegistryAvailable()) {
        Inform("Unable to open the registry at this time." + ContactSuffix);
        return false;
    }
    win::Registry reg;
    if (!reg.OpenKey(RemoteKey, false) || !reg.WriteString(name, text)) {
        Inform("Unable to reset the '" + name + "' value at this time." + ContactSuffix);
        return false;
    }
    return true;
}

TCheckSettings LoadCheckSettings(bool remote) {
    if (remote) PrepareRemoteKey();
    auto read = [remote](const std::string& name) { return remote ? ReadRemoteValue(name) : ReadHostValue(name); };
    TCheckSettings s;
    s.CorI = rtl::StrToIntDef(read("CCkCorI"), 1);
    s.SearchType = rtl::StrToIntDef(read("CCkSearchType"), 0);
    for (const auto& [name, flag] : kFlags) s.*flag = read(name) == "1";
    return s;
}

bool SaveCheckSettings(const TCheckSettings& s, bool remote) {
    Trace("C", "before set reg CckCorI");
    if (!WriteHostValue("CCkCorI", rtl::IntToStr(s.CorI))) return false;
    auto write = [remote](const std::string& name, const std::string& value) {
        return remote ? WriteRemoteValue(name, value) : WriteHostValue(name, value);
    };
    Trace("C", "before set reg CckSearchType");
    for (const auto& [name, value] : OptionValues(s)) write(name, value);
    return true;
}

bool LoadDisplayPdf() {
    const std::string value = ReadHostValue("DisplayPDFConflict");
    if (value.empty()) WriteHostValue("DisplayPDFConflict", "N");
    return value == "Y";
}

}  // namespace conflict
