// Export to and import from the estimating template workbook.
#include "worksheet/exchange/UdaExchange.h"

#include "worksheet/exchange/Excel.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Units.h"
#include "foundation/Var.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr char kTemplateName[] = "UdaQWExpTmplt.xlsx";
// The message in RunTo spells this sheet name out again, so the two must be changed together.
constexpr char kDataSheet[] = "VeltranoData";
// The import cuts an item's code to this length, while the description keeps the full text.
constexpr int kCodeChars = 39;
// The order fixes the indexes of m_cols: 0 is the code, 1 the units, 2 the costbook and 3 the
// quote. ReadRows uses these numbers directly.
const char* const kHeaders[4] = {"Code", "Units", "Costbook ID", "Quote ID"};

struct RUnitText {
    int kind;
    int unit;
    const char* text;
};

// LookupUnit compares the whole text without regard to case, so "sf" finds "SF". The first number
// becomes the item's DataType and must agree with the ItemType values tested in SetItemUnit; the
// second is the unit passed to SetBaseUnit.
constexpr RUnitText kUnitTexts[] = {
    {1, 17, "Acre"},      {1, 10, "C.S.F."},    {1, 10, "per sf wall"}, {1, 10, "S.F."},     {1, 10, "SF"},
    {1, 10, "SF Face"},   {1, 10, "SF Flr."},   {1, 10, "SF Hor."},     {1, 10, "SF Pool"},  {1, 10, "SF Shlf"},
    {1, 10, "SF Stg."},   {1, 10, "SF Surf"},   {1, 10, "SF Wall"},     {1, 10, "Square feet"},
    {1, 18, "Hectare"},   {1, 15, "m2"},        {1, 15, "m2 Face"},     {1, 15, "m2 Flr."},  {1, 15, "m2 Hor."},
    {1, 15, "m2 Pool"},   {1, 15, "m2 Shlf"},   {1, 15, "m2 Stg."},     {1, 15, "m2 Surf"},  {1, 15, "m2 Wall"},
    {1, 15, "m2CA"},      {1, 11, "S.Y."},      {1, 11, "SY"},          {2, 0, "Ea."},       {4, 2, "C.L.F."},
    {4, 2, "LF"},         {4, 2, "L.F."},       {4, 2, "LF Hdr"},       {4, 2, "LF Nose"},   {4, 2, "LF Riser"},
    {4, 2, "LF Rsr"},     {4, 2, "per lf"},     {4, 2, "V.L.F."},       {4, 1, "Inch"},      {4, 8, "km"},
    {4, 7, "M"},          {4, 7, "m Hdr"},      {4, 7, "m Nose"},       {4, 7, "m Riser"},   {4, 7, "m Rsr"},
    {4, 5, "mm"},
};

// The format must hold exactly one %s for the path.
QString Fmt(const char* format, const QString& a)
{
    return QString::asprintf(format, QDir::toNativeSeparators(a).toUtf8().constData());
}

// The kind of the value matters when it names a cell: SetCellValue takes a text as a range, but a
// number as a column of the current row.
CRVar Text(const QString& text)
{
    CRVar v;
    v.SetStr(text);
    return v;
}

CRVar Number(double value)
{
    CRVar v;
    v.SetDouble(value);
    return v;
}

// A negative base unit means the item carries its unit as free text. A unit number without an
// entry gives an empty string.
QString UnitText(const CSbvItemNode& item)
{
    if (item.UomBase < 0)
        return item.UomBaseText;
    const RUomInfo* info = GetUomInfo(item.UomBase);
    return info ? QString::fromLatin1(info->name) : QString();
}

}  // namespace

QString UdaTemplatePath()
{
    const CSbvPrefs* prefs = GetAppPrefs();
    QString path = prefs ? prefs->GetInstDir() : QString();
    AppendPathPart(path, QString::fromLatin1(kTemplateName));
    return path;
}

CSbvUdaExport::CSbvUdaExport(QWidget* parent) : m_parent(parent), m_excel(std::make_unique<CRExcel>(parent)) {}

CSbvUdaExport::~CSbvUdaExport() = default;

int CSbvUdaExport::Run(const CSbvProj& proj)
{
    const QString folder = proj.Folder;
    // The proposed name repeats the folder's own name: for a project in /jobs/Tower it is
    // /jobs/Tower/TowerUdaQWExp.xlsx.
    const QString proposed = QDir(folder).filePath(QDir(folder).dirName() + QStringLiteral("UdaQWExp.xlsx"));
    QFileDialog dlg(m_parent, QStringLiteral("UDA Export to..."), proposed,
                    QStringLiteral("Excel File (*.xlsx);;All files (*.*)"));
    // The Qt dialog, the same on every desktop (and driven by the tests).
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    dlg.setOption(QFileDialog::HideNameFilterDetails, false);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return 0;
    return RunTo(proj, dlg.selectedFiles().front());
}

// Puts a writable copy of the template at the target and opens it. The checks stand before the
// removal, so a missing template does not cost the user an existing file.
bool CSbvUdaExport::PrepareTarget(const QString& target)
{
    const QString tmplt = UdaTemplatePath();
    if (!QFileInfo(tmplt).isFile()) {
        RMessageBox(Fmt("The Uda Export Template File doesn't Exist:\n    %s", tmplt), MB_OK | MB_ICONEXCLAMATION, {},
                    m_parent);
        return false;
    }
    // Canonical paths also catch a link or another spelling of the same file. Without this test
    // the removal below would delete the template itself. A target that does not exist yet has an
    // empty canonical path and passes.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(tmplt).canonicalFilePath()) {
        RMessageBox(QString::asprintf("Unable to copy the template file:\n    %s\nto the destination file:\n    %s\nError: %s",
                                      qPrintable(tmplt), qPrintable(target), "the destination is the template"),
                    MB_OK | MB_ICONEXCLAMATION, {}, m_parent);
        return false;
    }
    // QFile::copy does not overwrite, so an older export has to go first. If it cannot be removed,
    // the copy fails and is reported.
    QFile::remove(target);
    QFile source(tmplt);
    if (!source.copy(target)) {
        RMessageBox(QString::asprintf("Unable to copy the template file:\n    %s\nto the destination file:\n    %s\nError: %s",
                                      qPrintable(QDir::toNativeSeparators(tmplt)),
                                      qPrintable(QDir::toNativeSeparators(target)), qPrintable(source.errorString())),
                    MB_OK | MB_ICONEXCLAMATION, {}, m_parent);
        return false;
    }
    // The copy of a read-only template must be writable.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return m_excel->Open(target) == 1;
}

int CSbvUdaExport::RunTo(const CSbvProj& proj, const QString& target)
{
    if (!PrepareTarget(target))
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The trailing "!" makes the text a sheet name without a cell. Without it the text would be
    // looked up as a cell on the first sheet.
    if (!m_excel->SelectSheet(Text(QString::fromLatin1(kDataSheet) + QLatin1Char('!')), 0, nullptr)) {
        // Without its data sheet the copy would be saved unchanged and said to be written.
        m_excel->Close(0);
        // The workbook is closed first, as an open file may refuse removal.
        QFile::remove(target);
        QApplication::restoreOverrideCursor();
        RMessageBox(Fmt("The template has no sheet \"VeltranoData\":\n    %s\nNothing was exported", UdaTemplatePath()),
                    MB_OK | MB_ICONEXCLAMATION, {}, m_parent);
        return 0;
    }
    // Counts the rows written so far. The next row is this number plus 2, because sheet rows start
    // at 1 and the first is the header row.
    m_rows = 0;
    WriteRows(nullptr, proj.ProjID, QString());
    // Marks the end for ReadRows, which stops at -1. After three exported rows, in rows 2 to 4,
    // the mark goes into A5.
    m_excel->SetCellValue(Text(QStringLiteral("A%1").arg(m_rows + 2)), Number(-1));
    m_excel->Close(1);
    QApplication::restoreOverrideCursor();
    RMessageBox(QString::asprintf("%d Rows Generated", m_rows), MB_OK, {}, m_parent);
    return 1;
}

// Writes the children of one container, each followed by its own children, so a parent's row
// stands above those below it. The path grows with a colon at each level, and ImportRow splits it
// there again.
void CSbvUdaExport::WriteRows(const CSbvItemNode* item, const QString& contId, const QString& path)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvItemNodePtrArray children;
    db->ListChildNodes(contId, children);
    // Compares the bytes of the codes, so case counts and "B" comes before "a". Items with equal
    // codes keep the order in which they were listed.
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        return a->BrkdnCode.toUtf8() < b->BrkdnCode.toUtf8();
    });
    for (const auto& child : children) {
        // The description names the item and the code stands in when it is empty. Walls under
        // Shell gets the path "Shell:Walls".
        const QString name = child->Desc.isEmpty() ? child->BrkdnCode : child->Desc;
        const QString childPath = path.isEmpty() ? name : path + QLatin1Char(':') + name;
        // An item without a type gets no row, but its name still appears in the paths of its
        // children.
        if (child->DataType != ItemTypeNone) {
            const int row = m_rows + 2;
            const CRVar cells[7] = {Text(childPath),          Text(name),       Number(0),
                                    Number(child->Value.toDouble()), Text(UnitText(*child)), Text(child->CostBook),
                                    Text(child->QuoteID)};
            bool written = true;
            // The cell is written before the earlier result is tested; the other way round, one
            // failure would skip the remaining cells. For row 2 the addresses run from A2 to G2.
            for (int c = 0; c < 7; ++c)
                written = m_excel->SetCellValue(Text(QString(QChar('A' + c)) + QString::number(row)), cells[c]) && written;
            // Only a row whose cells were written counts; the next one takes its place.
            if (written)
                ++m_rows;
        }
        // Children are listed only for items of levels 0 and 1, so level 2 is the deepest that is
        // reached through them.
        if (child->Level >= 2)
            continue;
        WriteRows(child.get(), child->NodeID, childPath);
    }
    (void)item;
}

CSbvUdaImport::CSbvUdaImport(QWidget* parent) : m_parent(parent), m_excel(std::make_unique<CRExcel>(parent)) {}

CSbvUdaImport::~CSbvUdaImport() = default;

// Returns a cell as text, numbers included. Column 0, a failed read and an empty cell all give an
// empty string, and the optional flag tells whether there was a value.
QString CSbvUdaImport::ReadText(int col, int row, bool* found)
{
    CRVar value;
    const bool ok = col > 0 && m_excel->GetCellValue(col, row, value);
    if (found)
        *found = ok && value.GetKind() != CRVar::Empty;
    if (!ok || value.GetKind() == CRVar::Empty)
        return {};
    value.ChangeType(CRVar::Text);
    return value.GetStr();
}

int CSbvUdaImport::OpenTemplate(const QString& path)
{
    if (!m_excel->Open(path)) {
        RMessageBox(Fmt("Unable to open in Excel\n    File:%s", path), MB_OK | MB_ICONEXCLAMATION, {}, m_parent);
        return 0;
    }
    m_path = path;
    // Zero stands for a header not found, which is unambiguous because columns count from 1.
    std::fill(std::begin(m_cols), std::end(m_cols), 0);
    // If the sheet cannot be selected the columns stay zero, and the test below reports the file
    // as invalid.
    if (m_excel->SelectSheetByIndex(1)) {
        // The headers may stand in any order within the first 12 columns of row 1. If one occurs
        // twice, the later column is used.
        for (int col = 1; col <= 12; ++col) {
            CRVar value;
            if (!m_excel->GetCellValue(col, 1, value) || value.GetKind() != CRVar::Text)
                continue;
            for (int h = 0; h < 4; ++h) {
                if (value.GetStr().compare(QLatin1String(kHeaders[h]), Qt::CaseInsensitive) == 0)
                    m_cols[h] = col;
            }
        }
    }
    if (std::find(std::begin(m_cols), std::end(m_cols), 0) != std::end(m_cols)) {
        RMessageBox(Fmt("File: %s\nis not a valid UDA/Veltrano Export File", path), MB_OK | MB_ICONEXCLAMATION, {},
                    m_parent);
        m_excel->Close(0);
        return 0;
    }
    return 1;
}

// Needs a successful OpenTemplate, which fills m_cols. The project ID and the tree are kept in
// members for ImportRow while the loop runs.
void CSbvUdaImport::ReadRows(const QString& projId, CSbvItemNodeLink& tree)
{
    m_parentId = projId;
    m_tree = &tree;
    for (int row = 2;; ++row) {
        CRVar code;
        // The first row without a code ends the import, so anything below a gap is not read.
        if (!m_excel->GetCellValue(m_cols[0], row, code) || code.GetKind() == CRVar::Empty)
            break;
        // The export's end mark is no item.
        if (code.GetKind() == CRVar::Number && code.GetDouble() == -1)
            break;
        // A code typed as a number is converted, so it is imported like any other text.
        code.ChangeType(CRVar::Text);
        if (code.GetStr().isEmpty())
            break;
        ImportRow(code.GetStr(), ReadText(m_cols[1], row, nullptr), ReadText(m_cols[2], row, nullptr),
                  ReadText(m_cols[3], row, nullptr));
    }
    // The tree belongs to the caller, so the pointer is not kept past the loop.
    m_parentId.clear();
    m_tree = nullptr;
}

// Follows the path from the root of the tree, reusing or creating one link for each segment. After
// "Shell:Walls", the row "Shell:Roof" finds Shell in the tree and adds only Roof below it.
void CSbvUdaImport::ImportRow(const QString& codePath, const QString& units, const QString& costbook,
                              const QString& quote)
{
    if (codePath.isEmpty() || !m_tree)
        return;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    const QStringList segments = codePath.split(QLatin1Char(':'));
    int level = -1;
    CSbvItemNodeLink* tree = m_tree;
    QString parentId = m_parentId;
    for (int i = 0; i < segments.size(); ++i) {
        ++level;
        const QString& segment = segments[i];
        // The shortened name is used for searching as well as storing, so a long segment is found
        // again when a later row repeats it.
        const QString name = segment.left(kCodeChars);
        const auto& children = tree->Children();
        const auto found = std::find_if(children.begin(), children.end(), [&](const auto& link) {
            return link->GetNode() && link->GetNode()->BrkdnCode == name;
        });
        // A link already in the tree is only passed through. A row repeating a complete path
        // therefore changes nothing, and the first row's values stay.
        if (found != children.end()) {
            tree = found->get();
            parentId = tree->GetNode()->NodeID;
            continue;
        }
        // An item the project already has is taken over with its stored data. Below a new item the
        // parent ID is empty, so the database is not asked.
        std::unique_ptr<CSbvItemNode> item =
            parentId.isEmpty() || !db ? nullptr : db->FetchChildByCode(parentId, name);
        if (!item) {
            item = std::make_unique<CSbvItemNode>();
            item->BrkdnCode = name;
            item->Desc = segment;
            item->DecPlaces = 0;
            item->Level = level;
            // Only the last segment stands for the row itself and takes its units, costbook and
            // quote. For a new "Shell:Walls", Shell is made at level 0 without them and Walls at
            // level 1 with them.
            const bool last = i == segments.size() - 1;
            item->DoxAsn = last ? 1 : 0;
            item->TraceOvrd = last ? 1 : 0;
            if (last) {
                item->CostBook = costbook;
                item->QuoteID = quote;
                SetItemUnit(*item, units);
            }
        }
        // Copied before the item moves into the tree. For a new item it is empty, which marks the
        // segments below as new too.
        const QString nodeId = item->NodeID;
        tree = tree->AddNode(std::move(item));
        parentId = nodeId;
    }
}

void CSbvUdaImport::LookupUnit(const QString& text, int& kind, int& unit)
{
    // Set before the search, so an empty or unknown text gives a count in single pieces.
    kind = ItemTypeCount;
    unit = UomEach;
    for (const RUnitText& u : kUnitTexts) {
        if (text.compare(QLatin1String(u.text), Qt::CaseInsensitive) == 0) {
            kind = u.kind;
            unit = u.unit;
            return;
        }
    }
}

// Sets the item's type and units from the workbook's text, then a drawing style to match the type.
void CSbvUdaImport::SetItemUnit(CSbvItemNode& item, const QString& unitText)
{
    int kind = 0, unit = 0;
    LookupUnit(unitText, kind, unit);
    item.DataType = kind;
    item.DTypNoun.clear();
    item.SetBaseUnit(unit, QString());
    item.UomDisplay = unit;
    CRTrace& trace = item.GetTrace();
    // Must come before the switch, as the defaults would otherwise overwrite the styles chosen
    // there.
    trace.SetDefaults();
    switch (kind) {
    // An area is drawn as a closed, filled outline, a length as an open line without fill.
    case ItemTypeArea:
        trace.DataTypes[0] = CRTrace::Area;
        trace.FillStyle = CRTrace::FillSolid;
        trace.LineStyle = CRTrace::LineSolid;
        trace.PtStyle = CRTrace::PtNone;
        trace.LineClosed = 1;
        break;
    case ItemTypeLength:
        trace.DataTypes[0] = CRTrace::Length;
        trace.FillStyle = CRTrace::FillNone;
        trace.LineStyle = CRTrace::LineSolid;
        trace.PtStyle = CRTrace::PtNone;
        trace.LineClosed = 0;
        break;
    // Counts, and any other type, are drawn with a point and with neither line nor fill.
    default:
        trace.DataTypes[0] = CRTrace::Count;
        trace.FillStyle = CRTrace::FillNone;
        trace.LineStyle = CRTrace::LineNone;
        trace.PtStyle = 2;
        trace.LineClosed = 0;
        break;
    }
}
