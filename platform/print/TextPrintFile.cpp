/*
 * Writes a text file in place through a stdio stream and can take its own writing back. Open notes
 * whether it made the file and how long the file was, and Discard works from those two facts. A
 * failed write stays noted in failed_ until the next Open, so later writes and Close answer false
 * too.
 */
#include "platform/print/TextPrintFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"

namespace print {

TextPrintFile::~TextPrintFile() {
    if (file_) Close();
}

bool TextPrintFile::Open(std::string_view winPath, Mode mode) {
    if (file_) Close();
    const std::filesystem::path host = fs::ResolvePath(winPath);
    if (host.empty()) return false;
    // Made exclusively first, so that Discard knows whether the file is ours to remove.
    int fd = fs::OpenNoFollow(host, O_WRONLY | O_CREAT | O_EXCL);
    const bool created = fd >= 0;
    if (!created && errno == EEXIST) fd = fs::OpenNoFollow(host, O_WRONLY | (mode == Mode::Append ? O_APPEND : O_TRUNC));
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0) file_ = ::fdopen(fd, mode == Mode::Append ? "ab" : "wb");
    if (!file_) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    name_ = std::string(winPath);
    hostName_ = host.string();
    created_ = created;
    // Read after the open, so a file emptied by O_TRUNC has 0 here and Discard leaves it empty,
    // while an appended file of 19 bytes is cut back to 19.
    startSize_ = static_cast<std::int64_t>(st.st_size);
    failed_ = false;
    lines_ = 0;
    return true;
}

bool TextPrintFile::Write(std::string_view bytes) {
    if (!file_) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    return !failed_;
}

bool TextPrintFile::WriteLine(std::string_view text) {
    if (!file_) return false;
    const bool ended = text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
    Write(text);
    if (!ended) Write("\r\n");
    if (!failed_) ++lines_;
    return !failed_;
}

bool TextPrintFile::WriteBlankLines(int count) {
    for (int i = 0; i < count; ++i)
        if (!WriteLine()) return false;
    // A count of zero or less writes nothing and answers whether the file is open and still
    // without a failure.
    return !failed_ && file_ != nullptr;
}

bool TextPrintFile::Flush() {
    if (!file_) return false;
    if (std::fflush(file_) != 0) failed_ = true;
    return !failed_;
}

bool TextPrintFile::Close() {
    if (!file_) return false;
    // fflush must come before fsync, which sees only what has left the stream's buffer; fclose
    // runs even after a failure, so the descriptor is given back.
    bool ok = std::fflush(file_) == 0 && !failed_;
    if (::fsync(fileno(file_)) != 0) ok = false;
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    return ok;
}

void TextPrintFile::Discard() {
    if (!file_) return;
    // Cut back through the open file, the name may lead elsewhere by now; what the
    // stream still buffers goes out first, or closing would write it behind the cut.
    if (!created_) {
        std::fflush(file_);
        if (::ftruncate(fileno(file_), static_cast<off_t>(startSize_)) != 0) failed_ = true;
    }
    std::fclose(file_);
    file_ = nullptr;
    if (created_) ::unlink(hostName_.c_str());
}

}  // namespace print
