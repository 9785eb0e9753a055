// Value lists: several numbers or texts in one text. The ';' lists of settings, stored logins
// and small records, and the ',' lists of points, rectangles and hexadecimal items; text items
// escape the separator and '\' with '\'.
#pragma once

#include "platform/wintypes.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// Writers add ';' before the item unless the list is empty. Readers start at pos in the list
// and leave pos behind the ';' that ends the item (or at the end of the text).

void AppendListInt(QString& list, int value);
void AppendListFlag(QString& list, bool flag);
void AppendListHex(QString& list, unsigned value);
void AppendListIntPair(QString& list, int x, int y);
void AppendListRect(QString& list, const RECT& rect);
void AppendListStr(QString& list, QStringView text);
void AppendListStrArray(QString& list, const QStringList& texts);
void AppendListWndPlace(QString& list, const WINDOWPLACEMENT& place);

// Digits and '-' up to ';' (consumed) or any other character (left in place); a '-' anywhere
// makes the item negative; an empty item is 0. Wraps like a 32-bit integer.
int ReadListInt(QStringView list, qsizetype& pos);
// 1 when the character at pos is '1'; moves past that character and one ';'.
bool ReadListFlag(QStringView list, qsizetype& pos);
unsigned ReadListHex(QStringView list, qsizetype& pos);
void ReadListIntPair(QStringView list, qsizetype& pos, int& x, int& y);
void ReadListRect(QStringView list, qsizetype& pos, RECT& rect);
QString ReadListStr(QStringView list, qsizetype& pos);
// Appends to texts; the stored count is only trusted as far as the list has items.
void ReadListStrArray(QStringView list, qsizetype& pos, QStringList& texts);
// With noMinimize a minimized show state (2 or 6) comes back as 1.
void ReadListWndPlace(QStringView list, qsizetype& pos, WINDOWPLACEMENT& place, bool noMinimize);

// The placement list as a whole text.
QString FormatWndPlace(const WINDOWPLACEMENT& place);
WINDOWPLACEMENT ParseWndPlace(QStringView text, bool noMinimize);

// ',' lists. Readers skip everything up to and including the next ',' after the item. The
// readers of bytes read ASCII bytes as the readers of their text do.

// "0x" and hexadecimal digits of either case, or decimal digits; wraps in 32 bits, so a
// negative integer written as unsigned reads back as itself.
unsigned ReadCommaUInt(QStringView list, qsizetype& pos);
unsigned ReadCommaUInt(QByteArrayView list, qsizetype& pos);
// "0x%lx" when hexadecimal, else "%lu".
void AppendCommaUInt(QString& list, unsigned value, bool hexadecimal);
// An optional '-' and decimal digits.
int ReadCommaInt(QStringView list, qsizetype& pos);
int ReadCommaInt(QByteArrayView list, qsizetype& pos);
void AppendCommaInt(QString& list, int value);
// x,y and left,top,right,bottom as unsigned decimal items.
void ReadCommaPoint(QStringView list, qsizetype& pos, POINT& point);
void ReadCommaPoint(QByteArrayView list, qsizetype& pos, POINT& point);
void AppendCommaPoint(QString& list, const POINT& point);
void ReadCommaRect(QStringView list, qsizetype& pos, RECT& rect);
void AppendCommaRect(QString& list, const RECT& rect);
// Up to the next unescaped ','; a '\' makes the character behind it literal.
QString ReadCommaStr(QStringView list, qsizetype& pos);
void AppendCommaStr(QString& list, QStringView text);
