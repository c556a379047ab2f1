/*
 * Turns key segments into strings whose plain comparison gives the key's order, and builds the
 * record bytes of a segment's extremes. RecordKey and EncodeKeyBuffer pass segment after segment
 * through EncodeSegment, one taking the bytes from their offsets in a record, the other from a
 * packed key buffer. RawKey packs such a buffer without encoding it. None of the functions keeps
 * state.
 */
#include "platform/titan/KeyOrder.h"

#include "platform/btrieve/Btrieve.h"

namespace titan::detail {
namespace {

bool IsSigned(std::uint8_t type) { return type == btrieve::TypeInteger || type == btrieve::TypeAutoIncrement; }
bool IsUnsigned(std::uint8_t type) { return type == btrieve::TypeUnsignedBinary; }

}  // namespace

std::string EncodeSegment(const KeySegment& segment, const char* raw) {
    const auto n = static_cast<std::size_t>(segment.length);
    std::string out;
    out.reserve(n);
    if (IsSigned(segment.type) || IsUnsigned(segment.type)) {
        // Little-endian in the record; most significant byte first in key order, and
        // for signed numbers the sign bit flipped so that negatives come first.
        for (std::size_t i = 0; i < n; ++i) out.push_back(raw[n - 1 - i]);
        // As 16-bit numbers, -1 becomes 7F FF and 1 becomes 80 01, so -1 sorts first.
        if (IsSigned(segment.type) && n > 0) out[0] = static_cast<char>(static_cast<unsigned char>(out[0]) ^ 0x80);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            char c = raw[i];
            if (segment.caseInsensitive && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            out.push_back(c);
        }
    }
    // Inverting comes last, so it reverses the finished order: 'A' (41) becomes BE and 'B' (42)
    // becomes BD.
    if (segment.descending)
        for (char& c : out) c = static_cast<char>(~static_cast<unsigned char>(c));
    return out;
}

std::string RawBound(const KeySegment& segment, bool highest) {
    const auto n = static_cast<std::size_t>(segment.length);
    // The bound in key order is all 0x00 or all 0xFF; undo the encoding to get the
    // record bytes that give it.
    const bool ones = highest != segment.descending;
    std::string raw(n, ones ? '\xFF' : '\0');
    // The sign lies in the last record byte: ascending, the highest 16-bit integer is FF 7F
    // (32767), the lowest 00 80 (-32768).
    if (IsSigned(segment.type) && n > 0) raw[n - 1] = static_cast<char>(static_cast<unsigned char>(raw[n - 1]) ^ 0x80);
    return raw;
}

std::string RecordKey(const KeyIndex& index, const std::string& record) {
    std::string out;
    for (const KeySegment& s : index.segments) {
        // A record too short for a segment ends the key there, leaving the leading segments.
        if (static_cast<std::size_t>(s.offset + s.length) > record.size()) break;
        out += EncodeSegment(s, record.data() + s.offset);
    }
    return out;
}

std::string RawKey(const KeyIndex& index, const std::string& record) {
    std::string out;
    for (const KeySegment& s : index.segments) {
        if (static_cast<std::size_t>(s.offset + s.length) > record.size()) break;
        out.append(record, static_cast<std::size_t>(s.offset), static_cast<std::size_t>(s.length));
    }
    return out;
}

std::string EncodeKeyBuffer(const KeyIndex& index, const std::string& raw) {
    std::string out;
    std::size_t at = 0;
    for (const KeySegment& s : index.segments) {
        if (at + static_cast<std::size_t>(s.length) > raw.size()) break;
        out += EncodeSegment(s, raw.data() + at);
        at += static_cast<std::size_t>(s.length);
    }
    return out;
}

}  // namespace titan::detail
