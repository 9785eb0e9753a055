// ';' and ',' value lists.
#include "foundation/ValueList.h"

#include "foundation/CNum.h"

namespace {

// Writes and reads flat text lists of numbers, flags and strings, in one format separated by ';'
// and another by ','. Writers put the separator in front of each item after the first; readers
// take a position and move it along, so a record is read by calling the readers in the order of
// the writers. Rectangles, points and window placements are runs of single items. Items carry
// neither name nor type, so a change of order on one side shifts the meaning of what follows.
constexpr QChar kSep = QLatin1Char(';');
constexpr QChar kComma = QLatin1Char(',');

void StartItem(QString& list, QChar sep = kSep)
{
    if (!list.isEmpty())
        list += sep;
}

// Puts a backslash before the list's own separator and before a backslash, which ReadStrItem takes
// off again. In a ';' list a;b\c becomes a\;b\\c, while a comma stays as it is.
void AppendEscaped(QString& list, QStringView text, QChar sep)
{
    StartItem(list, sep);
    for (const QChar ch : text) {
        if (ch == sep || ch == QLatin1Char('\\'))
            list += QLatin1Char('\\');
        list += ch;
    }
}

bool IsDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }

// The ',' list readers read a text or its bytes alike: a byte stands for the character of its
// number, so ASCII bytes read as their text does.
char16_t Unit(QChar ch) { return ch.unicode(); }
// Without the cast, byte 0xE9 would become 0xFFE9 where char is signed.
char16_t Unit(char c) { return static_cast<unsigned char>(c); }

template <class View>
void SkipPastComma(View list, qsizetype& pos)
{
    while (pos < list.size() && Unit(list[pos++]) != u',') {
    }
}

template <class View>
std::uint32_t ReadDecimalDigits(View list, qsizetype& pos)
{
    std::uint32_t value = 0;
    for (char16_t c; pos < list.size() && (c = Unit(list[pos])) >= u'0' && c <= u'9'; ++pos)
        value = value * 10u + std::uint32_t(c - u'0');
    return value;
}

// Reads hex after a lower-case "0x" and decimal otherwise, then skips the rest of the item, so pos
// lands on the next item or the end. "0x1F,7" gives 31 with pos at the 7. No digits give 0, and
// values above 32 bits wrap.
template <class View>
unsigned ReadCommaUIntOf(View list, qsizetype& pos)
{
    std::uint32_t value = 0;
    if (pos + 1 < list.size() && Unit(list[pos]) == u'0' && Unit(list[pos + 1]) == u'x') {
        pos += 2;
        for (int digit; pos < list.size() && (digit = RHexDigit(Unit(list[pos]))) >= 0; ++pos)
            value = value * 16u + std::uint32_t(digit);
    } else {
        value = ReadDecimalDigits(list, pos);
    }
    SkipPastComma(list, pos);
    return value;
}

template <class View>
int ReadCommaIntOf(View list, qsizetype& pos)
{
    const bool negative = pos < list.size() && Unit(list[pos]) == u'-';
    if (negative)
        ++pos;
    const std::uint32_t value = ReadDecimalDigits(list, pos);
    SkipPastComma(list, pos);
    // Negating in unsigned arithmetic also covers the smallest int: for "-2147483648", 0 -
    // 2147483648 wraps to the same bits without signed overflow.
    return int(negative ? 0u - value : value);
}


// Moves past the ';' at pos, if there is one.
void SkipSep(QStringView list, qsizetype& pos)
{
    if (pos < list.size() && list[pos] == kSep)
        ++pos;
}

}  // namespace

void AppendListInt(QString& list, int value)
{
    StartItem(list);
    list += QString::number(value);
}

void AppendListFlag(QString& list, bool flag)
{
    StartItem(list);
    list += QLatin1Char(flag ? '1' : '0');
}

// No prefix is written, so 255 becomes ff and has to be read with ReadListHex.
void AppendListHex(QString& list, unsigned value)
{
    StartItem(list);
    list += QString::number(value, 16);
}

void AppendListIntPair(QString& list, int x, int y)
{
    AppendListInt(list, x);
    AppendListInt(list, y);
}

void AppendListRect(QString& list, const RECT& rect)
{
    AppendListIntPair(list, rect.left, rect.top);
    AppendListIntPair(list, rect.right, rect.bottom);
}

void AppendListStr(QString& list, QStringView text) { AppendEscaped(list, text, kSep); }

// The count goes first, so the list is no longer empty when the texts follow and an empty first
// text keeps its place: "" and "a" give "2;;a" in a new list.
void AppendListStrArray(QString& list, const QStringList& texts)
{
    AppendListInt(list, int(texts.size()));
    for (const QString& text : texts)
        AppendListStr(list, text);
}

// The structure's length is not written; the reader sets it.
void AppendListWndPlace(QString& list, const WINDOWPLACEMENT& place)
{
    AppendListHex(list, place.flags);
    AppendListHex(list, place.showCmd);
    AppendListIntPair(list, place.ptMinPosition.x, place.ptMinPosition.y);
    AppendListIntPair(list, place.ptMaxPosition.x, place.ptMaxPosition.y);
    AppendListRect(list, place.rcNormalPosition);
}

// Stops behind the next ';', or on a character that is no part of a number, which stays unread.
// "12;34" gives 12 with pos at 3. At the end of the list the result is 0.
int ReadListInt(QStringView list, qsizetype& pos)
{
    std::uint32_t value = 0;
    bool negative = false;
    while (pos < list.size()) {
        const QChar ch = list[pos];
        if (ch == kSep) {
            ++pos;
            break;
        }
        if (ch == QLatin1Char('-'))
            negative = true;
        else if (IsDigit(ch))
            value = value * 10u + std::uint32_t(ch.unicode() - '0');
        else
            break;
        ++pos;
    }
    return int(negative ? 0u - value : value);
}

// Looks at one character: '1' is true, '0' or the end of the list is false.
bool ReadListFlag(QStringView list, qsizetype& pos)
{
    if (pos >= list.size())
        return false;
    const bool flag = list[pos] == QLatin1Char('1');
    ++pos;
    SkipSep(list, pos);
    return flag;
}

unsigned ReadListHex(QStringView list, qsizetype& pos)
{
    unsigned value = 0;
    while (pos < list.size()) {
        const QChar ch = list[pos];
        if (ch == kSep) {
            ++pos;
            break;
        }
        const int digit = RHexDigit(ch.unicode());
        if (digit < 0)
            break;
        value = value * 16u + unsigned(digit);
        ++pos;
    }
    return value;
}

void ReadListIntPair(QStringView list, qsizetype& pos, int& x, int& y)
{
    x = ReadListInt(list, pos);
    y = ReadListInt(list, pos);
}

void ReadListRect(QStringView list, qsizetype& pos, RECT& rect)
{
    ReadListIntPair(list, pos, rect.left, rect.top);
    ReadListIntPair(list, pos, rect.right, rect.bottom);
}

namespace {

// Answers whether an unescaped separator ended the item, so that another (perhaps empty)
// follows.
bool ReadStrItem(QStringView list, qsizetype& pos, QString& out, QChar sep = kSep)
{
    out.clear();
    while (pos < list.size()) {
        const QChar ch = list[pos++];
        if (ch == sep)
            return true;
        // The character after a backslash is taken as it is, even a separator. A backslash that
        // ends the list is dropped.
        if (ch == QLatin1Char('\\')) {
            if (pos >= list.size())
                break;
            out += list[pos++];
        } else {
            out += ch;
        }
    }
    return false;
}

}  // namespace

QString ReadListStr(QStringView list, qsizetype& pos)
{
    QString out;
    ReadStrItem(list, pos, out);
    return out;
}

void ReadListStrArray(QStringView list, qsizetype& pos, QStringList& texts)
{
    const int count = ReadListInt(list, pos);
    // At the end of the list pos alone cannot tell an empty last text from a missing one. In "1;"
    // the count leaves pos at 2, the list's size, and the ';' before it shows that one empty text
    // follows.
    bool more = pos > 0 && pos <= list.size() && list[pos - 1] == kSep;
    QString text;
    // A count larger than the list holds ends the loop early. The texts go behind those already in
    // the array.
    for (int i = 0; i < count && (more || pos < list.size()); ++i) {
        more = ReadStrItem(list, pos, text);
        texts.append(text);
    }
}

void ReadListWndPlace(QStringView list, qsizetype& pos, WINDOWPLACEMENT& place, bool noMinimize)
{
    place.length = sizeof(WINDOWPLACEMENT);
    place.flags = ReadListHex(list, pos);
    place.showCmd = ReadListHex(list, pos);
    ReadListIntPair(list, pos, place.ptMinPosition.x, place.ptMinPosition.y);
    ReadListIntPair(list, pos, place.ptMaxPosition.x, place.ptMaxPosition.y);
    ReadListRect(list, pos, place.rcNormalPosition);
    // On request, a window saved while minimized comes back in its normal state.
    if (noMinimize && (place.showCmd == SW_SHOWMINIMIZED || place.showCmd == SW_MINIMIZE))
        place.showCmd = SW_SHOWNORMAL;
}

QString FormatWndPlace(const WINDOWPLACEMENT& place)
{
    QString text;
    AppendListWndPlace(text, place);
    return text;
}

// Missing items read as 0, so an empty text gives zeros for the items read.
WINDOWPLACEMENT ParseWndPlace(QStringView text, bool noMinimize)
{
    WINDOWPLACEMENT place;
    qsizetype pos = 0;
    ReadListWndPlace(text, pos, place, noMinimize);
    return place;
}

unsigned ReadCommaUInt(QStringView list, qsizetype& pos) { return ReadCommaUIntOf(list, pos); }

unsigned ReadCommaUInt(QByteArrayView list, qsizetype& pos) { return ReadCommaUIntOf(list, pos); }

// The prefix has to stay lower case, as ReadCommaUIntOf knows only that form.
void AppendCommaUInt(QString& list, unsigned value, bool hexadecimal)
{
    StartItem(list, kComma);
    if (hexadecimal)
        list += QLatin1String("0x");
    list += QString::number(value, hexadecimal ? 16 : 10);
}

int ReadCommaInt(QStringView list, qsizetype& pos) { return ReadCommaIntOf(list, pos); }

int ReadCommaInt(QByteArrayView list, qsizetype& pos) { return ReadCommaIntOf(list, pos); }

void AppendCommaInt(QString& list, int value)
{
    StartItem(list, kComma);
    list += QString::number(value);
}

void ReadCommaPoint(QStringView list, qsizetype& pos, POINT& point)
{
    point.x = LONG(ReadCommaUInt(list, pos));
    point.y = LONG(ReadCommaUInt(list, pos));
}

void ReadCommaPoint(QByteArrayView list, qsizetype& pos, POINT& point)
{
    point.x = LONG(ReadCommaUInt(list, pos));
    point.y = LONG(ReadCommaUInt(list, pos));
}

// Coordinates are written as unsigned: -1 becomes 4294967295, and the cast to LONG in
// ReadCommaPoint brings back -1. A minus sign would not work, since ReadCommaUInt finds no digits
// there and gives 0.
void AppendCommaPoint(QString& list, const POINT& point)
{
    AppendCommaUInt(list, unsigned(point.x), false);
    AppendCommaUInt(list, unsigned(point.y), false);
}

void ReadCommaRect(QStringView list, qsizetype& pos, RECT& rect)
{
    rect.left = LONG(ReadCommaUInt(list, pos));
    rect.top = LONG(ReadCommaUInt(list, pos));
    rect.right = LONG(ReadCommaUInt(list, pos));
    rect.bottom = LONG(ReadCommaUInt(list, pos));
}

// The order left, top, right, bottom has to match ReadCommaRect.
void AppendCommaRect(QString& list, const RECT& rect)
{
    for (const LONG v : {rect.left, rect.top, rect.right, rect.bottom})
        AppendCommaUInt(list, unsigned(v), false);
}

// From a\,b,c this reads a,b and leaves pos at the c.
QString ReadCommaStr(QStringView list, qsizetype& pos)
{
    QString out;
    ReadStrItem(list, pos, out, kComma);
    return out;
}

void AppendCommaStr(QString& list, QStringView text) { AppendEscaped(list, text, kComma); }
