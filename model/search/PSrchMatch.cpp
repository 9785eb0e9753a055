// The scan of a page image: a column-count filter over 16-pixel word columns and a bound from
// the page's 8 × 8 block counts, then every placement still able to pass compared row by row on
// 64-pixel reads of a copy of the scanned rows, a turn and its half-turn partner on the same
// reads.
#include "model/search/PSrchMatch.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Word = std::uint64_t;

#define PSRCH_INLINE [[gnu::always_inline]] inline

// The top n bits of a word.
constexpr Word TopBits(int n) { return n >= 64 ? ~Word(0) : n <= 0 ? Word(0) : ~(~Word(0) >> n); }

PSRCH_INLINE int Bits(Word w) { return std::popcount(w); }

// The scanned rows with their black pixels set: pixel left + i of a row is bit 63 - i % 64 of
// its word i / 64. Pixels past the right edge read white, and each row ends in a clear word,
// so a 64-pixel read from any column inside the row stays inside the copy.
class RRows {
public:
    RRows(const RPSrchImage& image, const RECT& area) : m_left(area.left / 16 * 16), m_top(area.top)
    {
        const int n = area.right - m_left, height = area.bottom - area.top, bytes = (n + 7) / 8;
        m_words = (n + 63) / 64 + 1;
        m_bits.assign(size_t(m_words) * size_t(std::max(height, 0)), 0);
        const Word flip = image.zeroBlack ? ~Word(0) : 0;
        for (int y = 0; y < height; ++y) {
            const BYTE* src = image.TopRow(m_top + y) + m_left / 8;
            Word* out = m_bits.data() + size_t(y) * size_t(m_words);
            for (int k = 0; 8 * k < bytes; ++k) {
                unsigned char b[8] = {};
                std::memcpy(b, src + 8 * k, size_t(std::min(8, bytes - 8 * k)));
                Word w = 0;
                for (const unsigned char c : b)
                    w = (w << 8) | c;
                out[k] = (w ^ flip) & TopBits(n - 64 * k);
            }
        }
    }

    int Left() const { return m_left; }
    const Word* Row(int y) const { return m_bits.data() + size_t(y - m_top) * size_t(m_words); }
    size_t Stride() const { return size_t(m_words); }

private:
    std::vector<Word> m_bits;
    int m_left = 0, m_top = 0, m_words = 0;
};

// The black pixels of each 8 × 8 block of the page in the rows' copy: block rows from the
// first page row that is a multiple of 8, block columns from the copy's left; rows outside the
// copy count nothing.
class RBlocks {
public:
    // pad: clear counts after each block row, so that a group of eight read from any block
    // column stays inside.
    RBlocks(const RRows& rows, const RECT& area, int pad) : m_top(area.top & ~7)
    {
        const int n = area.right - rows.Left();
        m_cols = (n + 7) / 8;
        m_stride = m_cols + pad;
        const int words = (n + 63) / 64;
        const int bands = ((area.bottom - 1) >> 3) - (m_top >> 3) + 1;
        m_counts.assign(size_t(bands) * size_t(m_stride), 0);
        for (int b = 0; b < bands; ++b) {
            const int from = std::max(m_top + 8 * b, int(area.top)), to = std::min(m_top + 8 * b + 8, int(area.bottom));
            for (int w = 0; w < words; ++w) {
                // Eight bit counts, one a byte, added over the band's rows: at most 64 a byte.
                Word sum = 0;
                for (int y = from; y < to; ++y) {
                    Word v = rows.Row(y)[w];
                    v = v - ((v >> 1) & 0x5555555555555555ULL);
                    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
                    sum += (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
                }
                for (int k = 0; k < 8 && 8 * w + k < m_cols; ++k)
                    m_counts[size_t(b) * size_t(m_stride) + size_t(8 * w + k)] = std::uint8_t(sum >> (56 - 8 * k));
            }
        }
    }

    // The counts of the block row of page row y, from block column c.
    const std::uint8_t* At(int y, int c) const
    {
        return m_counts.data() + size_t((y - m_top) >> 3) * size_t(m_stride) + size_t(c);
    }
    size_t Stride() const { return size_t(m_stride); }

private:
    std::vector<std::uint8_t> m_counts;
    int m_top = 0, m_cols = 0, m_stride = 0;
};

// 64 pixels of a row of RRows from pixel i (counted from its left).
PSRCH_INLINE Word Read64(const Word* row, int i)
{
    const int w = i >> 6, b = i & 63;
    return b == 0 ? row[w] : (row[w] << b) | (row[w + 1] >> (64 - b));
}

struct RLimits {
    int black = 0, white = 0;  // the pattern's pixels
    int blackLimit = 0;        // more missing black pixels cannot pass
    int pcnt = 0;
    int foreground = 75;       // 0 … 100
};

// One pattern turn: each row in words of 64 pixels, its first pixel highest.
struct RTurn {
    int turn = 0;
    int rows = 0;
    int chunks = 0;
    std::vector<Word> bits;      // rows × chunks, the pattern's black pixels
    std::vector<Word> valid;     // per chunk: the pixels the pattern covers
    std::vector<int> black;  // per row
    // After the first k + 1 rows of the compare order: a placement with fewer black pixels in
    // common (both) misses too many black pixels; one with both × bothWeight - window ×
    // windowWeight below bestLeft[k] (window: the black pixels it covers) cannot reach the
    // review percentage any more, its best case being all the pixels of the rows left.
    std::vector<int> bothNeeded;
    std::vector<std::int64_t> bestLeft;
    std::int64_t bothWeight = 0, windowWeight = 0;
    // The pattern's black pixels in each 8 × 8 block of the page a placement covers, for each
    // of the 64 places of the placement in its first block, (ax, ay): block (jx, jy) at
    // [((ay × 8 + ax) × blockRows + jy) × blockVecs × 8 + jx], each block row padded with
    // zeros to whole groups of eight.
    int blockRows = 0, blockVecs = 0;
    std::vector<std::int16_t> blockBlack;

    void Build(const CPSrchBitmap& mask, int t)
    {
        turn = t;
        const int pw = mask.GetWidth();
        rows = mask.GetHeight();
        chunks = (pw + 63) / 64;
        bits.assign(size_t(rows) * size_t(chunks), 0);
        valid.assign(size_t(chunks), 0);
        black.assign(size_t(rows), 0);
        for (int c = 0; c < chunks; ++c)
            valid[size_t(c)] = TopBits(pw - 64 * c);
        for (int r = 0; r < rows; ++r)
            for (int x = 0; x < pw; ++x)
                if (mask.IsOn(x, r)) {
                    bits[size_t(r) * size_t(chunks) + size_t(x / 64)] |= Word(1) << (63 - x % 64);
                    ++black[size_t(r)];
                }
        blockRows = (rows + 14) / 8;
        blockVecs = BlockVecs(pw);
        const size_t line = size_t(blockVecs) * 8, per = size_t(blockRows) * line;
        blockBlack.assign(64 * per, 0);
        for (int ay = 0; ay < 8; ++ay)
            for (int ax = 0; ax < 8; ++ax) {
                std::int16_t* at = blockBlack.data() + size_t(ay * 8 + ax) * per;
                for (int r = 0; r < rows; ++r)
                    for (int x = 0; x < pw; ++x)
                        if (mask.IsOn(x, r))
                            ++at[size_t((ay + r) >> 3) * line + size_t((ax + x) >> 3)];
            }
    }
    // Groups of eight block columns that a placement of that width covers.
    static int BlockVecs(int width) { return ((width + 14) / 8 + 7) / 8; }
    // The rank of a placement as a whole number: the percentage times white × black, whose
    // gap to the review percentage is at least 1 when below it, far above the rounding of the
    // ranks' doubles while white × black stays below 2^40; past that only the black count
    // limits.
    void SetOrder(const std::vector<int>& order, const RLimits& lim)
    {
        const std::int64_t w = lim.white, b = lim.black;
        windowWeight = (100 - lim.foreground) * b;
        bothWeight = windowWeight + lim.foreground * w;
        const bool exact = w * b < (std::int64_t(1) << 40);
        bothNeeded.assign(order.size(), 0);
        bestLeft.assign(order.size(), INT64_MIN);
        int upTo = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            upTo += black[size_t(order[k])];
            bothNeeded[k] = upTo - lim.blackLimit;
            if (exact)
                bestLeft[k] = lim.pcnt * w * b - w * windowWeight - (b - upTo) * lim.foreground * w;
        }
    }
};

// One pass: a pattern turn, paired or not with its half turn, over the search area.
struct RPass {
    CPSrchInfc* infc = nullptr;
    const RRows* rows = nullptr;
    const RBlocks* blocks = nullptr;
    RECT area{};
    int pw = 0, ph = 0;
    int pass = 0;
    const RTurn* turns[2] = {};
    // The pattern rows in the order compared: the rows with the most black pixels first, so a
    // placement that cannot pass runs short of black pixels sooner.
    std::vector<int> order;
    RLimits limits;
};

// The pattern rows from the k-th of the compare order on, for the NT turns of the pass listed
// in which (0 or 1 each) at row y, pixel i of the rows' copy, adding to window and both; stops
// after the first row that leaves a turn no chance. The turns still alive, by bit of which.
template <int NT>
PSRCH_INLINE unsigned CompareRows(const RPass& p, const int* which, int i, int y, int& k, int& window, int* both)
{
    const RTurn& first = *p.turns[0];
    const int chunks = first.chunks;
    const int* order = p.order.data();
    const Word* top = p.rows->Row(y);
    const size_t stride = p.rows->Stride();
    const Word* bits[NT];
    const int* needed[NT];
    const std::int64_t* bestLeft[NT];
    std::int64_t bothWeight[NT], windowWeight[NT];
    for (int t = 0; t < NT; ++t) {
        const RTurn& turn = *p.turns[which[t]];
        bits[t] = turn.bits.data();
        needed[t] = turn.bothNeeded.data();
        bestLeft[t] = turn.bestLeft.data();
        bothWeight[t] = turn.bothWeight;
        windowWeight[t] = turn.windowWeight;
    }
    const int w = i >> 6, shift = i & 63;
    const Word valid = first.valid[0];
    constexpr unsigned all = (1u << NT) - 1;
    for (; k < first.rows; ++k) {
        const int r = order[k];
        const Word* row = top + size_t(r) * stride;
        if (chunks == 1) {
            // Any shift: the second word moved by 64 - shift in two steps.
            const Word v = ((row[w] << shift) | ((row[w + 1] >> 1) >> (63 - shift))) & valid;
            window += Bits(v);
            for (int t = 0; t < NT; ++t)
                both[t] += Bits(v & bits[t][r]);
        } else {
            for (int c = 0; c < chunks; ++c) {
                const Word v = Read64(row, i + 64 * c) & first.valid[size_t(c)];
                window += Bits(v);
                for (int t = 0; t < NT; ++t)
                    both[t] += Bits(v & bits[t][size_t(r) * size_t(chunks) + size_t(c)]);
            }
        }
        unsigned live = all;
        // The rank's limit, dearer, on every fourth row.
        for (int t = 0; t < NT; ++t)
            if (both[t] < needed[t][k] ||
                ((k & 3) == 3 && both[t] * bothWeight[t] - window * windowWeight[t] < bestLeft[t][k]))
                live &= ~(1u << t);
        if (live != all) {
            ++k;
            return live;
        }
    }
    return all;
}

// The counts of a placement at row y, pixel i of the rows' copy, for each of the NT turns; a
// turn's bit is cleared in the answer as soon as it can no longer pass. Once one of two turns
// is out, the other goes on alone.
template <int NT>
PSRCH_INLINE unsigned Compare(const RPass& p, int i, int y, unsigned alive, RPSrchCounts* out)
{
    const RLimits& lim = p.limits;
    int k = 0, window = 0, both[NT] = {};
    constexpr int pair[2] = {0, 1};
    unsigned live = 0;
    if (NT == 1 || alive == 3) {
        live = CompareRows<NT>(p, pair, i, y, k, window, both);
    } else {
        // One of the two turns was ruled out by its blocks: the other is compared alone.
        live = alive;
    }
    if constexpr (NT == 2) {
        if (live == 1 || live == 2) {
            const int t = live == 1 ? 0 : 1;
            if (!CompareRows<1>(p, &pair[t], i, y, k, window, &both[t]))
                live = 0;
        }
    }
    for (int t = 0; t < NT; ++t)
        if (live & (1u << t)) {
            const int missing = lim.black - both[t], extra = window - both[t];
            out[t] = {lim.white - extra, missing, extra, both[t]};
        }
    return live;
}

// The turns (by bit) that may still reach the minimum black count at pixel i of the rows'
// copy, row y: the black pixels a placement has in common with the page are at most, in each
// 8 × 8 block of the page it covers, the fewer of the pattern's there and the page's.
template <int NT>
PSRCH_INLINE unsigned BlocksAlive(const RPass& p, int i, int y)
{
    const RTurn& first = *p.turns[0];
    const int vecs = first.blockVecs;
    const size_t line = size_t(vecs) * 8;
    const size_t place = size_t((y & 7) * 8 + (i & 7)) * size_t(first.blockRows) * line;
    const std::int16_t* pat[NT];
    for (int t = 0; t < NT; ++t)
        pat[t] = p.turns[t]->blockBlack.data() + place;
    const std::uint8_t* page = p.blocks->At(y, i >> 3);
    const size_t stride = p.blocks->Stride();
    const int lastRow = ((y + p.ph - 1) >> 3) - (y >> 3);
    int most[NT] = {};
#if defined(__SSE2__)
    // Eight blocks at a time; the pattern has nothing in the padding, so what the page has
    // there counts nothing.
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
    const auto blocks = [&](const std::int16_t* own, __m128i have) {
        return _mm_madd_epi16(_mm_min_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(own)), have), ones);
    };
    __m128i sum0 = zero, sum1 = zero;
    for (int jy = 0; jy <= lastRow; ++jy, page += stride)
        for (int v = 0; v < vecs; ++v) {
            const __m128i have = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(page + 8 * v)), zero);
            const size_t at = size_t(jy) * line + 8 * size_t(v);
            sum0 = _mm_add_epi32(sum0, blocks(pat[0] + at, have));
            if constexpr (NT == 2)
                sum1 = _mm_add_epi32(sum1, blocks(pat[NT - 1] + at, have));
        }
    const auto total = [](__m128i x) {
        x = _mm_add_epi32(x, _mm_shuffle_epi32(x, 0x4E));
        return _mm_cvtsi128_si32(_mm_add_epi32(x, _mm_shuffle_epi32(x, 0xB1)));
    };
    most[0] = total(sum0);
    if constexpr (NT == 2)
        most[NT - 1] = total(sum1);
#else
    for (int jy = 0; jy <= lastRow; ++jy, page += stride)
        for (size_t jx = 0; jx < line; ++jx)
            for (int t = 0; t < NT; ++t)
                most[t] += std::min<int>(pat[t][size_t(jy) * line + jx], page[jx]);
#endif
    unsigned alive = 0;
    for (int t = 0; t < NT; ++t)
        if (most[t] >= p.infc->minBlack)
            alive |= 1u << t;
    return alive;
}

// The best passing placement of the word column from x0, ties to the lower x and at one x
// to the unpaired turn. sums: the running sums of the 8-pixel column counts (see ScanBody).
template <int NT>
PSRCH_INLINE void MatchAt(const RPass& p, const RPSrchImage& image, int x0, int y, const int* sums, int needed)
{
    int best = 0, bestX = 0, bestTurn = p.turns[0]->turn;
    RPSrchCounts bestCounts{};
    const int left = p.rows->Left();
    for (int x = std::max(x0, int(p.area.left)); x <= std::min(x0 + 15, int(p.area.right) - p.pw); ++x) {
        const int i = x - left;
        if (sums[((i + p.pw - 1) >> 3) + 1] - sums[i >> 3] < needed)
            continue;
        const unsigned alive = BlocksAlive<NT>(p, i, y);
        if (!alive)
            continue;
        RPSrchCounts counts[NT];
        const unsigned live = Compare<NT>(p, i, y, alive, counts);
        for (int k = 0; k < NT; ++k) {
            if (!(live & (1u << k)))
                continue;
            bool pass = false;
            const int rank = p.infc->Score(counts[k], &pass);
            if (pass && rank > best) {
                best = rank;
                bestX = x;
                bestTurn = p.turns[k]->turn;
                bestCounts = counts[k];
            }
        }
    }
    if (best > 0)
        p.infc->OnMatch(image, bestX, y, best, bestTurn, bestCounts);
}

PSRCH_INLINE int ByteOf(const Word* row, int c) { return int((row[c >> 3] >> (56 - 8 * (c & 7))) & 0xFF); }

// Every placement that lies wholly inside the area is tried, up to its right and bottom edges,
// a word column of the page at a time (the rows' copy starts at one). The black pixels of the
// last ph rows are counted per 8-pixel column: a placement covers part of the columns from its
// first pixel's to its last pixel's, and fewer black pixels there than the minimum black count
// rule it out before any compare.
template <int NT>
PSRCH_INLINE bool ScanBody(const RPass& p, const RPSrchImage& image)
{
    const RRows& rows = *p.rows;
    const int t = p.infc->minBlack;
    const int left = rows.Left();
    const int columns = (int(p.area.right) - left + 7) / 8;
    const int height = p.area.bottom - p.area.top;
    const int lastX = p.area.right - p.pw;
    std::vector<int> counters(size_t(columns), 0);
    std::vector<int> sums(size_t(columns) + 1, 0);
    for (int i = 0; i < height; ++i) {
        const int row = p.area.top + i;
        if (i >= p.ph) {
            const Word* old = rows.Row(row - p.ph);
            for (int c = 0; c < columns; ++c)
                counters[size_t(c)] -= Bits(Word(ByteOf(old, c)));
        }
        const Word* now = rows.Row(row);
        for (int c = 0; c < columns; ++c)
            counters[size_t(c)] += Bits(Word(ByteOf(now, c)));
        if (i < p.ph - 1)
            continue;
        for (int c = 0; c < columns; ++c)
            sums[size_t(c) + 1] = sums[size_t(c)] + counters[size_t(c)];
        const int y = row - p.ph + 1;
        for (int x0 = left; x0 <= lastX; x0 += 16) {
            if (x0 + 15 < p.area.left)
                continue;
            const int first = std::max(x0, int(p.area.left)) - left, last = std::min(x0 + 15, lastX) - left;
            if (sums[size_t((last + p.pw - 1) >> 3) + 1] - sums[size_t(first >> 3)] >= t)
                MatchAt<NT>(p, image, x0, y, sums.data(), t);
        }
        if (p.infc->OnRow(i, height, p.pass))
            return false;
    }
    return true;
}

template <int NT>
bool ScanPlain(const RPass& p, const RPSrchImage& image)
{
    return ScanBody<NT>(p, image);
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same scan with the processor's bit-count instruction.
template <int NT>
[[gnu::target("popcnt")]] bool ScanCounting(const RPass& p, const RPSrchImage& image)
{
    return ScanBody<NT>(p, image);
}

bool HaveBitCount()
{
    static const bool have = __builtin_cpu_supports("popcnt");
    return have;
}
#endif

template <int NT>
bool Scan(const RPass& p, const RPSrchImage& image)
{
#if defined(__GNUC__) && defined(__x86_64__)
    if (HaveBitCount())
        return ScanCounting<NT>(p, image);
#endif
    return ScanPlain<NT>(p, image);
}

// One turn (paired with its half turn when asked) over the area; false when a row answer
// stopped it.
bool ScanTurn(CPSrchInfc& infc, const RPSrchImage& image, const RRows& rows, const RBlocks& blocks, const RECT& area,
              int turn, bool paired, int pass)
{
    const CPSrchBitmap& pat = infc.GetPattern(turn);
    RPass p;
    p.infc = &infc;
    p.rows = &rows;
    p.blocks = &blocks;
    p.area = area;
    p.pw = pat.GetWidth();
    p.ph = pat.GetHeight();
    p.pass = pass;
    if (p.pw <= 0 || p.ph <= 0 || area.right - area.left < p.pw || area.bottom - area.top < p.ph)
        return true;
    RTurn turns[2];
    turns[0].Build(pat, turn);
    p.turns[0] = &turns[0];
    if (paired) {
        turns[1].Build(infc.GetPattern(turn + 2), turn + 2);
        p.turns[1] = &turns[1];
    }
    const auto weight = [&](int r) { return turns[0].black[size_t(r)] + (paired ? turns[1].black[size_t(r)] : 0); };
    p.order.resize(size_t(p.ph));
    for (int r = 0; r < p.ph; ++r)
        p.order[size_t(r)] = r;
    std::stable_sort(p.order.begin(), p.order.end(), [&](int a, int b) { return weight(a) > weight(b); });
    p.limits.white = 0;
    p.limits.black = infc.CountPattern(&p.limits.white);
    p.limits.pcnt = infc.GetPcntRvw();
    p.limits.foreground = std::clamp(infc.foreground, 0, 100);
    infc.Prepare();
    p.limits.blackLimit = p.limits.black - infc.minBlack;
    for (int t = 0; t < (paired ? 2 : 1); ++t)
        turns[t].SetOrder(p.order, p.limits);
    return paired ? Scan<2>(p, image) : Scan<1>(p, image);
}

}  // namespace

CPSrchInfc::~CPSrchInfc() = default;

bool CPSrchInfc::GetSearchRect(RECT&) const { return false; }

void CPSrchInfc::Prepare()
{
    const double f = std::clamp(foreground, 0, 100);
    int white = 0;
    const int black = CountPattern(&white);
    const int p = GetPcntRvw();
    minBlack = int(p * 0.01 * black + 0.5);
    blackWeight = black > 0 ? f / black : 0.0;
    whiteWeight = white > 0 ? (100.0 - f) / white : 0.0;
}

int CPSrchInfc::Score(const RPSrchCounts& counts, bool* pass) const
{
    if (counts[3] < minBlack) {
        if (pass)
            *pass = false;
        return 0;
    }
    const double x = counts[0] * whiteWeight + counts[3] * blackWeight;
    if (pass)
        *pass = x >= GetPcntRvw();
    return int(x * 100 + 0.5);
}

void CPSrchInfc::Run(const RPSrchImage& image, int turn)
{
    if (!image)
        return;
    RECT area{0, 0, image.width, image.height};
    if (RECT rect; GetSearchRect(rect))
        area = {std::max(rect.left, area.left), std::max(rect.top, area.top), std::min(rect.right, area.right),
                std::min(rect.bottom, area.bottom)};
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    const RRows rows(image, area);
    const CPSrchBitmap& pattern = GetPattern(0);
    const RBlocks blocks(rows, area, 8 * RTurn::BlockVecs(std::max(pattern.GetWidth(), pattern.GetHeight())));
    if (allTurns) {
        if (ScanTurn(*this, image, rows, blocks, area, 0, true, 0))
            ScanTurn(*this, image, rows, blocks, area, 1, true, 1);
        return;
    }
    ScanTurn(*this, image, rows, blocks, area, turn & 3, false, 0);
}

CPSrchInfcRef::CPSrchInfcRef(const CPSrchBitmap& mask, int pcntRvw, int fgrd) : m_pcntRvw(pcntRvw)
{
    foreground = fgrd;
    m_turns[0] = mask;
    Turn();
}

CPSrchInfcRef::CPSrchInfcRef(const CPSrchBitmap& mask, const RECT& rect, int pcntRvw, int fgrd) : m_pcntRvw(pcntRvw)
{
    foreground = fgrd;
    m_turns[0].CopyRect(mask, rect.left, rect.top, rect.right, rect.bottom);
    Turn();
}

void CPSrchInfcRef::Turn()
{
    for (int t = 1; t < 4; ++t)
        m_turns[size_t(t)].Rotate(m_turns[0], t);
}

void CPSrchInfcRef::OnMatch(const RPSrchImage&, int, int, int rank, int, const RPSrchCounts&)
{
    m_best = std::max(m_best, rank);
}

bool CPSrchInfcRef::OnRow(int, int, int) { return canceled && canceled(); }

int CPSrchInfcRef::RankImage(const RPSrchImage& image)
{
    m_best = 0;
    Run(image, 0);
    return m_best;
}

CPSrchMch* AddBestOfOverlap(std::vector<CPSrchMch>& matches, const CPSrchMch& match, int pw, int ph)
{
    for (size_t i = matches.size(); i-- > 0;) {
        const CPSrchMch& m = matches[i];
        if (m.Top < match.Top - ph / 2 || m.Top > match.Top + ph / 2 || m.Left < match.Left - pw / 2 ||
            m.Left > match.Left + pw / 2)
            continue;
        if (m.Rank > match.Rank)
            return nullptr;
        matches.erase(matches.begin() + std::ptrdiff_t(i));
    }
    matches.push_back(match);
    return &matches.back();
}
