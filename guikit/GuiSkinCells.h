// Where the 42 cells lie in the skin bitmap: shared by the skin and the tool that draws it.
#pragma once

#include "platform/wintypes.h"

inline constexpr int kSkinCellCount = 42;

inline constexpr RECT kSkinCells[kSkinCellCount] = {
    {0, 0, 16, 16},      {16, 0, 32, 16},     {32, 0, 43, 11},     {48, 0, 59, 11},
    {0, 16, 19, 35},     {19, 16, 38, 35},    {38, 16, 57, 35},    {57, 16, 76, 35},
    {76, 16, 85, 35},    {85, 16, 94, 35},    {0, 44, 17, 61},     {18, 44, 35, 61},
    {0, 80, 16, 95},     {16, 80, 32, 95},    {32, 80, 48, 95},    {64, 80, 80, 95},
    {48, 80, 64, 95},    {80, 80, 96, 95},    {96, 80, 112, 95},   {112, 80, 128, 95},
    {0, 100, 200, 140},  {0, 150, 200, 190},  {128, 80, 139, 91},  {144, 80, 155, 91},
    {120, 16, 143, 39},  {143, 16, 166, 39},  {166, 16, 189, 39},  {189, 16, 212, 39},
    {120, 39, 143, 62},  {143, 39, 166, 62},  {166, 39, 189, 62},  {189, 39, 212, 62},
    {0, 400, 500, 430},  {160, 0, 176, 16},   {176, 0, 192, 16},   {192, 0, 208, 16},
    {208, 0, 224, 16},   {160, 80, 176, 95},  {176, 80, 192, 95},  {192, 80, 208, 95},
    {224, 0, 240, 16},   {240, 0, 256, 16},
};

// Cursor k comes from the 32 x 32 square at one of these columns and rows; the rows y = 296
// and y = 328 hold their cursors out of numeric order.
inline constexpr int kSkinCursorCount = 36;
inline constexpr int kSkinCursorColumns[6] = {0, 32, 64, 96, 128, 160};
inline constexpr int kSkinCursorRows[6] = {200, 232, 264, 296, 328, 360};
inline constexpr int kSkinCursorOrder[kSkinCursorCount] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
    18, 19, 20, 21, 25, 22, 23, 24, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
};
