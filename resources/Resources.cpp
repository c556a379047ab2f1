/*
 * Looks resources up in the generated table. The scan is linear and does not depend on the table
 * being sorted. Returned views point into that table, so no bytes are copied.
 */
#include "resources/Resources.h"

#include "resources/EmbeddedResources.h"

namespace resources {
namespace {

// Maps a-z and leaves other bytes alone, so matching does not depend on the locale.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string_view> FindTableResource(std::string_view name) {
    for (std::size_t i = 0; i < detail::kEmbeddedResourceCount; ++i) {
        if (SameName(detail::kEmbeddedResources[i].name, name)) return detail::kEmbeddedResources[i].bytes;
    }
    return std::nullopt;
}

// Keeps table order without sorting, so the promised order comes from the table itself.
std::vector<std::string_view> TableResourceNames() {
    std::vector<std::string_view> names;
    names.reserve(detail::kEmbeddedResourceCount);
    for (std::size_t i = 0; i < detail::kEmbeddedResourceCount; ++i) names.push_back(detail::kEmbeddedResources[i].name);
    return names;
}

}  // namespace resources
