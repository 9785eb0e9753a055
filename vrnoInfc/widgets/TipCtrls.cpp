// The library's tip lists and picture combo.
#include "vrnoInfc/widgets/TipCtrls.h"

// Fills a picture combo singly, from a table or as a run of consecutive identifiers, each way
// ending in AddItem, and gives it a matching drop list.
CRListBmp::CRListBmp(CRComboBmp* combo) : CRXListBmp(combo) {}

CRComboBmp::CRComboBmp(int bitmapId, QWidget* parent) : CRXComboBmp(bitmapId, parent) {}

CRComboBmp::CRComboBmp(const QImage& strip, QWidget* parent) : CRXComboBmp(strip, parent) {}

int CRComboBmp::AddItem(int id, const QString& text, int value, bool select)
{
    const int before = count();
    CRXComboBmp::AddItem(id, text, value, select);
    return count() > before ? count() - 1 : -1;
}

void CRComboBmp::AddItems(const Entry* table, int selectedId)
{
    // A null table adds nothing, and the entry with null text ends the loop without being added.
    for (const Entry* e = table; e && e->text; ++e)
        AddItem(e->id, QString::fromUtf8(e->text), 0, e->id == selectedId);
}

void CRComboBmp::AddItemsFromArray(int firstId, const CRBitmap* strip, const QStringList& texts, int selectedId)
{
    m_nFirstImage2 = firstId;
    m_pBitmap2 = strip;
    // Three texts with firstId 10 get identifiers 10, 11 and 12.
    for (int i = 0; i < texts.size(); ++i)
        AddItem(firstId + i, texts[i], 0, firstId + i == selectedId);
}

CRXDropListTip* CRComboBmp::CreateDropList() { return new CRListBmp(this); }
