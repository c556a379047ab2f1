/*
 * Turns a key's raw segment bytes into the stored form and, for an autoincrement key, turns stored
 * bytes back into a number. FromRecord and FromKeyBuffer walk the segments in the same order and
 * both append through EncodeSegment, so equal key bytes give equal stored bytes from either
 * source. The autoincrement methods work on the first segment alone. No method checks pointers or
 * lengths: a record must reach the end of its last segment.
 */
#include "platform/btrieve/KeyCodec.h"

#include <algorithm>

namespace btrieve::detail {

KeyCodec::KeyCodec(const KeySpec& spec) : spec_(spec), length_(spec.Length()) {}

void KeyCodec::EncodeSegment(const KeySegment& seg, const unsigned char* src, std::string& out) const {
    const size_t start = out.size();
    const size_t n = seg.length;
    switch (seg.type) {
        case TypeInteger:
        case TypeAutoIncrement:
            for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(src[n - 1 - i]));
            // After the reversal the sign bit is in the first byte. In two bytes, -1 (FF FF)
            // becomes 7F FF and 1 (01 00) becomes 80 01, so -1 sorts first.
            out[start] = static_cast<char>(static_cast<unsigned char>(out[start]) ^ 0x80);
            break;
        case TypeUnsignedBinary:
            for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(src[n - 1 - i]));
            break;
        default:
            if (seg.caseInsensitive) {
                for (size_t i = 0; i < n; ++i) {
                    unsigned char c = src[i];
                    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
                    out.push_back(static_cast<char>(c));
                }
            } else {
                out.append(reinterpret_cast<const char*>(src), n);
            }
            break;
    }
    // Inversion comes last and begins at start, leaving earlier segments alone: a descending 1
    // goes from 80 01 to 7F FE, a 2 to 7F FD, which sorts before it.
    if (seg.descending)
        for (size_t i = start; i < out.size(); ++i) out[i] = static_cast<char>(~static_cast<unsigned char>(out[i]));
}

std::optional<std::string> KeyCodec::FromRecord(const unsigned char* record) const {
    if (spec_.nullKey != NullKey::None) {
        int nullSegments = 0;
        for (const auto& seg : spec_.segments) {
            // Positions count from 1. The null test reads the raw record bytes, before any case
            // folding or inversion.
            const unsigned char* p = record + seg.position - 1;
            if (std::all_of(p, p + seg.length, [&](unsigned char c) { return c == seg.nullValue; })) ++nullSegments;
        }
        if (spec_.nullKey == NullKey::AnySegment && nullSegments > 0) return std::nullopt;
        if (spec_.nullKey == NullKey::AllSegments && nullSegments == static_cast<int>(spec_.segments.size()))
            return std::nullopt;
    }
    std::string out;
    out.reserve(length_);
    for (const auto& seg : spec_.segments) EncodeSegment(seg, record + seg.position - 1, out);
    return out;
}

// Makes no null test, so even a key that FromRecord would leave out gets a stored form here.
std::string KeyCodec::FromKeyBuffer(const unsigned char* key) const {
    std::string out;
    out.reserve(length_);
    for (const auto& seg : spec_.segments) {
        EncodeSegment(seg, key, out);
        key += seg.length;
    }
    return out;
}

void KeyCodec::CopyRaw(const unsigned char* record, unsigned char* key) const {
    for (const auto& seg : spec_.segments) {
        std::copy_n(record + seg.position - 1, seg.length, key);
        key += seg.length;
    }
}

// Compares raw bytes, so a change of case counts even where the stored keys are equal.
bool KeyCodec::RawDiffers(const unsigned char* a, const unsigned char* b) const {
    for (const auto& seg : spec_.segments)
        if (!std::equal(a + seg.position - 1, a + seg.position - 1 + seg.length, b + seg.position - 1)) return true;
    return false;
}

std::int64_t KeyCodec::AutoValue(const unsigned char* record) const {
    const KeySegment& seg = spec_.segments[0];
    const unsigned char* p = record + seg.position - 1;
    std::uint64_t v = 0;
    for (size_t i = 0; i < seg.length; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    // Sign-extend from the field's width.
    const unsigned bits = 8u * seg.length;
    // The bytes FE FF give 0xFFFE; bit 15 is set, so the upper 48 bits are filled and the result
    // is -2. At 64 bits the shift would be undefined.
    if (bits < 64 && (v >> (bits - 1)) & 1) v |= ~std::uint64_t{0} << bits;
    return static_cast<std::int64_t>(v);
}

void KeyCodec::SetAutoValue(unsigned char* record, std::int64_t value) const {
    const KeySegment& seg = spec_.segments[0];
    unsigned char* p = record + seg.position - 1;
    auto v = static_cast<std::uint64_t>(value);
    // Higher bytes that do not fit the segment are dropped silently.
    for (size_t i = 0; i < seg.length; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::int64_t KeyCodec::AutoMax() const {
    const unsigned bits = 8u * spec_.segments[0].length;
    // Two bytes give 32767.
    return bits >= 64 ? INT64_MAX : (std::int64_t{1} << (bits - 1)) - 1;
}

std::int64_t KeyCodec::AutoValueOfStored(const std::string& stored) const {
    const KeySegment& seg = spec_.segments[0];
    unsigned char raw[8] = {};
    for (size_t i = 0; i < seg.length && i < stored.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(stored[i]);
        // Undoes EncodeSegment in reverse: inversion first, then the sign bit, then byte order.
        if (seg.descending) c = static_cast<unsigned char>(~c);
        if (i == 0) c ^= 0x80;
        raw[seg.length - 1 - i] = c;
    }
    std::uint64_t v = 0;
    for (size_t i = 0; i < seg.length; ++i) v |= static_cast<std::uint64_t>(raw[i]) << (8 * i);
    const unsigned bits = 8u * seg.length;
    if (bits < 64 && (v >> (bits - 1)) & 1) v |= ~std::uint64_t{0} << bits;
    return static_cast<std::int64_t>(v);
}

}  // namespace btrieve::detail
