/*
 * Checks two pure parts of the record manager without opening a file: the binary block that
 * describes a new file, and the stored form of keys. The block tests build a valid block from a
 * FileSpec, alter single bytes or fields, and expect ParseCreateBlock to answer the status of the
 * broken rule or to give back the same spec. The key tests encode raw values through a KeyCodec
 * and compare the results as plain byte strings, since byte order has to reproduce the key's own
 * order. A last test pins the wording of status texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/btrieve/KeyCodec.h"
#include "platform/btrieve/tests/BtrKit.h"

namespace {

using namespace btrtest;

// 40-byte records: the autoincrement number, a 10-byte string key with duplicates.
FileSpec Base() { return Spec(40, {AutoKey(), StringKey(5, 10, true)}); }

// Fields of the block are little-endian: 1000 is 0x03E8 and is written as E8 03.
void Set16(std::string& b, size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

TEST(BtrieveCreateBlock, EachRuleOfTheBlockAnswersItsStatus) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
        int status;
    };
    // The offsets follow from 16-byte pieces: the file specification at 0, key 0 at 16, key 1 at
    // 32, 48 bytes in all. Within a key, position is at +0, length at +2, flags at +4 and type at
    // +10. Positions count from 1, so the 10-byte key at 31 ends on byte 40, the record's last,
    // while at 32 it would need byte 41.
    const Case cases[] = {
        {"as built", [](std::string&) {}, StatusOk},
        {"shorter than the file specification", [](std::string& b) { b.resize(15); }, StatusPageSize},
        {"a segment cut off", [](std::string& b) { b.resize(b.size() - 1); }, StatusPageSize},
        {"page size not a multiple of 512", [](std::string& b) { Set16(b, 2, 1000); }, StatusPageSize},
        {"page size larger than a page can be", [](std::string& b) { Set16(b, 2, 8192); }, StatusPageSize},
        {"record length 0", [](std::string& b) { Set16(b, 0, 0); }, StatusRecordLength},
        {"record length beyond the page", [](std::string& b) { Set16(b, 0, 4089); }, StatusRecordLength},
        {"record length 3000", [](std::string& b) { Set16(b, 0, 3000); }, StatusOk},
        {"no keys at all", [](std::string& b) { b[4] = 0; b.resize(16); }, StatusOk},
        {"key-only with two keys", [](std::string& b) { Set16(b, 10, FileKeyOnly); }, StatusKeyCount},
        {"variable-length records", [](std::string& b) { Set16(b, 10, FileVariableLength); }, StatusNotAllowed},
        {"zero key length", [](std::string& b) { Set16(b, 32 + 2, 0); }, StatusKeyLength},
        {"key at position 0", [](std::string& b) { Set16(b, 32, 0); }, StatusKeyPosition},
        {"key past the record's end", [](std::string& b) { Set16(b, 32, 32); }, StatusKeyPosition},
        {"key ending on the record's last byte", [](std::string& b) { Set16(b, 32, 31); }, StatusOk},
        {"a float key", [](std::string& b) { b[32 + 10] = 2; }, StatusKeyType},
        {"an integer of three bytes", [](std::string& b) { b[32 + 10] = TypeInteger; Set16(b, 32 + 2, 3); },
         StatusKeyLength},
        {"autoincrement allowing duplicates", [](std::string& b) { b[16 + 4] |= KeyDuplicates; }, StatusAutoIncrement},
        {"alternate collating sequence", [](std::string& b) { b[32 + 4] |= KeyAltCollating; }, StatusCollatingSequence},
        {"an unknown key flag", [](std::string& b) { b[32 + 5] |= 0x08; }, StatusKeyFlags},
        {"both null flags", [](std::string& b) { Set16(b, 32 + 4, KeyExtendedType | KeyNullAll | KeyNullAny); },
         StatusKeyFlags},
    };
    for (const Case& c : cases) {
        // Each case starts from a freshly built block, so one change cannot carry over into the
        // next.
        std::string block = BuildCreateBlock(Base());
        c.change(block);
        FileSpec spec;
        EXPECT_EQ(ParseCreateBlock(block, spec), c.status) << c.what;
    }
}

TEST(BtrieveCreateBlock, SegmentsOfOneKeyMustAgreeOnTheKeyFlags) {
    FileSpec spec = Spec(40, {AutoKey(), StringKey(5, 7, true)});
    // The second segment starts at 12 because the first covers 5 to 11. Each segment gets its own
    // 16 bytes in the block, which puts this one at offset 48.
    spec.keys[1].segments.push_back(KeySegment{12, 7, TypeString});
    std::string block = BuildCreateBlock(spec);
    FileSpec parsed;
    ASSERT_EQ(ParseCreateBlock(block, parsed), StatusOk);
    EXPECT_EQ(parsed, spec);
    block[48 + 4] = static_cast<char>(block[48 + 4] & ~KeyDuplicates);  // second segment drops duplicates
    EXPECT_EQ(ParseCreateBlock(block, parsed), StatusKeyFlags);

    // An autoincrement number must be a key of one segment; a second one is refused even though it
    // lies inside the record.
    FileSpec autoSegmented = Spec(40, {AutoKey()});
    autoSegmented.keys[0].segments.push_back(KeySegment{5, 2, TypeString});
    EXPECT_EQ(ParseCreateBlock(BuildCreateBlock(autoSegmented), parsed), StatusAutoIncrement);

    // The 120 one-byte keys sit at positions 1 to 120 of a 400-byte record, so each is valid by
    // itself and only their number is refused.
    FileSpec many = Spec(400, {});
    for (int i = 0; i < 120; ++i) many.keys.push_back(StringKey(static_cast<std::uint16_t>(1 + i), 1, true));
    EXPECT_EQ(ParseCreateBlock(BuildCreateBlock(many), parsed), StatusKeyCount);
}

TEST(BtrieveCreateBlock, TheDirectLayersBlockReadsAsItsKeys) {
    // The block the direct record layer builds: byte 5 of each key specification
    // is 1 (extended type in use), byte 9 of the file specification is 1.
    std::string block(16 + 3 * 16, '\0');
    Set16(block, 0, 80);
    Set16(block, 2, 4096);
    // This counts keys, not segments: two keys, though three 16-byte specifications follow.
    block[4] = 2;
    block[9] = 1;
    auto seg = [&](int i, unsigned pos, unsigned len, unsigned flags, unsigned type) {
        const size_t at = 16 + 16 * static_cast<size_t>(i);
        Set16(block, at, pos);
        Set16(block, at + 2, len);
        block[at + 4] = static_cast<char>(flags);
        block[at + 5] = 1;
        block[at + 10] = static_cast<char>(type);
    };
    seg(0, 1, 4, 0, TypeAutoIncrement);
    // KeySegmented says that the next specification continues this key; the last segment goes
    // without it. Segments 1 and 2 thus become keys[1], with length 7 + 7 = 14.
    seg(1, 5, 7, KeyDuplicates | KeyModifiable | KeySegmented, TypeString);
    seg(2, 12, 7, KeyDuplicates | KeyModifiable, TypeString);
    FileSpec spec;
    ASSERT_EQ(ParseCreateBlock(block, spec), StatusOk);
    ASSERT_EQ(spec.keys.size(), 2u);
    EXPECT_FALSE(spec.keys[0].duplicates);
    EXPECT_EQ(spec.keys[0].segments[0].type, TypeAutoIncrement);
    EXPECT_TRUE(spec.keys[1].duplicates && spec.keys[1].modifiable);
    EXPECT_EQ(spec.keys[1].Length(), 14);
}

TEST(BtrieveCreateBlock, OldStyleBinaryFlagMeansUnsignedBinary) {
    std::string block = BuildCreateBlock(Base());
    // Writing both flag bytes also clears the extended-type bit, so the type must come from
    // KeyBinary and not from the string type the key was built with.
    Set16(block, 32 + 4, KeyDuplicates | KeyBinary);  // no extended type
    FileSpec spec;
    ASSERT_EQ(ParseCreateBlock(block, spec), StatusOk);
    EXPECT_EQ(spec.keys[1].segments[0].type, TypeUnsignedBinary);
}

// --- the stored order of keys ----------------------------------------------------

std::string Stored(const btrieve::detail::KeyCodec& codec, const std::string& raw) {
    // Only a pointer is passed, so raw must hold at least as many bytes as the key's segments
    // cover together.
    return codec.FromKeyBuffer(reinterpret_cast<const unsigned char*>(raw.data()));
}

// Gives the low bytes of v, lowest first: -300 in two bytes is 0xFED4, so D4 FE. The cast to
// unsigned keeps the shift well defined for negative values.
std::string LittleEndian(long long v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((static_cast<unsigned long long>(v) >> (8 * i)) & 0xFF));
    return s;
}

TEST(BtrieveKeyOrder, StoredBytesSortInTheKeysOrder) {
    struct Case {
        const char* what;
        KeySegment segment;
        std::vector<std::string> ascending;  // raw values in the key's order
    };
    // The values sit where raw bytes would sort wrongly: 255 is FF 00 and 256 is 00 01, so a plain
    // comparison would put 256 first, and the negatives after 0.
    const std::vector<long long> ints = {-32768, -300, -1, 0, 1, 255, 256, 32767};
    std::vector<std::string> int16, int16Down, uint16;
    for (long long v : ints) int16.push_back(LittleEndian(v, 2));
    int16Down.assign(int16.rbegin(), int16.rend());
    // 65535 must come last here; read as a signed number the same bytes would be -1 and come
    // first.
    for (long long v : {0LL, 1LL, 255LL, 256LL, 65535LL}) uint16.push_back(LittleEndian(v, 2));
    std::vector<std::string> int64;
    // Five thousand million does not fit in 32 bits, so the upper half of the number has to take
    // part in the order.
    for (long long v : {-5000000000LL, -1LL, 0LL, 7LL, 5000000000LL}) int64.push_back(LittleEndian(v, 8));

    // The two optional flags at the end of a segment are descending, then case-insensitive. Each
    // list is in the order the key should give, so the descending ones run from the largest value
    // down.
    const Case cases[] = {
        {"16-bit integers as numbers", {1, 2, TypeInteger}, int16},
        {"descending integers", {1, 2, TypeInteger, true}, int16Down},
        {"64-bit integers", {1, 8, TypeInteger}, int64},
        {"unsigned binary", {1, 2, TypeUnsignedBinary}, uint16},
        {"strings by byte", {1, 3, TypeString}, {"   ", "#  ", "1  ", "A  ", "B  ", "a  ", "\x84  "}},
        {"descending strings", {1, 3, TypeString, true}, {"b  ", "a  ", "B  ", "A  "}},
        {"case-insensitive strings", {1, 3, TypeString, false, true}, {"abc", "ABD", "b  ", "C  ", "d  "}},
    };
    for (const Case& c : cases) {
        KeySpec spec;
        spec.segments.push_back(c.segment);
        const btrieve::detail::KeyCodec codec(spec);
        // Comparing neighbours is enough, as the order of the whole list follows from it.
        // std::string compares bytes as unsigned, which is why \x84 belongs after the letters.
        for (size_t i = 1; i < c.ascending.size(); ++i)
            EXPECT_LT(Stored(codec, c.ascending[i - 1]), Stored(codec, c.ascending[i]))
                << c.what << ": value " << i - 1 << " before " << i;
    }
}

TEST(BtrieveKeyOrder, CaseInsensitiveKeysTreatLettersAlikeAndOnlyLetters) {
    KeySpec spec;
    spec.segments.push_back(KeySegment{1, 4, TypeString, false, true});
    const btrieve::detail::KeyCodec codec(spec);
    EXPECT_EQ(Stored(codec, "Smit"), Stored(codec, "SMIT"));
    // Folding goes to upper case, and it is the stored bytes that are folded, not just the
    // comparison.
    EXPECT_EQ(Stored(codec, "smit"), "SMIT");
    // E9 and C9 differ by 0x20, just as a and A do, so folding by that bit alone would wrongly
    // make them equal.
    EXPECT_NE(Stored(codec, "\xe9t\xe9 "), Stored(codec, "\xc9T\xc9 "));  // only a-z fold
}

TEST(BtrieveKeyOrder, SegmentsChainIntoTheKeysOrder) {
    // A string segment then a descending integer: the string decides first.
    KeySpec spec;
    spec.segments.push_back(KeySegment{1, 2, TypeString});
    spec.segments.push_back(KeySegment{3, 2, TypeInteger, true});
    const btrieve::detail::KeyCodec codec(spec);
    // The segments lie back to back in the key buffer, two bytes of text and then two of number.
    const std::string a5 = "AA" + LittleEndian(5, 2), a1 = "AA" + LittleEndian(1, 2), b9 = "AB" + LittleEndian(9, 2);
    // With equal text the descending number decides, so 5 comes before 1.
    EXPECT_LT(Stored(codec, a5), Stored(codec, a1));
    // By number alone 9 would come before 1, but AA against AB has already settled it.
    EXPECT_LT(Stored(codec, a1), Stored(codec, b9));
}

TEST(BtrieveStatusTexts, EveryStatusTheSystemMeetsHasItsLine) {
    // These must merely have some text; the lines below fix the exact wording of some of them and
    // of 1016.
    for (int status : {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 22, 30, 46, 59, 80, 84, 85, 88})
        EXPECT_FALSE(btrieve::StatusText(status).empty()) << status;
    EXPECT_EQ(btrieve::StatusText(3), "The file is not open");
    EXPECT_EQ(btrieve::StatusText(4), "The application cannot find the key value");
    EXPECT_EQ(btrieve::StatusText(6), "The key number parameter is invalid");
    EXPECT_EQ(btrieve::StatusText(9), "The operation encountered the end-of-file");
    EXPECT_EQ(btrieve::StatusText(84), "The record or page is locked");
    EXPECT_EQ(btrieve::StatusText(85), "The file is locked");
    EXPECT_EQ(btrieve::StatusText(88), "The application encountered an incompatible mode error");
    EXPECT_EQ(btrieve::StatusText(1016), "The MicroKernel is already initialized");
    // Success has no text, so an empty result does not by itself mean an unknown status.
    EXPECT_TRUE(btrieve::StatusText(0).empty());
}

}  // namespace
