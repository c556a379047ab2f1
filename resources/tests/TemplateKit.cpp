/*
 * Drives the record manager directly through BTRV for the template tests and turns the result of a
 * key operation into readable tags. A File keeps one position block from open to close and hands
 * it to every Call, so a Get Next goes on from where the call before it stopped. Fixture opens a
 * new File for a raw insert and for a Use that reads, while its tag map lasts across them, so
 * records have to be added before Run can name them.
 */
#include "resources/tests/TemplateKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace templatetest {

std::string TemplatePath(const std::string& name) { return std::string(QV_PROGRAM_DIR) + "/" + name; }

// Low byte first: 258 (0x0102) gives the bytes 02 01. The cast wraps a negative value, so -1 gives
// FF FF.
std::string Int16Key(int value) {
    const auto v = static_cast<std::uint16_t>(value);
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

File::File(const std::string& path, int mode) {
    // The buffer grows with a path longer than a key may be; the extra zero byte ends the path.
    std::vector<char> key(std::max<size_t>(path.size() + 1, MaxKeyLength + 1), '\0');
    std::memcpy(key.data(), path.data(), path.size());
    int len = 0;
    openStatus_ = BTRV(OpOpen, pb_, nullptr, &len, key.data(), mode);
    if (openStatus_ != StatusOk) return;
    std::string block(16 * 130, '\0');
    const int status = Call(OpStat, block, 0);
    if (status != StatusOk || ParseStatBlock(block, stat_) != StatusOk) openStatus_ = status == StatusOk ? StatusIoError : status;
}

File::~File() {
    if (openStatus_ == StatusOk) {
        int len = 0;
        BTRV(OpClose, pb_, nullptr, &len, nullptr, 0);
    }
}

int File::Call(int op, std::string& data, int keyNumber, const std::string& keyText) {
    char key[MaxKeyLength + 1] = {};
    std::memcpy(key, keyText.data(), std::min<size_t>(keyText.size(), MaxKeyLength));
    int len = static_cast<int>(data.size());
    const int status = BTRV(op, pb_, data.data(), &len, key, keyNumber);
    // A failed call leaves data at its full size, and so does a reported length that would not
    // fit.
    if (status == StatusOk && len >= 0 && static_cast<size_t>(len) <= data.size()) data.resize(static_cast<size_t>(len));
    return status;
}

std::uint32_t File::Number(const std::string& record) {
    const auto* b = reinterpret_cast<const unsigned char*>(record.data());
    // Needs at least four bytes, lowest first: 01 02 00 00 reads as 513.
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

Fixture::Fixture(const testsupport::DataFolder& data, std::string file, std::string resource)
    : data_(data), file_(std::move(file)), resource_(std::move(resource)) {}

void Fixture::Add(const std::string& tag, const testsupport::Row& row, const std::string& resource) {
    tags_[data_.Insert(file_, resource.empty() ? resource_ : resource, {row}).at(0)] = tag;
}

void Fixture::AddRaw(const std::string& tag, std::string record) {
    File f(data_.PathOf(file_));
    ASSERT_EQ(f.OpenStatus(), StatusOk) << file_;
    // Pads a short record with blanks and cuts a long one to the file's length.
    record.resize(f.RecordLength(), ' ');
    ASSERT_EQ(f.Call(OpInsert, record, 0), StatusOk) << file_ << " " << tag;
    // The number is read after the insert, from the buffer the call was given.
    tags_[File::Number(record)] = tag;
}

std::string Fixture::TagOf(std::uint32_t number) const {
    const auto it = tags_.find(number);
    return it == tags_.end() ? "#" + std::to_string(number) : it->second;
}

std::vector<std::string> Fixture::Run(const Use& use) {
    if (use.op == OpInsert) {
        const int status = data_.TryInsert(file_, resource_, use.row);
        return {status == StatusOk ? "ok" : "status " + std::to_string(status)};
    }
    File f(data_.PathOf(file_));
    if (f.OpenStatus() != StatusOk) return {"open status " + std::to_string(f.OpenStatus())};
    std::string record(f.RecordLength(), '\0');
    if (const int status = f.Call(use.op, record, use.key, use.keyText); status != StatusOk)
        return {"status " + std::to_string(status)};
    std::vector<std::string> tags{TagOf(File::Number(record))};
    // The expected list sets how far to read: three entries allow at most two Get Next calls, and
    // an empty list still yields the first tag.
    while (tags.size() < use.expect.size()) {
        // Call may have shortened the record, and its size is the buffer length offered to the
        // next call.
        record.assign(f.RecordLength(), '\0');
        const int status = f.Call(OpGetNext, record, use.key);
        if (status == StatusEndOfFile) {
            tags.emplace_back("<end>");
            break;
        }
        if (status != StatusOk) {
            tags.push_back("status " + std::to_string(status));
            break;
        }
        tags.push_back(TagOf(File::Number(record)));
    }
    return tags;
}

}  // namespace templatetest
