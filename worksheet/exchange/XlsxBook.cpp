// Reading and editing .xlsx workbooks through the zip layer and the XML DOM.
#include "worksheet/exchange/XlsxBook.h"

#include "foundation/Var.h"
#include "platform/zip/Zip.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// A sheet's relationship id in workbook.xml is an attribute of this namespace, so Open has to ask
// for it with this URI.
constexpr char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Parts and cells beyond these are not what an estimating template holds.
constexpr qint64 kMaxPartBytes = qint64(64) << 20;
// The limits of the .xlsx format itself; the last cell is XFD1048576.
constexpr int kMaxRow = 1048576;
constexpr int kMaxCol = 16384;

// Turns a relationship's target into a part name as the zip holds it. "/xl/worksheets/sheet1.xml"
// only loses its slash, while "worksheets/sheet1.xml" is relative to the xl folder and becomes
// "xl/worksheets/sheet1.xml".
QString ResolveTarget(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The t attribute decides where the content is and how to take it. When both flags come back
// false, the result is text.
QString CellText(const QDomElement& c, const QStringList& shared, bool* isNumber, bool* isBool)
{
    const QString type = c.attribute(QStringLiteral("t"));
    *isNumber = false;
    *isBool = false;
    if (type == QLatin1String("inlineStr")) {
        QString text;
        // Rich text splits one string over several t elements, one for each run, so they are
        // joined.
        const QDomNodeList ts = c.firstChildElement(QStringLiteral("is")).elementsByTagName(QStringLiteral("t"));
        for (int i = 0; i < ts.size(); ++i)
            text += ts.at(i).toElement().text();
        return text;
    }
    const QString v = c.firstChildElement(QStringLiteral("v")).text();
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = v.toInt(&ok);
        // The v element holds a position in the shared strings; one that is no number or lies
        // outside the list gives empty text.
        return ok && index >= 0 && index < shared.size() ? shared[index] : QString();
    }
    if (type == QLatin1String("b")) {
        *isBool = true;
        return v;
    }
    // A formula's text result and an error such as #N/A are both kept as plain text.
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return v;
    *isNumber = !v.isEmpty();
    // What is left counts as a number unless v is empty, so a cell that has only a style does not
    // read as 0.
    return v;
}

}  // namespace

CRXlsxBook::CRXlsxBook() = default;
CRXlsxBook::~CRXlsxBook() = default;

// Takes plain names without the $ of absolute references. A well-formed name outside the sheet
// also gives false, but only after col and row were set, so callers must not use them then.
bool CRXlsxBook::ParseCellName(const QString& text, int& col, int& row)
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]{1,3})([0-9]{1,7})$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    col = 0;
    // Base 26 without a zero, A being 1 and Z 26. "AB" gives 1, then 1 * 26 + 2 = 28; "XFD" gives
    // 16384 and "XFE" is the first name refused.
    for (const QChar ch : m.captured(1))
        col = col * 26 + (ch.toUpper().unicode() - 'A' + 1);
    row = m.captured(2).toInt();
    return col >= 1 && col <= kMaxCol && row >= 1 && row <= kMaxRow;
}

QString CRXlsxBook::CellName(int col, int row)
{
    QString letters;
    // No letter stands for zero, so 1 is taken off before each division. For 28, 27 % 26 = 1 gives
    // B and 27 / 26 = 1 gives A next, so "AB"; for 26, 25 gives Z and 25 / 26 = 0 ends the loop.
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(char('A' + (c - 1) % 26)));
    return letters + QString::number(row);
}

// Names must match exactly, case included. The pointer leads into m_parts and stays good until
// Open fills that list again.
const CRXlsxBook::Part* CRXlsxBook::FindPart(const QString& name) const
{
    for (const Part& p : m_parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

// Loads the whole archive into memory, then reads the sheet list and the shared strings. The
// sheets' own XML waits for SheetDoc. The reader is gone afterwards, so Save can write to the same
// path.
bool CRXlsxBook::Open(const QString& path, QString* error)
{
    RZipReader zip;
    zip.SetMaxEntrySize(kMaxPartBytes);
    QString zipError;
    if (!zip.Open(path, &zipError)) {
        SetError(error, zipError);
        return false;
    }
    // Cleared only after the new file has opened, so a path that cannot be opened leaves a loaded
    // book as it was.
    m_parts.clear();
    m_sheets.clear();
    m_shared.clear();
    for (int i = 0; i < zip.GetCount(); ++i) {
        const RZipEntry entry = zip.GetEntry(i);
        if (entry.isDir)
            continue;
        Part part;
        part.name = entry.name;
        // Parts this class has no use for are kept too: Save builds the archive from m_parts
        // alone, and a part left out here would vanish from the workbook.
        if (zip.Read(i, QString(), part.bytes, &zipError) != RZipRead::Ok) {
            SetError(error, zipError);
            return false;
        }
        m_parts.push_back(std::move(part));
    }
    const Part* workbook = FindPart(QStringLiteral("xl/workbook.xml"));
    const Part* rels = FindPart(QStringLiteral("xl/_rels/workbook.xml.rels"));
    QDomDocument wb, rd;
    // Namespaces are on for these two, as attributeNS and localName need them. Sheets are parsed
    // without, so their names can be looked up as written.
    if (!workbook || !rels || !wb.setContent(workbook->bytes, true) || !rd.setContent(rels->bytes, true)) {
        SetError(error, QStringLiteral("The file holds no workbook"));
        return false;
    }
    // The workbook names a sheet's part only through a relationship id, so the ids are mapped to
    // part names first.
    QMap<QString, QString> targets;
    const QDomNodeList relList = rd.documentElement().childNodes();
    for (int i = 0; i < relList.size(); ++i) {
        const QDomElement r = relList.at(i).toElement();
        if (!r.isNull())
            targets.insert(r.attribute(QStringLiteral("Id")), ResolveTarget(r.attribute(QStringLiteral("Target"))));
    }
    const QDomNodeList sheets = wb.documentElement().firstChildElement(QStringLiteral("sheets")).childNodes();
    for (int i = 0; i < sheets.size(); ++i) {
        const QDomElement s = sheets.at(i).toElement();
        if (s.isNull() || s.localName() != QLatin1String("sheet"))
            continue;
        Sheet sheet;
        sheet.name = s.attribute(QStringLiteral("name"));
        sheet.part = targets.value(s.attributeNS(QString::fromLatin1(kRelNs), QStringLiteral("id")));
        if (!FindPart(sheet.part)) {
            SetError(error, QStringLiteral("The workbook's sheet \"%1\" is missing").arg(sheet.name));
            return false;
        }
        m_sheets.push_back(std::move(sheet));
    }
    // The part is optional, since cells can hold their text inline. Without a readable one the
    // list stays empty, and cells that point into it read as empty text.
    if (const Part* shared = FindPart(QStringLiteral("xl/sharedStrings.xml"))) {
        QDomDocument sd;
        if (sd.setContent(shared->bytes)) {
            const QDomNodeList sis = sd.documentElement().elementsByTagName(QStringLiteral("si"));
            for (int i = 0; i < sis.size(); ++i) {
                QString text;
                const QDomNodeList ts = sis.at(i).toElement().elementsByTagName(QStringLiteral("t"));
                for (int j = 0; j < ts.size(); ++j) {
                    // Phonetic runs are not part of the text.
                    if (ts.at(j).parentNode().nodeName() != QLatin1String("rPh"))
                        text += ts.at(j).toElement().text();
                }
                // Empty strings are added too: cells refer to entries by position, and skipping
                // one would shift those after it.
                m_shared << text;
            }
        }
    }
    // Set last, once everything has loaded; Save writes here and refuses to run while it is empty.
    m_path = path;
    return true;
}

QString CRXlsxBook::GetSheetName(int index) const
{
    return index >= 0 && index < GetSheetCount() ? m_sheets[size_t(index)].name : QString();
}

int CRXlsxBook::FindSheet(const QString& name) const
{
    for (int i = 0; i < GetSheetCount(); ++i) {
        if (m_sheets[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Parses a sheet on first use and keeps the document, so later reads see earlier edits. A part
// that does not parse gives null and nothing is kept for it.
QDomDocument* CRXlsxBook::SheetDoc(int sheet)
{
    if (sheet < 0 || sheet >= GetSheetCount())
        return nullptr;
    Sheet& s = m_sheets[size_t(sheet)];
    if (!s.doc) {
        auto doc = std::make_unique<QDomDocument>();
        const Part* part = FindPart(s.part);
        if (!part || !doc->setContent(part->bytes))
            return nullptr;
        s.doc = std::move(doc);
    }
    return s.doc.get();
}

// A QDomElement is a handle to its node, so edits through the returned one change the sheet's
// document. A null element means the sheet does not exist or did not parse.
QDomElement CRXlsxBook::SheetData(int sheet)
{
    QDomDocument* doc = SheetDoc(sheet);
    if (!doc)
        return {};
    QDomElement root = doc->documentElement();
    QDomElement data = root.firstChildElement(QStringLiteral("sheetData"));
    if (data.isNull()) {
        data = doc->createElement(QStringLiteral("sheetData"));
        root.appendChild(data);
    }
    return data;
}

// Relies on rows in rising order. With rows 1, 3 and 7, a search for 5 stops at 7, and a new row
// goes in before it, which keeps the order for the next search.
QDomElement CRXlsxBook::FindRow(QDomElement& data, int row, bool create)
{
    QDomElement before;
    for (QDomElement r = data.firstChildElement(QStringLiteral("row")); !r.isNull();
         r = r.nextSiblingElement(QStringLiteral("row"))) {
        const int n = r.attribute(QStringLiteral("r")).toInt();
        if (n == row)
            return r;
        if (n > row) {
            before = r;
            break;
        }
    }
    if (!create)
        return {};
    QDomElement r = data.ownerDocument().createElement(QStringLiteral("row"));
    r.setAttribute(QStringLiteral("r"), row);
    if (before.isNull())
        data.appendChild(r);
    else
        data.insertBefore(r, before);
    return r;
}

// The same search by column. Columns are compared as numbers, since as text AA1 would come before
// B1. The row number serves only to name a new cell.
QDomElement CRXlsxBook::FindCell(QDomElement& rowElem, int col, int row, bool create)
{
    QDomElement before;
    for (QDomElement c = rowElem.firstChildElement(QStringLiteral("c")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("c"))) {
        int cc = 0, rr = 0;
        if (!ParseCellName(c.attribute(QStringLiteral("r")), cc, rr))
            continue;
        if (cc == col)
            return c;
        if (cc > col) {
            before = c;
            break;
        }
    }
    if (!create)
        return {};
    QDomElement c = rowElem.ownerDocument().createElement(QStringLiteral("c"));
    c.setAttribute(QStringLiteral("r"), CellName(col, row));
    if (before.isNull())
        rowElem.appendChild(c);
    else
        rowElem.insertBefore(c, before);
    return c;
}

// True with an empty value means that the cell or its row is not there; false means the sheet
// could not be read. Looking up creates no row or cell.
bool CRXlsxBook::GetCell(int sheet, int col, int row, CRVar& value)
{
    value.Clear();
    QDomElement data = SheetData(sheet);
    if (data.isNull())
        return false;
    QDomElement r = FindRow(data, row, false);
    const QDomElement c = r.isNull() ? QDomElement() : FindCell(r, col, row, false);
    if (c.isNull())
        return true;
    bool isNumber = false, isBool = false;
    const QString text = CellText(c, m_shared, &isNumber, &isBool);
    if (isBool)
        value.SetBool(text == QLatin1String("1"));
    else if (isNumber)
        value.SetDouble(text.toDouble());
    else if (!text.isEmpty())
        value.SetStr(text);
    return true;
}

bool CRXlsxBook::SetCell(int sheet, int col, int row, const CRVar& value)
{
    QDomElement data = SheetData(sheet);
    // Checked before any row is created, so refused coordinates leave the sheet unchanged.
    if (data.isNull() || col < 1 || col > kMaxCol || row < 1 || row > kMaxRow)
        return false;
    QDomDocument doc = data.ownerDocument();
    QDomElement r = FindRow(data, row, true);
    QDomElement c = FindCell(r, col, row, true);
    const QString style = c.attribute(QStringLiteral("s"));
    // The old formula goes with the other children, or it would still stand beside the new value.
    // The old type goes as well: left at "s", it would make a number read as a shared string's
    // position. The style attribute stays, and with it the template's formatting.
    while (!c.firstChild().isNull())
        c.removeChild(c.firstChild());
    c.removeAttribute(QStringLiteral("t"));
    switch (value.GetKind()) {
    case CRVar::Empty:
        // A cell with a style stays, to keep its look; one without has nothing left to hold.
        if (style.isEmpty())
            r.removeChild(c);
        break;
    case CRVar::Number: {
        QDomElement v = doc.createElement(QStringLiteral("v"));
        // 17 significant digits bring any finite double back unchanged.
        v.appendChild(doc.createTextNode(QString::number(value.GetDouble(), 'g', 17)));
        c.appendChild(v);
        break;
    }
    case CRVar::Flag: {
        c.setAttribute(QStringLiteral("t"), QStringLiteral("b"));
        QDomElement v = doc.createElement(QStringLiteral("v"));
        v.appendChild(doc.createTextNode(value.GetDate() ? QStringLiteral("1") : QStringLiteral("0")));
        c.appendChild(v);
        break;
    }
    default: {
        CRVar text(value);
        text.ChangeType(CRVar::Text);
        // Text goes into the cell itself, so the shared strings and the positions other cells hold
        // stay untouched.
        c.setAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        QDomElement is = doc.createElement(QStringLiteral("is"));
        QDomElement t = doc.createElement(QStringLiteral("t"));
        // Keeps leading and trailing spaces from being dropped by a reader.
        t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        t.appendChild(doc.createTextNode(text.GetStr()));
        is.appendChild(t);
        c.appendChild(is);
        break;
    }
    }
    // Save writes a sheet's document only when it is marked; otherwise the old bytes would go out.
    m_sheets[size_t(sheet)].dirty = true;
    return true;
}

// Makes room by renumbering alone. Two rows inserted at 5 turn rows 5 and 6 into 7 and 8; the new
// 5 and 6 have no elements, read as blank, and are created by FindRow on the first write.
bool CRXlsxBook::InsertRows(int sheet, int row, int count)
{
    QDomElement data = SheetData(sheet);
    if (data.isNull() || row < 1 || count < 1)
        return false;
    for (QDomElement r = data.firstChildElement(QStringLiteral("row")); !r.isNull();
         r = r.nextSiblingElement(QStringLiteral("row"))) {
        const int n = r.attribute(QStringLiteral("r")).toInt();
        if (n < row)
            continue;
        if (n + count > kMaxRow)
            return false;
        r.setAttribute(QStringLiteral("r"), n + count);
        for (QDomElement c = r.firstChildElement(QStringLiteral("c")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("c"))) {
            int cc = 0, rr = 0;
            // Each cell repeats the row in its own name, so C5 has to become C7 along with its
            // row.
            if (ParseCellName(c.attribute(QStringLiteral("r")), cc, rr))
                c.setAttribute(QStringLiteral("r"), CellName(cc, n + count));
        }
    }
    m_sheets[size_t(sheet)].dirty = true;
    return true;
}

// Replaces the target row's cells with copies of the source's. A source row that does not exist
// leaves the target empty.
bool CRXlsxBook::CopyRow(int sheet, int from, int to)
{
    QDomElement data = SheetData(sheet);
    if (data.isNull() || from < 1 || to < 1 || to > kMaxRow)
        return false;
    // Without this, emptying the target would delete the source's cells, as both are the same row.
    if (from == to)
        return true;
    QDomElement source = FindRow(data, from, false);
    QDomElement target = FindRow(data, to, true);
    while (!target.firstChild().isNull())
        target.removeChild(target.firstChild());
    if (!source.isNull()) {
        for (QDomElement c = source.firstChildElement(QStringLiteral("c")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("c"))) {
            int cc = 0, rr = 0;
            if (!ParseCellName(c.attribute(QStringLiteral("r")), cc, rr))
                continue;
            QDomElement copy = c.cloneNode(true).toElement();
            // In a copy from row 4 to row 9, C4 must be named C9. Appending keeps the column
            // order, because the source is read in order.
            copy.setAttribute(QStringLiteral("r"), CellName(cc, to));
            target.appendChild(copy);
        }
    }
    m_sheets[size_t(sheet)].dirty = true;
    return true;
}

// Works out the sheet's used range again from the cells now there. The element is optional, so a
// sheet without one gets none.
void CRXlsxBook::UpdateDimension(QDomDocument& doc)
{
    QDomElement root = doc.documentElement();
    QDomElement dim = root.firstChildElement(QStringLiteral("dimension"));
    if (dim.isNull())
        return;
    // The start values lie beyond the opposite edges, so the first cell replaces all four. A maxR
    // still 0 at the end means no cell was found, written as "A1".
    int minC = kMaxCol + 1, minR = kMaxRow + 1, maxC = 0, maxR = 0;
    const QDomElement data = root.firstChildElement(QStringLiteral("sheetData"));
    for (QDomElement r = data.firstChildElement(QStringLiteral("row")); !r.isNull();
         r = r.nextSiblingElement(QStringLiteral("row"))) {
        for (QDomElement c = r.firstChildElement(QStringLiteral("c")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("c"))) {
            int cc = 0, rr = 0;
            if (!ParseCellName(c.attribute(QStringLiteral("r")), cc, rr))
                continue;
            minC = std::min(minC, cc);
            minR = std::min(minR, rr);
            maxC = std::max(maxC, cc);
            maxR = std::max(maxR, rr);
        }
    }
    dim.setAttribute(QStringLiteral("ref"), maxR == 0 ? QStringLiteral("A1")
                                                      : CellName(minC, minR) + QLatin1Char(':') + CellName(maxC, maxR));
}

// Writes the archive anew, with the parts in the order they were read. Edited sheets come from
// their documents, the rest from the bytes Open loaded.
bool CRXlsxBook::Save(QString* error)
{
    if (m_path.isEmpty()) {
        SetError(error, QStringLiteral("No workbook is open"));
        return false;
    }
    RZipWriter zip;
    if (!zip.Create(m_path, error))
        return false;
    for (const Part& part : m_parts) {
        QByteArray bytes = part.bytes;
        for (Sheet& sheet : m_sheets) {
            if (sheet.part == part.name && sheet.dirty && sheet.doc) {
                UpdateDimension(*sheet.doc);
                bytes = sheet.doc->toByteArray(-1);
            }
        }
        if (!zip.AddBytes(part.name, bytes, QString(), error))
            return false;
    }
    if (!zip.Close(error))
        return false;
    // Runs only after Close has succeeded, so a failed save leaves the sheets marked for the next
    // try. The new bytes must go back into m_parts, because an unmarked sheet is written from
    // there.
    for (Sheet& sheet : m_sheets) {
        if (sheet.dirty && sheet.doc) {
            for (Part& part : m_parts) {
                if (part.name == sheet.part)
                    part.bytes = sheet.doc->toByteArray(-1);
            }
            sheet.dirty = false;
        }
    }
    return true;
}
