#pragma once
// Waiting for what another program writes, as a stand-in its record: the event loop runs
// until done() holds, and done() is asked again each time the kernel says the file or
// its folder changed. Nothing is polled and nothing sleeps.
#include <filesystem>
#include <functional>

namespace testsupport {

void AwaitFileChange(const std::filesystem::path& file, const std::function<bool()>& done);

}  // namespace testsupport
