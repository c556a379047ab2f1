#include "platform/bus/Store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"

namespace bus::detail {

namespace stdfs = std::filesystem;

stdfs::path BusFolder() { return fs::RunFolder() / "bus"; }

stdfs::path WindowsFolder() { return BusFolder() / "windows"; }

bool EnsureFolders() {
    return fs::EnsureFolder(fs::QuorvantHome(), 0700) && fs::EnsureFolder(fs::RunFolder(), 0700) &&
           fs::EnsureFolder(BusFolder(), 0700) && fs::EnsureFolder(WindowsFolder(), 0700);
}

TableLock::TableLock() {
    if (!EnsureFolders()) return;
    const int fd = ::open((BusFolder() / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    int r;
    do {
        r = ::flock(fd, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

TableLock::~TableLock() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

std::optional<std::vector<std::string>> ReadLines(const stdfs::path& file) {
    std::error_code ec;
    if (!stdfs::exists(file, ec)) {
        if (ec && ec != std::errc::no_such_file_or_directory) return std::nullopt;
        return std::vector<std::string>{};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    if (in.bad()) return std::nullopt;
    return lines;
}

bool WriteFileReplacing(const stdfs::path& file, std::string_view bytes) {
    const stdfs::path temp = file.parent_path() / (std::string(fs::kTempPrefix) + file.filename().string() + "." +
                                                   std::to_string(::getpid()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool WriteLines(const stdfs::path& file, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) {
        bytes += l;
        bytes += '\n';
    }
    return WriteFileReplacing(file, bytes);
}

std::string Escape(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == '%') {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0) {
            out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool SameName(std::string_view a, std::string_view b) { return fs::SameFileName(a, b); }

}  // namespace bus::detail
