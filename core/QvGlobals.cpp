/*
 * Holds the program-wide state of a run and the helpers that read the workstation's surroundings:
 * start arguments, printers, network drives and the web browser. The variables are plain globals
 * that ResetGlobals puts back to their starting values, while the arguments stay as SetCommandLine
 * stored them. For network drives, RunNetUse turns the mount table into a text listing through
 * NetUseListing, and MapUncToDrive parses text of that shape to replace a share name by a drive
 * letter, so the column layout written by one must suit the parser of the other. LaunchWebPage
 * joins the browser path and the site address and falls back to the desktop's own opener.
 */
#include "core/QvGlobals.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Seam.h"
#include "platform/win/Registry.h"

std::string DataPath, DataPathDesc, DataPathLibra, PgmPath, PgmPathLibra;
ShortStr<1> PgmDrive;
ShortStr<2> Wsid;
ShortStr<1> LocalDriveLetter, NetOnCode, ShowDateTime, ShowDataDir, ShowSpeedButtons;
bool SettingsIncomplete = false;
std::array<int, 9> ModuleFlags{};

rtl::TDateTime SysDate = 0;
std::string SysDateStr;
bool SysDateChosen = false;
ShortStr<4> UserInitials;

std::array<std::string, 5> FirstScreenRights;
std::array<std::string, 100> FileRights;
std::array<std::string, 27> SpecFuncRights;
std::array<std::string, 37> ReportRights;
std::array<std::string, 16> EmpInputPieces;
std::array<std::string, 16> EmpAlterPieces;

std::string ProgramTitle, RunningPrograms;
bool FormInitOk = false, RegistryError = false;
int OpenedForSetup = 0, UserCount = 0;
unsigned ReportNum = 0;
int CurRptNum = 0, PrintToScreen = 0;
ShortStr<1> TableTypeCode;
std::string KrvInterruptSwitch;
// Null means that LoadPrinterList has not run; an empty list means that it ran and found no
// printer. Readers must tell the two apart before they dereference it.
std::unique_ptr<std::vector<std::string>> PrinterList;
std::string FirstParam;
bool CmdPostRun = false, CmdUnpostRun = false, CmdUnpostSilent = false;
bool UnpostMode = false, PrintUnpostMode = false, ViewBatchesRequested = false;
std::string ViewFileName;
unsigned short TodayYear = 0, TodayMonth = 0, TodayDay = 0;

const std::string CRChar = "\r";
const std::string ContactSuffix = "\r\rPlease contact Tamsel, Inc. for assistance.";
const std::string NoAccessMsg = "Sorry, you don't have access to this function.";
const std::string NoPrintersMsg =
    "You have no windows printers!\r\rYou must have at least one windows printer in order to print QUORVANT reports.";
const std::string ProgramCaption = "     Quorvant";
// The characters start at index 1; entry 0 is a filler that keeps the numbering from 1.
const std::array<std::string, 15> BadFileNameChars = {
    "", "/", "\\", ":", "*", "?", "\"", "<", ">", "|", "+", "=", ",", "[", "]"};
// File numbers run from 1 to 27, and entry 0 is a filler. CloneFiles uses the same numbers, so an
// entry added, removed or moved here needs the same change there.
const std::array<std::string, 28> DataFiles = {
    "",           "Yclient.lf", "Ycase.lf",   "Cdesc.lf",  "Caseaddr.lf", "Fsplit.lf",  "Clntsave.lf",
    "Casesave.lf", "Addrsave.lf", "Cdescsav.lf", "Note.lf",   "Yempl.lf",    "Yemrt.lf",   "Ygrate.lf",
    "Ytable.lf",  "Genimp.lc",  "Fee.lf",     "Hfee.lf",   "Bill.lf",     "Hbill.lf",   "Trdesc.lf",
    "Conflict.lc", "Relat.lc",  "Gl.lc",      "Cal.lf",    "Tsc.lc",      "Sysop.lc",   "Sec.lc"};
// Parallel to DataFiles by index, though the names need not match: the save files share the clone
// of the file they mirror. For example, 6 pairs Clntsave.lf with Yclient.clo, and 19 pairs
// Hbill.lf with Bill.clo, which 18 uses too.
const std::array<std::string, 28> CloneFiles = {
    "",            "Yclient.clo", "Ycase.clo",   "Cdesc.clo",  "Caseaddr.clo", "Fsplit.clo",  "Yclient.clo",
    "Ycase.clo",   "Caseaddr.clo", "Cdesc.clo",  "Note.clo",   "Yempl.clo",    "Yemrt.clo",   "Ygrate.clo",
    "Ytable.clo",  "Genimp.clo",  "Fee.clo",     "Hfee.clo",   "Bill.clo",     "Bill.clo",    "Trdesc.clo",
    "Conflict.clo", "Relat.clo",  "Gl.clo",      "Cal.clo",    "Tsc.clo",      "Sysop.clo",   "Ces.clo"};
const std::string WsidIniName = "Qvtamsel.ini";

namespace {
// Element 0 is the program itself and the real arguments follow, which is why ParamCount takes one
// off the size.
std::vector<std::string> gArgs;
}

void SetCommandLine(std::vector<std::string> args) { gArgs = std::move(args); }

// An index outside the stored arguments gives an empty string, so callers may ask for an argument
// without checking ParamCount first.
std::string ParamStr(int index) {
    return index >= 0 && index < static_cast<int>(gArgs.size()) ? gArgs[index] : std::string();
}

int ParamCount() { return gArgs.empty() ? 0 : static_cast<int>(gArgs.size()) - 1; }

// Shows the text when the first argument equals the letter exactly, case included; otherwise the
// call does nothing.
void Trace(std::string_view letter, const std::string& text) {
    if (ParamStr(1) == letter) ui::ShowMessage(text);
}

// Must name each variable defined above: one added there and forgotten here keeps its old value
// across a reset. Dropping PrinterList also lets the next LoadPrinterList ask for the printers
// again.
void ResetGlobals() {
    DataPath.clear(); DataPathDesc.clear(); DataPathLibra.clear(); PgmPath.clear(); PgmPathLibra.clear();
    PgmDrive = ""; Wsid = ""; LocalDriveLetter = ""; NetOnCode = "";
    ShowDateTime = ""; ShowDataDir = ""; ShowSpeedButtons = "";
    SettingsIncomplete = false;
    ModuleFlags.fill(0);
    SysDate = 0; SysDateStr.clear(); SysDateChosen = false; UserInitials = "";
    FirstScreenRights.fill(""); FileRights.fill(""); SpecFuncRights.fill(""); ReportRights.fill("");
    EmpInputPieces.fill(""); EmpAlterPieces.fill("");
    ProgramTitle.clear(); RunningPrograms.clear();
    FormInitOk = false; RegistryError = false; OpenedForSetup = 0; UserCount = 0;
    ReportNum = 0; CurRptNum = 0; PrintToScreen = 0; TableTypeCode = ""; KrvInterruptSwitch.clear();
    PrinterList.reset(); FirstParam.clear();
    CmdPostRun = CmdUnpostRun = CmdUnpostSilent = false;
    UnpostMode = PrintUnpostMode = ViewBatchesRequested = false;
    ViewFileName.clear();
    TodayYear = TodayMonth = TodayDay = 0;
}

// ---- Printers ----------------------------------------------------------------------------

void LoadPrinterList() {
    if (PrinterList) return;  // once per run, even when printers change meanwhile
    // Created before the names are fetched, so a workstation without printers also counts as
    // loaded and the message is not repeated on the next call.
    PrinterList = std::make_unique<std::vector<std::string>>();
    const std::vector<std::string> names = print::PrinterNames();
    if (names.empty()) {
        ui::ShowMessage(NoPrintersMsg);
        return;
    }
    for (const std::string& name : names) {
        // "Printer on Port": keep the printer's name; " on " at the very start is part of it.
        const std::size_t on = name.find(" on ");
        // "Laser on LPT1" is stored as "Laser"; a name without " on " is stored whole.
        PrinterList->push_back(on != std::string::npos && on >= 1 ? name.substr(0, on) : name);
    }
}

void FreePrinterList() { PrinterList.reset(); }

std::string GetWindowsDir() { return fs::WindowsFolder(); }

// ---- NET USE --------------------------------------------------------------------------------

namespace {

// The listing's columns: "Status", "Local" and "Remote" are 13, 10 and 26 characters wide.
constexpr std::size_t kNetUseRemoteWidth = 26;
// 13 + 10 + 26 = 49, the blanks that put a wrapped network name under its heading.
constexpr std::size_t kNetUseNetworkColumn = 13 + 10 + kNetUseRemoteWidth;
// MapUncToDrive ends a share name at a run of this many blanks, so the two must stay equal.
constexpr std::size_t kNetUseMinGap = 5;

bool IsNetworkMount(const std::string& type) {
    return type == "cifs" || type == "smb3" || type == "smbfs" || type == "nfs" || type == "nfs4";
}

// "//server/share" (SMB) or "server:/export" (NFS) as the UNC name of the share.
std::string UncOfMountSource(const std::string& source) {
    std::string unc;
    if (source.rfind("//", 0) == 0) {
        unc = source;
    } else if (const std::size_t colon = source.find(":/"); colon != std::string::npos) {
        unc = "//" + source.substr(0, colon) + source.substr(colon + 1);
    } else {
        return {};
    }
    for (char& c : unc)
        if (c == '/') c = '\\';
    while (unc.size() > 2 && unc.back() == '\\') unc.pop_back();
    return unc;
}

}  // namespace

// Reads the mount table anew on each call, so a share mounted meanwhile shows up in the next
// listing.
std::string RunNetUse() { return NetUseListing(fs::ReadMountTable()); }

std::string NetUseListing(const std::vector<fs::MountEntry>& mounts) {
    // The drive map plays the part of the network connections: a drive whose folder lies
    // on a network mount is listed with the share it reaches, as the Windows command does.
    std::string out = "New connections will be remembered.\r\n\r\n\r\n"
                      "Status       Local     Remote                    Network\r\n\r\n"
                      "-------------------------------------------------------------------------------\r\n";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::optional<std::filesystem::path> target = fs::DriveTarget(letter);
        if (!target) continue;
        std::error_code ec;
        // Links are resolved because mount targets are compared with real folders; a drive that
        // points to a link would otherwise miss its mount. The error code form keeps one bad drive
        // from ending the whole listing by an exception.
        const std::filesystem::path real = std::filesystem::weakly_canonical(*target, ec);
        if (ec) continue;
        const fs::MountEntry* best = nullptr;
        std::size_t bestLen = 0;
        for (const fs::MountEntry& m : mounts) {
            if (!IsNetworkMount(m.type)) continue;
            const std::string mt = m.target;
            const std::string r = real.string();
            // The folder must equal the mount point or continue it at a slash, so /mnt/ab does not
            // count as inside /mnt/a. When the last test is reached the folder is longer than the
            // mount point, which keeps the index in range.
            const bool inside = r == mt || (r.rfind(mt, 0) == 0 && (mt == "/" || r[mt.size()] == '/'));
            // The deepest mount wins. With equal length the later entry wins, as a later mount on
            // the same folder covers the earlier one.
            if (inside && mt.size() >= bestLen) { best = &m; bestLen = mt.size(); }
        }
        if (!best) continue;
        std::string unc = UncOfMountSource(best->source);
        if (unc.empty()) continue;
        std::string rest = real.string().substr(best->target.size());
        for (char& c : rest)
            if (c == '/') c = '\\';
        // A mount on "/" takes the leading slash away with it, so the separator between share and
        // folder has to be put back.
        if (!rest.empty() && rest[0] != '\\') rest.insert(rest.begin(), '\\');
        unc += rest;
        // The status fills 13 characters, and the letter, colon and eight blanks fill 10, so the
        // share name starts under "Remote".
        std::string line = "OK           ";
        line += letter;
        line += ":        " + unc;
        // A share name is read up to five blanks or the line's end: one that leaves less
        // than five blanks in its column ends the line, and the network's name goes on the
        // next one under its column, as the Windows command lays out a long name.
        if (unc.size() + kNetUseMinGap <= kNetUseRemoteWidth)
            line += std::string(kNetUseRemoteWidth - unc.size(), ' ');
        else
            line += "\r\n" + std::string(kNetUseNetworkColumn, ' ');
        line += "Microsoft Windows Network\r\n";
        out += line;
    }
    out += "The command completed successfully.\r\n\r\n";
    if (out.empty()) throw rtl::ESilentAbort("Unable to obtain output from Net Use Command.");
    return out;
}

bool MapUncToDrive(std::string& path, std::string& out) {
    if (out.rfind("Error", 0) == 0 || out.find("------") == std::string::npos)
        throw rtl::ESilentAbort("Output from Net Use not sufficient to obtain drive letter.");

    struct Mapping {
        std::string letter, path;
    };
    std::vector<Mapping> mappings;
    try {
        // The heading is cut off up to the end of the dashed line, so the colon search below meets
        // only the connection lines.
        std::size_t dashes = out.find("------");
        while (dashes < out.size() && out[dashes] == '-') ++dashes;
        out.erase(0, dashes);
        const std::string fiveBlanks(5, ' ');
        while (mappings.size() < 50) {
            const std::size_t colon = out.find(':');
            if (colon == std::string::npos) break;
            if (colon >= 1) out.erase(0, colon - 1);  // the text now begins with the drive letter
            const std::size_t blanks = out.find(fiveBlanks);
            // In "F:" followed by blanks the run starts at 2 and the letter stands at 0. A run at
            // 0 or 1 has no room for a letter and colon before it, and the subtraction below would
            // wrap around.
            if (blanks == std::string::npos || blanks <= 1) break;
            const std::string letter(1, out.at(blanks - 2));
            const std::size_t uncStart = out.find("\\\\");
            if (uncStart == std::string::npos) break;
            out.erase(0, uncStart);
            std::size_t taken = 0;
            int blankRun = 0;
            // The name ends at a line end or after five blanks in a row, so single blanks inside a
            // share name are kept. The blanks counted into the length are trimmed off afterwards.
            while (taken < out.size() && taken < 10000 && out[taken] != '\r' && out[taken] != '\n') {
                blankRun = out[taken] == ' ' ? blankRun + 1 : 0;
                ++taken;
                if (blankRun == 5) break;
            }
            mappings.push_back({letter, rtl::Trim(out.substr(0, taken))});
            // One character more than the name is dropped: the carriage return of a wrapped name,
            // or a character of the network column. Neither matters, since the next round looks
            // for the following colon.
            out.erase(0, std::min(out.size(), taken + 1));
            std::size_t skip = 0;
            while (skip < out.size() && (out[skip] == ' ' || out[skip] == '\r' || out[skip] == '\n')) ++skip;
            out.erase(0, skip);
        }
    } catch (const std::exception&) {
        throw rtl::ESilentAbort("Unable to extract drive mapping information from Net Use.");
    }

    try {
        // Shares and path are compared in upper case, which makes the match independent of case.
        path = rtl::UpperCase(path);
        const Mapping* best = nullptr;
        for (Mapping& m : mappings) {
            m.letter = rtl::UpperCase(m.letter);
            m.path = rtl::UpperCase(m.path);
            if (m.path.empty() || path.rfind(m.path, 0) != 0) continue;
            // A share covers the path only up to a folder boundary: \\SRV\SH does not
            // cover \\SRV\SHARE.
            const bool boundary = m.path.back() == '\\' || path.size() == m.path.size() ||
                                  path[m.path.size()] == '\\';
            if (!boundary) continue;
            // The longest share wins, so a drive mapped to a subfolder is preferred to one on its
            // parent; with equal lengths the first listed stays.
            if (!best || m.path.size() > best->path.size()) best = &m;
        }
        if (!best) {
            ui::ShowMessage("Mapped drive not found!");
            return false;
        }
        const std::string rest = path.substr(best->path.size());
        // A share that ends in a backslash has taken the separator out of the rest, so it is added
        // again after the colon.
        path = best->letter + (best->path.back() == '\\' ? ":\\" : ":") + rest;
        return true;
    } catch (const std::exception&) {
        throw rtl::ESilentAbort("There are no networking mappings for the drive specified.");
    }
}

// ---- Web site ---------------------------------------------------------------------------

std::string WebSiteAddress() {
    win::Registry reg;
    if (reg.OpenKeyReadOnly(HostKey)) {
        const win::ReadResult r = reg.ReadString("WebSite");
        if (r.ok() && !rtl::Trim(r.value).empty()) return rtl::Trim(r.value);
    }
    return "http://www.tamsel.com";
}

std::string GetBrowserPath() {
    // A workstation that names no browser of its own opens web pages through its
    // desktop: nothing here is worth a word to the user.
    std::string browser;
    if (win::Registry::RegistryAvailable()) {
        win::Registry reg(win::RootKey::HKEY_CLASSES_ROOT);
        if (reg.OpenKeyReadOnly("\\http\\shell\\open\\command")) {
            const win::ReadResult r = reg.ReadString("");
            if (r.ok()) {
                browser = r.value;
                // The search runs on an upper-case copy but the cut is made in the original, so
                // case is kept and arguments after the program name fall away. An opening quote
                // survives the cut and is removed below.
                const std::size_t exe = rtl::UpperCase(browser).find(".EXE");
                browser = exe != std::string::npos ? browser.substr(0, exe + 4) : browser.substr(0, 3);
            }
        }
    }
    if (!browser.empty() && browser[0] == '"') browser.erase(0, 1);
    if (browser.empty()) browser = "C:\\PROGRA~1\\INTERN~1\\iexplore.exe";
    return browser;
}

void LaunchWebPage() {
    const std::string browser = GetBrowserPath();
    const std::string address = WebSiteAddress();
    const std::filesystem::path program = fs::ResolvePath(browser);
    bool started = false;
    std::error_code ec;
    // The error code form turns an unreadable path into "not a file", so control goes on to the
    // desktop instead of leaving by an exception.
    if (std::filesystem::is_regular_file(program, ec))
        started = QProcess::startDetached(QString::fromStdString(program.string()), {rtl::ToQString(address)});
    // A workstation without that browser program still has a desktop that opens web pages.
    if (!started) started = QDesktopServices::openUrl(QUrl(rtl::ToQString(address)));
    if (!started)
        ui::MessageDlg("You may not access the requested website at this time.  Unable to launch browser.",
                       ui::mtInformation, {ui::mbOK});
}
