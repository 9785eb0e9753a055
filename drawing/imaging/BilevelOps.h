// Pixel work on page bitmaps: reduction of black-and-white pages for display with the
// thin-line rule, quarter turns, skewing by whole blocks and counting white pixels. In 1-bit
// page bitmaps a set bit is a white pixel.
#pragma once

#include "model/drawing/PageDib.h"

// Fills destination columns 0 … w − 1 and rows 0 … h − 1 (counted from the bottom) from the
// source rectangle (image pixels, counted from the top) of a 1-bit bitmap. 1-bit destination:
// white where the block has white pixels and all are white or more than `level` percent are;
// 4-bit destination (ascending greys): index (16 × white − 1) / pixels. Enlarges as well.
void ReduceBilevel(const CRPageDib& src, const RECT& rect, CRPageDib& dest, int w, int h, int level);

// The quarter copy of a 1-bit page: a quarter as wide and as high, each pixel white where its
// 4 × 4 block of the page is white by the thin-line rule at level 80 (13 white pixels or more);
// rows the rounding of its height adds stay black. Page bitmaps are whole 32-pixel rows and whole groups
// of 8 rows, so the blocks tile the page. Empty for another depth.
CRPageDib NewQuarterDib(const CRPageDib& page);
// Fills quarter rows first … first + count − 1 (counted from the bottom) from page rows
// 4 × first … 4 × (first + count) − 1, so a reader can reduce each block row as soon as its four
// rows are in, while they are still in cache.
void ReduceQuarterRows(const CRPageDib& page, int first, int count, CRPageDib& quarter);

// A new page bitmap of w × h (4 bits for mode 2, else 1 bit) filled by ReduceBilevel.
CRPageDib NewReducedDib(const CRPageDib& src, const RECT& rect, int w, int h, int mode, int level);

// The bitmap turned clockwise by 90, 180 or 270 degrees into a new bitmap of the turned size
// (widened and rounded again), the colour table copied. Image point (x, y) goes to
// (W' − 1 − y, x) for 90 and (x, y) to (y, H' − 1 − x) for 270, W' and H' the new width and
// height. Empty for another step or depth.
CRPageDib TurnPageDib(const CRPageDib& src, int step);

// Turns a 1-bit page by a small angle through two shears of whole blocks; |amount| is the
// number of rows the right edge moves against the left. Empty when not 1-bit or amount is 0.
CRPageDib ShearBilevel(const CRPageDib& src, int amount);

// Copies n bits from bit position sx of one row to bit position dx of another.
void CopyBits(const BYTE* src, qint64 sx, BYTE* dst, qint64 dx, qint64 n);

// Set bits among bits first … last − 1 of a row, counted 16 at a time.
qint64 CountBitsInRow(const BYTE* row, qint64 first, qint64 last);

// One run of rows of a 1-bit bitmap: the first row as an offset into the bits in 16-bit
// words, the number of rows, and the counts found.
struct CRWhiteRun {
    qint64 wordOffset = 0;
    int rows = 0;
    qint64 pixels = 0;
    qint64 white = 0;
};

// For each run: rows × (last − first + 1) pixels and the white ones in columns first … last.
// Rows beyond the bitmap are left out of both counts.
void CountWhite(const CRPageDib& dib, int firstCol, int lastCol, CRWhiteRun* runs, int count);
