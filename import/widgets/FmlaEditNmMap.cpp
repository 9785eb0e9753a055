/*
 * Keeps the formula text of a name mapping and redraws its colours and noun list whenever the text
 * is replaced. SetFactory comes first: it builds the formula that splits the text into tokens, and
 * without it the text stays in one colour and Validate returns false. From there ReplaceText
 * rebuilds the characters, Colour paints them from the tokens, and UpdatePrompt reads the same
 * tokens to decide what to offer at the caret.
 */
#include "import/widgets/FmlaEditNmMap.h"

#include "data/formula/Fmla.h"
#include "data/formula/FmlaTok.h"
#include "data/formula/widgets/FmlaPrmpt.h"
#include "foundation/ErrorSet.h"
#include "foundation/MsgBox.h"
#include "import/session/ImpNouns.h"

CRFmlaEditNmMap::CRFmlaEditNmMap(QWidget* parent) : CRFmlaEdit(parent)
{
    SetPromptList(new CRFmlaPrmpt(this, 1165));
    setMinimumHeight(22);
}

CRFmlaEditNmMap::~CRFmlaEditNmMap() = default;

void CRFmlaEditNmMap::SetFactory(CVrnoImpNFact* factory)
{
    // Validate uses this pointer later, so the caller has to keep the factory alive while it is
    // set here.
    m_factory = factory;
    m_fmla = factory ? std::make_unique<CRFmla>(factory) : nullptr;
    ClearChrs();
    Colour();
    update();
}

void CRFmlaEditNmMap::SetText(const QString& text)
{
    const int length = int(m_text.size());
    // The caret goes back first because the new text may be shorter than the old one.
    SetCaretPosition(0);
    ReplaceText(0, length, text);
    update();
}

void CRFmlaEditNmMap::ReplaceText(int position, int count, const QString& text)
{
    m_text.replace(position, count, text);
    ClearChrs();
    Colour();
    update();
    emit TextChanged();
}

void CRFmlaEditNmMap::Colour()
{
    if (!m_fmla) {
        for (const QChar ch : m_text)
            AddChr(ch, 0);
        return;
    }
    // Errors are collected and dropped here, since a half-typed formula is normal; the user sees
    // them as red tokens.
    CRErrorSet scratch;
    m_fmla->Tokenize(m_text, scratch);
    SetChrsFromTokens(*m_fmla, int(m_text.size()), [](const CRFmlaTok& tok) -> COLORREF {
        switch (tok.Kind()) {
        case 0:
        case CRFmlaTok::KindOper: return 0;
        case CRFmlaTok::KindFunc: return kFuncColour;
        case CRFmlaTok::KindNoun: return dynamic_cast<const CVrnoImpNmMapTok*>(&tok) ? kNounColour : kOtherColour;
        case CRFmlaTok::KindErr: return kErrColour;
        default: return kOtherColour;
        }
    });
    UpdatePrompt();
}

COLORREF CRFmlaEditNmMap::ColourAt(int index) { return index >= 0 && index < GetChrCount() ? GetChr(index).colour : 0; }

void CRFmlaEditNmMap::UpdatePrompt()
{
    ResetPrompts();
    if (!m_fmla) {
        ShowPrompt(false, false, 0);
        return;
    }
    QString filter;
    bool wanted = false;
    if (m_fmla->GetTokCount() == 0) {
        wanted = true;
    } else {
        const int index = m_fmla->TokenAtCol(GetCaret());
        const CRFmlaTok* before = m_fmla->GetTok(index - 1);
        if (m_fmla->ExpectsOperandAt(index)) {
            // The filter stays empty at an operand position, so the nouns are offered without a
            // typed beginning.
            wanted = true;
        } else if (before && before->Kind() == CRFmlaTok::KindErr && before->Col() + before->Width() == GetCaret()) {
            // A half-typed noun reads as an error token. It counts when it ends at the caret:
            // column 3 and width 2 match caret 5.
            filter = before->GetText();
            wanted = true;
        }
    }
    if (wanted) {
        for (int id = 0; id < NounCount; ++id)
            AddPromptVal(filter, ImpNounName(id), QString(), id);
    }
    // Without the focus test, SetText on an edit the user is not in would open the list;
    // focusInEvent asks again on entry.
    ShowPrompt(wanted && !GetPromptVals().empty() && hasFocus(), false, 0);
}

void CRFmlaEditNmMap::OnCaretMoved() { UpdatePrompt(); }

void CRFmlaEditNmMap::focusInEvent(QFocusEvent* event)
{
    CRFmlaEdit::focusInEvent(event);
    UpdatePrompt();
}

bool CRFmlaEditNmMap::Validate(const QString& label, bool required, bool needsDistinctNames)
{
    if (!m_factory)
        return false;
    const QString problem = CheckNmMapFmla(m_text, label, required, needsDistinctNames, *m_factory);
    if (problem.isEmpty())
        return true;
    RMessageBox(problem, MB_OK | MB_ICONEXCLAMATION, {}, this);
    return false;
}
