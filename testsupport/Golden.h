#pragma once
// Golden files: the expected bytes of printed output live beside the test.
//
// ExpectMatchesGolden fails the test when the bytes differ, printing the differing lines
// as a unified difference (expected "-", actual "+"). With QV_UPDATE_GOLDEN=1 in the
// environment it writes the actual bytes to the file instead and passes.
#include <filesystem>
#include <source_location>
#include <string>
#include <string_view>

namespace testsupport {

void ExpectMatchesGolden(std::string_view actual, const std::filesystem::path& goldenPath,
                         std::source_location where = std::source_location::current());

// The difference of two texts by lines ('\n' ends a line; a '\r' stays in its line),
// with `context` unchanged lines around each change; empty when the texts are equal.
// A '\r' is written "\r" and other control bytes (but tab) and bytes from 0x7F "\xNN",
// so that a line-end or code-page difference can be seen; a last line without its '\n'
// is followed by "\ No newline at end of file".
std::string UnifiedDiff(std::string_view expected, std::string_view actual, std::string_view expectedName,
                        std::string_view actualName, int context = 3);

}  // namespace testsupport
