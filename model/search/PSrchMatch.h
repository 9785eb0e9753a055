// The pattern-search engine: a pattern mask slid over a one-bit page image in one or all four
// quarter turns, every placement ranked by the pattern's black and white pixels it repeats.
#pragma once

#include "model/search/PSrchBitmap.h"
#include "model/search/PSrchImage.h"
#include "model/search/PSrchPatDef.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Both white, pattern black over white page (missing), pattern white over black page (extra),
// both black.
using RPSrchCounts = std::array<int, 4>;

class CPSrchInfc {
public:
    virtual ~CPSrchInfc();

    // A placement that passed, best of its candidate word; top-left in page-image pixels.
    virtual void OnMatch(const RPSrchImage& image, int left, int top, int rank, int turn, const RPSrchCounts& counts) = 0;
    // The set pixels of the pattern in turn 0; the clear ones to *clear.
    virtual int CountPattern(int* clear) const = 0;
    virtual const CPSrchBitmap& GetPattern(int turn) const = 0;
    virtual int GetPcntRvw() const = 0;
    // After each scanned row of a pass (0 or 1); true stops the scan.
    virtual bool OnRow(int row, int rows, int pass) = 0;
    // A rectangle of page-image pixels (right and bottom exclusive) to search in.
    virtual bool GetSearchRect(RECT& rect) const;

    // Weights and the minimum black count from the pattern, the review percentage and the
    // foreground weight (percent points of the black pixels, clamped to 0 … 100).
    void Prepare();
    // Rank in hundredths of a percent; *pass when it reaches the review percentage.
    int Score(const RPSrchCounts& counts, bool* pass) const;
    // All turns: turns 0 and 2 in one pass, 1 and 3 in a second; else only the given turn.
    void Run(const RPSrchImage& image, int turn);

    bool allTurns = true;
    int foreground = 75;
    int minBlack = 0;
    double blackWeight = 0.0;
    double whiteWeight = 0.0;
};

// Ranks images against a refinement pattern: the best rank anywhere in the image.
class CPSrchInfcRef : public CPSrchInfc {
public:
    // The mask (or its rectangle, right and bottom exclusive) in four turns.
    CPSrchInfcRef(const CPSrchBitmap& mask, int pcntRvw, int foreground);
    CPSrchInfcRef(const CPSrchBitmap& mask, const RECT& rect, int pcntRvw, int foreground);

    void OnMatch(const RPSrchImage&, int, int, int rank, int, const RPSrchCounts&) override;
    int CountPattern(int* clear) const override { return m_turns[0].CountOn(clear); }
    const CPSrchBitmap& GetPattern(int turn) const override { return m_turns[size_t(turn & 3)]; }
    int GetPcntRvw() const override { return m_pcntRvw; }
    bool OnRow(int, int, int) override;

    // The best rank of the pattern in the image (turn 0 only, as refinement patterns are cut from
    // match images in display orientation); 0 when no placement passes.
    int RankImage(const RPSrchImage& image);
    // Stops the current image's scan at its next row.
    std::function<bool()> canceled;

private:
    void Turn();

    std::array<CPSrchBitmap, 4> m_turns;
    int m_pcntRvw = 50;
    int m_best = 0;
};

// Keeps the best of overlapping placements: a match overlaps when its top is within ph / 2 and
// its left within pw / 2 of the new one. An overlapping match of higher rank drops the new one;
// those of lower or equal rank are deleted. The added match, or null.
CPSrchMch* AddBestOfOverlap(std::vector<CPSrchMch>& matches, const CPSrchMch& match, int pw, int ph);
