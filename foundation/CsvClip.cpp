// Comma-separated clipboard text.
#include "foundation/CsvClip.h"

#include "foundation/ClipText.h"

namespace {

// Builds comma- or tab-separated rows in one string and parses comma-separated text from that same
// string. Building appends a field at a time and counts the fields of the open row and the
// finished rows. Parsing keeps its position with the caller, so reading and counting leave the
// object unchanged. The clipboard functions carry the string as UTF-8 bytes.
bool IsCsvSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool IsLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QString TrimCsvSpace(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && IsCsvSpace(text.at(from)))
        ++from;
    while (to > from && IsCsvSpace(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

}  // namespace

QString GetCsvClipFormat()
{
    return QStringLiteral("CSV");
}

// Skips leading blanks and one '-', scans digits and a single '.', then allows only blanks up to
// the end. "5." and ".5" pass; "-", "1 2", "+5" and "1e5" do not.
bool IsCsvNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsCsvSpace(text.at(i)))
        ++i;
    if (i == n)
        return false;
    if (text.at(i) == QLatin1Char('-'))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            digit = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (IsCsvSpace(c)) {
            break;
        } else {
            return false;
        }
    }
    for (; i < n; ++i) {
        if (!IsCsvSpace(text.at(i)))
            return false;
    }
    return digit;
}

// Numbers go in trimmed and bare in both modes. Other text loses its tabs in tab mode, where a tab
// would split the field, or else is quoted with inner quotes doubled: a"b becomes "a""b".
void CRCsvClip::AddField(const QString& text)
{
    QString field;
    if (IsCsvNumber(text)) {
        field = TrimCsvSpace(text);
    } else if (m_nTabMode) {
        field = text;
        field.remove(QLatin1Char('\t'));
    } else {
        field = text;
        field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    // The separator goes before each field but the row's first, so a row never ends with one; this
    // relies on EndRow resetting the count.
    if (m_nFields > 0)
        m_strText += m_nTabMode ? QLatin1Char('\t') : QLatin1Char(',');
    m_strText += field;
    ++m_nFields;
}

void CRCsvClip::EndRow()
{
    m_strText += QStringLiteral("\r\n");
    ++m_nRows;
    m_nFields = 0;
}

void CRCsvClip::Clear()
{
    m_strText.clear();
    m_nFields = 0;
    m_nRows = 0;
}

// Start with pos at 0 and pass it back unchanged for the next field. For "a,b" and CR LF the calls
// return MoreFields, RowEnded and then TextEnded with an empty field.
int CRCsvClip::ReadField(qsizetype& pos, QString& field) const
{
    field.clear();
    const qsizetype n = m_strText.size();
    bool quoted = false;
    if (pos < n && m_strText.at(pos) == QLatin1Char('"')) {
        quoted = true;
        ++pos;
    }
    for (;;) {
        if (pos >= n)
            return TextEnded;
        const QChar c = m_strText.at(pos);
        if (IsLineEnd(c)) {
            ++pos;
            if (!quoted) {
                // Takes the second character of a CR LF pair too, or the LF would be read as
                // another, empty row.
                if (pos < n && IsLineEnd(m_strText.at(pos)))
                    ++pos;
                return RowEnded;
            }
            // A line end inside quotes becomes a blank; the character after it is taken as it is.
            field += QLatin1Char(' ');
            if (pos >= n)
                return TextEnded;
            field += m_strText.at(pos);
            ++pos;
            continue;
        }
        if (quoted && c == QLatin1Char('"')) {
            if (pos + 1 < n && m_strText.at(pos + 1) == QLatin1Char('"')) {
                field += QLatin1Char('"');
                pos += 2;
            } else {
                // Only the quoting ends here, not the field: characters up to the next comma or
                // line end are still added, so "ab"c reads as abc.
                quoted = false;
                ++pos;
            }
            continue;
        }
        if (!quoted && c == QLatin1Char(',')) {
            ++pos;
            return MoreFields;
        }
        field += c;
        ++pos;
    }
}

// Runs ReadField over the whole text. For "a,b" and "c", each ended by CR LF, it returns 2 with a
// smallest count of 1 and a largest of 2.
int CRCsvClip::CountRows(int* smallest, int* largest) const
{
    int fieldIndex = 0;
    int rows = 0;
    // Marks that no row has been measured yet, so the first count is taken as it is.
    int low = -1;
    int high = 0;
    qsizetype pos = 0;
    QString field;
    for (;;) {
        const int result = ReadField(pos, field);
        // A row is counted at its first field, so a last row without a line end still counts if
        // that field holds text or a comma follows it.
        if (fieldIndex == 0) {
            if (result != TextEnded)
                ++rows;
            else if (field.isEmpty())
                break;  // a final line end leaves no extra row
            else
                ++rows;
        }
        if (result == MoreFields) {
            ++fieldIndex;
            continue;
        }
        const int count = fieldIndex + 1;
        low = low < 0 ? count : std::min(low, count);
        high = std::max(high, count);
        if (result == TextEnded)
            break;
        fieldIndex = 0;
    }
    if (rows > 0) {
        if (smallest)
            *smallest = low;
        if (largest)
            *largest = high;
    }
    return rows;
}

bool CRCsvClip::ReadClipboard()
{
    QByteArray bytes;
    if (!GetClipboardData(GetCsvClipFormat(), bytes) || bytes.isEmpty())
        return false;
    m_strText = GlobalToString(bytes);
    // These counters describe rows built with AddField and EndRow; for text read in, CountRows
    // gives the number.
    m_nFields = 0;
    m_nRows = 0;
    return true;
}

void CRCsvClip::WriteClipboard() const
{
    AddClipboardData(GetCsvClipFormat(), GlobalAllocText(m_strText));
}
