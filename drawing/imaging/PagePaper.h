// The rows and columns a page bitmap adds to a file's picture (its height rounded up, its rows
// widened) lie on the page: readers make them white paper rather than the zero bits' black.
#pragma once

#include "model/drawing/PageDib.h"

// The byte whose pixels all show white on this page, or -1 for a depth without one (16 bits).
int PaperByte(const CRPageDib& dib);

// Whitens a row past its first `used` bytes, and the spare bits of the last used byte of a
// 1- or 4-bit row `width` pixels wide.
void WhitenRowTail(BYTE* row, qint64 used, int width, int bits, int stride, int white);

// Whitens everything outside the picture of width × height: the rows above it and each row's
// tail.
void WhitenPadding(CRPageDib& dib, int width, int height);
