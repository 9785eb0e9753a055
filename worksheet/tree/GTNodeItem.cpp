// The worksheet's item and measurement rows: cell texts per column kind, edits written to the
// project database at once, sort keys, menus, drops and double clicks.
#include "worksheet/tree/GTNodeItem.h"

#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "editing/editor/DoxDragOut.h"
#include "foundation/ClipText.h"
#include "foundation/CsvClip.h"
#include "foundation/MsgBox.h"
#include "foundation/Units.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiKeys.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/DoxClip.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxUpd.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/projects/SbvItemNode.h"
#include "model/extensions/SbvExtStd.h"
#include "model/qty/VrnoClipQty.h"
#include "model/qty/VrnoQty.h"
#include "model/records/Trace.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

namespace {

const char kCannotChange[] = "This cell cannot be changed";
const char kBadUnit[] = "Invalid unit of measure";

void RMessageBoxText(const QString& text) { RMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }

// Fetched anew at each use rather than kept, so a project closed in the meantime shows up as null.
// Callers must test the result: reads then leave cells blank and writes fail.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

// A unit that GetUomInfo doesn't know gives an empty string, so callers can pass a negative "no
// unit" value straight in.
QString UnitText(int uom, bool longName)
{
    const RUomInfo* info = GetUomInfo(uom);
    return info ? QString::fromLatin1(longName ? info->name : info->abbrev) : QString();
}

// Serves the three bid code columns. With code "100" described as "Paving" they show "100", "100 -
// Paving" and "Paving". Without a description the combined column falls back to the bare code and
// the description column stays empty.
QString BidCodeText(const QString& code, int field)
{
    if (field == RWksCol::BdCd)
        return code;
    QString desc;
    const bool known = !code.isEmpty() && CSbvStdsDBMgr::Get().GetBidCodeDesc(code, desc);
    if (field == RWksCol::BdCdBoth)
        return known ? QStringLiteral("%1 - %2").arg(code, desc) : code;
    return known ? desc : QString();
}

// The short label of an item data type for the worksheet's combo and cells.
QString ShortTypeLabel(const CSbvItemNode& item)
{
    // Indexed directly by DataType, so the order must follow the numeric values of the item types,
    // and the empty entry holds the place of a value that has no label. The extension variable
    // type is tested first because its label comes from the item itself.
    static const char* const kLabels[] = {"None", "Area", "Count", "Formula", "Length", "Perimeter", "", "Number", "Text"};
    if (item.DataType == ItemTypeExtVar)
        return item.DTypNoun;
    return item.DataType >= 0 && item.DataType <= ItemTypeText ? QString::fromLatin1(kLabels[item.DataType]) : QString();
}

QString ExtName(const CSbvExtStd* std) { return std ? std->Desc : QString(); }

bool IsCopyCommand(int code, RGuiArg arg) { return code == RGuiCode::EditCommand && arg == ID_EDIT_COPY; }

// What a copy of a row gives as text: a selected block as comma-separated rows, else the cell's
// drag text, else the fallback.
QString CopyText(CRGui* cell, const QString& fallback)
{
    CRGuiGrid* grid = FindGrid(cell);
    RGridRange range;
    // A block selection wins over the cell that received the command. An empty range counts as no
    // selection, so the copy falls through to the single cell.
    if (grid && grid->GetSelectedRange(range) && !range.IsEmpty()) {
        CRCsvClip csv;
        grid->CopyRangeToCsv(csv, range);
        return csv.GetText();
    }
    const QString text = cell->GetText(1);
    return text.isEmpty() ? fallback : text;
}

// The rectangle is inset but never gets smaller than 4 by 4, so the glyph stays visible in very
// low rows. A leaf is drawn as an ellipse whatever `open` says; an open branch differs from a
// closed one by a box whose top is 2 pixels lower.
void DrawGlyph(QPainter& painter, const RECT& rect, QColor colour, bool open, bool leaf)
{
    const QRect r(rect.left + 1, rect.top + 2, std::max(4, int(rect.right - rect.left) - 3),
                  std::max(4, int(rect.bottom - rect.top) - 4));
    painter.save();
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    if (leaf)
        painter.drawEllipse(r.adjusted(2, 1, -2, -1));
    else if (open)
        painter.drawRect(r.adjusted(0, 2, 0, 0));
    else
        painter.drawRect(r);
    painter.restore();
}

}  // namespace

RItemTreeView::~RItemTreeView() = default;

// Groups the first run of digits and copies what stands before and after it unchanged.
// "-1234567.891" has its run at positions 1 to 7 and becomes "-1,234,567.891".
QString AddThousands(const QString& number)
{
    int start = 0;
    while (start < number.size() && !number[start].isDigit())
        ++start;
    int end = start;
    while (end < number.size() && number[end].isDigit())
        ++end;
    // Three digits or fewer need no comma, which also covers text without digits and numbers
    // already grouped, as "1,234" has a first run of one digit. The second test protects fractions
    // without a leading zero: in ".12345" the run lies behind the point and must not be grouped.
    if (end - start <= 3 || (number.indexOf(QLatin1Char('.')) >= 0 && number.indexOf(QLatin1Char('.')) < start))
        return number;
    QString out = number.left(start);
    const QString digits = number.mid(start, end - start);
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes in where the number of digits still to come is a multiple of three. For
        // "1234567" that is before i = 1 (6 left) and i = 4 (3 left); i > 0 prevents a leading
        // comma in "123456".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out + number.mid(end);
}

// --- item rows --------------------------------------------------------------------------------

CRGTNodeItem::CRGTNodeItem(RItemTreeView& view, const QString& projId) : m_view(view), m_projId(projId)
{
    // This constructor leaves m_item null, and that null is how the other methods recognise the
    // project row. Code that reads m_item must test it first.
    if (CSbvProjDBMgr* db = Db())
        db->GetProjDesc(projId, m_projText);
    m_bHasChildren = 1;
}

// Takes ownership of the item, which must not be null because its NodeID is read at once. The
// hidden mark comes from the view by NodeID, so a row built again for the same item gets its mark
// back.
CRGTNodeItem::CRGTNodeItem(RItemTreeView& view, std::unique_ptr<CSbvItemNode> item)
    : m_view(view), m_projId(view.GetProjId()), m_item(std::move(item))
{
    m_bHidden = m_view.IsDoxHidden(m_item->NodeID) ? 1 : 0;
    CSbvProjDBMgr* db = Db();
    m_bHasChildren = db && db->IsItemUsed(m_item->NodeID) ? 1 : 0;
}

CRGTNodeItem::~CRGTNodeItem() = default;

QString CRGTNodeItem::GetNodeId() const { return m_item ? m_item->NodeID : m_projId; }

// Replaces the item under an existing row and takes ownership; null is not allowed. The child mark
// is looked up again because it belongs to the item, while the expanded and hidden marks of the
// row stay as they are.
void CRGTNodeItem::SetItem(std::unique_ptr<CSbvItemNode> item)
{
    m_item = std::move(item);
    CSbvProjDBMgr* db = Db();
    m_bHasChildren = db && db->IsItemUsed(m_item->NodeID) ? 1 : 0;
}

// Reads into a separate object, so a failed read leaves the row with its old item and returns
// false. The project row has no item to read and reports success.
bool CRGTNodeItem::Reread()
{
    if (!m_item)
        return true;
    CSbvProjDBMgr* db = Db();
    auto fresh = std::make_unique<CSbvItemNode>();
    if (!db || !db->GetItemNode(m_item->NodeID, 0, fresh.get()))
        return false;
    SetItem(std::move(fresh));
    return true;
}

bool CRGTNodeItem::CanDelete(QString& message)
{
    if (!m_item) {
        message = QStringLiteral("Can't delete root node");
        return false;
    }
    return true;
}

// The project row counts as having children even when the project is empty; item rows use the mark
// set when their item was loaded.
bool CRGTNodeItem::HasChildren() { return !m_item || m_bHasChildren != 0; }

void CRGTNodeItem::BeginChildren()
{
    m_bExpanded = 1;
    m_nChildren = 0;
}

bool CRGTNodeItem::IsUsed(CSbvProjDBMgr& db, const CSbvItemNode& item) { return db.IsItemValued(item, true); }

// Appends to the list without clearing it: assigned measurements first, then sub-items, the same
// order the sort keys give. Without an open project nothing is added.
void CRGTNodeItem::LoadChildren(std::vector<std::unique_ptr<CRGridTreeNode>>& list, int filter)
{
    CSbvProjDBMgr* db = Db();
    if (!db)
        return;
    const QString id = GetNodeId();
    // The project row has no assignments, and a row with its measurements hidden skips the query
    // but still lists its sub-items.
    if (m_item && !m_bHidden) {
        std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
        db->ListItemDoxAsns(id, asns);
        for (auto& asn : asns)
            list.push_back(std::make_unique<CRGTNodeDox>(m_view, std::move(asn)));
    }
    CSbvItemNodePtrArray children;
    db->ListChildNodes(id, children);
    for (auto& child : children) {
        // A row that names itself would nest without end.
        if (child->NodeID == id || (m_view.IsHideUnused() && !IsUsed(*db, *child)))
            continue;
        // The constructor of each new row asks the database for its own child mark, so loading a
        // level costs one more lookup for each sub-item shown.
        list.push_back(std::make_unique<CRGTNodeItem>(m_view, std::move(child)));
    }
}

QString CRGTNodeItem::GetName() { return m_item ? m_item->NodeID : QString(); }

// Returns false where the cell has no text to give. The extension column returns true even when
// the extension isn't found, with the text then empty.
bool CRGTNodeItem::GetDragText(int field, QString& text)
{
    if (!m_item)
        return false;
    if (field == RWksCol::Extension) {
        text = ExtName(CSbvExtMgr::Get().FindStd(m_item->StdExtID));
        return true;
    }
    if (field != RWksCol::Value)
        return false;
    // The view's drag type chooses what a value cell stands for: 1 gives a formula on this item's
    // NodeID, 2 gives one on its bid code. With other types the value cell gives no formula.
    switch (m_view.GetDragType()) {
    case 1: text = FormatWksQtyFmla(m_item->NodeID); return true;
    case 2: text = FormatWksBidQtyFmla(m_item->BidCode); return true;
    default: return false;
    }
}

bool CRGTNodeItem::StartDrag(CRGui* cell)
{
    // The project row has no quantity to give: it is not dragged at all.
    if (!m_item || !cell || !cell->GetRoot())
        return true;
    auto data = std::make_unique<QMimeData>();
    if (const QString text = cell->GetText(1); !text.isEmpty())
        data->setText(text);
    CVrnoQty record;
    record.FillFromItem(*m_item, Db());
    // The drag carries two forms at once: plain text for targets that take text, and a quantity
    // record under its own clipboard format. The text is left out when the cell has none; the
    // record is always there.
    data->setData(GetVrnoClipQtyFormat(), GlobalAllocText(record.ToText()));
    QDrag drag(cell->GetRoot());
    // QDrag takes ownership of the mime data, hence the release().
    drag.setMimeData(data.release());
    // A hook, when set, runs in place of QDrag::exec and gets the same drag and the copy-only
    // action.
    if (const auto& exec = GetDoxDragHooks().exec)
        exec(drag, Qt::CopyAction);
    else
        drag.exec(Qt::CopyAction);
    return true;
}

// Handles the copy command alone; other notifications return false. The shown value of the item is
// the fallback text when neither a selected block nor the cell yields any.
bool CRGTNodeItem::OnCellNotify(int code, RGuiArg arg, CRGui* cell)
{
    if (!IsCopyCommand(code, arg) || !cell)
        return false;
    CopyItemToClip(m_item.get(), CopyText(cell, m_item ? m_item->GetShownValue() : QString()), nullptr, Db());
    return true;
}

// The leading "B" places sub-items behind the measurements of the same parent, whose keys start
// with "A1" or "A2". Changing one prefix means changing the other method too.
void CRGTNodeItem::GetSortKey(QString& key) { key = QStringLiteral("B") + (m_item ? m_item->BrkdnCode : QString()); }

void CRGTNodeItem::GetDisplayText(QString& text) { text = m_item ? m_item->BrkdnCode : QStringLiteral("Project"); }

bool CRGTNodeItem::GetCellText(int field, QString& text, int flags)
{
    text.clear();
    // The project row fills two columns and leaves the others blank, but still returns true, as
    // item rows do for columns they have no text for.
    if (!m_item) {
        if (field == RWksCol::BrkdnCode)
            text = QStringLiteral("Project");
        else if (field == RWksCol::Description)
            text = m_projText;
        return true;
    }
    const CSbvItemNode& item = *m_item;
    switch (field) {
    case RWksCol::BrkdnCode: text = item.BrkdnCode; break;
    case RWksCol::BdCd:
    case RWksCol::BdCdBoth:
    case RWksCol::BdCdDesc: text = BidCodeText(item.BidCode, field); break;
    case RWksCol::Description: text = item.Desc; break;
    // The layer comes from the item's override trace. Without an override, or with one that names
    // no layer, the cell stays blank.
    case RWksCol::Layer: {
        CRTrace trace;
        if (item.GetOverrideTrace(trace) && !trace.LayerID.isEmpty())
            CSbvStdsDBMgr::Get().GetLayerDesc(trace.LayerID, text);
        break;
    }
    case RWksCol::Type: text = ShortTypeLabel(item); break;
    case RWksCol::UomShort:
    case RWksCol::UomLong:
        // Without a display unit the value shows in the base unit, which the cell then names.
        if (item.UomDisplay >= 0)
            text = UnitText(item.UomDisplay, field == RWksCol::UomLong);
        else
            text = item.UomBase >= 0 ? UnitText(item.UomBase, field == RWksCol::UomLong) : item.UomBaseText;
        break;
    case RWksCol::Value:
        text = item.GetShownValue();
        // Text items are left alone because digits in them need not be a number, and values
        // starting with '#' because AddThousands skips leading non-digits and would turn "#1234"
        // into "#1,234".
        if (m_view.UseSeparators() && item.DataType != ItemTypeText && !text.startsWith(QLatin1Char('#')))
            text = AddThousands(text);
        break;
    default: break;
    }
    return true;
}

// Gives the text to edit and sets the cell's read-only mark, which starts as not editable and is
// lifted for certain columns. Units can be edited when a display unit above 0 is set, and values
// for number and text items, so a formula's result can't be typed over here.
void CRGTNodeItem::GetCellValue(int field, QString& text, CRGui* cell)
{
    GetCellText(field, text, 0);
    bool editable = false;
    if (m_item) {
        if (field == RWksCol::Description)
            editable = true;
        else if (field == RWksCol::UomShort || field == RWksCol::UomLong)
            editable = m_item->UomDisplay > 0;
        else if (field == RWksCol::Value) {
            editable = m_item->DataType == ItemTypeNumber || m_item->DataType == ItemTypeText;
            // The editor gets the value without thousands separators: a cell showing "1,234" opens
            // with "1234". PutCellText compares with this same form, so leaving the editor without
            // a change writes nothing.
            if (editable)
                text = m_item->GetShownValue();
        }
    }
    if (cell)
        cell->m_bReadOnly = editable ? 0 : 1;
}

// Offers units of the same kind as the current display unit, in short or long names to match the
// column. With an unknown unit the list is left as it came in.
void CRGTNodeItem::GetValueList(int field, QStringList& values)
{
    if (!m_item || (field != RWksCol::UomShort && field != RWksCol::UomLong))
        return;
    if (const RUomInfo* info = GetUomInfo(m_item->UomDisplay))
        values = ListUomOfKind(info->kind, field == RWksCol::UomLong);
}

int CRGTNodeItem::GetMaxLength(int field)
{
    switch (field) {
    case RWksCol::UomShort: return 10;
    case RWksCol::UomLong: return 20;
    default: return 60;
    }
}

// Writes the item as it now stands in memory. Callers therefore change the field first, and must
// put the old value back when this returns false, or the row would show something the database
// doesn't hold.
bool CRGTNodeItem::Store(QString& error)
{
    CSbvProjDBMgr* db = Db();
    if (!db) {
        error = QStringLiteral("Item has been deleted");
        return false;
    }
    return db->UpdateItemNode(*m_item, nullptr, error) != 0;
}

// Writes an edit to the database at once. True means the edit is settled, which includes unchanged
// text, where nothing is written and `stored` is left untouched. False means it was refused; on an
// item row the user has then been told why.
bool CRGTNodeItem::PutCellText(int field, const QString& text, int flags, QString& stored)
{
    if (!m_item)
        return false;
    CSbvItemNode& item = *m_item;
    QString error;
    switch (field) {
    case RWksCol::BdCd:
    case RWksCol::BdCdBoth:
    case RWksCol::BdCdDesc:
    case RWksCol::Drawing: RMessageBoxText(QLatin1String(kCannotChange)); return false;
    case RWksCol::Description: {
        if (text == item.Desc)
            return true;
        // Kept so that a failed write can be undone in memory before the message appears.
        const QString old = item.Desc;
        item.Desc = text;
        if (!Store(error)) {
            item.Desc = old;
            RMessageBoxText(error);
            return false;
        }
        stored = text;
        m_view.AfterItemEdit(item.NodeID, false, true);
        return true;
    }
    case RWksCol::UomShort:
    case RWksCol::UomLong: {
        const int uom = FindUomByName(text);
        if (uom < 0) {
            RMessageBoxText(QLatin1String(kBadUnit));
            return false;
        }
        const int old = item.UomDisplay;
        item.UomDisplay = uom;
        if (!Store(error)) {
            item.UomDisplay = old;
            RMessageBoxText(error);
            return false;
        }
        // The cell gets the unit's standard name in the form of its column, which may differ from
        // what was typed.
        stored = UnitText(uom, field == RWksCol::UomLong);
        return true;
    }
    case RWksCol::Value: {
        if (text == item.GetShownValue())
            return true;
        const QString old = item.Value;
        // The item itself decides whether it accepts the text. A refusal without a reason of its
        // own gets the general message.
        if (!item.SetValueText(text, error, true)) {
            RMessageBoxText(error.isEmpty() ? QStringLiteral("Value cannot be set manually") : error);
            return false;
        }
        if (!Store(error)) {
            item.Value = old;
            RMessageBoxText(error);
            return false;
        }
        // Read back from the item instead of echoing the typed text, so the cell shows the value
        // in the form the item gives it.
        stored = item.GetShownValue();
        m_view.AfterItemEdit(item.NodeID, true, false);
        return true;
    }
    default: return true;
    }
}

void CRGTNodeItem::DrawCellBitmap(QPainter& painter, const RECT& rect, int field)
{
    if (!m_item)
        return;
    if (field == RWksCol::Trace) {
        DrawItemTraceSample(*m_item, painter, rect);
    } else if (field == RWksCol::Extension && !m_item->StdExtID.isEmpty()) {
        painter.drawText(QRect(rect.left + 2, rect.top, rect.right - rect.left - 2, rect.bottom - rect.top),
                         Qt::AlignVCenter | Qt::AlignLeft, m_item->StdExtID);
    }
}

void CRGTNodeItem::DrawIcon(QPainter& painter, const RECT& rect)
{
    DrawGlyph(painter, rect, m_item ? QColor(230, 190, 80) : QColor(90, 140, 210), IsExpanded(), false);
}

// The returned menu object is itself the first entry, "Add a New Item...", and the later entries
// are added through it. Entries that make no sense for the project row are disabled there rather
// than left out, so the main commands keep their places.
std::unique_ptr<CRGuiMenuItem> CRGTNodeItem::BuildContextMenu()
{
    const bool project = !m_item;
    const int deepest = m_view.DeepestLevel();
    // A negative deepest level means no limit. With a limit of 3, a row on level 2 can still get a
    // sub-item and a row on level 3 can't.
    const bool canAdd = deepest < 0 || m_nLevel < deepest;
    const int exchange = m_view.HasExchange() ? 0 : CRGuiMenuItem::FlagDisabled;
    auto menu = std::make_unique<CRGuiMenuItem>(RWksCode::AddItem, QStringLiteral("Add a New Item..."),
                                                canAdd ? 0 : CRGuiMenuItem::FlagDisabled);
    const int onItem = project ? CRGuiMenuItem::FlagDisabled : 0;
    menu->AddItem(RWksCode::CloneItem, QStringLiteral("Clone Item..."), onItem);
    menu->AddItem(RWksCode::DeleteItem, QStringLiteral("Delete Item"), onItem);
    menu->AddItem(RWksCode::ItemProps, QStringLiteral("Display/Edit Item Properties..."), onItem);
    menu->AddSeparator();
    menu->AddItem(RWksCode::SaveBranch, QStringLiteral("Save Tree Branch as Template..."), exchange);
    menu->AddItem(RWksCode::ImportTmplt, QStringLiteral("Import Template..."), exchange);
    menu->AddItem(RWksCode::PasteItems, QStringLiteral("Paste Items from clipboard..."), exchange);
    if (project) {
        // A heading with command id 0; its entries go into the list that starts at m_pFirstChild.
        // This submenu appears on the project row alone.
        CRGuiMenuItem* sub = menu->AddItem(0, QStringLiteral("ConstructionSuite"), 0);
        CRGuiMenuItem::AddToList(sub->m_pFirstChild, RWksCode::SaveProjCs, QStringLiteral("Save Project as Template..."),
                                 exchange);
        CRGuiMenuItem::AddToList(sub->m_pFirstChild, RWksCode::ImportCs, QStringLiteral("Import Template..."), exchange);
    }
    menu->AddSeparator();
    menu->AddItem(RWksCode::HideDoxs, QStringLiteral("Hide Assigned Measurements"),
                  onItem | (m_bHidden ? CRGuiMenuItem::FlagChecked : 0));
    CRGuiMenuItem* sub = menu->AddItem(0, QStringLiteral("Sub-Item Display"), 0);
    auto add = [sub](int id, const char* text, int flags) {
        CRGuiMenuItem::AddToList(sub->m_pFirstChild, id, QString::fromLatin1(text), flags);
    };
    add(RWksCode::OpenNext, "Open Sub-Items Next Level", 0);
    add(RWksCode::OpenAll, "Open Sub-Items All Levels", 0);
    add(RWksCode::OpenWithDoxs, "Open Sub-Items with Measurements", 0);
    add(RWksCode::CloseAll, "Close Sub-Items All Levels", IsExpanded() ? 0 : CRGuiMenuItem::FlagDisabled);
    // The separator is added through the first entry of the submenu, so at least one add() must
    // have run before this line.
    sub->m_pFirstChild->AddSeparator();
    add(RWksCode::HideNext, "Hide Sub-Items Measurements Next Level", 0);
    add(RWksCode::HideAll, "Hide Sub-Items Measurements All Levels", 0);
    add(RWksCode::ShowNext, "Show Sub-Items Measurements Next Level", 0);
    add(RWksCode::ShowAll, "Show Sub-Items Measurements All Levels", 0);
    if (m_view.IsPicking()) {
        menu->AddSeparator();
        menu->AddItem(RWksCode::PickReply, QStringLiteral("Return to Estimating with Quantity"), onItem);
    }
    return menu;
}

// F2 on a formula's value asks the root to move the focus to the formula bar, since the cell
// itself is read-only. On number and text values it returns false, leaving the key unhandled here
// because those cells can be edited in place. On other cells it acts like a double click.
bool CRGTNodeItem::OnCellKey(int vk, CRGui* cell, int field)
{
    if (vk != VK_F2 || !m_item)
        return false;
    if (field == RWksCol::Value && m_item->DataType == ItemTypeFormula) {
        if (CRGuiRoot* root = cell->GetRoot())
            root->PostNotify(RWksCode::FocusFmla, 0);
        return true;
    }
    if (field == RWksCol::Value && (m_item->DataType == ItemTypeNumber || m_item->DataType == ItemTypeText))
        return false;
    return OnCellDblClick(cell);
}

// Returns 1 when the row handled the drag event and 0 otherwise. Entering and moving over share
// one path, so the row is checked again at each move, and the drop repeats the same check before
// it acts.
int CRGTNodeItem::OnCellDrop(int event, CRGui* cell)
{
    CRGuiRoot* root = cell ? cell->GetRoot() : nullptr;
    CRGuiDropTarget* target = root ? root->GetDropTarget() : nullptr;
    if (!target)
        return 0;
    // Only an item that takes assignments accepts the drag, so a refusal shows while dragging.
    const bool takes = m_item && m_item->DoxAsn && target->m_pDataObject &&
                       target->m_pDataObject->hasFormat(GetDoxelIDClipFmt());
    if (event == DROP_ENTER || event == DROP_OVER) {
        if (!takes)
            return 0;
        target->SetTarget(DROPEFFECT_COPY, cell);
        return 1;
    }
    if (event == DROP_DROP && takes) {
        // The measurement ids travel as UTF-8 text and are passed on unparsed; the view does the
        // assigning. The target cell is reset before that call.
        const QString ids = QString::fromUtf8(target->m_pDataObject->data(GetDoxelIDClipFmt()));
        target->SetTarget(DROPEFFECT_COPY, nullptr);
        m_view.DropDoxs(this, ids);
        return 1;
    }
    return 0;
}

bool CRGTNodeItem::OnCellDblClick(CRGui* cell)
{
    if (!m_item || !cell || !cell->GetRoot())
        return false;
    if (dynamic_cast<CRGuiBitmapCol*>(cell)) {
        // The row's own address goes along as the argument, so the receiver can use it only while
        // this row exists.
        cell->GetRoot()->PostNotify(RWksCode::TraceEdit, reinterpret_cast<RGuiArg>(this));
        return true;
    }
    if (dynamic_cast<CRGuiNodeCol*>(cell)) {
        cell->GetRoot()->PostNotify(RWksCode::ItemProps, reinterpret_cast<RGuiArg>(this));
        return true;
    }
    return false;
}

// Mostly gives the longer form of what the cell shows: the description for a bid code, the long
// unit name for a short one, the formula behind a value. Empty text returns false, so no blank tip
// is offered.
bool CRGTNodeItem::GetCellToolTip(int field, QString& text)
{
    if (!m_item)
        return false;
    switch (field) {
    case RWksCol::BdCd: text = BidCodeText(m_item->BidCode, RWksCol::BdCdDesc); break;
    case RWksCol::Trace: text = m_item->GetTrace().Desc; break;
    case RWksCol::UomShort: text = UnitText(m_item->UomDisplay, true); break;
    case RWksCol::Value:
        text = ItemDataTypeName(m_item->DataType);
        if (m_item->DataType == ItemTypeFormula)
            text = QStringLiteral("%1: %2").arg(text, m_item->Fmla);
        break;
    default: return false;
    }
    return !text.isEmpty();
}

// --- measurement rows -------------------------------------------------------------------------

CRGTNodeDox::CRGTNodeDox(RItemTreeView& view, std::unique_ptr<CSbvDoxAsn> asn) : m_view(view), m_asn(std::move(asn))
{
    Reread();
}

CRGTNodeDox::~CRGTNodeDox() = default;

const QString& CRGTNodeDox::GetDoxId() const { return m_asn->DoxelID; }

// Clears the cached measurement and texts first, so when the project is closed or the measurement
// is gone, m_dox stays null and the row shows as missing instead of showing old data. The
// assignment itself is not read again.
void CRGTNodeDox::Reread()
{
    m_dox.reset();
    m_dwgText.clear();
    m_pageText.clear();
    CSbvProjDBMgr* db = Db();
    if (!db)
        return;
    m_dox = db->LoadDox(m_asn->DoxelID, 0, 3);
    if (!m_dox)
        return;
    const RDoxVals& vals = m_dox->GetVals();
    db->GetDocDescAndFile(vals.DwgID, &m_dwgText, nullptr);
    QString page;
    db->GetDwgPageDesc(vals.DwgID, vals.Page, page);
    // Pages count from 0 in the data and from 1 on screen, so page 0 shows as "   1". Padding to
    // four places makes plain text order agree with page order up to 9999.
    m_pageText = page.isEmpty() ? QString::asprintf("%4d", vals.Page + 1)
                                : QString::asprintf("%4d %s", vals.Page + 1, page.toUtf8().constData());
}

// Take-offs ("A1") come before other measurements ("A2"), and a missing one counts with the
// take-offs. Within a group the number behind the last dot decides: "5.37" gives 37, padded to
// nine places so that 37 sorts before 120 as text. An id without a dot is read as a whole, and one
// that is no number gives 0.
void CRGTNodeDox::GetSortKey(QString& key)
{
    const QString id = m_asn->DoxelID;
    const long number = id.mid(id.lastIndexOf(QLatin1Char('.')) + 1).toLong();
    key = QString::asprintf("%s%9ld", m_dox && !m_dox->IsTko() ? "A2" : "A1", number);
}

void CRGTNodeDox::GetDisplayText(QString& text) { text.clear(); }

// The unit chosen on the assignment goes first, then the unit of the take-off's first quantity. A
// missing measurement, or one that is no take-off, gives -1, which makes the unit cells read-only.
int CRGTNodeDox::ShownUom() const
{
    if (m_asn->UomDisplay >= 0)
        return m_asn->UomDisplay;
    const auto* tko = dynamic_cast<const CSbvDoxTko*>(m_dox.get());
    return tko ? tko->GetSlotUnit(0, nullptr) : -1;
}

bool CRGTNodeDox::GetCellText(int field, QString& text, int flags)
{
    text.clear();
    // The row stays visible with a message, so an assignment to a lost measurement can still be
    // found in the worksheet.
    if (!m_dox) {
        if (field == RWksCol::Description)
            text = QString::asprintf("MEASUREMENT %s MISSING!", m_asn->DoxelID.toUtf8().constData());
        return true;
    }
    const auto* tko = dynamic_cast<const CSbvDoxTko*>(m_dox.get());
    bool isValue = false;
    const int group = QtyFieldGroup(field, &isValue);
    if (group >= 0) {
        if (!tko)
            return true;
        std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(group, *tko);
        if (!qty)
            return true;
        // Quantity columns come in fours counted from Type: type, short unit, long unit, value.
        // Type + 5 gives 5 % 4 = 1, a short unit. The RWksCol values must keep this order, and
        // GetMaxLength relies on it as well.
        const int kind = (field - RWksCol::Type) % 4;
        if (kind == 0) {
            // The name given by the trace goes first; the quantity's formula name fills in when
            // there is none.
            text = tko->GetTrace() ? tko->GetTrace()->GetDataTypeName(group) : QString();
            if (text.isEmpty())
                text = qty->GetFmlaName();
        } else if (kind == 1 || kind == 2) {
            QString own;
            const int uom = tko->GetSlotUnit(group, &own);
            // The assignment's unit applies to the first quantity (group 0) alone. Otherwise the
            // slot's own unit text, if it has one, goes before the name of its standard unit.
            text = group == 0 && m_asn->UomDisplay >= 0 ? UnitText(m_asn->UomDisplay, kind == 2)
                   : own.isEmpty()                      ? UnitText(uom, kind == 2)
                                                        : own;
        } else if (qty->TextFlag) {
            text = qty->Format(tko);
        } else {
            const int own = tko->GetSlotUnit(group, nullptr);
            const int shown = group == 0 ? m_asn->UomDisplay : -1;
            // Converts only when the assignment names a different unit and the slot's own unit is
            // known, as there is no factor otherwise. With a factor of 3, 12.5 is shown as 37.5,
            // in the quantity's own number format.
            if (shown >= 0 && GetUomInfo(own) && shown != own)
                text = QString::asprintf(qty->GetFormat(), qty->GetValue(*tko) * UomConvFactor(own, shown)).trimmed();
            else
                text = qty->Format(tko).trimmed();
            if (m_view.UseSeparators())
                text = AddThousands(text);
        }
        return true;
    }
    switch (field) {
    case RWksCol::BdCd:
    case RWksCol::BdCdBoth:
    case RWksCol::BdCdDesc:
        if (tko)
            text = BidCodeText(tko->GetTraceBidCode(), field);
        break;
    case RWksCol::Description: text = m_dox->GetDisplayDesc(); break;
    case RWksCol::Drawing: text = m_dwgText; break;
    case RWksCol::Layer:
        if (!m_dox->GetLayerID().isEmpty())
            CSbvStdsDBMgr::Get().GetLayerDesc(m_dox->GetLayerID(), text);
        break;
    case RWksCol::Page: text = m_pageText; break;
    default: break;
    }
    return true;
}

void CRGTNodeDox::GetCellValue(int field, QString& text, CRGui* cell)
{
    GetCellText(field, text, 0);
    bool editable = false;
    if (m_dox && field == RWksCol::Description) {
        editable = true;
        // The editor gets the stored description, while the cell shows the display description,
        // which can differ. PutCellText compares with the stored one, so the two must stay
        // matched.
        text = m_dox->GetDesc();
    } else if (m_dox && (field == RWksCol::UomShort || field == RWksCol::UomLong)) {
        editable = ShownUom() > 0;
    }
    if (cell)
        cell->m_bReadOnly = editable ? 0 : 1;
}

void CRGTNodeDox::GetValueList(int field, QStringList& values)
{
    if (field != RWksCol::UomShort && field != RWksCol::UomLong)
        return;
    if (const RUomInfo* info = GetUomInfo(ShownUom()))
        values = ListUomOfKind(info->kind, field == RWksCol::UomLong);
}

int CRGTNodeDox::GetMaxLength(int field)
{
    bool isValue = false;
    const int group = QtyFieldGroup(field, &isValue);
    if (group >= 0 && !isValue) {
        const int kind = (field - RWksCol::Type) % 4;
        return kind == 0 ? 32 : kind == 1 ? 10 : 20;
    }
    return 60;
}

// Description edits change the measurement itself, while unit edits change just this assignment of
// it. Returns false without a message when the measurement is missing or no project is open.
bool CRGTNodeDox::PutCellText(int field, const QString& text, int flags, QString& stored)
{
    CSbvProjDBMgr* db = Db();
    if (!m_dox || !db)
        return false;
    if (field == RWksCol::Description) {
        if (text == m_dox->GetDesc())
            return true;
        CSbvDoxUpdDesc update(m_asn->DoxelID, text);
        if (!db->ApplyDoxAct(update))
            return false;
        // The update went to the database, not to the copy held here, so the row reads the
        // measurement again before it reports the stored text. Should that read fail, the typed
        // text is reported.
        Reread();
        stored = m_dox ? m_dox->GetDesc() : text;
        m_view.AfterDoxEdit(m_asn->DoxelID);
        return true;
    }
    if (field == RWksCol::UomShort || field == RWksCol::UomLong) {
        const int uom = FindUomByName(text);
        if (uom < 0) {
            RMessageBoxText(QLatin1String(kBadUnit));
            return false;
        }
        // The change is tried on a copy, and the row's own assignment follows once the database
        // has accepted it, so a failed write needs no undoing.
        CSbvDoxAsn changed(*m_asn);
        changed.UomDisplay = uom;
        QString error;
        if (!db->UpdateDoxAsn(changed, error)) {
            RMessageBoxText(error);
            return false;
        }
        m_asn->UomDisplay = uom;
        stored = UnitText(uom, field == RWksCol::UomLong);
        return true;
    }
    switch (field) {
    // These columns take the edit without storing anything or showing a message; the remaining
    // ones are refused with one.
    case RWksCol::BrkdnCode:
    case RWksCol::Extension:
    case RWksCol::IssAsn:
    case RWksCol::Layer:
    case RWksCol::Trace: return true;
    default: RMessageBoxText(QLatin1String(kCannotChange)); return false;
    }
}

bool CRGTNodeDox::GetDragText(int field, QString& text)
{
    const auto* tko = dynamic_cast<const CSbvDoxTko*>(m_dox.get());
    if (!tko)
        return false;
    if (field == RWksCol::Extension) {
        text = ExtName(tko->GetExtInst() ? tko->GetExtInst()->GetStd() : nullptr);
        return true;
    }
    bool isValue = false;
    const int group = QtyFieldGroup(field, &isValue);
    const int type = m_view.GetDragType();
    // Formulas are given for value columns alone, and only for drag types 1 (measurement quantity)
    // and 2 (bid quantity). Unlike on item rows, each quantity group has its own formula.
    if (group < 0 || !isValue || (type != 1 && type != 2))
        return false;
    std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(group, *tko);
    if (!qty)
        return false;
    text = type == 1 ? qty->GetMeasQtyFmla(*tko) : qty->GetBidQtyFmla(*tko);
    return true;
}

// Puts text on the clipboard and, for a take-off, its quantities beside it. The fallback text is
// the first quantity; a missing measurement has none and gives just the cell's text.
bool CRGTNodeDox::OnCellNotify(int code, RGuiArg arg, CRGui* cell)
{
    if (!IsCopyCommand(code, arg) || !cell)
        return false;
    const auto* tko = dynamic_cast<const CSbvDoxTko*>(m_dox.get());
    std::unique_ptr<CSbvTkoQty> qty = tko ? CSbvTkoQty::Create(0, *tko) : nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setText(CopyText(cell, qty ? qty->Format(tko).trimmed() : QString()));
    if (tko)
        PutTkoClipQty(*data, *tko);
    // The clipboard takes ownership of the mime data and drops what it held before.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

void CRGTNodeDox::DrawCellBitmap(QPainter& painter, const RECT& rect, int field)
{
    if (!m_dox || field != RWksCol::Trace)
        return;
    const CRTrace* trace = m_dox->GetTrace();
    if (trace && !trace->IsUnset()) {
        CRGdipGraphics g(painter);
        DrawSamplePlus(*trace, g, rect);
    }
}

void CRGTNodeDox::DrawIcon(QPainter& painter, const RECT& rect)
{
    // Measurement rows are drawn as leaves, with a separate colour for those that are no
    // take-offs. A missing measurement gets the take-off colour.
    DrawGlyph(painter, rect, m_dox && !m_dox->IsTko() ? QColor(200, 120, 200) : QColor(110, 180, 110), false, true);
}

// Returns true even when the measurement is missing and there is nothing to show, so the double
// click counts as handled either way.
bool CRGTNodeDox::OnCellDblClick(CRGui* cell)
{
    if (m_dox)
        m_view.ShowDox(*m_asn);
    return true;
}

bool CRGTNodeDox::GetCellToolTip(int field, QString& text)
{
    if (!m_dox)
        return false;
    if (field == RWksCol::Drawing) {
        // The cell shows the drawing's description, so the tip asks for the file instead, passing
        // null for the part it doesn't need.
        if (CSbvProjDBMgr* db = Db())
            db->GetDocDescAndFile(m_dox->GetVals().DwgID, nullptr, &text);
    } else if (field == RWksCol::Trace && m_dox->GetTrace()) {
        text = m_dox->GetTrace()->Desc;
    } else if (field == RWksCol::UomShort) {
        text = UnitText(ShownUom(), true);
    }
    return !text.isEmpty();
}

// Draws nothing for an item without an override trace, so an empty cell means that the item sets
// no trace of its own.
void DrawItemTraceSample(const CSbvItemNode& item, QPainter& painter, const RECT& rect)
{
    CRTrace trace;
    if (!item.GetOverrideTrace(trace))
        return;
    CRGdipGraphics g(painter);
    DrawSamplePlus(trace, g, rect);
}
