#include "platform/rtl/Text.h"

#include <array>

namespace rtl {
namespace {

// 0x80-0x9F, the only range where Windows-1252 differs from Latin-1. The undefined
// bytes keep their own value so that they survive a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

char UnicodeToCp1252(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == codePoint) return static_cast<char>(0x80 + i);
    return '?';
}

QString ToQString(std::string_view cp1252)
{
    QString result(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
    QChar* out = result.data();
    for (std::size_t i = 0; i < cp1252.size(); ++i)
        out[i] = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(cp1252[i]))));
    return result;
}

std::string FromQString(const QString& text)
{
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;  // the pair is one character, and none outside the BMP has a byte
            result.push_back('?');
            continue;
        }
        if (c.isSurrogate()) {
            result.push_back('?');
            continue;
        }
        result.push_back(UnicodeToCp1252(c.unicode()));
    }
    return result;
}

}  // namespace rtl
