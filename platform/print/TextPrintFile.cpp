#include "platform/print/TextPrintFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/fs/Paths.h"

namespace print {

TextPrintFile::~TextPrintFile() {
    if (file_) Close();
}

bool TextPrintFile::Open(std::string_view winPath, Mode mode) {
    if (file_) Close();
    const std::filesystem::path host = fs::ResolvePath(winPath);
    if (host.empty()) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(host, ec)) return false;
    struct stat st {};
    const bool existed = ::stat(host.c_str(), &st) == 0;
    file_ = std::fopen(host.c_str(), mode == Mode::Append ? "ab" : "wb");
    if (!file_) return false;
    name_ = std::string(winPath);
    hostName_ = host.string();
    created_ = !existed;
    startSize_ = existed && mode == Mode::Append ? static_cast<std::int64_t>(st.st_size) : 0;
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
    return !failed_ && file_ != nullptr;
}

bool TextPrintFile::Flush() {
    if (!file_) return false;
    if (std::fflush(file_) != 0) failed_ = true;
    return !failed_;
}

bool TextPrintFile::Close() {
    if (!file_) return false;
    bool ok = std::fflush(file_) == 0 && !failed_;
    if (::fsync(fileno(file_)) != 0) ok = false;
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    return ok;
}

void TextPrintFile::Discard() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    if (created_)
        std::filesystem::remove(hostName_, ec);
    else
        std::filesystem::resize_file(hostName_, static_cast<std::uintmax_t>(startSize_), ec);
}

}  // namespace print
