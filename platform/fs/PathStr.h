#pragma once
// String rules on Windows paths, exactly as the system writes them: a drive ("C:")
// or a share ("\\server\share") first, '\' between folders, ':' ending a drive.
// Nothing here touches the disk; only '\' and ':' delimit, as on Windows, so a
// record field's folder part comes out the same whatever the host is.
#include <string>
#include <string_view>

namespace fs {

// File names compare without regard to case: ASCII and the Windows-1252 letters
// (a with grave ... thorn, s/z with caron, oe, y with diaeresis) fold to upper case.
char FoldFileNameChar(char c);
std::string FoldFileName(std::string_view name);
int CompareFileName(std::string_view a, std::string_view b);  // <0, 0, >0
bool SameFileName(std::string_view a, std::string_view b);

// "C:\a\b.txt" -> "C:\a\"; "b.txt" -> "".
std::string ExtractFilePath(std::string_view fileName);
// "C:\a\b.txt" -> "C:\a"; "C:\b.txt" -> "C:\" (a root keeps its backslash).
std::string ExtractFileDir(std::string_view fileName);
// "C:\a\b.txt" -> "b.txt".
std::string ExtractFileName(std::string_view fileName);
// "b.txt" -> ".txt"; "README" -> ""; "a.b\c" -> "".
std::string ExtractFileExt(std::string_view fileName);
// Replaces the extension (or appends one when there is none); ext carries its dot.
std::string ChangeFileExt(std::string_view fileName, std::string_view ext);
// "C:\a" -> "C:"; "\\server\share\a" -> "\\server\share"; "a\b" -> "".
std::string ExtractFileDrive(std::string_view fileName);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);

// Windows wildcards: '?' is one character, '*' any run of characters, no regard
// to case; a mask ending in ".*" also matches a name without a dot ("*.*" matches
// "README"), and one ending in "." matches only names without a dot ("*.").
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace fs
