// The quantity comparison dialog, its records and bar cells, and the detail dialog.
#include "panels/dialogs/DlgQCmp.h"

#include "foundation/FeetInch.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/projects/SbvProj.h"
#include "panels/dialogs/DlgMarkList.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

// Compares the base project's quantities with those of other projects, one grid row per record.
// Build passes the project IDs to BuildQCmpRecords and hands the result to the record manager,
// whose data source gives text to the cells and sizes, variance and projects to the bars.
// LayoutQCmpBars works out coloured rectangles without drawing, and the comparison cell paints
// them. A click on that cell posts the row's index to the manager, which opens the detail dialog
// with the numbers. The three boxes call back into the manager: Sum By builds the records again,
// Bar Size changes the row height, and the variance only needs a repaint.
const QString kGuiKey = QStringLiteral("DlgQCmp/Gui");
const QString kSumKey = QStringLiteral("DlgQCmp/Sum");
// Holds the variance as the text of its box, written with WriteStr and parsed on reading, while
// kSumKey holds an integer.
const QString kVarianceKey = QStringLiteral("DlgQCmp/OK");
const QString kDetPlaceKey = QStringLiteral("DlgQCmpDet/WndPlace");

constexpr COLORREF kGreen = RGB(128, 255, 128);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kSilver = RGB(192, 192, 192);

// The Sum By choice: read once per program run.
int g_sumBy = -1;

// The cell only knows its field ID; what it shows comes from CRGuiDSrcQCmp::GetText for that ID.
// It is read-only, in line with PutText, which refuses every change.
std::unique_ptr<CRGui> TextCell(int field, int justify = JUSTIFY_LEFT)
{
    auto cell = std::make_unique<CRGuiEditDSrc>(field);
    cell->m_bReadOnly = 1;
    cell->m_nJustify = justify;
    return cell;
}

// Drops a part with no width or height. LayoutQCmpBars counts on this: it adds the parts inside
// and beyond the band for each bar without first testing whether the bar reaches both.
void AddPart(std::vector<RQCmpBarPart>& parts, int left, int top, int right, int bottom, COLORREF color)
{
    if (right > left && bottom > top)
        parts.push_back({RECT{left, top, right, bottom}, color});
}

}  // namespace

// Bar i belongs to projects[i] and reads record.Totals[i] unchecked, so the record must hold a
// total for each project, in the same order. The rectangles start at 0,0; Paint moves them to the
// cell.
std::vector<RQCmpBarPart> LayoutQCmpBars(const CSbvQCmp& record, const std::vector<RQCmpProj>& projects,
                                         double baseSize, double variance, int width, int height)
{
    std::vector<RQCmpBarPart> parts;
    const int n = int(projects.size());
    if (n == 0 || width <= 0)
        return parts;
    // Each bar has one pixel of space above it and the last one below. With 3 projects in a height
    // of 19, (19 - 4) / 3 gives bars of 5 at tops 1, 7 and 13. The floor of 2 keeps a bar visible
    // in a low row, even if the bars then need more height than the cell has.
    const int barHeight = std::max(2, (height - n - 1) / n);
    const int centre = width / 2;
    const int half = width / 2;
    // The band is the variance as a share of half the width, since half the width stands for 100
    // percent. At width 200 and variance 25 it is 25 pixels, so it runs from 75 to 125 around the
    // centre at 100.
    const int band = int(variance * 0.01 * (width / 2) + 0.5);
    const int bandLeft = centre - band;
    const int bandRight = centre + band;
    const double base = record.BaseTotal;
    // Without a base total there is no ratio to show, and dividing by it below would fail. The
    // bars start at the left edge instead and are measured against the largest total, after that
    // total is adjusted by the size of the project it came from. If MaxIndex is outside the
    // project list, largest stays 0 and only the silver cell is drawn.
    if (base == 0.0) {
        AddPart(parts, 0, 0, width, height, kSilver);
        const int most = record.MaxIndex;
        const double largest = most >= 0 && most < n
                                   ? QCmpAdjusted(record.MaxTotal, baseSize, projects[size_t(most)].size)
                                   : 0.0;
        for (int i = 0; i < n && largest > 0.0; ++i) {
            const double total = record.Totals[size_t(i)];
            if (total <= 0.0)
                continue;
            const int top = i * (barHeight + 1) + 1;
            // The project with the largest total fills the cell; one whose adjusted quantity is
            // half as large gets half the width.
            const int length = int(std::lround(width * (QCmpAdjusted(total, baseSize, projects[size_t(i)].size) / largest)));
            AddPart(parts, 0, top, length, top + barHeight, kDarkRed);
        }
        return parts;
    }
    for (int i = 0; i < n; ++i) {
        const int top = i * (barHeight + 1) + 1;
        const int bottom = top + barHeight;
        const double e = QCmpAdjusted(record.Totals[size_t(i)], baseSize, projects[size_t(i)].size);
        if (e > base) {
            // Above the base, at width 200 and variance 25: a quantity 1.4 times the base is 40
            // pixels long, from 101 to 141, green up to 125 and dark red from there. The minimum
            // of 1 pixel keeps a tiny difference apart from equality.
            const int start = centre + 1;
            int end = start + std::max(1, int((e / base - 1.0) * half + 0.5));
            // Twice the base already ends at 201 in a cell of 200, so the last two pixels turn red
            // and the bar is cut at 198. The mark is added before end is shortened, so the two
            // parts do not overlap.
            if (end > width) {
                AddPart(parts, width - 2, top, width, bottom, kRed);
                end = width - 2;
            }
            AddPart(parts, start, top, std::min(end, bandRight), bottom, kGreen);
            AddPart(parts, std::max(start, bandRight), top, end, bottom, kDarkRed);
        } else if (e < base) {
            const int end = centre;
            // The mirror image to the left of the centre: 0.6 times the base starts at 60, dark
            // red up to 75 and green from there to 100. With a positive base, a quantity of zero
            // starts exactly at 0 and gets no red mark; only a negative one passes the left edge.
            int start = centre - std::max(1, int((1.0 - e / base) * half + 0.5));
            if (start < 0) {
                AddPart(parts, 0, top, 2, bottom, kRed);
                start = 2;
            }
            AddPart(parts, start, top, std::min(end, bandLeft), bottom, kDarkRed);
            AddPart(parts, std::max(start, bandLeft), top, end, bottom, kGreen);
        } else {
            // Reached only when the adjusted quantity equals the base exactly, with no tolerance;
            // a mark three pixels wide sits over the centre.
            AddPart(parts, centre - 1, top, centre + 2, bottom, kGreen);
        }
    }
    return parts;
}

// --- records and cells ------------------------------------------------------------------------

const CSbvQCmp* CRGuiDSrcQCmp::Current() const { return m_records.At(m_nRecord); }

// The text is emptied first, so a row without a record and the Bars field, which has no case here,
// both give an empty string rather than what the caller passed in.
void CRGuiDSrcQCmp::GetText(CRGui* element, QString& text)
{
    const CSbvQCmp* record = Current();
    text.clear();
    if (!record)
        return;
    switch (element->GetFieldId()) {
    case RQCmpField::Desc: text = record->Group; break;
    case RQCmpField::DataType: text = record->DataType; break;
    case RQCmpField::Qty: text = QString::asprintf("%4.2lf", record->BaseTotal); break;
    case RQCmpField::Uom: text = record->Uom; break;
    default: break;
    }
}

// The base class works with the plain pointer m_pDSrc, while m_pOwnDSrc owns the object. The data
// source refers back to this manager to find its current record, so neither may outlive the other.
CRGuiGRecMgrQCmp::CRGuiGRecMgrQCmp() : m_pOwnDSrc(std::make_unique<CRGuiDSrcQCmp>(*this)) { m_pDSrc = m_pOwnDSrc.get(); }

CRGuiGRecMgrQCmp::~CRGuiGRecMgrQCmp() = default;

// Replaces all the rows. The view goes back to the top because the old position says nothing about
// the new rows, and SortAgain puts them in order, since they arrive in the order in which they
// were built.
void CRGuiGRecMgrQCmp::SetRecords(CSbvQCmpArray records)
{
    m_rows = std::move(records);
    SetTopIndex(0);
    SortAgain();
}

QString CRGuiGRecMgrQCmp::SortKey(const CSbvQCmp& record, int field) const
{
    switch (field) {
    case RQCmpField::Desc: return record.Group;
    case RQCmpField::DataType: return record.DataType;
    // As shown; the key of the text, like the other columns.
    case RQCmpField::Qty: return QString::asprintf("%4.2lf", record.BaseTotal);
    case RQCmpField::Uom: return record.Uom;
    default: return {};
    }
}

std::unique_ptr<CRGui> CRGuiBmpQCmp::Clone() const
{
    auto clone = std::make_unique<CRGuiBmpQCmp>(m_nFieldId);
    CopyTo(*clone);
    return clone;
}

// The background is filled before the record is looked up, so a cell without a record is still
// cleared. The layout is worked out anew on each paint from the data source's variance, base size
// and projects, which is why a new variance needs no other step than a repaint.
void CRGuiBmpQCmp::Paint(const RECT&)
{
    if (!m_pRoot)
        return;
    COLORREF back = m_pRoot->m_colors[CRGuiRoot::ClrBackground];
    GetBackColor(this, back);
    const RECT r = GetRect();
    m_pRoot->FillRect(r, back);
    auto* dsrc = dynamic_cast<CRGuiDSrcQCmp*>(GetDSrc(this));
    const CSbvQCmp* record = dsrc ? dsrc->Current() : nullptr;
    if (!record)
        return;
    for (const RQCmpBarPart& part :
         LayoutQCmpBars(*record, dsrc->m_projects, dsrc->m_dBaseSize, dsrc->m_dVariance, r.right - r.left, r.bottom - r.top))
        m_pRoot->FillRect(RECT{r.left + part.rect.left, r.top + part.rect.top, r.left + part.rect.right,
                               r.top + part.rect.bottom},
                          part.color);
}

// A left press first moves the focus to the cell, then posts the record's index;
// CRGuiDlgMgrQCmp::OnGuiNotify receives it and opens the dialog. The press counts as handled even
// on a row without a record.
bool CRGuiBmpQCmp::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_LDOWN && m_pRoot) {
        if (!IsFocus())
            SetFocus(x, y);
        auto* dsrc = dynamic_cast<CRGuiDSrcQCmp*>(GetDSrc(this));
        if (dsrc && dsrc->Current())
            m_pRoot->PostNotify(CRGuiDlgMgrQCmp::NotifyDetail, dsrc->m_nRecord);
        return true;
    }
    return CRGuiBmpDSrc::OnMouse(type, flags, x, y);
}

// --- the manager ------------------------------------------------------------------------------

int CRGuiDlgMgrQCmp::GetSumBy()
{
    // A g_sumBy of -1 means not read yet. The clamp keeps a stored number that fits no choice from
    // reaching BuildQCmpRecords, and SetSumBy writes the variable directly, so the preference is
    // not read a second time.
    if (g_sumBy < 0) {
        int value = 0;
        if (CSbvPrefs* prefs = GetAppPrefs(); !prefs || !prefs->ReadInt(kSumKey, value))
            value = 0;
        g_sumBy = std::clamp(value, 0, 2);
    }
    return g_sumBy;
}

// The records' manager is made here, before the grid exists, because CreateRoot needs the number
// of projects for the row height. m_pRecMgr points to the same object throughout, while ownership
// passes from m_pOwnRecords to the grid.
CRGuiDlgMgrQCmp::CRGuiDlgMgrQCmp(const QString& baseId, const QStringList& projIds)
{
    SetUpGridDlgMgr(*this, QStringLiteral("DlgQCmp/WndPlace"), QStringLiteral("Quantity Comparison"), kGuiKey,
                    QStringLiteral("16;0;190;1;74;2;78;3;100;4;219"), 5.0, 2.5);
    auto records = std::make_unique<CRGuiGRecMgrQCmp>();
    m_pRecMgr = records.get();
    CRGuiDSrcQCmp& dsrc = m_pRecMgr->DSrc();
    dsrc.m_strBaseId = baseId;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvProj base;
    if (db && db->IsOpen() && db->GetProj(baseId, base)) {
        dsrc.m_strBaseDesc = base.Desc;
        dsrc.m_dBaseSize = base.ProjSize;
        m_strCaption = QString::asprintf("Quantity Comparison: %s, Size=%2.0lf", qPrintable(base.Desc), base.ProjSize);
    }
    for (const QString& id : projIds) {
        // A project that cannot be read stays in the list with its ID as description and a size of
        // 0, so the positions still match the IDs passed to BuildQCmpRecords.
        RQCmpProj proj{id, id, 0.0};
        if (CSbvProj read; db && db->IsOpen() && db->GetProj(id, read)) {
            proj.desc = read.Desc;
            proj.size = read.ProjSize;
        }
        dsrc.m_projects.push_back(proj);
    }
    // The grid takes the records' manager in CreateRoot.
    m_pOwnRecords = std::move(records);
}

CRGuiDlgMgrQCmp::~CRGuiDlgMgrQCmp()
{
    // The root is missing if the dialog was never built; then there is no state to save and the
    // stored one is left alone.
    if (CRGuiRoot* root = GetRoot()) {
        CRGuiCnfgPrefs cnfg;
        ExchangeStateTree(cnfg, *root, kGuiKey, true);
    }
}

CRGuiDlg* CRGuiDlgMgrQCmp::CreateDlg(int templateId, QWidget* parent) { return new CRGuiDlgQCmp(this, templateId, parent); }

void CRGuiDlgMgrQCmp::CreateRoot()
{
    m_pGrid = MakeRoot()->AddNew<CRGuiGrid>();
    m_pGrid->m_pCnfgStore = m_pPrefs;
    m_pGrid->m_strCnfgKey = QStringLiteral("ProjLstCCnfg");
    m_pGrid->SetRecMgr(std::move(m_pOwnRecords));
    namespace F = RQCmpField;
    m_pGrid->AddColumn(QStringLiteral("Description"), TextCell(F::Desc));
    m_pGrid->AddColumn(QStringLiteral("Data Type"), TextCell(F::DataType));
    m_pGrid->AddColumn(QStringLiteral("Quantity"), TextCell(F::Qty, JUSTIFY_RIGHT));
    m_pGrid->AddColumn(QStringLiteral("Unit of Measure"), TextCell(F::Uom));
    m_pGrid->AddColumn(QStringLiteral("Comparison"), std::make_unique<CRGuiBmpQCmp>(F::Bars));
    // The stored state is read after all the columns are added, because it is applied to the tree
    // as it stands. The row height is set after that, so it does not depend on what was stored: 4
    // projects give 13 pixels, or the line height if that is larger.
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *GetRoot(), kGuiKey, false);
    const int n = int(m_pRecMgr->DSrc().m_projects.size());
    m_pGrid->m_nRowHeight = std::max(GetRoot()->GetLineHeight(), 3 * n + 1);
}

// Only fills the record manager; a caller with a visible grid has to refresh it, as SetSumBy does.
// Without an open project database the list becomes empty rather than keeping old rows.
void CRGuiDlgMgrQCmp::Build()
{
    RWaitCursor wait;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    const CRGuiDSrcQCmp& dsrc = m_pRecMgr->DSrc();
    QStringList ids;
    // The IDs keep the order of m_projects, because the bars and the detail dialog match totals to
    // projects by position alone.
    for (const RQCmpProj& proj : dsrc.m_projects)
        ids << proj.id;
    if (!db || !db->IsOpen()) {
        m_pRecMgr->SetRecords({});
        return;
    }
    m_pRecMgr->SetRecords(BuildQCmpRecords(*db, dsrc.m_strBaseId, ids, GetSumBy(), [](const QString& code, QString& desc) {
        return CSbvStdsDBMgr::Get().GetBidCodeDesc(code, desc);
    }));
}

void CRGuiDlgMgrQCmp::OnInitGui() { Build(); }

void CRGuiDlgMgrQCmp::LoadContents()
{
    auto* dlg = dynamic_cast<CRGuiDlgQCmp*>(GetDialog());
    if (!dlg)
        return;
    dlg->AddBottom();
    QString variance = QStringLiteral("25");
    if (m_pPrefs)
        m_pPrefs->ReadStr(kVarianceKey, variance);
    QComboBox* box = dlg->Combo(IdVariance);
    {
        const QSignalBlocker block(box);
        box->setCurrentIndex(box->findText(variance));
    }
    // The value is parsed from the text, not taken from the box. A stored 12, which the box does
    // not list, leaves the box without a selection but still sets a band of 12 percent; text that
    // does not parse leaves the data source's 25.
    double value = 25.0;
    if (ParseDecimalText(variance, value, 4, false))
        m_pRecMgr->DSrc().m_dVariance = value;
    QComboBox* sum = dlg->Combo(IdSumBy);
    const QSignalBlocker block(sum);
    sum->setCurrentIndex(sum->findData(GetSumBy()));
    m_pInitFocus = m_pGrid;
}

bool CRGuiDlgMgrQCmp::CanClose() { return CRGuiDlgMgr::CanClose(); }

// The choice goes to both the variable and the preferences, so it holds for later dialogs of this
// run and for the next run. The focus is dropped before Build replaces the records, so that no
// cell keeps it for a row that may be gone; layout and grid are refreshed afterwards.
void CRGuiDlgMgrQCmp::SetSumBy(int sumBy)
{
    g_sumBy = std::clamp(sumBy, 0, 2);
    if (m_pPrefs)
        m_pPrefs->WriteInt(kSumKey, g_sumBy);
    if (CRGuiRoot* root = GetRoot())
        root->SetFocusElem(nullptr, true);
    Build();
    if (CRGuiRoot* root = GetRoot()) {
        root->Relayout();
        m_pGrid->Rebuild(0);
        root->update();
    }
}

// The records do not depend on the variance, so nothing is built again. Text that does not parse
// leaves the band as it was.
void CRGuiDlgMgrQCmp::SetVarianceText(const QString& text)
{
    if (m_pPrefs)
        m_pPrefs->WriteStr(kVarianceKey, text);
    double value = 0.0;
    if (ParseDecimalText(text, value, 4, false))
        m_pRecMgr->DSrc().m_dVariance = value;
    if (CRGuiRoot* root = GetRoot())
        root->update();
}

void CRGuiDlgMgrQCmp::SetBarSize(int size)
{
    CRGuiRoot* root = GetRoot();
    if (!root)
        return;
    const int n = int(m_pRecMgr->DSrc().m_projects.size());
    // Size is the height per project including the pixel between bars: 5 with 4 projects gives a
    // row of 21, in which LayoutQCmpBars makes bars of (21 - 5) / 4 = 4 pixels. The line height is
    // the lower limit, so with few projects small sizes can look the same.
    m_pGrid->m_nRowHeight = std::max(root->GetLineHeight(), size * n + 1);
    root->Relayout();
    root->Reload(0);
    root->update();
}

int CRGuiDlgMgrQCmp::OnGuiNotify(int code, std::intptr_t arg)
{
    if (code == NotifyDetail) {
        ShowDetail(int(arg));
        return 0;
    }
    return CRGuiDlgMgr::OnGuiNotify(code, arg);
}

// The index was posted earlier, so the record is looked up again and nothing opens if it no longer
// exists.
void CRGuiDlgMgrQCmp::ShowDetail(int index)
{
    const CSbvQCmp* record = m_pRecMgr->At(index);
    if (!record)
        return;
    CDlgQCmpDet detail(*record, m_pRecMgr->DSrc(), GetDialog());
    detail.exec();
}

// --- the window -------------------------------------------------------------------------------

CRGuiDlgQCmp::CRGuiDlgQCmp(CRGuiDlgMgrQCmp* manager, int templateId, QWidget* parent)
    : CRGuiDlg(manager, templateId, parent), m_pQCmp(manager)
{
    resize(720, 420);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 4);
    auto addCombo = [&](const QString& label, int id) {
        bar->addWidget(new QLabel(label, this));
        auto* box = new QComboBox(this);
        // The control ID becomes the object name, which is how Combo finds the box again.
        box->setObjectName(QString::number(id));
        bar->addWidget(box);
        bar->addSpacing(12);
        return box;
    };
    QComboBox* size = addCombo(QStringLiteral("Bar Size:"), CRGuiDlgMgrQCmp::IdBarSize);
    for (int i = 1; i <= 10; ++i)
        size->addItem(QString::number(i), i);
    // No size is selected at first, since the starting row height comes from CreateRoot and may be
    // the line height instead of one of these sizes.
    size->setCurrentIndex(-1);
    QComboBox* variance = addCombo(QStringLiteral("Allowable Variance %:"), CRGuiDlgMgrQCmp::IdVariance);
    for (int v : {1, 2, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60})
        variance->addItem(QString::number(v), v);
    QComboBox* sum = addCombo(QStringLiteral("Sum By:"), CRGuiDlgMgrQCmp::IdSumBy);
    sum->addItem(QStringLiteral("Trace"), RQCmpSum::Trace);
    sum->addItem(QStringLiteral("Bid Code/Trace"), RQCmpSum::BidCodeTrace);
    sum->addItem(QStringLiteral("Bid Code Only"), RQCmpSum::BidCodeOnly);
    bar->addStretch(1);
    static_cast<QBoxLayout*>(layout())->addLayout(bar);
    // QComboBox emits activated only when the user picks an item, so LoadContents can set the
    // boxes without rebuilding records or writing preferences.
    connect(size, qOverload<int>(&QComboBox::activated), this,
            [this, size](int index) { m_pQCmp->SetBarSize(size->itemData(index).toInt()); });
    connect(variance, qOverload<int>(&QComboBox::activated), this,
            [this, variance](int index) { m_pQCmp->SetVarianceText(variance->itemText(index)); });
    connect(sum, qOverload<int>(&QComboBox::activated), this,
            [this, sum](int index) { m_pQCmp->SetSumBy(sum->itemData(index).toInt()); });
}

QComboBox* CRGuiDlgQCmp::Combo(int id) const { return findChild<QComboBox*>(QString::number(id)); }

// Appends to the end of the layout, so it has to run once the tree is in place. The label named
// 1462 shows that the row exists, and a second call adds nothing.
void CRGuiDlgQCmp::AddBottom()
{
    if (findChild<QLabel*>(QStringLiteral("1462")))
        return;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 2, 8, 6);
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), this);
    help->setObjectName(QStringLiteral("1462"));
    row->addWidget(help);
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    // Without autoDefault, QDialog does not take Enter as a click on this button.
    ok->setAutoDefault(false);
    row->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    auto* box = static_cast<QBoxLayout*>(layout());
    box->addLayout(row);
    // The tree takes the spare height; the bars of controls above and below keep their own.
    if (m_pMgr && m_pMgr->GetRoot())
        box->setStretchFactor(m_pMgr->GetRoot(), 1);
}

// --- the detail dialog ------------------------------------------------------------------------

std::vector<QStringList> CDlgQCmpDet::RowTexts(const CSbvQCmp& record, const CRGuiDSrcQCmp& dsrc)
{
    std::vector<QStringList> rows;
    rows.push_back({dsrc.m_strBaseDesc, QString::asprintf("%2.0lf", dsrc.m_dBaseSize),
                    QString::asprintf("%4.2lf", record.BaseTotal), QString(), QString()});
    for (size_t i = 0; i < dsrc.m_projects.size(); ++i) {
        const RQCmpProj& proj = dsrc.m_projects[i];
        // A record with fewer totals than projects shows 0 for the rest, so every project still
        // gets its row.
        const double total = i < record.Totals.size() ? record.Totals[i] : 0.0;
        const double adjusted = QCmpAdjusted(total, dsrc.m_dBaseSize, proj.size);
        rows.push_back({proj.desc, QString::asprintf("%2.0lf", proj.size), QString::asprintf("%4.2lf", total),
                        QString::asprintf("%4.2lf", adjusted), QCmpPercentText(adjusted, record.BaseTotal)});
    }
    return rows;
}

// Everything shown is copied into the table as text here; record and dsrc are not kept after the
// constructor.
CDlgQCmpDet::CDlgQCmpDet(const CSbvQCmp& record, const CRGuiDSrcQCmp& dsrc, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("468"));
    setWindowTitle(QStringLiteral("Quantity Comparison: %1").arg(record.Group));
    setSizeGripEnabled(true);
    auto* box = new QVBoxLayout(this);
    auto* table = new QTableWidget(this);
    table->setObjectName(QStringLiteral("QCmpDetList"));
    table->setColumnCount(5);
    table->setHorizontalHeaderLabels({QStringLiteral("Project Name"), QStringLiteral("Project Size"),
                                      QStringLiteral("Actual Qty"), QStringLiteral("Adjusted Qty"),
                                      QStringLiteral("Percent")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    const std::vector<QStringList> rows = RowTexts(record, dsrc);
    // The rows must exist before setItem is called for them; the table then owns the items.
    table->setRowCount(int(rows.size()));
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPointSize(9);
    bold.setBold(true);
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(rows[size_t(r)].value(c));
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (r == 0)
                item->setFont(bold);
            table->setItem(r, c, item);
        }
    }
    const QFontMetrics fm(table->font());
    // The three number columns are made wide enough for ten digits and two decimals, and the
    // project name takes what is left.
    const int number = fm.horizontalAdvance(QStringLiteral("9999999999.99")) + 12;
    for (int c = 1; c < 4; ++c)
        table->setColumnWidth(c, number);
    table->setColumnWidth(4, fm.horizontalAdvance(QStringLiteral("Percent")) + 16);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    box->addWidget(table, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this));
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    row->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    box->addLayout(row);
    // This default size comes first, so that a stored place can replace it.
    resize(620, 240);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->RestoreWndPlace(kDetPlaceKey, this, TRUE);
}

// Called on each move and resize, so closing needs no save of its own. Events that arrive while
// the dialog is still hidden are skipped; otherwise the default or restored geometry would be
// written as if the user had chosen it.
void CDlgQCmpDet::SavePlace()
{
    if (!isVisible())
        return;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->SaveWndPlace(kDetPlaceKey, this);
}

void CDlgQCmpDet::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    SavePlace();
}

void CDlgQCmpDet::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    SavePlace();
}
