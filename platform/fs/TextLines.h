#pragma once
// Lines of the system's text files: single-byte (Windows-1252) text whose lines end at
// CR LF, at LF or at a lone CR, whichever the program that wrote the file used. A break
// at the very end starts no further line, so "A\r\nB\r\n" is two lines and "" none.
//
// Every reader of such a file (formats, permission lists, imports) takes its lines from
// here, whole (TextLines) or one at a time from the file (TTextLineReader), so that a
// file written by any of those programs reads the same everywhere.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

std::vector<std::string> TextLines(std::string_view bytes);

// The first line break at or after from: where it begins and how long it is (2 for CR LF,
// 1 for LF or a lone CR); at is npos when there is none. A reader that keeps each line's
// own break (to write the file back as it was) splits with this.
struct TLineBreak {
    std::size_t at = std::string_view::npos;
    std::size_t length = 0;
};
TLineBreak FindLineBreak(std::string_view bytes, std::size_t from = 0);

// A text file read a line at a time through a fixed buffer, never held whole.
class TTextLineReader {
public:
    TTextLineReader() = default;
    ~TTextLineReader();
    TTextLineReader(const TTextLineReader&) = delete;
    TTextLineReader& operator=(const TTextLineReader&) = delete;

    // False when the file cannot be opened for reading (or is a folder).
    bool Open(std::string_view winPath);
    bool IsOpen() const { return fd_ >= 0; }
    // The next line without its break; false at the end of the file, or when reading
    // failed (Failed() tells which).
    bool ReadLine(std::string& line);
    bool Failed() const { return failed_; }
    void Close();

private:
    bool Fill();  // more bytes into the buffer; false at the end or on a failure

    int fd_ = -1;
    std::string buffer_;
    std::size_t at_ = 0;
    bool end_ = false;
    bool failed_ = false;
};

// What a file offered as single-byte text holds that such text cannot: a UTF-8 byte-order
// mark, a UTF-16 (or UTF-32) byte-order mark, or NUL bytes (UTF-16 text without a mark
// has them between its letters). Read through once, a piece at a time.
enum class TTextKind { SingleByte, Utf8Bom, Utf16, NulBytes, Unreadable };
TTextKind CheckSingleByteText(std::string_view winPath);

}  // namespace fs
