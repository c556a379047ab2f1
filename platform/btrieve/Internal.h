#pragma once
// Small pieces the engine's parts share.
#include <cstdint>
#include <filesystem>

namespace btrieve::detail {

// How long a statement waits for another process's commit to finish before it
// reports the file locked.
inline constexpr std::int64_t kReadWaitNs = 10'000'000'000;
// How long a wait lock waits for another process before it reports a deadlock.
inline constexpr std::int64_t kLockWaitNs = 30'000'000'000;

std::int64_t NowNs();
// Sleeps a little longer the more often it is called for one wait.
void Pause(int attempt);
// SQLite's busy handler for our connections (context: a BusyContext).
int BusyHandler(void* context, int count);

// Removes the super-journals in a folder that no transaction can finish any more
// and that no journal names.
void RemoveOrphanedSuperJournals(const std::filesystem::path& folder);

}  // namespace btrieve::detail
