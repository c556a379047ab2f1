/*
 * Both ItemAllowed overloads end in AnyGranted, which stops at the first "Y" and shows NoAccessMsg
 * when there is none; the overload for table rights first turns each array and entry into a
 * pointer to its flag.
 */
#include "mainwin/Rights.h"

#include "core/QvGlobals.h"
#include "mainwin/Cursor.h"
#include "platform/ui/Seam.h"

namespace {

template <class Flags>
bool AnyGranted(const Flags& flags) {
    if (ModuleFlags[ModSecurity] != 1) return true;
    // An empty or unreadable flag grants nothing: only "Y" does.
    for (const std::string* flag : flags)
        if (flag && *flag == "Y") return true;
    DefaultCursor();
    ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
    return false;
}

template <std::size_t N>
const std::string* Entry(const std::array<std::string, N>& flags, int entry) {
    // Entry 0 is refused like those from N up: an array of 5 strings yields entries 1 to 4.
    // AnyGranted skips the null pointer.
    if (entry < 1 || static_cast<std::size_t>(entry) >= N) return nullptr;
    return &flags[static_cast<std::size_t>(entry)];
}

}  // namespace

bool ItemAllowed(std::initializer_list<const std::string*> flags) { return AnyGranted(flags); }

bool ItemAllowed(const std::vector<RightRef>& rights) {
    // Without this return an empty list would be refused when the security module is on.
    if (rights.empty()) return true;
    std::vector<const std::string*> flags;
    for (const RightRef& r : rights) {
        switch (r.array) {
        case RightArray::FirstScreen: flags.push_back(Entry(FirstScreenRights, r.entry)); break;
        case RightArray::File: flags.push_back(Entry(FileRights, r.entry)); break;
        case RightArray::SpecFunc: flags.push_back(Entry(SpecFuncRights, r.entry)); break;
        case RightArray::Report: flags.push_back(Entry(ReportRights, r.entry)); break;
        }
    }
    return AnyGranted(flags);
}
