// Brace text tokenizer.
#include "foundation/TxtTok.h"

#include "foundation/CNum.h"

namespace {

// Splits brace text into tokens with a state machine driven by the class of each character.
// Between tokens the next character picks a state, that state consumes its token, and finished
// tokens queue in reusable slots until they are read. A token cut off by the end of the line waits
// in m_pendingTok with the state to resume in, and the next Tokenize call goes on from there.
// Callers alternate Tokenize with NextToken until it gives null, then ask CheckEnd after the last
// line, because an unfinished token becomes an error only there.
enum CharClass : unsigned char { Illegal, Blank, DQuote, SQuote, Dot, Digit, Slash, Letter, Punct };

struct ClassTable {
    CharClass cls[256];
    // The table is built at compile time. The empty initialiser sets each entry to Illegal, the
    // zero value; before C++20 a constexpr constructor has to initialise its members.
    constexpr ClassTable() : cls()
    {
        for (int c = 0; c < 256; ++c) {
            CharClass k = Illegal;
            // Punct is tested last because quotes, dot, digits, slash and letters also lie between
            // 0x21 and 0x7E; it takes what is left, such as '{' or ';'. Other control codes, 0x7F
            // and the bytes from 0x80 up stay Illegal.
            if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ')
                k = Blank;
            else if (c == '"')
                k = DQuote;
            else if (c == '\'')
                k = SQuote;
            else if (c == '.')
                k = Dot;
            else if (c >= '0' && c <= '9')
                k = Digit;
            else if (c == '/')
                k = Slash;
            else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
                k = Letter;
            else if (c > 0x20 && c < 0x7F)
                k = Punct;
            cls[c] = k;
        }
    }
};

constexpr ClassTable kClasses;

// The cast keeps the index in 0 to 255; where char is signed, byte 0xE9 would otherwise index the
// table at -23.
inline CharClass ClassOf(char c) { return kClasses.cls[static_cast<unsigned char>(c)]; }
inline bool IsOctal(char c) { return c >= '0' && c <= '7'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHex(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Returns the first character past the number and adds to flags without clearing what the caller
// put there. p must be below end, because the first character is read directly and not through at.
// For "0x1FL;" the steps are Hex, then Suffix, and the result points at the ';' with FlagHex and
// FlagLong added.
const char* ScanNumber(const char* p, const char* end, std::int16_t& flags)
{
    // Past the end this gives a NUL, which no step accepts, so each step finishes there by itself.
    auto at = [end](const char* q) -> char { return q < end ? *q : '\0'; };
    const char* q = p;
    bool dotSeen = false;
    enum { Decimal, Octal, Hex, Suffix, Exponent, FloatSuffix, Done } step = Decimal;
    if (*q == '0') {
        ++q;
        const char c = at(q);
        if (c == 'x' || c == 'X') {
            flags |= CRTxtTok::FlagHex;
            ++q;
            step = Hex;
        } else if (c == '.') {
            flags |= CRTxtTok::FlagFloat;
            dotSeen = true;
            ++q;
            step = Decimal;
        } else {
            // A leading zero alone already means octal: "0" gets FlagOctal and "017" has the value
            // 15.
            flags |= CRTxtTok::FlagOctal;
            step = Octal;
        }
    } else if (*q == '.') {
        flags |= CRTxtTok::FlagFloat;
        dotSeen = true;
        ++q;
    } else {
        ++q;
    }
    while (step != Done) {
        const char c = at(q);
        switch (step) {
        case Octal:
            if (IsOctal(c))
                ++q;
            else
                step = Suffix;
            break;
        case Hex:
            if (IsHex(c))
                ++q;
            else
                step = Suffix;
            break;
        case Suffix:
            if (c == 'l' || c == 'L') {
                flags |= CRTxtTok::FlagLong;
                ++q;
            }
            step = Done;
            break;
        case Decimal:
            if (IsDigit(c)) {
                ++q;
            } else if (c == '.' && !dotSeen) {
                // A second dot ends the number: "1.2.3" stops after 1.2, and ".3" becomes the next
                // token.
                dotSeen = true;
                flags |= CRTxtTok::FlagFloat;
                ++q;
            } else if (c == 'e' || c == 'E') {
                flags |= CRTxtTok::FlagFloat;
                ++q;
                // A sign belongs to the number only straight after the exponent letter: "1e-5" is
                // one token, while the minus in "1-5" ends the number.
                if (at(q) == '+' || at(q) == '-')
                    ++q;
                step = Exponent;
            } else {
                step = Done;
            }
            break;
        case Exponent:
            if (IsDigit(c))
                ++q;
            else
                step = FloatSuffix;
            break;
        case FloatSuffix:
            if (c == 'l' || c == 'L') {
                flags |= CRTxtTok::FlagLong;
                ++q;
                step = Suffix;
            } else {
                step = Done;
            }
            break;
        case Done:
            break;
        }
    }
    return q;
}

}  // namespace

const char* RScanTxtNumber(const char* first, const char* end, std::int16_t& flags)
{
    return ScanNumber(first, end, flags);
}

// Skips characters that are not hex digits, which is how the 'x' of the prefix and an 'L' suffix
// drop out: "0x1FL" runs through 0, 1 and 1 * 16 + 15 = 31. The flags choose the base, so they
// must come from the scan of the same text. The sum is unsigned and wraps at 32 bits, so
// "0xFFFFFFFF" comes back as -1.
std::int32_t RTxtTokInt(const char* text, qsizetype size, std::int16_t flags)
{
    const unsigned base = (flags & CRTxtTok::FlagOctal) ? 8u : (flags & CRTxtTok::FlagHex) ? 16u : 10u;
    std::uint32_t value = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const int digit = RHexDigit(text[i]);
        if (digit >= 0)
            value = value * base + std::uint32_t(digit);
    }
    return std::int32_t(value);
}

namespace {

// Tokens are reused from line to line and text to text: a text no one else holds keeps its
// room for the next token, a shared one is let go.
void Empty(QByteArray& text)
{
    if (text.isDetached())
        text.resize(0);
    else
        text.clear();
}

}  // namespace

// With append the new characters go behind the old text, which is how a token spread over lines
// grows. Kind and flags are replaced either way, so a caller continuing a token passes the old
// flags again.
void CRTxtTok::Set(std::int32_t k, std::int16_t f, const char* first, const char* last, bool append)
{
    kind = k;
    flags = f;
    ch = 0;
    if (!append)
        Empty(text);
    if (first && last && last >= first)
        text.append(first, int(last - first + 1));
}

void CRTxtTok::AppendTo(QByteArray& out) const
{
    // One space stands for any run of blanks, and a blank before the first token is left out.
    if (!out.isEmpty() && (flags & FlagBlank))
        out += ' ';
    switch (kind) {
    case Punct: out += ch; break;
    case SingleQuoted: out += '\''; out += text; out += '\''; break;
    case DoubleQuoted: out += '"'; out += text; out += '"'; break;
    default: out += text; break;
    }
}

// An octal or hex escape takes all the digits that follow, a known letter gives its control
// character, and any other character stands for itself. \101 and \x41 both give 65, an 'A'.
void CRTxtTok::Unescape(QByteArray& out) const
{
    // Most texts hold no escape: they are shared as they are.
    if (!text.contains('\\')) {
        out = text;
        return;
    }
    out.clear();
    out.reserve(text.size());
    const char* p = text.constData();
    const char* end = p + text.size();
    while (p < end) {
        const char c = *p++;
        // A backslash with nothing behind it is copied as it is.
        if (c != '\\' || p == end) {
            out += c;
            continue;
        }
        const char e = *p++;
        if (IsOctal(e)) {
            unsigned value = unsigned(e - '0');
            while (p < end && IsOctal(*p))
                value = value * 8u + unsigned(*p++ - '0');
            // Only the low seven bits are kept. A long run of digits may wrap value, but with
            // bases 8 and 16 the low bits still come out right.
            out += char(value & 0x7F);
        } else if (e == 'x' || e == 'X') {
            unsigned value = 0;
            while (p < end && IsHex(*p))
                value = value * 16u + unsigned(RHexDigit(*p++));
            out += char(value & 0x7F);
        } else {
            switch (e) {
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'v': out += '\v'; break;
            default: out += e; break;
            }
        }
    }
}

QByteArray CRTxtTok::Unescaped() const
{
    QByteArray out;
    Unescape(out);
    return out;
}

std::int32_t CRTxtTok::GetInt() const
{
    // A character constant has the signed value of its first character after unescaping: '\n'
    // gives 10 and a raw byte 0xE9 gives -23.
    if (kind == SingleQuoted) {
        const QByteArray u = Unescaped();
        return u.isEmpty() ? 0 : std::int32_t(static_cast<signed char>(u[0]));
    }
    return RTxtTokInt(text.constData(), text.size(), flags);
}

bool CRTxtTok::IsInteger() const
{
    return kind == SingleQuoted || (kind == Number && !(flags & FlagFloat));
}

double CRTxtTok::GetDouble() const { return RStrToD(text.constData()); }

CRTxtRaw::CRTxtRaw() = default;

CRTxtRaw::~CRTxtRaw() = default;

// The token slots stay in m_tokens for reuse. m_savedState needs no reset, because it is read only
// while m_pending is set.
void CRTxtRaw::Reset()
{
    m_readIndex = 0;
    m_count = 0;
    m_error = 0;
    m_pending = 0;
    m_errorText.clear();
    m_pendingTok = CRTxtTok();
}

// Hands out the slot at m_count and adds a new one only when all are taken. Each slot is its own
// heap object, so pointers to tokens survive growth of the vector.
CRTxtTok* CRTxtRaw::NewToken()
{
    if (size_t(m_count) == m_tokens.size())
        m_tokens.push_back(std::make_unique<CRTxtTok>());
    CRTxtTok* tok = m_tokens[size_t(m_count++)].get();
    tok->kind = CRTxtTok::None;
    tok->flags = 0;
    tok->ch = 0;
    Empty(tok->text);
    return tok;
}

// Returns 2 so that Tokenize can use it as its result. The code stays until Reset or a later
// failure replaces it.
int CRTxtRaw::Fail(int code, const QString& text)
{
    m_error = code;
    m_errorText = text;
    return 2;
}

const CRTxtTok* CRTxtRaw::NextToken()
{
    if (m_readIndex < m_count)
        return m_tokens[size_t(m_readIndex++)].get();
    return nullptr;
}

int CRTxtRaw::Tokenize(const char* line)
{
    const char* end = line;
    while (*end)
        ++end;
    return Tokenize(line, end);
}

int CRTxtRaw::Tokenize(const char* begin, const char* end)
{
    // Slots are used from the first again only when all tokens have been read; otherwise the new
    // tokens go behind the unread ones.
    if (m_readIndex >= m_count) {
        m_readIndex = 0;
        m_count = 0;
    }
    // A NUL byte ends the line.
    for (const char* q = begin; q < end; ++q) {
        if (*q == '\0') {
            end = q;
            break;
        }
    }
    auto at = [end](const char* q) -> char { return q < end ? *q : '\0'; };

    // Resumes where the last line stopped. The pending flags come along so that the token keeps
    // the FlagBlank of the line it began on.
    bool pending = m_pending != 0;
    std::int32_t state = pending ? m_savedState : Between;
    std::int16_t flags = pending ? m_pendingTok.flags : 0;
    const char* start = begin;
    const char* p = begin;
    int result = 0;

    // Resetting m_pendingTok after the copy leaves the slot as the only holder of the text, so
    // Empty can reuse its room later.
    auto finishPending = [&]() {
        CRTxtTok* tok = NewToken();
        *tok = m_pendingTok;
        m_pendingTok = CRTxtTok();
        pending = false;
    };

    while (state != EndOfLine) {
        switch (state) {
        case Between: {
            if (p >= end) {
                state = EndOfLine;
                break;
            }
            const char c = *p;
            switch (ClassOf(c)) {
            case Blank:
                // Blanks make no token; the flag waits for the next one.
                flags |= CRTxtTok::FlagBlank;
                ++p;
                break;
            case Punct: {
                CRTxtTok* tok = NewToken();
                tok->kind = CRTxtTok::Punct;
                tok->flags = flags;
                tok->ch = c;
                flags = 0;
                ++p;
                break;
            }
            case DQuote:
                state = InDouble;
                start = ++p;
                break;
            case SQuote:
                state = InSingle;
                start = ++p;
                break;
            case Digit:
                state = InNumber;
                start = p;
                break;
            case Dot:
                if (IsDigit(at(p + 1))) {
                    state = InNumber;
                    start = p;
                } else {
                    CRTxtTok* tok = NewToken();
                    tok->kind = CRTxtTok::Punct;
                    tok->flags = flags;
                    tok->ch = c;
                    flags = 0;
                    ++p;
                }
                break;
            case Letter:
                state = InIdent;
                start = p;
                break;
            case Slash:
                if (at(p + 1) == '*') {
                    state = InBlockComment;
                    p += 2;
                } else if (at(p + 1) == '/') {
                    state = InLineComment;
                    p += 2;
                } else {
                    CRTxtTok* tok = NewToken();
                    tok->kind = CRTxtTok::Punct;
                    tok->flags = flags;
                    tok->ch = c;
                    flags = 0;
                    ++p;
                }
                break;
            case Illegal:
                // Tokens found before this character stay queued, and the rest of the line is not
                // read.
                result = Fail(9, QString::asprintf("Illegal character 0x%x", unsigned(static_cast<unsigned char>(c))));
                state = EndOfLine;
                break;
            }
            break;
        }
        case InDouble:
        case InSingle: {
            const char quote = state == InDouble ? '"' : '\'';
            const std::int32_t kind = state == InDouble ? CRTxtTok::DoubleQuoted : CRTxtTok::SingleQuoted;
            bool closed = false;
            bool continued = false;
            while (p < end) {
                if (*p == '\\') {
                    if (p + 1 >= end) {
                        // The backslash pairs with the first character of the next line.
                        ++p;
                        continued = true;
                        break;
                    }
                    // An escape is passed as a pair, so an escaped quote does not close the text.
                    // Both characters stay in it for Unescape.
                    p += 2;
                    continue;
                }
                if (*p == quote) {
                    closed = true;
                    break;
                }
                ++p;
            }
            // A single-quoted text ends with its line even without a closing quote, unless a
            // backslash carries it on. A double-quoted one goes on until its quote is found.
            if (closed || (!continued && state == InSingle)) {
                if (pending) {
                    m_pendingTok.Set(kind, m_pendingTok.flags, start, p - 1, true);
                    finishPending();
                } else {
                    NewToken()->Set(kind, flags, start, p - 1, false);
                }
                if (closed)
                    ++p;
                flags = 0;
                state = closed ? Between : EndOfLine;
                break;
            }
            // The line ended inside the text: it continues on the next line.
            m_pendingTok.Set(kind, pending ? m_pendingTok.flags : flags, start, p - 1, pending);
            // The line break becomes part of the text, except after a closing backslash, which
            // stays in the text itself.
            if (!continued)
                m_pendingTok.text += '\n';
            pending = true;
            m_savedState = state;
            result = 1;
            state = EndOfLine;
            break;
        }
        case InNumber: {
            std::int16_t numFlags = flags;
            const char* stop = ScanNumber(p, end, numFlags);
            NewToken()->Set(CRTxtTok::Number, numFlags, start, stop - 1, false);
            p = stop;
            flags = 0;
            state = Between;
            break;
        }
        case InIdent: {
            while (p < end && (ClassOf(*p) == Letter || ClassOf(*p) == Digit))
                ++p;
            // A backslash as the last character continues the identifier and is left out of it:
            // "fo\" and then "o" give foo. Testing p + 1 first means *p is read only inside the
            // line.
            if (p + 1 == end && *p == '\\') {
                m_pendingTok.Set(CRTxtTok::Ident, pending ? m_pendingTok.flags : flags, start, p - 1, pending);
                pending = true;
                m_savedState = InIdent;
                result = 1;
                state = EndOfLine;
                break;
            }
            if (pending) {
                m_pendingTok.Set(CRTxtTok::Ident, m_pendingTok.flags, start, p - 1, true);
                finishPending();
            } else {
                NewToken()->Set(CRTxtTok::Ident, flags, start, p - 1, false);
            }
            flags = 0;
            state = Between;
            break;
        }
        case InBlockComment: {
            while (p < end && !(p[0] == '*' && at(p + 1) == '/'))
                ++p;
            if (p < end) {
                p += 2;
                flags = 0;
                if (pending) {
                    pending = false;
                    m_pendingTok = CRTxtTok();
                }
                state = Between;
            } else {
                pending = true;
                m_pendingTok.kind = CRTxtTok::Comment;
                m_savedState = InBlockComment;
                result = 1;
                state = EndOfLine;
            }
            break;
        }
        case InLineComment:
            // A text handed over whole holds its line feeds: the comment ends at the next one.
            while (p < end && *p != '\n')
                ++p;
            // The line feed is left for Between, which counts it as a blank before the next token.
            state = p < end ? Between : EndOfLine;
            break;
        default:
            state = EndOfLine;
            break;
        }
    }
    // Only result 1 leaves something open. After an error the carried token is dropped and the
    // next call starts between tokens.
    m_pending = result == 1 ? 1 : 0;
    if (!m_pending)
        m_pendingTok = CRTxtTok();
    return result;
}

// An earlier error wins over an open token. A single-quoted text carried on by a backslash has no
// case of its own and gets code 8.
int CRTxtRaw::CheckEnd()
{
    if (m_error)
        return m_error;
    if (!m_pending)
        return 0;
    switch (m_savedState) {
    case InDouble: Fail(5, QStringLiteral("Unclosed double quote at end of file")); break;
    case InIdent: Fail(6, QStringLiteral("Unclosed identifier at end of file")); break;
    case InBlockComment: Fail(7, QStringLiteral("Unclosed C style comment at end of file")); break;
    default: Fail(8, QStringLiteral("Incomplete continuation of unknown type")); break;
    }
    return m_error;
}
