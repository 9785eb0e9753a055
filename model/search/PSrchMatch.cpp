// The scan of a page image: a column-count filter over whole 16-bit words, then the 16 shifted
// copies of a pattern turn (and of its half-turn partner) compared word by word.
#include "model/search/PSrchMatch.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::uint16_t BitOf(int pixel) { return std::uint16_t(pixel < 8 ? 0x80 >> pixel : 0x8000 >> (pixel - 8)); }

// One pattern turn shifted right by s pixels inside its words.
struct RShift {
    int s = 0;
    int words = 0;
    int rows = 0;
    std::vector<std::uint16_t> bits;   // rows × words, the pattern's black pixels
    std::vector<std::uint16_t> valid;  // per word: the pixels the pattern covers

    void Build(const CPSrchBitmap& mask, int shift)
    {
        s = shift;
        const int pw = mask.GetWidth();
        rows = mask.GetHeight();
        words = (s + pw + 15) / 16;
        bits.assign(size_t(rows) * size_t(words), 0);
        valid.assign(size_t(words), 0);
        for (int x = 0; x < pw; ++x)
            valid[size_t((x + s) / 16)] |= BitOf((x + s) % 16);
        for (int r = 0; r < rows; ++r)
            for (int x = 0; x < pw; ++x)
                if (mask.IsOn(x, r))
                    bits[size_t(r) * size_t(words) + size_t((x + s) / 16)] |= BitOf((x + s) % 16);
    }
};

struct RLimits {
    int black = 0, white = 0;  // the pattern's pixels
    int blackLimit = 0;        // more missing black pixels cannot pass
    double pcnt = 0.0;
    double blackWeight = 0.0, whiteWeight = 0.0;
};

// Counts of the placement at page column x (x / 16 is the shift's first word), row y; false as
// soon as it can no longer pass.
bool Compare(const RPSrchImage& image, const RShift& shift, int x, int y, const RLimits& lim, RPSrchCounts& out)
{
    const int w0 = x / 16;
    int missing = 0, extra = 0, both = 0;
    for (int r = 0; r < shift.rows; ++r) {
        const std::uint16_t* q = shift.bits.data() + size_t(r) * size_t(shift.words);
        for (int j = 0; j < shift.words; ++j) {
            const std::uint16_t b = std::uint16_t(image.BlackWord(y + r, w0 + j) & shift.valid[size_t(j)]);
            extra += std::popcount(std::uint16_t(b & ~q[j]));
            missing += std::popcount(std::uint16_t(q[j] & ~b));
            both += std::popcount(std::uint16_t(b & q[j]));
        }
        if (missing > lim.blackLimit)
            return false;
        // The best the rows left can still give.
        if ((lim.white - extra) * lim.whiteWeight + (lim.black - missing) * lim.blackWeight < lim.pcnt)
            return false;
    }
    out = {lim.white - extra, missing, extra, both};
    return true;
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

namespace {

class RScan {
public:
    RScan(CPSrchInfc& infc, int turn, bool paired) : m_infc(infc), m_turn(turn), m_paired(paired)
    {
        for (int s = 0; s < 16; ++s)
            m_shifts[size_t(s)].Build(infc.GetPattern(turn), s);
        if (paired)
            for (int s = 0; s < 16; ++s)
                m_pairShifts[size_t(s)].Build(infc.GetPattern(turn + 2), s);
    }

    // Every placement that lies wholly inside the image, or the search rectangle clipped to
    // it, is tried, up to the right and bottom edges.
    bool Scan(const RPSrchImage& image, int pass)
    {
        const CPSrchBitmap& pat = m_infc.GetPattern(m_turn);
        const int pw = pat.GetWidth(), ph = pat.GetHeight();
        RECT area{0, 0, image.width, image.height};
        if (RECT rect; m_infc.GetSearchRect(rect))
            area = {std::max(rect.left, area.left), std::max(rect.top, area.top), std::min(rect.right, area.right),
                    std::min(rect.bottom, area.bottom)};
        if (pw <= 0 || ph <= 0 || area.right - area.left < pw || area.bottom - area.top < ph)
            return true;
        m_limits.white = 0;
        m_limits.black = m_infc.CountPattern(&m_limits.white);
        m_limits.pcnt = m_infc.GetPcntRvw();
        m_infc.Prepare();
        m_limits.blackWeight = m_infc.blackWeight;
        m_limits.whiteWeight = m_infc.whiteWeight;
        const int t = m_infc.minBlack;
        m_limits.blackLimit = m_limits.black - t;
        m_left = area.left;
        m_lastX = area.right - pw;

        const int firstWord = area.left / 16, lastWord = (area.right - 1) / 16;
        const int cols = lastWord - firstWord + 1;
        const int window = (pw + 31) / 16;
        const int rows = area.bottom - area.top;
        std::vector<int> counters(size_t(cols), 0);
        for (int i = 0; i < rows; ++i) {
            const int row = area.top + i;
            if (i >= ph)
                for (int c = 0; c < cols; ++c)
                    counters[size_t(c)] -= std::popcount(image.BlackWord(row - ph, firstWord + c));
            for (int c = 0; c < cols; ++c)
                counters[size_t(c)] += std::popcount(image.BlackWord(row, firstWord + c));
            if (i < ph - 1)
                continue;
            const int y = row - ph + 1;
            int sum = 0;
            for (int c = 0; c < std::min(window, cols); ++c)
                sum += counters[size_t(c)];
            for (int k = 0; k < cols; ++k) {
                const int x0 = (firstWord + k) * 16;
                if (x0 > m_lastX)
                    break;
                if (sum >= t && x0 + 15 >= m_left)
                    MatchAt(image, x0, y);
                sum -= counters[size_t(k)];
                if (k + window < cols)
                    sum += counters[size_t(k + window)];
            }
            if (m_infc.OnRow(i, rows, pass))
                return false;
        }
        return true;
    }

private:
    void MatchAt(const RPSrchImage& image, int x0, int y)
    {
        int best = 0, bestX = 0, bestTurn = m_turn;
        RPSrchCounts bestCounts{};
        const auto tryShift = [&](const RShift& shift, int x, int turn) {
            RPSrchCounts counts;
            if (!Compare(image, shift, x, y, m_limits, counts))
                return;
            bool pass = false;
            const int rank = m_infc.Score(counts, &pass);
            // Ties keep the earlier: the lower x, and at one x the unpaired turn.
            if (pass && rank > best) {
                best = rank;
                bestX = x;
                bestTurn = turn;
                bestCounts = counts;
            }
        };
        for (int x = std::max(x0, m_left); x <= std::min(x0 + 15, m_lastX); ++x) {
            tryShift(m_shifts[size_t(x % 16)], x, m_turn);
            if (m_paired)
                tryShift(m_pairShifts[size_t(x % 16)], x, m_turn + 2);
        }
        if (best > 0)
            m_infc.OnMatch(image, bestX, y, best, bestTurn, bestCounts);
    }

    CPSrchInfc& m_infc;
    int m_turn;
    bool m_paired;
    std::array<RShift, 16> m_shifts;
    std::array<RShift, 16> m_pairShifts;
    RLimits m_limits;
    int m_left = 0, m_lastX = 0;
};

}  // namespace

void CPSrchInfc::Run(const RPSrchImage& image, int turn)
{
    if (!image)
        return;
    if (allTurns) {
        if (RScan(*this, 0, true).Scan(image, 0))
            RScan(*this, 1, true).Scan(image, 1);
        return;
    }
    RScan(*this, turn & 3, false).Scan(image, 0);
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
