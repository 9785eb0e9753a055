// Base64 in the standard alphabet with '=' padding, for small bitmaps and bit patterns kept
// inside stored texts.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

int Base64EncodedLen(int byteCount);
QByteArray Base64Encode(QByteArrayView bytes);
// n / 4 * 3 less the padding at the end of the text (when a text is given).
int Base64DecodedLen(int charCount, const char* text);
// None for a text that is not well-formed Base64: a length that is not a multiple of four,
// a character outside the alphabet, or '=' anywhere but as the padding of the last group.
std::optional<QByteArray> Base64Decode(QByteArrayView text);
