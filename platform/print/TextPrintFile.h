#pragma once
// A text print file: Windows-1252 lines, each ended by CR LF, as the reports' readers
// and the sibling programs expect of a print file whatever system wrote it.
//
// A print file grows as the report is written (it may be appended to an earlier one),
// so it is written in place rather than replaced as a whole. Discard undoes what it can:
// an appended file is cut back to its old length, a file that Open made is removed, and
// a file that Create emptied stays empty.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace print {

class TextPrintFile {
public:
    enum class Mode { Create, Append };  // Create empties an existing file

    TextPrintFile() = default;
    ~TextPrintFile();  // closes an open file (keeping what was written)
    TextPrintFile(const TextPrintFile&) = delete;
    TextPrintFile& operator=(const TextPrintFile&) = delete;

    // winPath is a Windows path (or a host path). False when the file cannot be opened,
    // also when a symbolic link stands at its name: a print file in a shared folder is
    // never written through one. A new file takes the usual mode (fs::NewFileMode).
    bool Open(std::string_view winPath, Mode mode);
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& FileName() const { return name_; }

    // The text and CR LF. A text that ends in CR LF itself gets no second one.
    bool WriteLine(std::string_view text = {});
    bool WriteBlankLines(int count);
    // Bytes as they are, no line end.
    bool Write(std::string_view bytes);
    bool Flush();
    // Lines written since Open.
    int LinesWritten() const { return lines_; }

    // False when what was written could not all be stored.
    bool Close();
    void Discard();

private:
    std::FILE* file_ = nullptr;
    std::string name_;
    std::string hostName_;
    bool created_ = false;       // the file did not exist before Open
    std::int64_t startSize_ = 0;  // its length when opened
    bool failed_ = false;
    int lines_ = 0;
};

}  // namespace print
