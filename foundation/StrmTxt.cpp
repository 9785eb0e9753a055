// Brace text readers and writers.
#include "foundation/StrmTxt.h"

#include "foundation/CNum.h"
#include "foundation/TextDecode.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

bool IsPunct(const CRTxtTok* t, char c) { return t->kind == CRTxtTok::Punct && t->ch == c; }

QString LimitName(const QByteArray& text)
{
    // The cut comes after decoding, so MaxName counts QString characters rather than bytes and no
    // multi-byte sequence is split.
    QString name = RDecodeText(text);
    if (name.size() > CRStrmIn::MaxName)
        name.truncate(CRStrmIn::MaxName);
    return name;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsAscii(QByteArrayView bytes)
{
    // ORs all the bytes together and tests the top bit once, so the loop has no branch; an empty
    // text counts as ASCII.
    unsigned char high = 0;
    for (const char c : bytes)
        high |= static_cast<unsigned char>(c);
    return !(high & 0x80);
}

// Copies the bytes rather than sharing them, so that the tokenizer's token keeps its room.
void CopyToken(CRTxtTok& to, const CRTxtTok& from)
{
    to.kind = from.kind;
    to.flags = from.flags;
    to.ch = from.ch;
    // A buffer owned by this token alone is emptied and refilled, which keeps its capacity for the
    // next item. A shared or unallocated one is replaced by a fresh deep copy.
    if (to.text.isDetached()) {
        to.text.resize(0);
        to.text.append(from.text.constData(), from.text.size());
    } else {
        to.text = QByteArray(from.text.constData(), from.text.size());
    }
}

// The bytes that may stand outside double quotes in a plain text: printable ASCII but for the
// comment slash and the single quote, and the blanks.
struct RPlainBytes {
    bool ok[256] = {};
    constexpr RPlainBytes()
    {
        // The double quote is left in the table, but IsPlainText handles it before the lookup.
        for (int c = 0x20; c < 0x7F; ++c)
            ok[c] = c != '/' && c != '\'' && c != '\\';
        for (const char c : {'\t', '\n', '\v', '\f', '\r'})
            ok[static_cast<unsigned char>(c)] = true;
    }
};
constexpr RPlainBytes kPlainBytes;

// True when the tokenizer can find nothing in the text but identifiers, numbers, punctuation
// and double-quoted strings without escapes, and so no error and no token left open: no NUL,
// no backslash, outside double quotes no comment, single quote, control character other than
// a blank, DEL or byte above 0x7F, and every double quote closed.
bool IsPlainText(QByteArrayView text)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    // With no backslash anywhere in the text, the next double quote is sure to be the closing one.
    // That is what lets both this function and ParsePlainItem find the end of a string with a
    // single memchr.
    if (std::memchr(p, '\0', size_t(text.size())) || std::memchr(p, '\\', size_t(text.size())))
        return false;
    while (p < end) {
        if (*p == '"') {
            const void* close = std::memchr(p + 1, '"', size_t(end - p - 1));
            if (!close)
                return false;
            // Jumps over the string's contents, so P("a/b") is still plain although a slash
            // outside quotes is not.
            p = static_cast<const char*>(close) + 1;
            continue;
        }
        if (!kPlainBytes.ok[static_cast<unsigned char>(*p)])
            return false;
        ++p;
    }
    return true;
}

}  // namespace

CRStrmChrIn::CRStrmChrIn() = default;

CRStrmChrIn::~CRStrmChrIn() = default;

void CRStrmChrIn::AddEndErrors()
{
    // A token left open takes precedence: the brackets behind it were swallowed by that token, so
    // an unclosed bracket is reported only when the tokenizer itself ended well.
    if (const int code = m_raw.CheckEnd())
        AddError(code, m_raw.GetErrorText(), true);
    else if (m_depth != 0)
        AddError(13, QStringLiteral("open bracket has no closing bracket"), true);
}

// Reads one item with a state machine over ReadToken. True means that an item is ready in the
// name, label, object and value members. False means the end of the current object, the end of the
// text or an error, which callers tell apart by the recorded errors and the depth.
bool CRStrmChrIn::ParseItem()
{
    // After a stop no more tokens are read. Each call gives up one level of depth and returns
    // false, so nested reading loops end one after the other as if their objects had closed.
    if (m_stop) {
        if (m_depth > 0)
            --m_depth;
        return false;
    }
    ClearItem();

    enum { NameState, AfterName, ValueState, OneToken, TextState } state = NameState;
    // Open round brackets of the value: 0 for the form with an equals sign, which a semicolon
    // ends, and 1 for Name(value), where the closing bracket ends the item only when the count is
    // back at 1.
    int parens = 0;
    bool minus = false;
    // The value token must outlive further ReadToken calls, because its type is decided only once
    // the token after it is known.
    CRTxtTok& value = m_valueTok;
    QByteArray text;
    auto syntaxError = [this]() {
        AddError(3, QStringLiteral("invalid syntax"), true);
        return false;
    };
    auto endsItem = [&parens](const CRTxtTok* t) {
        return (IsPunct(t, ';') && parens == 0) || (IsPunct(t, ')') && parens == 1);
    };
    // A token of a text value; inside the value's brackets, the brackets it opens and closes count.
    auto appendToText = [&parens, &text](const CRTxtTok* t) {
        t->AppendTo(text);
        if (parens > 0) {
            if (IsPunct(t, '('))
                ++parens;
            else if (IsPunct(t, ')'))
                --parens;
        }
    };

    for (;;) {
        const CRTxtTok* t = ReadToken();
        if (!t) {
            // Running out of tokens between items is the normal end, and ReadToken has already
            // recorded what there was to record. In any later state the item has been cut off.
            if (state == NameState)
                return false;
            AddError(4, QStringLiteral("last property incomplete"), true);
            return false;
        }
        bool again = true;
        while (again) {
            again = false;
            switch (state) {
            case NameState:
                if (t->kind == CRTxtTok::Ident) {
                    m_name = LimitName(t->text);
                    state = AfterName;
                } else if (IsPunct(t, '}')) {
                    if (m_depth > 0)
                        --m_depth;
                    else
                        AddError(12, QStringLiteral("closing bracket has no opening bracket"), true);
                    return false;
                } else {
                    // A token that can't start a name is looked at again as a value, so an item
                    // such as 5; is read as a value without a name.
                    state = ValueState;
                    again = true;
                }
                break;
            case AfterName:
                if (IsPunct(t, '=')) {
                    state = ValueState;
                } else if (IsPunct(t, '(')) {
                    parens = 1;
                    state = ValueState;
                } else if (IsPunct(t, '{')) {
                    state = ValueState;
                    again = true;
                } else if (IsPunct(t, ':')) {
                    // What was read as the name turns out to be a label, and the real name is
                    // still to come. If labels follow each other, as in A: B: C(1), the last one,
                    // B, is kept.
                    m_label = m_name;
                    m_name.clear();
                    state = NameState;
                } else {
                    return syntaxError();
                }
                break;
            case ValueState:
                if (IsPunct(t, '{')) {
                    // The object's own items are left for the following calls; the matching
                    // closing brace lowers the depth again and returns false.
                    ++m_depth;
                    m_object = 1;
                    return true;
                }
                if (endsItem(t)) {
                    // Nothing stands between the brackets, as in Name(), so the value is an empty
                    // string.
                    m_value.SetStr(QString());
                    return !m_stop;
                }
                // The sign is held back in a flag, since it belongs either to a number or to the
                // start of a longer text. A second one directly after it is an error.
                if (IsPunct(t, '-')) {
                    if (minus)
                        return syntaxError();
                    minus = true;
                } else if (t->kind == CRTxtTok::Number || t->kind == CRTxtTok::Punct) {
                    if (IsPunct(t, '('))
                        ++parens;
                    else if (IsPunct(t, ')'))
                        --parens;
                    CopyToken(value, *t);
                    state = OneToken;
                } else if (t->kind == CRTxtTok::SingleQuoted || t->kind == CRTxtTok::DoubleQuoted ||
                           t->kind == CRTxtTok::Ident) {
                    if (minus)
                        return syntaxError();
                    CopyToken(value, *t);
                    state = OneToken;
                } else {
                    return syntaxError();
                }
                break;
            case OneToken:
                // The value was a single token, so it keeps its own type. If another token follows
                // instead, as in Name(a, b), the whole value becomes text.
                if (endsItem(t)) {
                    switch (value.kind) {
                    case CRTxtTok::SingleQuoted: m_value.SetInt(value.GetInt()); break;
                    case CRTxtTok::DoubleQuoted:
                        m_value.SetStr(RDecodeText(value.Unescaped()));
                        break;
                    case CRTxtTok::Number:
                        if (value.flags & CRTxtTok::FlagFloat) {
                            const double d = value.GetDouble();
                            m_value.SetDouble(minus ? -d : d);
                        } else {
                            // Negates in unsigned arithmetic, which wraps instead of overflowing:
                            // 5 becomes 4294967291, which is -5 as a signed number, and the bit
                            // pattern 0x80000000 maps to itself, the smallest 32-bit integer.
                            const std::uint32_t i = std::uint32_t(value.GetInt());
                            m_value.SetInt(std::int32_t(minus ? 0u - i : i));
                        }
                        break;
                    case CRTxtTok::Ident: m_value.SetIdent(RDecodeText(value.text)); break;
                    default:
                        // A lone punctuation character is no value: the previous one stays.
                        break;
                    }
                    return !m_stop;
                }
                // Braces may not stand inside a value, so a value whose closing bracket was
                // forgotten fails at the next brace instead of swallowing the objects behind it.
                if (IsPunct(t, '{') || IsPunct(t, '}'))
                    return syntaxError();
                // Starts the text over from the pieces held back so far, the sign and the first
                // token, before the current token is added.
                text = minus ? QByteArray("-") : QByteArray();
                value.AppendTo(text);
                appendToText(t);
                state = TextState;
                break;
            case TextState:
                if (endsItem(t)) {
                    m_value.SetText(RDecodeText(text));
                    return !m_stop;
                }
                if (IsPunct(t, '{') || IsPunct(t, '}'))
                    return syntaxError();
                appendToText(t);
                break;
            }
        }
    }
}

CRStrmStrIn::CRStrmStrIn() = default;

CRStrmStrIn::CRStrmStrIn(const QByteArray& text) { SetText(text); }

CRStrmStrIn::~CRStrmStrIn() = default;

// Decides once for the whole text whether the fast path may be tried. The tokenizer isn't touched
// here: LeavePlain or the first ReadToken resets it, so a text read without tokens never pays for
// it.
void CRStrmStrIn::SetText(const QByteArray& text)
{
    Restart();
    m_text = text;
    m_pos = 0;
    m_plain = IsPlainText(text);
    m_hasText = true;
    m_tokenized = false;
    m_ended = false;
}

bool CRStrmStrIn::ParseItem()
{
    // A stopped reader goes straight to the token version, which then only unwinds the depth and
    // reads nothing.
    if (m_plain && !m_stop) {
        bool result = false;
        if (ParsePlainItem(result))
            return result;
        // The change is for the rest of the text: m_plain stays false until the next SetText. The
        // end of the text comes this way too, so that ReadToken gets to check for unclosed
        // brackets.
        LeavePlain();
    }
    return CRStrmChrIn::ParseItem();
}

void CRStrmStrIn::LeavePlain()
{
    m_plain = false;
    // Marks the text as tokenized, or ReadToken would start again from its beginning and repeat
    // items already delivered. The depth reached on the fast path carries over unchanged.
    m_tokenized = true;
    m_raw.Reset();
    // The item starts between tokens, where the token reader of the whole text would stand too.
    const char* base = m_text.constData();
    if (m_raw.Tokenize(base + m_pos, base + m_text.size()) == 2) {
        AddError(m_raw.GetErrorCode(), m_raw.GetErrorText(), true);
        // The error is recorded already; this keeps ReadToken from adding end errors to it.
        m_ended = true;
    }
}

// The shapes read here: «}» closing an object, and «Name{», «Name(value)», «Name = value;»,
// each with an optional «Label:» before the name, where the value is nothing, a double-quoted
// string, an identifier, or a number with an optional minus. Everything else, and every
// error, is left to the token reader, which then reads the item as if it had read the whole
// text: the same values, depths and errors.
bool CRStrmStrIn::ParsePlainItem(bool& result)
{
    // Works on a local pointer and changes members only when no "return false" can follow any
    // more. This is what leaves a refused item unread: m_pos still points to its start. The return
    // value says whether an item was read, and result is what ParseItem is to return for it.
    const char* const base = m_text.constData();
    const char* const end = base + m_text.size();
    const char* p = base + m_pos;
    auto skipBlanks = [&] {
        while (p < end && IsBlank(*p))
            ++p;
    };
    auto ident = [&](QByteArrayView& out) {
        if (p >= end || !RIsTxtIdentStart(*p))
            return false;
        const char* first = p++;
        while (p < end && RIsTxtIdentChar(*p))
            ++p;
        out = QByteArrayView(first, p - first);
        return true;
    };
    // Cutting bytes gives the same names as LimitName, because outside quotes a plain text is pure
    // ASCII, with one byte to a character.
    auto limited = [](QByteArrayView name) { return name.first(std::min<qsizetype>(name.size(), MaxName)); };

    skipBlanks();
    if (p >= end)
        return false;
    if (*p == '}') {
        // A brace that closes nothing is an error, and errors are recorded by the token reader.
        if (m_depth <= 0)
            return false;
        m_label.clear();
        m_name.clear();
        SetAsciiName({});
        m_object = 0;
        --m_depth;
        m_pos = p + 1 - base;
        // The brace was read, but for the caller it means that the object has no more items.
        result = false;
        return true;
    }
    QByteArrayView label;
    QByteArrayView name;
    if (!ident(name))
        return false;
    skipBlanks();
    bool labelled = false;
    // A colon makes the first identifier the label, and a second one must follow as the name.
    // Another colon after that isn't handled here and sends the item to the token reader.
    if (p < end && *p == ':') {
        ++p;
        skipBlanks();
        label = name;
        labelled = true;
        if (!ident(name))
            return false;
        skipBlanks();
    }
    if (p >= end)
        return false;
    const char open = *p;
    if (open != '{' && open != '(' && open != '=')
        return false;
    ++p;
    // The item is read: its label and name are set, and the reading goes on behind it.
    auto take = [&](bool object) {
        if (labelled)
            AssignDecoded(m_label, limited(label));
        else
            m_label.clear();
        SetAsciiName(limited(name));
        m_object = object ? 1 : 0;
        m_pos = p - base;
        result = true;
        return true;
    };
    if (open == '{') {
        ++m_depth;
        return take(true);
    }

    // The closing character depends on the form: Name(5) needs the round bracket and Name = 5; the
    // semicolon.
    const char close = open == '(' ? ')' : ';';
    enum { Empty, String, Word, Number } kind = Empty;
    bool minus = false;
    std::int16_t numFlags = 0;
    QByteArrayView value;
    skipBlanks();
    if (p < end && *p == '-') {
        minus = true;
        ++p;
        // Blanks may separate the sign from its digits, as they may between tokens, so Name(- 5)
        // gives -5.
        skipBlanks();
    }
    if (p >= end)
        return false;
    // A point starts a number only if a digit follows, so .5 is a number and a lone point is left
    // to the token reader.
    const bool number = (*p >= '0' && *p <= '9') || (*p == '.' && p + 1 < end && p[1] >= '0' && p[1] <= '9');
    if (number) {
        const char* stop = RScanTxtNumber(p, end, numFlags);
        value = QByteArrayView(p, stop - p);
        p = stop;
        kind = Number;
    } else if (minus) {
        // Without a number behind it the sign needs the token reader, which takes Name(-) as empty
        // and Name(-x) as a syntax error.
        return false;
    } else if (*p == close) {
        kind = Empty;
    } else if (*p == '"') {
        const char* first = p + 1;
        const auto* quote = static_cast<const char*>(std::memchr(first, '"', size_t(end - first)));
        if (!quote)
            return false;
        value = QByteArrayView(first, quote - first);
        p = quote + 1;
        kind = String;
    } else if (ident(value)) {
        kind = Word;
    } else {
        return false;
    }
    skipBlanks();
    // Anything more before the closing character means a value of several tokens. In Name(1+2) the
    // scan stops at the plus sign, and the token reader then builds the text.
    if (p >= end || *p != close)
        return false;
    ++p;

    switch (kind) {
    case Empty:
        DropAsciiValue();
        m_value.SetStr(QString());
        break;
    case String:
        // Bytes above 0x7F are possible only inside quotes, so only strings need this test;
        // identifiers are ASCII already.
        if (IsAscii(value)) {
            SetAsciiValue(CRStrmVal::Str, value);
        } else {
            DropAsciiValue();
            AssignDecoded(m_value.text, value);
            m_value.kind = CRStrmVal::Str;
        }
        break;
    case Word: SetAsciiValue(CRStrmVal::Ident, value); break;
    case Number:
        // The number is followed by blanks or the closing character, where strtod stops.
        if (numFlags & CRTxtTok::FlagFloat) {
            // Both round correctly; strtod is asked only for what from_chars leaves out of range.
            double d = 0.0;
            if (std::from_chars(value.data(), value.data() + value.size(), d).ec != std::errc())
                d = RStrToD(value.data());
            m_value.SetDouble(minus ? -d : d);
        } else {
            // Same unsigned negation as in the token reader, so both paths agree at the edges of
            // the 32-bit range.
            const auto i = std::uint32_t(RTxtTokInt(value.data(), value.size(), numFlags));
            m_value.SetInt(std::int32_t(minus ? 0u - i : i));
        }
        break;
    }
    return take(false);
}

const CRTxtTok* CRStrmStrIn::ReadToken()
{
    if (!m_hasText) {
        AddError(11, QStringLiteral("no text source"), true);
        return nullptr;
    }
    if (!m_tokenized) {
        m_tokenized = true;
        m_raw.Reset();
        // The whole text is one line, so a line feed separates tokens as a blank does.
        const char* base = m_text.constData();
        if (m_raw.Tokenize(base, base + m_text.size()) == 2) {
            AddError(m_raw.GetErrorCode(), m_raw.GetErrorText(), true);
            m_ended = true;
            return nullptr;
        }
    }
    if (const CRTxtTok* t = m_raw.NextToken())
        return t;
    // Set after the end or a tokenizing error, so repeated calls keep returning null without
    // recording the same error again.
    if (m_ended)
        return nullptr;
    m_ended = true;
    AddEndErrors();
    return nullptr;
}

CRStrmTxtIn::CRStrmTxtIn() = default;

CRStrmTxtIn::~CRStrmTxtIn() { Close(); }

BOOL CRStrmTxtIn::Open(const QString& path)
{
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return 0;
    m_line = 0;
    m_eof = false;
    m_raw.Reset();
    return 1;
}

void CRStrmTxtIn::Close()
{
    if (m_file.isOpen())
        m_file.close();
}

QString CRStrmTxtIn::GetPosText() const
{
    if (m_object)
        return QStringLiteral("Line %1").arg(m_line);
    return QStringLiteral("%1, Line %2").arg(m_name).arg(m_line);
}

bool CRStrmTxtIn::ReadLine(QByteArray& line)
{
    if (m_file.atEnd())
        return false;
    line = m_file.readLine();
    // Only a read that yields nothing counts as the end. A blank line still holds its line feed
    // here, so it is returned as an empty line and is counted.
    if (line.isEmpty() && m_file.atEnd())
        return false;
    // The line feed goes first, then a carriage return before it, so files with either kind of
    // line ending give the same bytes.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

const CRTxtTok* CRStrmTxtIn::ReadToken()
{
    if (!m_file.isOpen()) {
        AddError(11, QStringLiteral("file is not opened"), true);
        return nullptr;
    }
    if (m_eof)
        return nullptr;
    QByteArray line;
    for (;;) {
        if (const CRTxtTok* t = m_raw.NextToken())
            return t;
        // After a tokenizing error no further line is read, so the position stays at the faulty
        // line.
        if (m_raw.GetErrorCode())
            return nullptr;
        if (!ReadLine(line))
            break;
        ++m_line;
        if (m_raw.Tokenize(line.constData(), line.constData() + line.size()) == 2) {
            AddError(m_raw.GetErrorCode(), m_raw.GetErrorText(), true);
            return nullptr;
        }
    }
    // Makes sure that the end errors are recorded once, however often the reader is asked again.
    m_eof = true;
    AddEndErrors();
    return nullptr;
}

void CRStrmChrOut::WriteBool(const QString& name, bool flag)
{
    WriteRaw(name, flag ? QByteArray("1") : QByteArray("0"));
}

void CRStrmChrOut::WriteDouble(const QString& name, double value, int decimals)
{
    // Negative decimals count as 0, so RFormatFixed receives at least 1 and 0.
    if (decimals < 0)
        decimals = 0;
    WriteRaw(name, RFormatFixed(value, decimals + 1, decimals));
}

// Goes out without quotes or escapes, so it reads back as an identifier only if it is a single
// one; "a b" would come back as text.
void CRStrmChrOut::WriteIdent(const QString& name, const QString& text) { WriteRaw(name, text.toUtf8()); }

void CRStrmChrOut::WriteInt(const QString& name, std::int32_t value)
{
    WriteRaw(name, QByteArray::number(value));
}

void CRStrmChrOut::WriteStr(const QString& name, const QString& text) { WriteRaw(name, QuoteStr(text)); }

// Written as it stands. To be read back whole, the text needs paired round brackets and no braces
// outside quotes, since those end or break the item.
void CRStrmChrOut::WriteText(const QString& name, const QString& text) { WriteRaw(name, text.toUtf8()); }

QByteArray CRStrmChrOut::QuoteStr(const QString& text)
{
    // Escaping byte by byte is sound in UTF-8, because the bytes of multi-byte characters are all
    // above 0x7F and can't match a case below. For example, a"b is written as "a\"b".
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out += '"';
    for (const char c : bytes) {
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\'': out += "\\'"; break;
        case '\\': out += "\\\\"; break;
        default: out += c; break;
        }
    }
    out += '"';
    return out;
}

CRStrmStrOut::CRStrmStrOut() { m_buffer.reserve(2048); }

CRStrmStrOut::~CRStrmStrOut() = default;

void CRStrmStrOut::WriteLabel(const QString& label)
{
    m_buffer += label.toUtf8();
    m_buffer += ':';
}

void CRStrmStrOut::BeginObject(const QString& name, const QString& className)
{
    m_buffer += name.toUtf8();
    if (!className.isEmpty()) {
        m_buffer += '.';
        m_buffer += className.toUtf8();
    }
    m_buffer += "{ ";
    // Objects are written by paired calls: each BeginObject needs its EndObject, with the items in
    // between. The pair gives, for instance, Pos{ X(1) Y(2) } with a blank after the brace.
    ++m_depth;
}

void CRStrmStrOut::EndObject()
{
    m_buffer += "} ";
    --m_depth;
}

void CRStrmStrOut::WriteRaw(const QString& name, const QByteArray& value)
{
    m_buffer += name.toUtf8();
    m_buffer += '(';
    m_buffer += value;
    m_buffer += ") ";
}

CRStrmTxtOut::CRStrmTxtOut() = default;

CRStrmTxtOut::~CRStrmTxtOut() { Close(); }

BOOL CRStrmTxtOut::Open(const QString& path)
{
    Close();
    m_file.setFileName(path);
    m_indent.clear();
    m_depth = 0;
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) ? 1 : 0;
}

bool CRStrmTxtOut::Close()
{
    if (!m_file.isOpen())
        return true;
    // QFile buffers what is written, so a full disk may show only now. The result is taken before
    // closing; the destructor ignores it, so a caller who needs it must call Close or Finish.
    const bool flushed = m_file.flush();
    m_file.close();
    return flushed && m_file.error() == QFileDevice::NoError;
}

BOOL CRStrmTxtOut::Finish()
{
    // Brings buffered write failures into the error list before the base class finishes. The file
    // stays open.
    if (m_file.isOpen() && !m_file.flush())
        AddError(3, QStringLiteral("Error writing to file"));
    return CRStrmOut::Finish();
}

void CRStrmTxtOut::Put(const QByteArray& bytes)
{
    if (!m_file.isOpen()) {
        // Recorded only while the list is empty, so writing many items without a file gives one
        // error and not one for each item.
        if (!m_errors.GetCount())
            AddError(2, QStringLiteral("File descriptor has not been set"));
        return;
    }
    if (m_file.write(bytes) != bytes.size())
        AddError(3, QStringLiteral("Error writing to file"));
}

void CRStrmTxtOut::WriteLabel(const QString& label) { Put(label.toUtf8() + ":\n"); }

void CRStrmTxtOut::BeginObject(const QString& name, const QString& className)
{
    QByteArray line = m_indent + name.toUtf8();
    if (!className.isEmpty())
        line += '.' + className.toUtf8();
    line += " {\n";
    // The opening line goes out before the indent grows, so it lines up with its neighbours and
    // only the object's contents move in.
    Put(line);
    ++m_depth;
    m_indent += ' ';
}

void CRStrmTxtOut::EndObject()
{
    // Lowering the depth first puts the closing brace in the column of its opening line. The
    // indent is rebuilt from the depth and stays empty if the depth falls below 0.
    --m_depth;
    m_indent = QByteArray(m_depth > 0 ? m_depth : 0, ' ');
    Put(m_indent + "}\n");
}

void CRStrmTxtOut::WriteRaw(const QString& name, const QByteArray& value)
{
    Put(m_indent + name.toUtf8() + '(' + value + ")\n");
}
