// Plain value helpers over XLOPER and XLOPER12: texts made and read, numbers, errors, and the
// release of blocks the add-in itself allocated.
#pragma once

#include "platform/xll/XlTypes.h"

#include <QByteArray>
#include <QString>

// A text value allocated here (xlbitDLLFree not set); free with XlFreeOwned.
XLOPER XlMakeText(const QByteArray& text);
XLOPER12 XlMakeText12(const QString& text);
XLOPER XlMakeNum(double value);
XLOPER12 XlMakeNum12(double value);
XLOPER XlMakeErr(int err);
XLOPER12 XlMakeErr12(int err);
XLOPER12 XlMakeInt12(int value);
XLOPER12 XlMakeMissing12();

// The text of a text value; false and an empty text for any other type. Byte texts are read as
// the host's eight-bit code page (Latin-1 here).
bool XlOperToText(const XLOPER& oper, QString& text);
bool XlOper12ToText(const XLOPER12& oper, QString& text);

// Frees the memory of a value made by this module (text block, array with its texts).
void XlFreeOwned(XLOPER& oper);
void XlFreeOwned12(XLOPER12& oper);

// The position of the first character of text not in set, or -1 (from the start position).
int FindCharNotIn(const QByteArray& text, const char* set, int from = 0);
// How many characters of text are any of set.
int CountCharsOf(const QByteArray& text, const char* set);
