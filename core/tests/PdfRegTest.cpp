/*
 * Checks how the PDF library is entered in the registry and found again. Registration shortens the
 * given folder to an 8.3-like path, then writes one group of keys under the machine root and a
 * second under the classes root; the lookup returns the path stored there. The two roots treat a
 * refused key differently: under the machine root it stops all that follows, under the classes
 * root the remaining keys are still written. Both cases return false, and nothing is shown to the
 * user.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/PdfReg.h"
#include "platform/win/Registry.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using win::RootKey;

// A name is shortened when it is longer than eight characters or contains a space or a dot. Spaces
// are dropped, at most six characters are kept before "~1", and what follows the dot stays whole:
// "My Data.Files" becomes "MyData~1.Files". The number is 1 throughout, worked out from the text
// alone.
TEST(PdfShortPath, EachLongOrDottedFolderIsShortened) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\QV\\", "C:\\QV\\PDFREPXP.DLL"},
        {"C:\\Program Files\\Law\\", "C:\\Progra~1\\Law\\PDFREPXP.DLL"},
        {"D:\\My Data.Files\\QV\\", "D:\\MyData~1.Files\\QV\\PDFREPXP.DLL"},
        {"C:\\a b\\", "C:\\ab~1\\PDFREPXP.DLL"},
        {"C:\\Quorvan8\\", "C:\\Quorvan8\\PDFREPXP.DLL"},  // eight characters: kept
        {"C:\\Quorvant10\\", "C:\\Quorva~1\\PDFREPXP.DLL"},
        {"C:\\v1.2\\", "C:\\v1~1.2\\PDFREPXP.DLL"},
        // The folder's last name counts also without its trailing backslash.
        {"C:\\QV", "C:\\QV\\PDFREPXP.DLL"},
        {"QVPROG", "QVPROG\\PDFREPXP.DLL"},
        {"\\\\server\\share\\Law Office\\", "\\\\server\\share\\LawOff~1\\PDFREPXP.DLL"},
    };
    for (const auto& [folder, expected] : cases) EXPECT_EQ(GetShortDllPath(folder), expected) << folder;

    // Deeper than twenty folders: every level is still there.
    std::string deep = "C:";
    // Both paths grow in step. "Level number 12" loses its spaces and is cut to "Leveln", so all
    // 25 different folders shorten to the same name and only their count tells whether one was
    // lost.
    std::string expected = "C:";
    for (int i = 0; i < 25; ++i) {
        deep += "\\Level number " + std::to_string(i);
        expected += "\\Leveln~1";
    }
    EXPECT_EQ(GetShortDllPath(deep + "\\"), expected + "\\PDFREPXP.DLL");
}

class PdfRegistry : public ::testing::Test {
protected:
    // Returns a marker in place of a missing key or value, so a test can tell the two apart with a
    // plain comparison. An empty name means the key's default value.
    std::string Value(RootKey root, const std::string& key, const std::string& name = "") {
        win::Registry reg(root);
        if (!reg.OpenKeyReadOnly(key)) return "<no key>";
        const win::ReadResult r = reg.ReadString(name);
        return r.ok() ? r.value : "<no value>";
    }
    // Every value the registration writes, by root, key and name.
    std::vector<std::tuple<RootKey, std::string, std::string, std::string>> Expected(const std::string& shortPath) {
        const std::string m = PdfClassKey, c = PdfRootClassKey;
        const std::string lib = "{3D9C5168-E754-42BE-9816-7E12E9CF8BED}";
        // Nine values belong to the machine root and six to the classes root, which has no levels
        // below TypeLib. The path appears three times: under Win32 and under InprocServer32 in
        // both roots.
        return {
            {RootKey::HKEY_LOCAL_MACHINE, m, "", "PDFDocument Object"},
            {RootKey::HKEY_LOCAL_MACHINE, m + "\\TypeLib", "", lib},
            {RootKey::HKEY_LOCAL_MACHINE, m + "\\TypeLib\\1.0", "", "PDFREPORT_XP library"},
            {RootKey::HKEY_LOCAL_MACHINE, m + "\\TypeLib\\1.0\\FLAGS", "", "0"},
            {RootKey::HKEY_LOCAL_MACHINE, m + "\\TypeLib\\1.0\\0\\Win32", "", shortPath},
            {RootKey::HKEY_LOCAL_MACHINE, m + "\\InprocServer32", "", shortPath},
            {RootKey::HKEY_LOCAL_MACHINE, m + "\\InprocServer32", "ThreadingModel", "Both"},
            {RootKey::HKEY_LOCAL_MACHINE, m + "\\ProgID", "", "PDFREPORT_XP.PDFDocument"},
            {RootKey::HKEY_LOCAL_MACHINE, m + "\\Version", "", "1.0"},
            {RootKey::HKEY_CLASSES_ROOT, c, "", "PDFDocument Object"},
            {RootKey::HKEY_CLASSES_ROOT, c + "\\TypeLib", "", lib},
            {RootKey::HKEY_CLASSES_ROOT, c + "\\InprocServer32", "", shortPath},
            {RootKey::HKEY_CLASSES_ROOT, c + "\\InprocServer32", "ThreadingModel", "Both"},
            {RootKey::HKEY_CLASSES_ROOT, c + "\\ProgID", "", "PDFREPORT_XP.PDFDocument"},
            {RootKey::HKEY_CLASSES_ROOT, c + "\\Version", "", "1.0"},
        };
    }
    // A value file that cannot be read: the key opens, but nothing can be written to it.
    void Damage(RootKey root, const std::string& key) {
        // The key is created first so that there is a place for its value file, which is then
        // overwritten with text that does not parse.
        ASSERT_TRUE(win::Registry(root).CreateKey(key));
        std::ofstream(win::Registry::ValueFile(root, key), std::ios::trunc) << "not a value file\n";
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

// Not registered yet is what the first PDF choice finds: the registration follows, and
// nothing of the registry's inside is shown on the way.
TEST_F(PdfRegistry, ARegistrationNotThereOrUnreadableIsNotFoundWithoutAWord) {
    const std::string server = PdfClassKey + "\\InprocServer32";
    // The states build on one another, since the registry is not reset between them. The empty one
    // has to come first, and the damaged one last, as it spoils the key the others write to.
    const std::function<void()> states[] = {
        [] {},
        // The key without its default value.
        [&] { ASSERT_TRUE(win::Registry().CreateKey(server)); },
        // A value as long as no path the buffer holds.
        [&] {
            win::Registry reg;
            ASSERT_TRUE(reg.OpenKey(server, true));
            // The value is 616 characters long. Writing it succeeds; it is the lookup that must
            // turn it down rather than return a part of it.
            ASSERT_TRUE(reg.WriteString("", "C:\\" + std::string(600, 'Q') + "\\PDFREPXP.DLL"));
        },
        // A value that cannot be read.
        [&] { Damage(RootKey::HKEY_LOCAL_MACHINE, server); },
    };
    for (std::size_t i = 0; i < std::size(states); ++i) {
        SCOPED_TRACE(i);
        states[i]();
        // A recognisable text shows that a failed lookup leaves the caller's string alone instead
        // of clearing it.
        std::string location = "unchanged";
        EXPECT_FALSE(GetPdfDllLocation(location));
        EXPECT_EQ(location, "unchanged");
        EXPECT_TRUE(ui->Shown().empty());
    }
}

TEST_F(PdfRegistry, RegistrationWritesEveryKeyAndIsFoundAfterwards) {
    ASSERT_TRUE(RegisterPdfDll("C:\\Program Files\\Law\\"));
    // The stored path is the shortened one, so the lookup below returns this and not the folder
    // that was passed in.
    const std::string shortPath = "C:\\Progra~1\\Law\\PDFREPXP.DLL";
    for (const auto& [root, key, name, value] : Expected(shortPath))
        EXPECT_EQ(Value(root, key, name), value) << key << " " << name;

    std::string location;
    EXPECT_TRUE(GetPdfDllLocation(location));
    EXPECT_EQ(location, shortPath);
    EXPECT_TRUE(ui->Shown().empty());

    // Again over the existing registration, from another folder: the same keys, new path.
    ASSERT_TRUE(RegisterPdfDll("C:\\QV\\"));
    // The full list is compared again, because a path left over in one of its three places would
    // still point to the first folder.
    for (const auto& [root, key, name, value] : Expected("C:\\QV\\PDFREPXP.DLL"))
        EXPECT_EQ(Value(root, key, name), value) << key << " " << name;
    EXPECT_TRUE(ui->Shown().empty());
}

TEST_F(PdfRegistry, AKeyRefusedUnderTheMachineRootStopsTheRest) {
    Damage(RootKey::HKEY_LOCAL_MACHINE, PdfClassKey + "\\TypeLib");
    EXPECT_FALSE(RegisterPdfDll("C:\\QV\\"));
    // The class key's own value is written before TypeLib and stays after the failure: nothing is
    // rolled back, so a failed registration can leave a partial one behind.
    EXPECT_EQ(Value(RootKey::HKEY_LOCAL_MACHINE, PdfClassKey), "PDFDocument Object");
    EXPECT_EQ(Value(RootKey::HKEY_LOCAL_MACHINE, PdfClassKey + "\\TypeLib\\1.0"), "<no key>");
    EXPECT_EQ(Value(RootKey::HKEY_LOCAL_MACHINE, PdfClassKey + "\\InprocServer32"), "<no key>");
    // The classes root comes after the machine root, so a refusal in the first means the second is
    // not even begun.
    EXPECT_EQ(Value(RootKey::HKEY_CLASSES_ROOT, PdfRootClassKey), "<no key>");
    EXPECT_TRUE(ui->Shown().empty());  // the caller reports a refusal
}

TEST_F(PdfRegistry, AKeyRefusedUnderTheClassesRootLetsTheOthersBeWritten) {
    Damage(RootKey::HKEY_CLASSES_ROOT, PdfRootClassKey + "\\TypeLib");
    // The result is false although all but one of the keys were written, so false does not mean
    // that nothing changed.
    EXPECT_FALSE(RegisterPdfDll("C:\\QV\\"));
    for (const auto& [root, key, name, value] : Expected("C:\\QV\\PDFREPXP.DLL")) {
        // The damaged key can't be read back and is left out. The rest must match, including the
        // classes keys that are written after it.
        if (key == PdfRootClassKey + "\\TypeLib") continue;
        EXPECT_EQ(Value(root, key, name), value) << key << " " << name;
    }
}

}  // namespace
