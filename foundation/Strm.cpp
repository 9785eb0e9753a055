// Property stream base classes.
#include "foundation/Strm.h"

#include "foundation/CNum.h"
#include "foundation/TextDecode.h"

#include <algorithm>
#include <cmath>

namespace {

// Errors are looked at before the value is taken too: a getter on an object item records an
// error of its own, which must not come on top of an earlier one.
template <typename Get>
int MatchValue(CRStrmIn& in, const RKwdEntry* table, int* index, Get get)
{
    if (in.HasErrors())
        return -1;
    const QString value = get();
    // GetIdent and GetStr record an error on an object item; that ends here as -1 and not as a
    // failed search.
    if (in.HasErrors())
        return -1;
    const RKwdEntry* e = FindKwdByName(table, value, index);
    if (!e) {
        // Not fatal, so reading goes on, but from now on the getters give their defaults and the
        // Match methods -1. MatchProp, by contrast, reports an unknown name as -2 without
        // recording anything.
        in.AddError(1, QStringLiteral("Keyword search failed"), false);
        return -2;
    }
    return e->id;
}

}  // namespace

CRStrmIn::CRStrmIn() = default;

CRStrmIn::~CRStrmIn() = default;

void CRStrmIn::Restart()
{
    m_depth = 0;
    m_object = 0;
    m_stop = 0;
    m_label.clear();
    m_name.clear();
    m_asciiName = {};
    m_asciiValue = {};
    m_value = CRStrmVal();
    m_errors.Clear();
}

void CRStrmIn::ClearItem()
{
    m_label.clear();
    m_name.clear();
    m_asciiName = {};
    // Must happen before the next item's value is set: bytes still pending would later be decoded
    // over the new text by GetValue.
    if (!m_asciiValue.isNull())
        TakeAsciiValue();
    m_object = 0;
}

void CRStrmIn::SetAsciiValue(std::int32_t kind, QByteArrayView bytes)
{
    m_value.kind = kind;
    // A null view means that no bytes are held, so an empty string needs a non-null view of length
    // 0; otherwise GetValue would return the text of an earlier item.
    m_asciiValue = bytes.isNull() ? QByteArrayView("", 0) : bytes;
}

void CRStrmIn::TakeAsciiName() const
{
    AssignDecoded(m_name, m_asciiName);
    m_asciiName = {};
}

void CRStrmIn::TakeAsciiValue() const
{
    AssignDecoded(m_value.text, m_asciiValue);
    m_asciiValue = {};
}

// Widens ASCII bytes straight into the existing buffer, so reading many items need not allocate a
// text for each. The bytes must not lie in the text's own buffer, which is overwritten.
void CRStrmIn::AssignDecoded(QString& text, QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (!text.isDetached()) {
        // Shared or null: room of its own, kept for the items after this one.
        text = QString();
        text.reserve(std::max<qsizetype>(n, 64));
    }
    text.resize(n);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    // Gathers the bits of all bytes, so one test after the loop tells whether any was outside
    // ASCII: 0x41 | 0xC3 has bit 0x80 set, and the widened text is then replaced by a proper
    // decoding.
    unsigned char high = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        high |= c;
        out[i] = char16_t(c);
    }
    if (high & 0x80)
        text = RDecodeText(bytes);
}

// Also false once GetValue, or a getter that uses it, has turned the bytes into text, because that
// drops the view. On false the argument is left untouched.
bool CRStrmIn::PeekAsciiStr(QByteArrayView& bytes) const
{
    if (m_asciiValue.isNull() || m_object || m_errors.GetCount())
        return false;
    switch (m_value.kind) {
    case CRStrmVal::Ident:
    case CRStrmVal::Str:
    case CRStrmVal::Text: bytes = m_asciiValue; return true;
    default: return false;
    }
}

QString CRStrmIn::GetPosText() const { return {}; }

// The object test comes first, so each request on an object item adds an error even when others
// are already recorded.
bool CRStrmIn::CheckGet()
{
    if (m_object) {
        AddError(2, QStringLiteral("Data requested for Object"), false);
        return false;
    }
    return m_errors.GetCount() == 0;
}

BOOL CRStrmIn::GetBool()
{
    if (!CheckGet())
        return 0;
    // The kind is read from m_value directly, since SetAsciiValue sets it at once; only the text
    // may still be pending and needs GetValue.
    switch (m_value.kind) {
    case CRStrmVal::Byte:
    case CRStrmVal::Int: return m_value.integer != 0;
    case CRStrmVal::Double: return m_value.number != 0.0;  // a NaN counts as true
    default: return 0;
    }
}

std::int32_t CRStrmIn::GetInt()
{
    if (!CheckGet())
        return 0;
    switch (m_value.kind) {
    case CRStrmVal::Byte:
    case CRStrmVal::Int: return m_value.integer;
    case CRStrmVal::Double: {
        const double t = std::trunc(m_value.number);
        // Only a NaN differs from itself. This and the two limits must come before the cast, which
        // is undefined for values an int32 cannot hold: 2.9 gives 2, -2.9 gives -2 and 3e9 gives
        // 2147483647.
        if (t != t)
            return 0;
        if (t >= 2147483647.0)
            return 2147483647;
        if (t <= -2147483648.0)
            return -2147483647 - 1;
        return std::int32_t(t);
    }
    // Only Str is parsed here; identifiers and Text give 0, while GetDouble parses Text as well.
    case CRStrmVal::Str: return RAtoL(GetValue().text.toUtf8().constData());
    default: return 0;
    }
}

double CRStrmIn::GetDouble()
{
    if (!CheckGet())
        return 0.0;
    switch (m_value.kind) {
    case CRStrmVal::Byte:
    case CRStrmVal::Int: return m_value.integer;
    case CRStrmVal::Double: return m_value.number;
    case CRStrmVal::Str:
    case CRStrmVal::Text: return RStrToD(GetValue().text.toUtf8().constData());
    default: return 0.0;
    }
}

QString CRStrmIn::GetIdent()
{
    if (!CheckGet())
        return {};
    return m_value.kind == CRStrmVal::Ident ? GetValue().text : QString();
}

QString CRStrmIn::GetStr()
{
    if (!CheckGet())
        return {};
    switch (m_value.kind) {
    case CRStrmVal::Ident:
    case CRStrmVal::Str:
    case CRStrmVal::Text: return GetValue().text;
    default: return {};
    }
}

int CRStrmIn::MatchProp(const RKwdEntry* table, int* index)
{
    if (m_errors.GetCount())
        return -1;
    // A name still held as bytes is looked up as bytes, which spares making a text for it.
    const RKwdEntry* e =
        m_asciiName.isNull() ? FindKwdByName(table, m_name, index) : FindKwdByName(table, m_asciiName, index);
    return e ? e->id : -2;
}

int CRStrmIn::MatchProp(const CRKwdIndex& table, int* index)
{
    if (m_errors.GetCount())
        return -1;
    const RKwdEntry* e = m_asciiName.isNull() ? table.Find(m_name, index) : table.Find(m_asciiName, index);
    return e ? e->id : -2;
}

int CRStrmIn::MatchIdent(const RKwdEntry* table, int* index)
{
    return MatchValue(*this, table, index, [this] { return GetIdent(); });
}

int CRStrmIn::MatchStr(const RKwdEntry* table, int* index)
{
    return MatchValue(*this, table, index, [this] { return GetStr(); });
}

int CRStrmIn::LeaveLevels(int level)
{
    // At depth 3, -1 means level 2, so reading goes on until the current object is left; at depth
    // 1, -2 gives -1 and nothing is read.
    if (level < 0)
        level += m_depth;
    // Nothing to leave: also covers a negative level at depth 0.
    if (level < 0 || level >= m_depth)
        return 0;
    int calls = 0;
    while (m_depth > level) {
        // Both are taken before Next, which may change them. Only a reader that was already
        // stopped is judged by its depth, because a running one may rightly stay level or go
        // deeper.
        const std::int32_t before = m_depth;
        const bool wasStopped = m_stop != 0;
        Next();
        ++calls;
        // A stopped reader that no longer lowers its depth would spin forever.
        if (wasStopped && m_depth >= before)
            break;
    }
    return calls;
}

void CRStrmIn::AddError(int code, const QString& message, bool fatal)
{
    m_errors.AddError(code, message, fatal ? CRError::FlagError : 0, GetPosText());
    if (fatal)
        m_stop = 1;
}

CRStrmOut::CRStrmOut() = default;

CRStrmOut::~CRStrmOut() = default;

BOOL CRStrmOut::Finish()
{
    // Open objects are reported only when nothing else went wrong. The error added here makes this
    // same call return 0, and a second call does not add it again.
    if (m_errors.GetCount() == 0 && m_depth > 0)
        AddError(1, QStringLiteral("Not all objects closed"));
    return m_errors.GetCount() == 0;
}

QString CRStrmOut::GetPosText() const { return {}; }

void CRStrmOut::WriteKwd(const QString& name, const RKwdEntry* table, std::int32_t id)
{
    const RKwdEntry* e = FindKwdById(table, id);
    // An id that is not in the table still writes the property, with an empty text and no error.
    WriteStr(name, e ? QString::fromUtf8(e->name) : QString());
}

bool CRStrmOut::CopyFrom(CRStrmIn& reader)
{
    // Objects begun here and not yet ended. For an object with one item, Next gives true (begin,
    // 1), true (write), false (end, 0), and the next false ends the copy.
    int open = 0;
    for (;;) {
        if (!reader.Next()) {
            if (open == 0)
                break;
            EndObject();
            --open;
            continue;
        }
        // Tested before the value is touched, since a getter on an object item would record an
        // error in the reader.
        if (reader.IsObject()) {
            BeginObject(reader.GetName());
            ++open;
            continue;
        }
        const QString& name = reader.GetName();
        switch (reader.GetValue().kind) {
        case CRStrmVal::Byte: WriteBool(name, reader.GetBool()); break;
        case CRStrmVal::Int: WriteInt(name, reader.GetInt()); break;
        case CRStrmVal::Double: WriteDouble(name, reader.GetDouble(), 6); break;
        case CRStrmVal::Ident: WriteIdent(name, reader.GetIdent()); break;
        case CRStrmVal::Str: WriteStr(name, reader.GetStr()); break;
        case CRStrmVal::Text: WriteText(name, reader.GetStr()); break;
        default: break; // no value was ever read: nothing to write
        }
    }
    // The values written after a reader error are the getters' defaults, so on false the copy may
    // be complete in shape but not in content.
    return reader.HasErrors() == 0;
}

void CRStrmOut::AddError(int code, const QString& message)
{
    m_errors.AddError(code, message, CRError::FlagError, GetPosText());
}
