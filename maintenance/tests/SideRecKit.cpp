/*
 * Puts the globals and the direct record layer back to a fresh state before and after each test,
 * and in between points the data and program paths at the test's own folder and the built
 * templates.
 */
#include "maintenance/tests/SideRecKit.h"

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/fs/Paths.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"

namespace siderectest {

void SideRecTest::SetUp() {
    ResetGlobals();
    FinalizeBtrFiles();
    titan::SetTableResourceProvider(resources::FindTableResource);
    DataPath = data.Folder();
    BtrDataPath = DataPath;
    PgmPath = fs::ToWindowsPath(testsupport::DataFolder::BuiltProgramFolder());
}

void SideRecTest::TearDown() {
    FinalizeBtrFiles();
    titan::SetTableResourceProvider(nullptr);
    ResetGlobals();
}

// The last repeat may be cut short: "abc" to 5 gives "abcab". The pattern must not be empty, or
// the text never grows.
std::string Filled(std::string_view pattern, std::size_t width) {
    std::string s;
    while (s.size() < width) s += pattern;
    s.resize(width);
    return s;
}

std::string Padded(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

}  // namespace siderectest
