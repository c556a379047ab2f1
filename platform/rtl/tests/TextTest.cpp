/*
 * Checks the conversion between Windows-1252 byte strings and QString in both directions. Bytes to
 * text and back loses nothing, even for bytes the code page leaves undefined; text to bytes
 * replaces whatever has no byte with a question mark.
 */
#include "platform/rtl/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString text = rtl::ToQString(all);
    // One UTF-16 unit per byte, with the NUL at the front counted rather than taken as an end.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(rtl::FromQString(text), all);
}

TEST(Text, NamedCharacters)
{
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    const Case cases[] = {
        {0x41, u'A'},     {0x80, u'\u20AC'}, {0x84, u'\u201E'}, {0x8A, u'\u0160'}, {0x92, u'\u2019'},
        {0x96, u'\u2013'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'},
        // undefined in Windows-1252: kept as the C1 control of the same value
        {0x81, u'\u0081'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x9D, u'\u009D'},
    };
    for (const Case& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        const QString text = rtl::ToQString(byte);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text.at(0).unicode(), c.unicode) << std::hex << int(c.byte);
        EXPECT_EQ(rtl::FromQString(QString(QChar(c.unicode))), byte) << std::hex << int(c.byte);
    }
}

TEST(Text, CharactersWithoutAByteBecomeQuestionMarks)
{
    // U+0080 and U+009F are C1 controls that Windows-1252 spends on other characters.
    const QString text = QString::fromUtf16(u"a\u0100b\u4E2Dc\u0080\u009Fd") + QString::fromUcs4(U"\U0001F600") +
                         QString(QChar(0xD800)) + "e";
    // One mark per character, not per UTF-16 unit: the emoji is a surrogate pair yet gives a
    // single mark, and the lone surrogate after it gives the second.
    EXPECT_EQ(rtl::FromQString(text), "a?b?c??d??e");
}

TEST(Text, MixedText)
{
    const std::string bytes = "Caf\xE9 \x84quoted\x93 \x80 5";
    // Bytes 0x84, 0x93 and 0x80 become quotation marks and the euro sign, not the code points of
    // equal number.
    EXPECT_EQ(rtl::ToQString(bytes), QString::fromUtf16(u"Caf\u00E9 \u201Equoted\u201C \u20AC 5"));
    EXPECT_EQ(rtl::FromQString(rtl::ToQString(bytes)), bytes);
    EXPECT_TRUE(rtl::ToQString("").isEmpty());
}

}  // namespace
