// The template editor's formula edit: colouring shared with the grid's Name column, prompts
// of the names the variable may use, and Tab, Enter and Esc.
#include "extensions/std/FmlaEditExtFmla.h"

#include "data/formula/Fmla.h"
#include "data/formula/FmlaTok.h"
#include "data/formula/widgets/FmlaPrmpt.h"
#include "extensions/std/ExtGridFmla.h"
#include "foundation/ErrorSet.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/extensions/ExtStdNouns.h"

// Binds one formula cell of the variable grid to a text edit and keeps text, tokens, colours and
// prompts in step. Attach builds a name factory and a formula over it, then loads the stored text
// through ReplaceText, the path typed changes take too. Each replacement runs Colour, which
// tokenizes the text, hands the name colours to the grid's record manager and ends in
// UpdatePrompt. A caret move refreshes only the prompts. Unbound, there is no formula, and the
// methods test for that before they use it.
CRFmlaEditExtFmla::CRFmlaEditExtFmla(QWidget* parent) : CRFmlaEdit(parent)
{
    SetPromptList(new CRFmlaPrmpt(this, 1165));
}

// Unbinding takes the name colours back out of the grid's records, so a grid still attached must
// outlive this edit.
CRFmlaEditExtFmla::~CRFmlaEditExtFmla() { Attach(nullptr); }

void CRFmlaEditExtFmla::Create(QWidget* parent, int id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(0, 0, 100, 20);
    hide();
}

// Null while unbound or when the grid has another kind of record manager; callers must test it.
CRGuiGRecMgrFmla* CRFmlaEditExtFmla::RecMgr() const
{
    return m_grid ? dynamic_cast<CRGuiGRecMgrFmla*>(m_grid->GetRecMgr()) : nullptr;
}

void CRFmlaEditExtFmla::RepaintGrid()
{
    if (m_grid && m_grid->GetRoot())
        m_grid->GetRoot()->update();
}

void CRFmlaEditExtFmla::Attach(CRGuiEditExtValFmla* cell)
{
    // The formula was built on a bare pointer to the factory, so it goes first.
    m_fmla.reset();
    m_factory.reset();
    m_promptAllowed = 0;
    m_text.clear();
    m_stored.clear();
    ClearChrs();
    ResetPrompts();
    ShowPrompt(false, true, 0);
    if (!cell) {
        m_cell = nullptr;
        // RecMgr reads m_grid, so the colours must be cleared before m_grid becomes null.
        if (CRGuiGRecMgrFmla* records = RecMgr(); records && records->HasNameColours()) {
            records->ClearNameColours();
            RepaintGrid();
        }
        m_grid = nullptr;
        update();
        return;
    }
    m_cell = cell;
    m_grid = FindGrid(cell);
    int index = -1;
    const auto* var = dynamic_cast<const CSbvExtStdItemFmla*>(FmlaVarOf(cell, &index));
    CRGuiGRecMgrFmla* records = RecMgr();
    if (var)
        m_stored = var->Fmla;
    // Static, so that a reference the factory may keep to the empty list outlasts this call.
    static const CSbvExtItemList kNone;
    m_factory = std::make_unique<CRFmlaNFactExtStd>(records ? records->ItemList() : kNone, index,
                                                    records ? &records->Extra() : nullptr);
    m_fmla = std::make_unique<CRFmla>(m_factory.get());
    // The text is still empty, so 0 is the only caret position that fits until the stored formula
    // is in.
    SetCaretPosition(0);
    ReplaceText(0, 0, m_stored);
    SetCaretPosition(int(m_stored.size()));
    update();
}

void CRFmlaEditExtFmla::ReplaceText(int position, int count, const QString& text)
{
    m_text.replace(position, count, text);
    ClearChrs();
    if (m_cell)
        Colour();
    update();
}

void CRFmlaEditExtFmla::Colour()
{
    CRGuiGRecMgrFmla* records = RecMgr();
    if (records)
        records->ClearNameColours();
    // Errors are normal in half-typed text: they are dropped here, and only the tokens count.
    CRErrorSet scratch;
    m_fmla->Tokenize(m_text, scratch);
    int next = 0;
    SetChrsFromTokens(*m_fmla, int(m_text.size()), [&](const CRFmlaTok& tok) -> COLORREF {
        if (tok.Kind() == CRFmlaTok::KindErr)
            return kErrorColour;
        const auto* noun = dynamic_cast<const CRFmlaTokNounVarItem*>(&tok);
        if (!noun || !noun->IsVar())
            return 0;
        const QString name = noun->GetText();
        // A name seen before keeps its colour: in A+B*A, A takes kPalette[0], B kPalette[1], and
        // the second A finds kPalette[0] again. An eighth new name wraps round to kPalette[0].
        if (records) {
            const long long known = records->NameColour(name);
            if (known >= 0)
                return COLORREF(known);
        }
        const COLORREF colour = kPalette[next++ % 7];
        if (records)
            records->SetNameColour(name, colour);
        return colour;
    });
    RepaintGrid();
    UpdatePrompt();
}

void CRFmlaEditExtFmla::UpdatePrompt()
{
    ResetPrompts();
    m_promptAllowed = 0;
    if (!m_fmla) {
        ShowPrompt(false, false, 0);
        return;
    }
    QString filter;
    bool wanted = false;
    if (m_fmla->GetTokCount() == 0) {
        wanted = true;
    } else {
        // With no operand due, only an error token ending right at the caret is taken as a name
        // being typed: at column 2 with width 3 it serves as the filter when the caret is at 5.
        int atStart = 0;
        const int index = m_fmla->TokenAtCol(GetCaret(), &atStart);
        const CRFmlaTok* before = m_fmla->GetTok(index - 1);
        if (m_fmla->ExpectsOperandAt(index)) {
            wanted = true;
        } else if (before && before->Kind() == CRFmlaTok::KindErr &&
                   before->Col() + before->Width() == GetCaret()) {
            filter = before->GetText();
            wanted = true;
        }
    }
    if (wanted) {
        m_promptAllowed = 1;
        for (const QString& name : ExtMeasNames())
            AddPromptVal(filter, name, QString(), 0);
        const CSbvExtItemList& vars = m_factory->Vars();
        // A formula may use only variables above its own: index 2 offers 0 and 1, and index -1
        // offers none.
        for (int i = 0; i < m_factory->Index() && i < int(vars.size()); ++i) {
            if (vars[size_t(i)])
                AddPromptVal(filter, vars[size_t(i)]->Name, QString(), 0);
        }
        for (const QString& extra : m_factory->Extra())
            AddPromptVal(filter, extra, QString(), 0);
    }
    ShowPrompt(wanted && !GetPromptVals().empty() && hasFocus(), false, 0);
}

void CRFmlaEditExtFmla::OnCaretMoved() { UpdatePrompt(); }

void CRFmlaEditExtFmla::OnDlgKey(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (m_cell && m_cell->GetRoot()) {
            // Shift+Tab may arrive as Backtab or as Tab with Shift held; both go back.
            const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
            m_cell->GetRoot()->OnNotifyMsg(back ? RGuiCode::FocusPrev : RGuiCode::FocusNext, 0);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_cell && m_cell->GetRoot())
            m_cell->GetRoot()->OnNotifyMsg(RGuiCode::FocusNext, 0);
        return;
    case Qt::Key_Escape: {
        m_promptAllowed = 0;
        // The stored text may be shorter than the typed one, so the caret leaves the old end
        // before the text is replaced.
        SetCaretPosition(0);
        const QString stored = m_stored;
        ReplaceText(0, int(m_text.size()), stored);
        SetCaretPosition(int(stored.size()));
        update();
        return;
    }
    default: CRFmlaEdit::OnDlgKey(key, modifiers);
    }
}

bool CRFmlaEditExtFmla::ParseText(QString& message)
{
    message.clear();
    if (!m_fmla)
        return false;
    CRErrorSet errors;
    if (m_fmla->Parse(m_text, errors) == 1)
        return true;
    if (errors.GetCount() > 0)
        message = *errors.GetError(0);
    // The colours come from the tokens, which a failed parse dropped.
    if (m_cell)
        Colour();
    return false;
}
