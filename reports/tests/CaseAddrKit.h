#pragma once
// What the tests of Case Addresses share: case-address rows for a data folder and the
// report viewer's run once it has ended.
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/DataFolder.h"
#include "tools/standin/Standin.h"

namespace caseaddrkit {

// A case-address record of the matter: its type ("S", "X", "Z"), the name and more fields.
inline testsupport::Row Address(const std::string& client, const std::string& suffix, const std::string& type,
                                const std::string& name, testsupport::Row more = {}) {
    more["Client Code"] = client;
    more["Case Suffix"] = testsupport::Rj(suffix, 7);
    more["Address Type"] = type;
    more["Name1"] = name;
    return more;
}

// The runs of the viewer's stand-in in the program folder, once the first has ended (it
// is not waited for by the run that starts it).
inline std::vector<standin::Run> ViewerRuns(const std::filesystem::path& programFolder) {
    return standin::WaitForEndedRuns(programFolder, "Lumaro");
}

}  // namespace caseaddrkit
