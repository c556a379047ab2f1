// The create block and the stat block: 16 bytes of file specification, then 16 bytes
// per key segment.
//   file: 0-1 record length, 2-3 page size, 4 key count, 5 file version (stat),
//         6-9 record count (stat), 10-11 file flags, 12 duplicate pointers to
//         reserve, 13 unused, 14-15 pages to preallocate
//   key:  0-1 position (from 1), 2-3 length, 4-5 flags, 6-9 unique values (stat),
//         10 extended type, 11 null value, 12-15 unused
#include <cstring>

#include "platform/btrieve/Btrieve.h"

namespace btrieve {

namespace {

// A segment with a bit outside this mask, such as 0x0800, is refused with StatusKeyFlags.
constexpr std::uint16_t kKnownKeyFlags = KeyDuplicates | KeyModifiable | KeyBinary | KeyNullAll | KeySegmented |
                                         KeyAltCollating | KeyDescending | KeySupplemental | KeyExtendedType |
                                         KeyNullAny | KeyCaseInsensitive;
// Flags every segment of one key must agree on.
constexpr std::uint16_t kKeyWideFlags = KeyDuplicates | KeyModifiable | KeyNullAll | KeyNullAny | KeySupplemental;
// A segment count no page of ours could describe.
constexpr int kMaxSegments = 119;

// Words are stored low byte first, so the bytes 00 10 read as 4096. Assembling them bytewise makes
// host byte order and alignment irrelevant.
std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Overwrites two bytes in place and never grows the string, so the caller must have sized it past
// at + 1.
void Put16(std::string& s, size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

// Strings and unsigned binaries pass with any length here; ParseCreateBlock has already refused
// zero and anything that takes the key over MaxKeyLength.
bool ValidTypeLength(std::uint8_t type, std::uint16_t length) {
    switch (type) {
        case TypeString:
        case TypeUnsignedBinary:
            return true;
        case TypeInteger:
            return length == 1 || length == 2 || length == 4 || length == 8;
        case TypeAutoIncrement:
            return length == 2 || length == 4 || length == 8;
        default:
            return false;
    }
}

// KeyExtendedType is set on every segment, so that a reader takes the type from byte 10 instead of
// deriving it from KeyBinary. The key-wide flags are repeated in each segment because
// ParseCreateBlock refuses a key whose segments disagree on them.
std::uint16_t SegmentFlags(const KeySpec& key, const KeySegment& seg, bool more) {
    std::uint16_t f = KeyExtendedType;
    if (key.duplicates) f |= KeyDuplicates;
    if (key.modifiable) f |= KeyModifiable;
    if (key.nullKey == NullKey::AllSegments) f |= KeyNullAll;
    if (key.nullKey == NullKey::AnySegment) f |= KeyNullAny;
    if (key.supplemental) f |= KeySupplemental;
    if (seg.descending) f |= KeyDescending;
    if (seg.caseInsensitive) f |= KeyCaseInsensitive;
    if (more) f |= KeySegmented;
    return f;
}

}  // namespace

// The narrowing loses nothing for a parsed key, whose total is at most 255.
std::uint16_t KeySpec::Length() const {
    unsigned total = 0;
    for (const auto& s : segments) total += s.length;
    return static_cast<std::uint16_t>(total);
}

int FileSpec::SegmentCount() const {
    int n = 0;
    for (const auto& k : keys) n += static_cast<int>(k.segments.size());
    return n;
}

// Writes the spec without checking it; the limits are enforced in ParseCreateBlock. Every key
// needs at least one segment, since the parser reads at least one entry per counted key. Keys of
// two and one segments give 16 + 48 = 64 bytes. The zero fill supplies the stat counts and the
// unused bytes.
std::string BuildCreateBlock(const FileSpec& spec) {
    std::string block(16 + 16 * static_cast<size_t>(spec.SegmentCount()), '\0');
    Put16(block, 0, spec.recordLength);
    Put16(block, 2, spec.pageSize);
    block[4] = static_cast<char>(spec.keys.size());
    Put16(block, 10, spec.fileFlags);
    block[12] = static_cast<char>(spec.duplicatePointers);
    Put16(block, 14, spec.preallocatedPages);
    size_t at = 16;
    for (const auto& key : spec.keys) {
        for (size_t i = 0; i < key.segments.size(); ++i) {
            const KeySegment& seg = key.segments[i];
            Put16(block, at, seg.position);
            Put16(block, at + 2, seg.length);
            Put16(block, at + 4, SegmentFlags(key, seg, i + 1 < key.segments.size()));
            block[at + 10] = static_cast<char>(seg.type);
            block[at + 11] = static_cast<char>(seg.nullValue);
            at += 16;
        }
    }
    return block;
}

// Works on a local spec and stops at the first failing check, so the order of the checks decides
// which status a block with several errors gets, and out stays untouched on failure.
int ParseCreateBlock(std::string_view block, FileSpec& out) {
    const auto* b = reinterpret_cast<const unsigned char*>(block.data());
    if (block.size() < 16) return StatusPageSize;
    FileSpec spec;
    spec.recordLength = Get16(b);
    spec.pageSize = Get16(b + 2);
    const int keyCount = b[4];
    spec.fileFlags = Get16(b + 10);
    spec.duplicatePointers = b[12];
    spec.preallocatedPages = Get16(b + 14);

    if (spec.pageSize < 512 || spec.pageSize > 4096 || spec.pageSize % 512 != 0) return StatusPageSize;
    // With 4096-byte pages the upper limit is 4088, which is MaxRecordLength.
    if (spec.recordLength < 4 || spec.recordLength > spec.pageSize - 8) return StatusRecordLength;
    if (spec.fileFlags & (FileVariableLength | FileUsesVats)) return StatusNotAllowed;
    // Other files may have no key at all; the loop below then does nothing.
    if (spec.KeyOnly() && keyCount != 1) return StatusKeyCount;

    size_t at = 16;
    // Counts across all keys, so kMaxSegments limits the whole file and not one key.
    int segments = 0;
    for (int k = 0; k < keyCount; ++k) {
        KeySpec key;
        std::uint16_t keyFlags = 0;
        bool more = true;
        unsigned length = 0;
        // The segments of a key have no stored count: each entry's KeySegmented bit says whether
        // another follows. If the last entry still has it set, the size check ends the loop before
        // anything past the block is read.
        while (more) {
            if (++segments > kMaxSegments) return StatusKeyCount;
            if (block.size() < at + 16) return StatusPageSize;
            const unsigned char* s = b + at;
            at += 16;
            KeySegment seg;
            seg.position = Get16(s);
            seg.length = Get16(s + 2);
            const std::uint16_t flags = Get16(s + 4);
            more = (flags & KeySegmented) != 0;
            if (flags & ~kKnownKeyFlags) return StatusKeyFlags;
            if (flags & KeyAltCollating) return StatusCollatingSequence;
            // The first segment fixes the key-wide flags and later ones must match: 0x0013
            // followed by 0x0001 is refused, because only the first says modifiable. Descending
            // order and case may differ between segments.
            if (key.segments.empty())
                keyFlags = flags & kKeyWideFlags;
            else if ((flags & kKeyWideFlags) != keyFlags)
                return StatusKeyFlags;
            if ((flags & KeyNullAll) && (flags & KeyNullAny)) return StatusKeyFlags;
            // Without the extended flag byte 10 is ignored, and KeyBinary alone chooses between
            // the two basic types.
            if (flags & KeyExtendedType)
                seg.type = s[10];
            else
                seg.type = (flags & KeyBinary) ? TypeUnsignedBinary : TypeString;
            seg.descending = (flags & KeyDescending) != 0;
            // Case folding on a non-string segment is dropped without an error, and a null value
            // that no flag uses becomes 0, so specs that differ only there compare equal.
            seg.caseInsensitive = seg.type == TypeString && (flags & KeyCaseInsensitive) != 0;
            seg.nullValue = (flags & (KeyNullAll | KeyNullAny)) ? s[11] : 0;
            if (seg.type != TypeString && seg.type != TypeInteger && seg.type != TypeUnsignedBinary &&
                seg.type != TypeAutoIncrement)
                return StatusKeyType;
            if (seg.length == 0) return StatusKeyLength;
            length += seg.length;
            // The limit applies to the key as a whole: segments of 200 and 56 bytes make 256 and
            // fail.
            if (length > MaxKeyLength) return StatusKeyLength;
            if (!ValidTypeLength(seg.type, seg.length)) return StatusKeyLength;
            // The segment's last byte is position + length - 1. In a 100-byte record, 4 bytes at
            // position 97 end at 100 and fit; at 98 they do not. The sum is computed as int, so it
            // cannot wrap at 16 bits.
            if (seg.position == 0 || seg.position + seg.length - 1 > spec.recordLength) return StatusKeyPosition;
            key.segments.push_back(seg);
        }
        key.duplicates = (keyFlags & KeyDuplicates) != 0;
        key.modifiable = (keyFlags & KeyModifiable) != 0;
        key.nullKey = (keyFlags & KeyNullAll)   ? NullKey::AllSegments
                      : (keyFlags & KeyNullAny) ? NullKey::AnySegment
                                                : NullKey::None;
        key.supplemental = (keyFlags & KeySupplemental) != 0;
        // Has to wait until the segment loop is over, when the number of segments is final.
        for (const auto& seg : key.segments) {
            // The number is handed out per key, so it must be the key's only part,
            // and a duplicate number would defeat it.
            if (seg.type == TypeAutoIncrement && (key.segments.size() != 1 || key.duplicates))
                return StatusAutoIncrement;
        }
        spec.keys.push_back(std::move(key));
    }
    out = std::move(spec);
    return StatusOk;
}

// ParseCreateBlock has already proved that every segment entry lies within the block, so the reads
// below need no size checks of their own.
int ParseStatBlock(std::string_view block, FileStat& out) {
    FileStat stat;
    const int status = ParseCreateBlock(block, stat.spec);
    if (status != StatusOk) return status;
    const auto* b = reinterpret_cast<const unsigned char*>(block.data());
    stat.recordCount = Get32(b + 6);
    size_t at = 16;
    for (const auto& key : stat.spec.keys) {
        // A key's count is taken from its first segment's entry and the rest are skipped. With
        // keys of two and one segments, the reads are at offsets 22 and 54.
        stat.uniqueValues.push_back(Get32(b + at + 6));
        at += 16 * key.segments.size();
    }
    out = std::move(stat);
    return StatusOk;
}

}  // namespace btrieve
