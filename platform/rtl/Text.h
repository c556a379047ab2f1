#pragma once
// Text below the widgets is single-byte Windows-1252 held in std::string; these two
// helpers are the only crossing to and from QString.
#include <QString>

#include <string>
#include <string_view>

namespace rtl {

// Every byte maps to one character. The five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so any
// byte string survives ToQString followed by FromQString unchanged.
QString ToQString(std::string_view cp1252);

// A character with no Windows-1252 form becomes '?', one per character (a character
// outside the Basic Multilingual Plane is one '?', not two).
std::string FromQString(const QString& text);

// The Unicode code point of one Windows-1252 byte.
char32_t Cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point, or '?' when it has none.
char UnicodeToCp1252(char32_t codePoint);

}  // namespace rtl
