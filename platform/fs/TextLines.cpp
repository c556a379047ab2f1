#include "platform/fs/TextLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fs/Paths.h"

namespace fs {

namespace {

constexpr std::size_t kPiece = 65536;

// Reads what there is up to count bytes; -1 on a failure, 0 at the end.
ssize_t ReadSome(int fd, char* into, std::size_t count) {
    for (;;) {
        const ssize_t n = ::read(fd, into, count);
        if (n >= 0 || errno != EINTR) return n;
    }
}

int OpenForReading(std::string_view winPath) {
    const std::filesystem::path p = ResolvePath(winPath);
    if (p.empty()) return -1;
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TLineBreak FindLineBreak(std::string_view bytes, std::size_t from) {
    const std::size_t at = bytes.find_first_of("\r\n", from);
    if (at == std::string_view::npos) return {};
    return {at, bytes.compare(at, 2, "\r\n") == 0 ? 2u : 1u};
}

std::vector<std::string> TextLines(std::string_view bytes) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        const TLineBreak br = FindLineBreak(bytes, start);
        if (br.at == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, br.at - start));
        start = br.at + br.length;
    }
    return lines;
}

TTextLineReader::~TTextLineReader() { Close(); }

bool TTextLineReader::Open(std::string_view winPath) {
    Close();
    fd_ = OpenForReading(winPath);
    return fd_ >= 0;
}

void TTextLineReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    at_ = 0;
    end_ = failed_ = false;
}

bool TTextLineReader::Fill() {
    if (fd_ < 0 || end_ || failed_) return false;
    // What is left unread moves to the front; the buffer never holds more than a piece
    // besides the line being read.
    buffer_.erase(0, at_);
    at_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kPiece);
    const ssize_t n = ReadSome(fd_, buffer_.data() + had, kPiece);
    buffer_.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n < 0) failed_ = true;
    if (n == 0) end_ = true;
    return n > 0;
}

bool TTextLineReader::ReadLine(std::string& line) {
    line.clear();
    // Offsets from at_, which Fill moves: the bytes of the line looked at so far.
    std::size_t scanned = 0;
    for (;;) {
        const TLineBreak br = FindLineBreak(buffer_, at_ + scanned);
        if (br.at == std::string::npos) {
            scanned = buffer_.size() - at_;
            if (Fill()) continue;
            if (failed_ || scanned == 0) return false;
            // The last line, without a break.
            line.assign(buffer_, at_, scanned);
            at_ = buffer_.size();
            return true;
        }
        const std::size_t length = br.at - at_;
        // A CR that ends what was read may be the first half of a CR LF.
        if (buffer_[br.at] == '\r' && br.at + 1 == buffer_.size()) {
            if (Fill()) {
                scanned = length;
                continue;
            }
            if (failed_) return false;
        }
        // The same break, where it lies now that Fill may have moved the buffer.
        const TLineBreak here = FindLineBreak(buffer_, at_ + length);
        line.assign(buffer_, at_, length);
        at_ = here.at + here.length;
        return true;
    }
}

TTextKind CheckSingleByteText(std::string_view winPath) {
    const int fd = OpenForReading(winPath);
    if (fd < 0) return TTextKind::Unreadable;
    std::string piece(kPiece, '\0');
    TTextKind kind = TTextKind::SingleByte;
    bool first = true;
    for (;;) {
        const ssize_t n = ReadSome(fd, piece.data(), piece.size());
        if (n < 0) {
            kind = TTextKind::Unreadable;
            break;
        }
        if (n == 0) break;
        const std::string_view bytes(piece.data(), static_cast<std::size_t>(n));
        if (first) {
            first = false;
            if (bytes.starts_with("\xEF\xBB\xBF")) {
                kind = TTextKind::Utf8Bom;
                break;
            }
            if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
                kind = TTextKind::Utf16;
                break;
            }
        }
        if (bytes.find('\0') != std::string_view::npos) {
            kind = TTextKind::NulBytes;
            break;
        }
    }
    ::close(fd);
    return kind;
}

}  // namespace fs
