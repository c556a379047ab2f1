#pragma once
// The table-definition resources built into the programs: one binary record layout per
// record type, found by the name that follows ";RES:" in a table name.
#include <optional>
#include <string_view>
#include <vector>

namespace resources {

// The bytes of the named resource; the name is matched without regard to case
// ("Yclient", "YCLIENT" and "yclient" find the same one). nullopt when there is none.
std::optional<std::string_view> FindTableResource(std::string_view name);

// The names of all resources, upper case, sorted.
std::vector<std::string_view> TableResourceNames();

}  // namespace resources
