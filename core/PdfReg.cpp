/*
 * Looks up and writes the registry entries of the PDF component. GetPdfDllLocation reads the
 * registered path through QueryPdfRegValue. RegisterPdfDll writes two lists of steps, the class
 * root's only when the machine's have all succeeded, and stores the short path worked out by
 * GetShortDllPath. Lookups fail without a message; registration shows one when the registry is
 * unavailable or a step throws, while a write that merely returns false just makes the result
 * false.
 */
#include "core/PdfReg.h"

#include <exception>
#include <string_view>
#include <vector>

#include "core/QvGlobals.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "platform/win/Registry.h"

const std::string PdfClassId = "{C08D629F-1C7A-45A7-87F6-5C483BA32121}";
const std::string PdfTypeLibId = "{3D9C5168-E754-42BE-9816-7E12E9CF8BED}";
const std::string PdfProgId = "PDFREPORT_XP.PDFDocument";
const std::string PdfDllName = "PDFREPXP.DLL";
// Built from PdfClassId at start-up, so the id has to stay defined above it in this file: these
// strings are initialised from top to bottom.
const std::string PdfClassKey = "\\Software\\CLASSES\\CLSID\\" + PdfClassId;
const std::string PdfRootClassKey = "\\CLSID\\" + PdfClassId;

namespace {

// The query reads into a buffer of 512 bytes with its terminating zero.
constexpr std::size_t kQueryBufferChars = 511;

std::string ShortComponent(const std::string& component) {
    // A drive such as "C:" and an empty part pass unchanged, so the two leading backslashes of a
    // network path survive the split and join.
    if (component.size() <= 8 && component.find_first_of(" .") == std::string::npos) return component;
    std::string name;
    for (char c : component)
        if (c != ' ') name += c;
    std::string ext;
    if (const std::size_t dot = name.find('.'); dot != std::string::npos) {
        ext = name.substr(dot);
        name.erase(dot);
    }
    // "Program Files" becomes "Progra~1", and "Reports 2.old" becomes "Report~1.old".
    return name.substr(0, 6) + "~1" + ext;
}

struct RegistrationStep {
    win::RootKey root;
    std::string subKey;  // below the class key; empty for the class key itself
    std::string value;
    bool shortPathValue;   // the value is the component's short path instead
    // the step also writes a ThreadingModel value beside the default one
    bool threadingModel;
};

}  // namespace

std::string GetShortDllPath(const std::string& folder) {
    const std::string dllTail = "\\" + PdfDllName;
    // A folder without a backslash is taken as it is, with no shortening.
    if (folder.find('\\') == std::string::npos) return folder + dllTail;

    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = folder.find('\\', start);
        parts.push_back(folder.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // The folder's own trailing backslash ends it; it names no further component.
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();

    std::string result = ShortComponent(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i) result += "\\" + ShortComponent(parts[i]);
    return result + dllTail;
}

// The caller's text is changed only on success, so its earlier content survives a false. A value
// that exists but is empty still counts as found.
bool QueryPdfRegValue(const std::string& key, const std::string& valueName, std::string& text) {
    win::Registry reg(win::RootKey::HKEY_LOCAL_MACHINE);
    if (!win::Registry::RegistryAvailable() || !reg.OpenKeyReadOnly(key)) return false;
    const win::ReadResult read = reg.ReadString(valueName);
    if (!read.ok()) return false;
    std::string value = read.value;
    // The value is read as the C string it would be in the buffer.
    if (const std::size_t zero = value.find('\0'); zero != std::string::npos) value.erase(zero);
    // A path cut to the buffer would name another file.
    if (value.size() > kQueryBufferChars) return false;
    text = rtl::Trim(value);
    return true;
}

bool GetPdfDllLocation(std::string& path) {
    try {
        return QueryPdfRegValue(PdfClassKey + "\\InprocServer32", "", path);
    } catch (const std::exception&) {
        return false;
    }
}

bool RegisterPdfDll(const std::string& folder) {
    using win::RootKey;
    // The order matters. The short path is computed after index 1, so the steps that store it have
    // to come later, or they would write "pending"; a step added in front would move that point.
    const RegistrationStep machineSteps[] = {
        {RootKey::HKEY_LOCAL_MACHINE, "", "PDFDocument Object", false, false},
        {RootKey::HKEY_LOCAL_MACHINE, "TypeLib", PdfTypeLibId, false, false},
        // the short path is computed here, between the second and the third
        {RootKey::HKEY_LOCAL_MACHINE, "TypeLib\\1.0", "PDFREPORT_XP library", false, false},
        {RootKey::HKEY_LOCAL_MACHINE, "TypeLib\\1.0\\FLAGS", "0", false, false},
        {RootKey::HKEY_LOCAL_MACHINE, "TypeLib\\1.0\\0\\Win32", "", true, false},
        {RootKey::HKEY_LOCAL_MACHINE, "InprocServer32", "", true, true},
        {RootKey::HKEY_LOCAL_MACHINE, "ProgID", PdfProgId, false, false},
        {RootKey::HKEY_LOCAL_MACHINE, "Version", "1.0", false, false},
    };
    const RegistrationStep classSteps[] = {
        {RootKey::HKEY_CLASSES_ROOT, "", "PDFDocument Object", false, false},
        {RootKey::HKEY_CLASSES_ROOT, "TypeLib", PdfTypeLibId, false, false},
        {RootKey::HKEY_CLASSES_ROOT, "InprocServer32", "", true, true},
        {RootKey::HKEY_CLASSES_ROOT, "ProgID", PdfProgId, false, false},
        {RootKey::HKEY_CLASSES_ROOT, "Version", "1.0", false, false},
    };

    if (!win::Registry::RegistryAvailable()) {
        ui::MessageDlg("Unable to open the registry at this time." + ContactSuffix, ui::mtInformation, {ui::mbOK});
        return false;
    }

    // Shown as the error code. It counts finished steps, with the short path as one of them: an
    // exception in the third registry write comes after two writes and the path, so the message
    // says 3.
    int stepsDone = 0;
    std::string shortPath = "pending";
    bool ok = true;
    try {
        win::Registry reg(RootKey::HKEY_LOCAL_MACHINE);
        auto write = [&](const RegistrationStep& step) {
            reg.SetRootKey(step.root);
            const std::string classKey = step.root == RootKey::HKEY_LOCAL_MACHINE ? PdfClassKey : PdfRootClassKey;
            const std::string key = step.subKey.empty() ? classKey : classKey + "\\" + step.subKey;
            const std::string& value = step.shortPathValue ? shortPath : step.value;
            // The second argument lets OpenKey create a missing key; the empty value name stands
            // for the key's default value.
            bool written = reg.OpenKey(key, true) && reg.WriteString("", value);
            if (written && step.threadingModel) written = reg.WriteString("ThreadingModel", "Both");
            reg.CloseKey();
            ++stepsDone;
            return written;
        };

        // Each step under HKEY_LOCAL_MACHINE only while every earlier one was written.
        for (std::size_t i = 0; i < std::size(machineSteps) && ok; ++i) {
            ok = write(machineSteps[i]);
            if (ok && i == 1) {
                shortPath = GetShortDllPath(folder);
                ++stepsDone;
            }
        }
        if (ok) {
            // Unlike the machine steps, a failed write here does not stop the rest; it only makes
            // the result false.
            for (const RegistrationStep& step : classSteps)
                if (!write(step)) ok = false;
        }
    } catch (const std::exception& e) {
        ui::MessageDlg("Unable to set the PDF Creation Values at this time.\r\r(Error code = " +
                           std::to_string(stepsDone) + ")\r\rProgram path is " + folder + ".\r\rDos path value is " +
                           shortPath + "\r\r" + e.what() + ContactSuffix,
                       ui::mtInformation, {ui::mbOK});
        return false;
    }
    return ok;
}
