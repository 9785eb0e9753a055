// The worksheet's print: the set-up dialog, the rows from the grid or the database, the header
// block, the framed cells with the tree's indented icons, and the page numbers.
#include "worksheet/tree/PrtItem.h"

#include "guikit/GuiGrid.h"
#include "guikit/GuiGridTree.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/tree/DlgItemTree.h"
#include "worksheet/tree/GTNodeItem.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>

namespace {

// A closed database counts as none, so callers test one pointer: BuildRows then yields no database
// rows and PrintRow prints nothing.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

// The number after the measurement ID's last '.', as the sort key takes it.
long DoxNumber(const QString& doxId) { return doxId.mid(doxId.lastIndexOf(QLatin1Char('.')) + 1).toLong(); }

// Gives the horizontal part only; the callers add the vertical one. An unknown justification goes
// left.
int Align(int justify)
{
    return justify == JUSTIFY_RIGHT ? Qt::AlignRight : justify == JUSTIFY_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
}

}  // namespace

CRPrtDlgItem::CRPrtDlgItem(QWidget* parent, bool worksheetHidesUnused, bool selectionAvailable)
    : CRPrtDlgInit(parent), m_wksHideUnused(worksheetHidesUnused)
{
    setWindowTitle(QStringLiteral("Print Quantity Worksheet"));
    auto* body = new QVBoxLayout(GetBody());
    // The order must match the values of RPrtItemChoice, because GetChoice returns the index of
    // the checked button as the selection.
    const struct {
        int id;
        const char* text;
    } radios[] = {{IdcAll, "Include all items"},
                  {IdcShown, "Include all items currently shown in worksheet"},
                  {IdcLevel, "Include all items through level"},
                  {IdcSelected, "Print the selected area"}};
    for (int i = 0; i < 4; ++i) {
        m_radios[i] = new QRadioButton(QString::fromLatin1(radios[i].text), GetBody());
        // The control ID serves as object name, which is how GetCtrl finds the control.
        m_radios[i]->setObjectName(QString::number(radios[i].id));
        connect(m_radios[i], &QRadioButton::clicked, this, [this] { ApplyRadio(); });
        body->addWidget(m_radios[i]);
        if (radios[i].id == IdcLevel) {
            auto* line = new QHBoxLayout;
            m_level = new QSpinBox(GetBody());
            m_level->setObjectName(QString::number(IdcLevelEdit));
            // Starts at 1 because the project, level 0, gets no row of its own.
            m_level->setRange(1, 100);
            m_level->setValue(1);
            line->addSpacing(24);
            line->addWidget(m_level);
            line->addWidget(new QLabel(QStringLiteral("(Project is level 0)"), GetBody()));
            line->addStretch();
            body->addLayout(line);
        }
    }
    m_radios[0]->setChecked(true);
    m_radios[3]->setEnabled(selectionAvailable);
    m_tkos = new QCheckBox(QStringLiteral("Include measurements"), GetBody());
    m_tkos->setObjectName(QString::number(IdcTkos));
    m_tkos->setChecked(true);
    m_anos = new QCheckBox(QStringLiteral("Include annotations"), GetBody());
    m_anos->setObjectName(QString::number(IdcAnos));
    m_anos->setChecked(true);
    m_hideUnused = new QCheckBox(QStringLiteral("Hide unused items"), GetBody());
    m_hideUnused->setObjectName(QString::number(IdcHideUnused));
    m_hideUnused->setChecked(worksheetHidesUnused);
    body->addWidget(m_tkos);
    body->addWidget(m_anos);
    body->addWidget(m_hideUnused);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout()->addWidget(buttons);
    // Needed here because setChecked does not emit clicked, and last because it reads all the
    // controls through GetChoice.
    ApplyRadio();
}

QWidget* CRPrtDlgItem::GetCtrl(int id) const { return findChild<QWidget*>(QString::number(id)); }

// Keeps the level box and the hide box in step with the chosen radio button. Forcing the hide box
// to the worksheet's state replaces the user's own tick, which does not come back when another
// button is chosen.
void CRPrtDlgItem::ApplyRadio()
{
    const RPrtItemChoice choice = GetChoice();
    m_level->setEnabled(choice.selection == RPrtItemChoice::ThroughLevel);
    // The rows shown or selected are taken as they are shown.
    const bool asShown = choice.selection == RPrtItemChoice::ShownItems || choice.selection == RPrtItemChoice::SelectedArea;
    m_hideUnused->setEnabled(!asShown);
    if (asShown)
        m_hideUnused->setChecked(m_wksHideUnused);
}

// The level is read even while its box is disabled; it counts only for ThroughLevel.
RPrtItemChoice CRPrtDlgItem::GetChoice() const
{
    RPrtItemChoice choice;
    for (int i = 0; i < 4; ++i) {
        if (m_radios[i]->isChecked())
            choice.selection = i;
    }
    choice.level = m_level->value();
    choice.tkos = m_tkos->isChecked();
    choice.anos = m_anos->isChecked();
    choice.hideUnused = m_hideUnused->isChecked();
    return choice;
}

// Takes the columns, their widths and the selection from the grid once, so later changes to the
// grid's columns don't alter this listing. Only the horizontal places are left open until
// BeginPrinting knows the printer.
CRPrtItem::CRPrtItem(CDlgItemTree& tree) : m_tree(tree)
{
    m_strTitle = QStringLiteral("Quantity Worksheet Listing");
    m_dMarginL = 0.5;
    m_dMarginT = 0.5;
    m_dMarginR = 0.5;
    m_dMarginB = 0.75;
    const CRGuiGrid& grid = *tree.GetGrid();
    // At least 1, since the widths are divided by it; 96 stands in when the grid has no root.
    const int dpi = grid.m_pRoot ? std::max(1, grid.m_pRoot->GetDpiX()) : 96;
    for (int i = 0; i < grid.GetDisplayedCount(); ++i) {
        const CRGuiGridColDsp& dsp = grid.GetDisplayed(i);
        const CRGuiGridCol& col = grid.GetColumn(dsp.m_nCol);
        Column c;
        // The kind by the column's print name.
        c.kind = CRGuiGRecMgrGTree::GetFieldId(col.m_strPrintName);
        c.justify = col.m_pProto ? col.m_pProto->GetJustify() : JUSTIFY_LEFT;
        // Screen pixels become inches, so the paper shows the column at its screen size: 192
        // pixels at 96 dpi give 2 inches.
        c.inches = double(dsp.m_nWidth) / dpi;
        c.heading = col.m_strHeading;
        m_cols.push_back(c);
    }
    // A block from the project row starts at the first item row.
    m_hasSel = grid.GetSelectedRange(m_sel);
    if (m_hasSel && m_sel.firstRec == 0)
        m_sel.firstRec = 1;
    // Tested after the project row is cut off, because a selection of that row alone has nothing
    // left to print.
    m_hasSel = m_hasSel && !m_sel.IsEmpty();
    // Gives a print without the set-up dialog the worksheet's own setting.
    m_choice.hideUnused = tree.IsHideUnused();
}

CRPrtItem::~CRPrtItem() = default;

// At 300 dpi and 2400 units of width, 6 inches of columns need 1800 units and keep 300, while 10
// inches would need 3000 and get 2400 / 10 = 240. A total of zero returns the resolution and so
// never reaches the division.
double CRPrtItem::ScaleFor(double inches, int resX, int printableWidth)
{
    if (inches <= 0.0 || inches * resX <= printableWidth)
        return resX;
    return printableWidth / inches;
}

// Cancelling leaves m_choice as it was.
bool CRPrtItem::Prepare()
{
    CRPrtDlgItem dlg(&m_tree, m_tree.IsHideUnused(), m_hasSel);
    dlg.m_pPrinter = GetPrinter();
    if (dlg.exec() != QDialog::Accepted)
        return false;
    m_choice = dlg.GetChoice();
    return true;
}

QString CRPrtItem::SelectionText() const
{
    QString text;
    switch (m_choice.selection) {
    case RPrtItemChoice::ShownItems: text = QStringLiteral("Current quantity worksheet"); break;
    case RPrtItemChoice::ThroughLevel: text = QString::asprintf("Items through level %d", m_choice.level); break;
    case RPrtItemChoice::SelectedArea:
        // Columns and records count from 0 and are printed from 1. The project is record 0, so the
        // first item row reads as row 2.
        text = QString::asprintf("Selected Items (Columns %d-%d, Rows %d-%d)", m_sel.firstCol + 1, m_sel.lastCol + 1,
                                 m_sel.firstRec + 1, m_sel.lastRec + 1);
        break;
    default: text = QStringLiteral("All items"); break;
    }
    if (!m_choice.tkos)
        text += QStringLiteral(", NO measurements");
    if (!m_choice.anos)
        text += QStringLiteral(", NO annotations");
    return text;
}

// Rows only name their item and doxel; PrintRow loads the contents later. Setting m_nextRow back
// makes a repeated run start at the first row again.
void CRPrtItem::BuildRows()
{
    m_rows.clear();
    m_nextRow = 0;
    if (m_choice.selection == RPrtItemChoice::ShownItems || m_choice.selection == RPrtItemChoice::SelectedArea) {
        RowsFromGrid();
    } else if (CSbvProjDBMgr* db = Db()) {
        // Starts below the project at depth 0, so the project itself gets no row.
        RowsFromDb(*db, m_tree.GetProjId(), 0, 0);
    }
}

// Takes the records in grid order, so collapsed or hidden branches stay out and the hide choice
// needs no test here.
void CRPrtItem::RowsFromGrid()
{
    CRGuiGRecMgrGTree& recs = *m_tree.GetRecMgr();
    const bool block = m_choice.selection == RPrtItemChoice::SelectedArea && m_hasSel;
    const int first = block ? m_sel.firstRec : 1;
    // The selection dates from the constructor, so its end is limited to the records there are
    // now.
    const int last = block ? std::min(m_sel.lastRec, recs.GetRecordCount() - 1) : recs.GetRecordCount() - 1;
    for (int i = first; i <= last; ++i) {
        CRGridTreeNode* node = recs.GetNode(i);
        if (auto* item = dynamic_cast<CRGTNodeItem*>(node); item && !item->IsProject()) {
            m_rows.push_back({RowItem, int(item->m_nLevel), item->GetNodeId(), {}, {}});
        } else if (auto* dox = dynamic_cast<CRGTNodeDox*>(node)) {
            // Whatever is not a CSbvDoxTko counts as an annotation.
            const bool tko = dynamic_cast<const CSbvDoxTko*>(dox->GetDox()) != nullptr;
            if (tko ? m_choice.tkos : m_choice.anos)
                m_rows.push_back({tko ? RowTko : RowAno, int(dox->m_nLevel), dox->GetAsn().NodeID, dox->GetDoxId(), {}});
        }
    }
}

// Adds the rows under nodeId from position at on, parents before their children. Each call
// collects one node's assignments and child items, sorts them, inserts them and calls itself for
// each item among them. Through level 2, depth 0 gives the level 1 items and goes deeper as 0 < 1;
// depth 1 gives the level 2 items and stops.
void CRPrtItem::RowsFromDb(CSbvProjDBMgr& db, const QString& nodeId, int depth, size_t at)
{
    std::vector<Row> added;
    // Assignments are listed for items only, and not loaded at all when neither kind is wanted.
    if (depth > 0 && (m_choice.tkos || m_choice.anos)) {
        std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
        db.ListItemDoxAsns(nodeId, asns);
        for (auto& asn : asns) {
            const QString doxId = asn->DoxelID;
            std::unique_ptr<CSbvDox> dox = db.LoadDox(doxId, 0, 0);
            if (!dox)
                continue;
            const bool tko = dynamic_cast<const CSbvDoxTko*>(dox.get()) != nullptr;
            if (!(tko ? m_choice.tkos : m_choice.anos))
                continue;
            // The key puts measurements (A1) before annotations (A2) and both before child items
            // (B). The number is padded with blanks to nine places so that text order equals
            // number order: 7 comes before 12, which unpadded text would reverse.
            added.push_back({tko ? RowTko : RowAno, depth, nodeId, doxId,
                             QString::asprintf(tko ? "A1%9ld" : "A2%9ld", DoxNumber(doxId))});
        }
    }
    CSbvItemNodePtrArray children;
    db.ListChildNodes(nodeId, children);
    for (const auto& child : children) {
        // Leaving out an unused item leaves out its whole branch, since only rows added here are
        // followed down.
        if (!m_choice.hideUnused || CRGTNodeItem::IsUsed(db, *child))
            added.push_back({RowItem, depth, child->NodeID, {}, QStringLiteral("B") + child->BrkdnCode});
    }
    // Ascending keys, ignoring case; equal keys keep their order.
    std::stable_sort(added.begin(), added.end(),
                     [](const Row& a, const Row& b) { return a.key.compare(b.key, Qt::CaseInsensitive) < 0; });
    // Items below the project are one level deeper than their rows' depth.
    const bool deeper = m_choice.selection != RPrtItemChoice::ThroughLevel || depth < m_choice.level - 1;
    // Where the next row of this level goes, past all rows the calls below have inserted. If the
    // first item lands at 0 and its branch adds two rows, the size grows from 1 to 3 and the next
    // item goes to 0 + 1 + 2 = 3.
    size_t pos = at;
    for (const Row& row : added) {
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(pos), row);
        const size_t before = m_rows.size();
        if (row.kind == RowItem && deeper)
            RowsFromDb(db, row.nodeId, depth + 1, pos + 1);
        pos += 1 + (m_rows.size() - before);
    }
}

// Fixes everything the pages share: the column places, fonts, line heights, header texts and rows.
// PrintPage relies on all of them, so this must run first.
bool CRPrtItem::BeginPrinting(QPainter& dc)
{
    const bool block = m_choice.selection == RPrtItemChoice::SelectedArea && m_hasSel;
    m_firstCol = block ? m_sel.firstCol : 0;
    // Without columns the last index is -1 and the column loops don't run.
    m_lastCol = block ? std::min(m_sel.lastCol, int(m_cols.size()) - 1) : int(m_cols.size()) - 1;
    const int width = m_rcPrint.right - m_rcPrint.left;
    double inches = 0.0;
    for (int c = m_firstCol; c <= m_lastCol; ++c)
        inches += m_cols[size_t(c)].inches;
    const double scale = ScaleFor(inches, m_nResX, width);
    int x = m_rcPrint.left;
    for (int c = m_firstCol; c <= m_lastCol; ++c) {
        Column& col = m_cols[size_t(c)];
        col.left = x;
        // Each column starts where the rounded width of the one before ends, so the cell frames
        // meet without gaps.
        col.width = int(std::lround(col.inches * scale));
        x += col.width;
    }
    m_insetX = m_nResX / 75;
    m_insetY = m_nResX / 50;
    m_text = QFont(QStringLiteral("Arial"), 9);
    m_title = QFont(QStringLiteral("Arial"), 12);
    // Measured on the print device, whose resolution differs from the screen's.
    const QFontMetrics fm9(m_text, dc.device());
    const QFontMetrics fm12(m_title, dc.device());
    m_line9 = fm9.height() + fm9.leading() + 2 * m_insetX;
    m_line12 = fm12.height() + fm12.leading() + 2 * m_insetX;
    // Taken once, so that every page carries the same time.
    m_dateText = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy  hh:mm:ss AP"));
    if (CSbvProjDBMgr* db = Db()) {
        CSbvProj proj;
        if (db->GetProj(m_tree.GetProjId(), proj))
            m_projText = proj.Desc;
    }
    BuildRows();
    return true;
}

// True from the start when there are no rows.
bool CRPrtItem::IsLastPage() { return m_nextRow >= m_rows.size(); }

// Prints the header block and column headings on each page, then goes on from m_nextRow and leaves
// it at the first row that did not fit. The pages must therefore be printed in order.
bool CRPrtItem::PrintPage(QPainter& dc)
{
    const int l = m_rcPrint.left;
    const int r = m_rcPrint.right;
    int y = m_rcPrint.top;
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setPen(Qt::black);
    dc.setFont(m_title);
    dc.drawText(QRect(l, y, r - l, m_line12), Qt::AlignHCenter | Qt::AlignVCenter, m_strTitle);
    y += m_line12;
    dc.setFont(m_text);
    const int labelWidth = int(1.5 * m_nResX);
    // Holds y by reference and moves it down one line per pair.
    const auto pair = [&](const QString& label, const QString& value) {
        dc.drawText(QRect(l, y, labelWidth, m_line9), Qt::AlignRight | Qt::AlignVCenter, label);
        dc.drawText(QRect(l + labelWidth, y, r - l - labelWidth, m_line9), Qt::AlignLeft | Qt::AlignVCenter, value);
        y += m_line9;
    };
    pair(QStringLiteral("Project : "), m_projText);
    pair(QStringLiteral("Date/Time : "), m_dateText);
    pair(QStringLiteral("Item Selection : "), SelectionText());
    y += m_line9 / 2;
    for (int c = m_firstCol; c <= m_lastCol; ++c) {
        const Column& col = m_cols[size_t(c)];
        const QRect box(col.left, y, col.width, m_line9);
        dc.fillRect(box, QColor(224, 224, 224));
        dc.drawRect(box);
        dc.drawText(box.adjusted(m_insetX, 0, -m_insetX, 0), Align(col.justify) | Qt::AlignVCenter, col.heading);
    }
    y += m_line9;
    // Keeps the last line free for the page number. With a line of 50 and a print area ending at
    // 3000, bottom is 2950 and a row is started only while y is below 2900.
    const int bottom = m_rcPrint.bottom - m_line9;
    while (m_nextRow < m_rows.size() && y + m_line9 < bottom) {
        // A row gone since the set-up takes no space.
        if (PrintRow(dc, m_rows[m_nextRow], y))
            y += m_line9;
        // Moves on for a missing row too, or the loop would try it forever.
        ++m_nextRow;
    }
    dc.setFont(m_text);
    dc.drawText(QRect(l, m_rcPrint.bottom - m_line9, r - l, m_line9), Qt::AlignHCenter | Qt::AlignVCenter,
                QString::asprintf("Page %d", m_nPage));
    return true;
}

// Loads the item or assignment afresh and wraps it in the same node class the grid uses, so texts,
// icons and bitmaps come from the worksheet's own drawing code. Rows taken from the grid therefore
// need the open database as well. The node lives only for this row.
bool CRPrtItem::PrintRow(QPainter& dc, const Row& row, int top)
{
    CSbvProjDBMgr* db = Db();
    if (!db)
        return false;
    std::unique_ptr<CRGridTreeNode> node;
    if (row.kind == RowItem) {
        auto item = std::make_unique<CSbvItemNode>();
        if (!db->GetItemNode(row.nodeId, 0, item.get()))
            return false;
        node = std::make_unique<CRGTNodeItem>(m_tree, std::move(item));
    } else {
        std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
        db->ListItemDoxAsns(row.nodeId, asns);
        // The row keeps only IDs, so its assignment is searched again among those of the item; it
        // may have been taken back since.
        auto it = std::find_if(asns.begin(), asns.end(), [&row](const auto& asn) { return asn->DoxelID == row.doxId; });
        if (it == asns.end())
            return false;
        auto dox = std::make_unique<CRGTNodeDox>(m_tree, std::move(*it));
        if (!dox->GetDox())
            return false;
        node = std::move(dox);
    }
    // The node is not part of the grid's tree, so its level has to be set by hand.
    node->m_nLevel = row.depth;
    dc.setFont(m_text);
    for (int c = m_firstCol; c <= m_lastCol; ++c) {
        const Column& col = m_cols[size_t(c)];
        const QRect box(col.left, top, col.width, m_line9);
        dc.drawRect(box);
        QRect inner = box.adjusted(m_insetX, m_insetY, -m_insetX, -m_insetY);
        if (col.kind == RWksCol::BrkdnCode) {
            // The row's icon after the tree's indent, the code one row height further.
            const int indent = row.depth * m_line9 + m_insetX;
            const int side = m_line9 - 2 * m_insetY;
            const int left = box.left() + indent;
            node->DrawIcon(dc, RECT{left, top + m_insetY, left + side, top + m_insetY + side});
            inner.setLeft(box.left() + indent + m_line9);
        } else if (col.kind == RWksCol::Extension || col.kind == RWksCol::IssAsn || col.kind == RWksCol::Trace) {
            // QRect's right and bottom are the last units inside, while a RECT ends one past them,
            // hence the + 1. Item rows keep an empty frame in the IssAsn column.
            if (!(col.kind == RWksCol::IssAsn && row.kind == RowItem))
                node->DrawCellBitmap(dc, RECT{inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1}, col.kind);
            // These columns hold a picture only, so the text step is skipped.
            continue;
        }
        QString text;
        node->GetCellText(col.kind, text, 1);
        dc.drawText(inner, Align(col.justify) | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    return true;
}
