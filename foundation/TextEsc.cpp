// Text escapes and small text forms.
#include "foundation/TextEsc.h"

#include "foundation/CNum.h"

namespace {

bool IsAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}


// The byte of %XX at i, or -1 when i does not start one.
int PercentByte(const QByteArray& bytes, qsizetype i)
{
    // The length test comes first, so both digits can be read without passing the end: a "%4" at
    // the end gives -1.
    if (i + 2 >= bytes.size() || bytes[i] != '%')
        return -1;
    const int hi = RHexDigit(bytes[i + 1]);
    const int lo = RHexDigit(bytes[i + 2]);
    // For %4A the digits 4 and 10 give (4 << 4) | 10 = 74.
    return hi < 0 || lo < 0 ? -1 : (hi << 4) | lo;
}

const char kHexUpper[] = "0123456789ABCDEF";

}  // namespace

QByteArray PercentEncode(const QByteArray& bytes, bool blankAsPlus)
{
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsAsciiAlnum(c)) {
            out += ch;
        } else if (c == ' ' && blankAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHexUpper[c >> 4];
            out += kHexUpper[c & 15];
        }
    }
    return out;
}

QByteArray PercentDecode(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int b = PercentByte(bytes, i);
        if (b >= 0) {
            // The decoded byte goes straight to the output, so %2B gives a '+' that is not turned
            // into a blank.
            out += char(b);
            i += 2;
        } else {
            out += bytes[i] == '+' ? ' ' : bytes[i];
        }
    }
    return out;
}

QString UrlEncode(const QString& text)
{
    // The encoder's output is pure ASCII, so reading it as Latin-1 is exact; U+00E9 goes through
    // its bytes C3 A9 to %C3%A9.
    return QString::fromLatin1(PercentEncode(text.toUtf8(), true));
}

QString UrlDecode(const QString& text) { return QString::fromUtf8(PercentDecode(text.toUtf8())); }

QString UrlEscapeChars(const QString& text, const QString& extra)
{
    static const QString kUnsafe = QStringLiteral("<>#%\" {}|\\^[]");
    static const QString kEscapable = QStringLiteral(" \"#$%&+,/:;<=>?@[\\]^{|}");
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (!kUnsafe.contains(ch) && !extra.contains(ch)) {
            out += ch;
        } else if (kEscapable.contains(ch)) {
            // kEscapable holds ASCII only, so c is below 128 and both indexes stay within the 16
            // digits. It also contains all of kUnsafe, so only a character from extra can be
            // dropped.
            const ushort c = ch.unicode();
            out += QLatin1Char('%');
            out += QLatin1Char(kHexUpper[c >> 4]);
            out += QLatin1Char(kHexUpper[c & 15]);
        }
    }
    return out;
}

QString UrlPart(const QString& url, int part)
{
    const QByteArray in = url.toUtf8();
    const qsizetype n = in.size();
    int state = UrlScheme;
    QByteArray collected;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = in[i];
        int next = -1;
        bool outOfPlace = false;
        if (c == ':') {
            if (state == UrlScheme) {
                if (i + 2 < n && in[i + 1] == '/' && in[i + 2] == '/') {
                    next = UrlHost;
                    // Together with the loop's own ++i this steps over the whole "://".
                    i += 2;
                } else {
                    outOfPlace = true;
                }
            } else if (state == UrlHost) {
                next = UrlPort;
            } else {
                outOfPlace = true;
            }
        } else if (c == '/') {
            if (state == UrlHost || state == UrlPort)
                next = UrlPath;
            else if (state != UrlPath)
                outOfPlace = true;
        } else if (c == '?' || c == '#') {
            if (state == UrlScheme || state == UrlQuery)
                outOfPlace = true;
            else
                next = UrlQuery;
        } else if (c == '%') {
            // Decoded bytes are not examined as delimiters, so %2F in the host does not start the
            // path. A malformed escape ends the scan like a character out of place.
            const int b = PercentByte(in, i);
            if (b < 0)
                break;
            collected += char(b);
            i += 2;
            continue;
        }
        if (outOfPlace)
            break;
        if (next >= 0) {
            // Moving on from the part asked for ends the scan with it; skipping over it
            // means the URL has no such part.
            if (state == part)
                break;
            if (next > part)
                return QString();
            state = next;
            collected.clear();
            continue;
        }
        collected += c;
    }
    // Text collected before an early stop still counts when the scan was in the part asked for.
    // UTF-8 is decoded only here, once the bytes of a character are together.
    return state == part ? QString::fromUtf8(collected) : QString();
}

QString HtmlEscape(const QString& text, bool escapeBlanks)
{
    QString out;
    out.reserve(text.size());
    // One pass over the source text, so the '&' of a reference just written is not escaped again.
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '"': out += QLatin1String("&#34;"); break;
        case '&': out += QLatin1String("&#38;"); break;
        case '<': out += QLatin1String("&#60;"); break;
        case '>': out += QLatin1String("&#62;"); break;
        case ' ':
            if (escapeBlanks)
                out += QLatin1String("&#32;");
            else
                out += ch;
            break;
        default: out += ch; break;
        }
    }
    return out;
}

QString EscapeWithBackslash(const QString& text, QChar ch)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == ch)
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString DoubleQuotes(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return out;
}

QString InsertThousandsSeparators(const QString& text)
{
    qsizetype end = text.indexOf(QLatin1Char('.'));
    if (end < 0)
        end = text.size();
    // The range from start to end becomes the run of ASCII digits before the point; a sign in
    // front stays outside it.
    qsizetype start = end;
    while (start > 0 && text[start - 1].isDigit() && text[start - 1].unicode() < 128)
        --start;
    if (end - start <= 3)
        return text;
    QString out = text.left(start);
    for (qsizetype i = start; i < end; ++i) {
        // end - i counts the digits still to come: for 1234567 commas fall at i = 1 and i = 4,
        // where 6 and 3 remain. The i > start test keeps a comma from leading a run such as
        // 123456.
        if (i > start && (end - i) % 3 == 0)
            out += QLatin1Char(',');
        out += text[i];
    }
    out += text.mid(end);
    return out;
}

QString TrimEnd(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString BumpNameSuffix(const QString& text)
{
    if (!text.isEmpty()) {
        const ushort last = text.back().unicode();
        // '9' is left out because one more would be ':'; such a name gets the '2' appended
        // instead.
        if (last >= '0' && last <= '8') {
            QString out = text;
            out.back() = QChar(last + 1);
            return out;
        }
    }
    return text + QLatin1Char('2');
}

int ShortStrLen(const QString& text) { return int(qMin<qsizetype>(text.size(), 4)); }
