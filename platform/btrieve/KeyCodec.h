#pragma once
// A key's bytes as they are stored: each segment turned so that comparing the
// stored bytes from left to right (as SQLite compares blobs) gives the key's order.
//   string        as it is; case-insensitive segments with a-z as A-Z
//   integer,      little-endian signed in the record: stored big-endian with the
//   autoincrement sign bit flipped, so negatives come first
//   unsigned      little-endian in the record: stored big-endian
//   descending    every byte of the segment inverted
// Segments are fixed-length, so the segments' orders chain into the key's order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/btrieve/Btrieve.h"

namespace btrieve::detail {

class KeyCodec {
public:
    explicit KeyCodec(const KeySpec& spec);

    const KeySpec& Spec() const { return spec_; }
    std::uint16_t Length() const { return length_; }
    bool Unique() const { return !spec_.duplicates; }
    bool AutoIncrement() const { return spec_.segments.size() == 1 && spec_.segments[0].type == TypeAutoIncrement; }

    // The stored form of the record's key; nothing for a null key, which is left
    // out of the key's order.
    std::optional<std::string> FromRecord(const unsigned char* record) const;
    // The stored form of a key as callers hand it over: the segments' bytes one
    // after another, as they lie in the record.
    std::string FromKeyBuffer(const unsigned char* key) const;
    // The key as callers see it: the record's segment bytes one after another.
    void CopyRaw(const unsigned char* record, unsigned char* key) const;
    // True when the record's bytes of this key differ between the two records.
    bool RawDiffers(const unsigned char* a, const unsigned char* b) const;

    // The autoincrement value in a record (only for an autoincrement key) and back.
    std::int64_t AutoValue(const unsigned char* record) const;
    void SetAutoValue(unsigned char* record, std::int64_t value) const;
    // The largest value an autoincrement key of this length holds.
    std::int64_t AutoMax() const;
    // The autoincrement value of a stored key.
    std::int64_t AutoValueOfStored(const std::string& stored) const;

private:
    void EncodeSegment(const KeySegment& seg, const unsigned char* src, std::string& out) const;

    KeySpec spec_;
    std::uint16_t length_ = 0;
};

}  // namespace btrieve::detail
