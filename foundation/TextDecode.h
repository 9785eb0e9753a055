// Stored bytes as text: files and streams of the earlier Windows program hold their texts in
// the Windows code page (1252), this program writes UTF-8; both read back without a lost byte.
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

// The bytes as UTF-8 when they are valid UTF-8 (a leading byte order mark is dropped as the
// signature it is), else each byte as its Windows-1252 character, so that no byte is ever
// replaced by U+FFFD.
QString RDecodeText(QByteArrayView bytes);

// The Windows-1252 character of one byte. The five bytes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) give the code points of the same number, so every byte has its own.
QChar RCharOfByte(unsigned char byte);

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut off.
bool RIsValidUtf8(QByteArrayView bytes);
