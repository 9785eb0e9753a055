// The item formula bar: loading an item, colouring by token, prompts, inserting references to
// clicked rows, and the worksheet's commit and cancel.
#include "worksheet/tree/FmlaEditINode.h"

#include "data/formula/Fmla.h"
#include "data/formula/FmlaTok.h"
#include "foundation/ErrorSet.h"
#include "foundation/MsgBox.h"
#include "foundation/Units.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiMsHndlr.h"
#include "guikit/GuiRoot.h"
#include "data/DataLayer.h"
#include "model/doxels/SbvDox.h"
#include "model/itemcalc/SbvItemCalc.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvItemNodeNFact.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/tree/DlgItemTree.h"

#include <QApplication>
#include <QFocusEvent>

namespace {

// Null unless a project store exists and is open, so callers need just one test.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

// While the formula bar edits, the grid's mouse: a press on an item row inserts a reference to
// it, a press on another element that takes the focus commits first.
class CRGuiMsHndlrFEdit : public CRGuiMsHndlr {
public:
    CRGuiMsHndlrFEdit(CRGuiRoot* root, CDlgItemTree& tree, CRFmlaEditINode& bar)
        : CRGuiMsHndlr(root), m_tree(tree), m_bar(bar)
    {
    }

    int OnMouse(int type, int flags, int x, int y) override
    {
        // Only left presses and double-clicks are of interest; other mouse events take their usual
        // way.
        if (type != RGM_LDOWN && type != RGM_LDBLCLK)
            return NotHandled;
        int col = -1;
        int row = -1;
        CRGui* cell = m_tree.GetGrid()->GetCellAt(x, y, col, row);
        if (!cell || row < 0)
            return NotHandled;
        // The expand box is tested before the row, since it lies in an item's row too. The press
        // is used up with a beep, so no row opens or closes during the edit.
        if (auto* tree = dynamic_cast<CRGuiNodeCol*>(cell); tree && tree->GetExpandBoxRect().Contains(POINT{x, y})) {
            QApplication::beep();
            return Handled;
        }
        // The cell's row counts from the first visible one. With 20 rows scrolled off the top,
        // visible row 3 is record 23.
        const int record = row + m_tree.GetRecMgr()->GetTopIndex();
        // The project row is an item row as well, so its press is used up here, but OnGridPress
        // inserts nothing for it.
        if (m_bar.IsOperandExpected() && dynamic_cast<CRGTNodeItem*>(m_tree.GetRecMgr()->GetNode(record))) {
            m_bar.OnGridPress(record);
            return Handled;
        }
        // After a successful commit the press goes on to the grid. If the commit fails the press
        // ends here, so the focus stays with the formula.
        return m_bar.Commit() ? NotHandledEnd : Handled;
    }
    bool WantsWindowFocus() const override { return false; }

private:
    CDlgItemTree& m_tree;
    CRFmlaEditINode& m_bar;
};

// LoadItem makes the bar read-only for other types, such as ItemTypeArea.
bool IsEditableType(int type) { return type == ItemTypeFormula || type == ItemTypeNumber || type == ItemTypeText; }

}  // namespace

// Writes a breakdown code the way a formula can read it: bare when IsValidNounName returns 0,
// otherwise in braces. An empty code becomes "{}", so its place in the path still shows.
QString BraceCode(const QString& code)
{
    if (code.isEmpty())
        return QStringLiteral("{}");
    return IsValidNounName(code) == 0 ? code : QLatin1Char('{') + code + QLatin1Char('}');
}

// Both ID lists run from the top level down to the item itself. The shared start is dropped and
// the rest is written as steps up followed by codes. Edited a, b, c and target a, b, d with codes
// A, B, D share 2 and need 1 step up, which gives "Up.D".
QString FormatItemRef(const QStringList& editedIds, const QStringList& targetIds, const QStringList& targetCodes)
{
    int common = 0;
    while (common < editedIds.size() && common < targetIds.size() && editedIds[common] == targetIds[common])
        ++common;
    const int up = int(editedIds.size()) - common;
    QStringList parts;
    int from = common;
    // When there are more steps up than shared levels, the full path is used. Edited a, b, c and
    // target a, d share 1 and would need 2 steps, so the result is "Project.A.D". A child of the
    // edited item needs no step and is just its code.
    if (common < up) {
        parts << QStringLiteral("Project");
        from = 0;
    } else {
        for (int i = 0; i < up; ++i)
            parts << QStringLiteral("Up");
    }
    for (int i = from; i < targetCodes.size(); ++i)
        parts << BraceCode(targetCodes[i]);
    return parts.join(QLatin1Char('.'));
}

CRFmlaEditINode::CRFmlaEditINode(QWidget* parent) : CRFmlaEdit(parent)
{
    SetPromptList(new CRFmlaPrmpt(this, 1165));
    // Nothing is loaded yet; LoadItem lifts this for the types that can be edited.
    SetReadOnly(true);
}

CRFmlaEditINode::~CRFmlaEditINode() = default;

// Feet stand in while no item is loaded.
int CRFmlaEditINode::LengthUnit() const { return m_item ? LengthUomOf(m_item->UomBase) : UomFeet; }

// Takes its own copy of the item, so the bar does not depend on the row it came from. Null leaves
// the bar empty and read-only.
void CRFmlaEditINode::LoadItem(const CSbvItemNode* item, const QString& projId)
{
    m_projId = projId;
    // The formula holds a pointer to the noun factory, so it goes first, and further down it is
    // made second.
    m_fmla.reset();
    m_nouns.reset();
    m_refColours.clear();
    // Only the shown formula's references are coloured in the rows.
    if (CRGuiGRecMgrGTree* rows = m_tree ? m_tree->GetRecMgr() : nullptr) {
        rows->ClearNames();
        if (m_tree->GetRoot())
            m_tree->GetRoot()->update();
    }
    m_item = item ? std::make_unique<CSbvItemNode>(*item) : nullptr;
    SetReadOnly(true);
    QString text;
    if (m_item) {
        switch (m_item->DataType) {
        case ItemTypeFormula:
            text = m_item->Fmla;
            m_nouns = std::make_unique<CSbvItemNodeNFact>(Db(), m_item->NodeID, m_item->ContID, nullptr, LengthUnit());
            m_fmla = std::make_unique<CRFmla>(m_nouns.get());
            break;
        case ItemTypeExtVar:
        case ItemTypeNone: break;
        default: text = m_item->Value; break;
        }
        SetReadOnly(!IsEditableType(m_item->DataType));
    }
    const int old = int(m_text.size());
    m_text.clear();
    // The text goes in through ReplaceText, after the formula object is ready, so that colours and
    // prompts are worked out for the new item.
    ReplaceText(0, old, text);
    SetCaretPosition(int(m_text.size()));
}

void CRFmlaEditINode::ReplaceText(int position, int count, const QString& text)
{
    // A position outside the text is moved to its nearest end: position 9 in a text of 5
    // characters appends. A negative count removes nothing.
    position = std::clamp(position, 0, int(m_text.size()));
    m_text.replace(position, std::max(0, count), text);
    // The order matters: Recolour splits the text into tokens, and UpdatePrompts asks those tokens
    // what may stand at the caret.
    Recolour();
    UpdatePrompts();
}

void CRFmlaEditINode::Recolour()
{
    if (m_fmla) {
        CRErrorSet errors;
        m_fmla->Tokenize(m_text, errors);
        const QString ownId = m_item ? m_item->NodeID : QString();
        // The worksheet's rows of the referenced items take the colours too, by NodeID.
        CRGuiGRecMgrGTree* rows = m_tree ? m_tree->GetRecMgr() : nullptr;
        // With the focus, colours are given out afresh in the order of the references, so a
        // deleted reference frees its colour. Without it, colours given before are kept.
        if (rows && hasFocus()) {
            rows->ClearNames();
            m_refColours.clear();
        }
        int next = int(m_refColours.size());
        SetChrsFromTokens(*m_fmla, int(m_text.size()), [&](const CRFmlaTok& tok) -> COLORREF {
            if (tok.Kind() == CRFmlaTok::KindErr)
                return kErrColour;
            const auto* ref = dynamic_cast<const CSbvItemNodeTok*>(&tok);
            // Unresolved references and references to the item itself keep the normal colour.
            if (!ref || ref->GetTargetId().isEmpty() || ref->GetTargetId() == ownId)
                return 0;
            const QString& target = ref->GetTargetId();
            auto it = m_refColours.find(target);
            if (it == m_refColours.end()) {
                // The rows' name table holds the colour itself in a pointer-sized value. One
                // already there is taken over, so the bar and the rows agree. New ones come from
                // the list in turn, starting over at its end.
                void* held = rows ? rows->LookupName(target) : nullptr;
                const COLORREF colour = held ? COLORREF(reinterpret_cast<std::uintptr_t>(held))
                                             : kRefColours[size_t(next++) % std::size(kRefColours)];
                it = m_refColours.insert(target, colour);
                if (rows)
                    rows->SetName(target, reinterpret_cast<void*>(std::uintptr_t(colour)));
            }
            return it.value();
        });
        if (m_tree && m_tree->GetRoot())
            m_tree->GetRoot()->update();
        return;
    }
    ClearChrs();
    // Without a formula only number items are checked: one "-" and one "." may occur, and other
    // non-digits are marked. In "1.2.3" the second point gets the error colour, but the text
    // itself is not refused.
    const bool number = m_item && m_item->DataType == ItemTypeNumber;
    bool minus = false;
    bool point = false;
    for (const QChar ch : m_text) {
        COLORREF colour = 0;
        if (number && !ch.isDigit()) {
            bool& seen = ch == QLatin1Char('-') ? minus : point;
            if ((ch == QLatin1Char('-') || ch == QLatin1Char('.')) && !seen)
                seen = true;
            else
                colour = kErrColour;
        }
        AddChr(ch, colour);
    }
    update();
}

COLORREF CRFmlaEditINode::ColourAt(int index) { return index >= 0 && index < GetChrCount() ? GetChr(index).colour : 0; }

void CRFmlaEditINode::UpdatePrompts()
{
    // The mouse handler and OnGridPress rely on this flag, so it is cleared before the early
    // return: without a formula no reference can be inserted.
    m_operandExpected = false;
    if (!m_fmla || !m_item) {
        ShowPrompt(false, false, -1);
        return;
    }
    const int caret = GetCaret();
    int atStart = 0;
    const int index = m_fmla->GetTokCount() == 0 ? 0 : m_fmla->TokenAtCol(caret, &atStart);
    // A name or value may come next in an empty formula, where the tokens allow one, or when only
    // blanks stand before the caret.
    m_operandExpected = m_fmla->GetTokCount() == 0 || m_fmla->ExpectsOperandAt(index) != 0 ||
                        m_text.mid(0, caret).trimmed().isEmpty();
    ResetPrompts();
    if (!m_operandExpected) {
        ShowPrompt(false, false, -1);
        return;
    }
    // The typed start of a name just before the caret filters the names.
    int from = caret;
    while (from > 0 && (m_text[from - 1].isLetterOrNumber() || m_text[from - 1] == QLatin1Char('_') ||
                        m_text[from - 1] == QLatin1Char('{')))
        --from;
    // In "A1+{Wa" with the caret at the end, the walk stops at "+" and the prefix is "{Wa".
    const QString prefix = m_text.mid(from, caret - from);
    AddPromptVal(prefix, QStringLiteral("Project."), QStringLiteral("Project."), 0);
    CSbvProjDBMgr* db = Db();
    // "Up" is offered only when there is a parent that can be read; its code and description are
    // shown to tell the user where it leads.
    if (db && m_item->Level > 0) {
        CSbvItemNode parent;
        if (db->GetItemNode(m_item->ContID, 0, &parent))
            AddPromptVal(prefix, QStringLiteral("Up - %1 - %2").arg(parent.BrkdnCode, parent.Desc), QStringLiteral("Up"), 0);
    }
    for (const char* name : {"Area", "Count", "Length", "Perimeter"})
        AddPromptVal(prefix, QString::fromLatin1(name), QString::fromLatin1(name), 0);
    if (db) {
        CSbvItemNodePtrArray children;
        db->ListChildNodes(m_item->NodeID, children);
        // Once a brace has been typed, every code is offered in braces, even one that could stand
        // bare. Otherwise "W1" would be offered against the prefix "{W".
        const bool braced = prefix.startsWith(QLatin1Char('{'));
        for (const auto& child : children) {
            if (child->NodeID == m_item->NodeID)
                continue;
            const QString code = braced ? QLatin1Char('{') + child->BrkdnCode + QLatin1Char('}') : BraceCode(child->BrkdnCode);
            AddPromptVal(prefix, QStringLiteral("%1 - %2").arg(child->BrkdnCode, child->Desc), code, 0);
        }
    }
    ShowPrompt(hasFocus(), false, 0);
}

void CRFmlaEditINode::OnCaretMoved() { UpdatePrompts(); }

// Writes a reference to the item at the caret or over the selection. When a code on the way to the
// item is blank or shared, it explains why, leaves the text alone and returns false.
bool CRFmlaEditINode::InsertItemRef(const QString& nodeId)
{
    CSbvProjDBMgr* db = Db();
    if (!db || !m_item)
        return false;
    CSbvItemNodePtrArray edited;
    CSbvItemNodePtrArray target;
    db->ListItemAncestors(m_item->NodeID, edited);
    db->ListItemAncestors(nodeId, target);
    QStringList editedIds;
    for (const auto& n : edited)
        editedIds << n->NodeID;
    QStringList targetIds;
    QStringList codes;
    for (const auto& n : target) {
        targetIds << n->NodeID;
        codes << n->BrkdnCode;
    }
    const QString ref = FormatItemRef(editedIds, targetIds, codes);
    QString problem;
    // Each level of the path is checked, not just the item itself, since a formula finds its
    // target by codes, and one blank or doubled code higher up is enough to make the path unclear.
    for (const auto& n : target) {
        if (n->BrkdnCode.isEmpty()) {
            problem = QString::asprintf("The reference to this cell: %s\nhas a blank breakdown code (shown as \"{}\")",
                                        ref.toUtf8().constData());
            break;
        }
        int same = 0;
        CSbvItemNodePtrArray siblings;
        db->ListChildNodes(n->ContID, siblings);
        // The item is among its parent's children and counts itself, so 1 means unique and 2 or
        // more means that the code is shared.
        for (const auto& s : siblings)
            same += s->BrkdnCode == n->BrkdnCode ? 1 : 0;
        if (same > 1) {
            problem = QString::asprintf("The reference to this cell: %s\nhas a non-unique breakdown code \"%s\"",
                                        ref.toUtf8().constData(), n->BrkdnCode.toUtf8().constData());
            break;
        }
    }
    if (!problem.isEmpty()) {
        RMessageBox(problem, MB_OK | MB_ICONEXCLAMATION, {}, this);
        setFocus();
        return false;
    }
    int length = 0;
    // The selection is read before the caret is set. With a start of 4, 2 characters selected and
    // "Up.D" inserted, the caret ends at 8, just behind the reference.
    const int start = GetSelStart(&length);
    SetCaretPosition(start);
    ReplaceText(start, length, ref);
    SetCaretPosition(start + int(ref.size()));
    setFocus();
    return true;
}

void CRFmlaEditINode::focusInEvent(QFocusEvent* event)
{
    CRFmlaEdit::focusInEvent(event);
    // Editing begins as soon as an editable bar gets the focus, not with the first key. The flag
    // test keeps a return of the focus from starting it again.
    if (m_tree && !IsReadOnly() && !m_editing)
        SetEditing(true);
}

void CRFmlaEditINode::SetEditing(bool on)
{
    if (m_editing == on)
        return;
    m_editing = on;
    if (!m_tree)
        return;
    CRGuiRoot* root = m_tree->GetRoot();
    // The special mouse handler is there only during an edit. Passing null takes it away again, so
    // presses stop inserting references.
    root->SetMouseHandler(on ? std::make_unique<CRGuiMsHndlrFEdit>(root, *m_tree, *this) : nullptr);
}

void CRFmlaEditINode::OnKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_tree || !m_editing) {
        CRFmlaEdit::OnKey(key, modifiers);
        return;
    }
    // While the prompt list is open, keys such as Enter and Tab belong to it and do not commit.
    // Escape is the exception and cancels the whole edit.
    if (IsPromptShown() && key != Qt::Key_Escape) {
        CRFmlaEdit::OnKey(key, modifiers);
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter)
        Commit();
    else if (key == Qt::Key_Escape)
        Cancel();
    else
        CRFmlaEdit::OnKey(key, modifiers);
}

// True means the caller may go on, which includes the case that nothing was being edited. False
// means that the text was not stored and the edit goes on.
bool CRFmlaEditINode::Commit()
{
    if (!m_editing || !m_tree)
        return true;
    CSbvProjDBMgr* db = Db();
    CRGTNodeItem* row = dynamic_cast<CRGTNodeItem*>(
        m_tree->GetFocusRecord() >= 0 ? m_tree->GetRecMgr()->GetNode(m_tree->GetFocusRecord()) : nullptr);
    CSbvItemNode item;
    // The item is read again, so only its formula and value are replaced below and changes made to
    // its other fields meanwhile are kept.
    if (!db || !m_item || !db->GetItemNode(m_item->NodeID, 0, &item)) {
        RMessageBox(QStringLiteral("Item has been deleted"), MB_OK | MB_ICONEXCLAMATION, {}, this);
        return false;
    }
    std::unique_ptr<CRDataRec> old;
    db->ReadCurItemNode(item, &old);
    // If the focus has moved to another row, the typed text is dropped and the edit ends as if
    // cancelled.
    if (!row || row->GetNodeId() != item.NodeID) {
        SetEditing(false);
        m_tree->OnFmlaEditDone(false);
        return true;
    }
    CSbvItemNodeNFact nouns(db, item.NodeID, item.ContID, nullptr, LengthUomOf(item.UomBase));
    CRFmla fmla(&nouns);
    CRErrorSet errors;
    // Blank text skips the parser, which lets the user clear a formula.
    if (!m_text.trimmed().isEmpty() && !fmla.Parse(m_text, errors)) {
        // The text stays as typed for the user to mend.
        RMessageBox(errors.GetErrorText(0), MB_OK | MB_ICONEXCLAMATION, {}, this);
        setFocus();
        return false;
    }
    item.Fmla = m_text;
    // The old result belongs to the old formula. CalcItem works out the new one after the update.
    item.Value.clear();
    QString error;
    if (!db->UpdateItemNode(item, old.get(), error)) {
        RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, this);
        setFocus();
        return false;
    }
    CSbvItemCalc(*db).CalcItem(item.NodeID);
    // Editing must end before the window is told, because its refresh of the type combo and of
    // this bar does nothing while the bar edits.
    SetEditing(false);
    m_tree->OnFmlaEditDone(true);
    return true;
}

// The typed text is not put back here: the window's refresh loads the focused item's stored
// formula again.
void CRFmlaEditINode::Cancel()
{
    SetEditing(false);
    if (m_tree)
        m_tree->OnFmlaEditDone(false);
}

void CRFmlaEditINode::OnGridPress(int record)
{
    // The flag dates from the last caret move or text change, so a press inserts only where an
    // operand can stand.
    if (!m_editing || !m_tree || !m_operandExpected)
        return;
    const auto* row = dynamic_cast<const CRGTNodeItem*>(m_tree->GetRecMgr()->GetNode(record));
    if (row && !row->IsProject())
        InsertItemRef(row->GetNodeId());
}
