#pragma once
// INI files over a Windows path: "[Section]" lines and "Key=Value" lines.
//
// Sections and keys compare without regard to case; the first of two equal
// sections or keys is the one that counts. Keys and values are trimmed of blanks
// and tabs, and a value in matching single or double quotes loses them. Lines
// beginning with ';' are comments. Every read goes to the file; a file that is
// missing, unreadable, binary or damaged reads as defaults. A write changes only
// the line concerned (or adds one), keeps everything else of the file as it was,
// line ends included (a new file gets CRLF), and replaces the file as a whole.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

class IniFile {
public:
    explicit IniFile(std::string winPath);
    const std::string& FileName() const { return fileName_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Decimal with an optional sign, or hexadecimal as "0x1F" or "$1F"; the default otherwise.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // Any integer but 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // False when the file cannot be written, and for text that the format cannot
    // hold (a line break anywhere, ']' in a section, '=' in a key, an empty key).
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);  // "1" or "0"

    std::vector<std::string> ReadSections() const;                        // in file order
    std::vector<std::string> ReadSection(std::string_view section) const;  // key names, in file order
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // True when the key or section is not there afterwards.
    bool DeleteKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);

private:
    std::string fileName_;
};

}  // namespace win
