#pragma once
// The table of resources that rescompile generates; read only through Resources.h.
#include <cstddef>
#include <string_view>

namespace resources::detail {

struct EmbeddedResource {
    std::string_view name;  // upper case
    std::string_view bytes;
};

// Sorted by name; constant-initialised, so usable during static initialisation.
extern const EmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;

}  // namespace resources::detail
