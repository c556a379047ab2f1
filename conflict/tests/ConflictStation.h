#pragma once
// Another workstation on the same conflict file, as a process of its own. A test program
// that uses it links ConflictStation.cpp, whose disabled test is that process.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace conflicttest {

// Runs the other workstation to its end: deletes the entries of these record numbers,
// changes the comment of others ({number, comment}), then adds entries
// ("client|matter|last|first" each). The record manager's first status that was not 0;
// 0 when all went.
int OtherStation(const std::string& dataPath, const std::vector<std::uint32_t>& deletes,
                 const std::vector<std::string>& adds = {},
                 const std::vector<std::pair<std::uint32_t, std::string>>& comments = {});

}  // namespace conflicttest
