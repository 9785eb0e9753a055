// Defaults of data sources.
#include "guikit/GuiDSrc.h"

#include "guikit/GuiCont.h"

// True for an element with m_bMulti set, otherwise only for a direct child of a grid row at depth
// 3 or more; at depth 2 the answer is false even there.
bool CRGuiDSrc::IsEditOnDemand(CRGui* element)
{
    if (element->m_bMulti)
        return true;
    return element->m_nDepth >= 3 && element->m_pParent && element->m_pParent->IsGridRow();
}

bool OfferDblClick(CRGui* element, int type)
{
    if (type != RGM_LDBLCLK)
        return false;
    CRGuiDSrc* dsrc = element->GetDSrc(element);
    return dsrc && dsrc->OnDblClick(element);
}

std::optional<QString> ReadBoundText(CRGui* element, bool& multiChanged)
{
    multiChanged = false;
    CRGuiDSrc* dsrc = element->GetDSrc(element);
    if (!dsrc)
        return std::nullopt;
    // GetText may change m_bMulti, so its value is taken before the call and compared afterwards.
    const int multi = element->m_bMulti;
    QString text;
    dsrc->GetText(element, text);
    // An empty text is still a result; only a missing data source gives nullopt.
    multiChanged = element->m_bMulti != multi;
    return text;
}

bool LoadBoundText(CRGui* element, QString& stored)
{
    bool multiChanged = false;
    const std::optional<QString> text = ReadBoundText(element, multiChanged);
    // If both texts are "5" the answer is false, but it is true when m_bMulti went from 0 to 1.
    if (!text || (!multiChanged && *text == stored))
        return false;
    stored = *text;
    return true;
}

bool StoreBoundText(CRGui* element, const QString& text, QString& message, QString& stored)
{
    CRGuiDSrc* dsrc = element->GetDSrc(element);
    if (!dsrc)
        return true;
    // The data source may hand back the text as it stored it; by default it is the text given.
    QString result = text;
    // On refusal stored keeps its old value.
    if (!dsrc->PutText(element, text, message, result))
        return false;
    stored = result;
    return true;
}

bool PutBoundText(CRGui* element, const QString& text)
{
    QString message;
    QString stored;
    return StoreBoundText(element, text, message, stored);
}
