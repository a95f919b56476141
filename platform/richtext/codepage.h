#pragma once
// Single-byte code pages met in RTF files (\ansicpg, \fcharset, \'hh escapes).
#include <QChar>
#include <QString>

namespace rh::richtext {

// Windows-1252 byte to Unicode (bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, unused
// there, map to the C1 control of the same value, as Windows does).
QChar cp1252ToUnicode(unsigned char byte);
// Unicode to a Windows-1252 byte; 0 when the character has none.
unsigned char unicodeToCp1252(char32_t c);

// Decodes one byte of a text in code page `codePage`: Windows 1250 to 1258, 437,
// 850 and ISO 8859-1. Code pages we do not carry a table for (the double-byte
// East Asian ones among them) are read as Windows-1252, the Western default.
QChar decodeByte(unsigned char byte, int codePage);

// Code page of an RTF font charset (\fcharsetN); 0 when it names none.
int codePageOfCharset(int charset);

} // namespace rh::richtext
