// Lookup lists and their "List" stream objects.
#include "data/LkupLst.h"

#include "foundation/ErrorSet.h"
#include "foundation/Strm.h"

// Keeps an ordered list of codes with descriptions, appended in call order or inserted by
// description. Items sit behind unique_ptr, so pointers and references handed out survive later
// additions and become invalid when the list is cleared, read anew or destroyed. ReadStream
// rebuilds the list from a stream and uses FindItem to make each code unique before AddItem stores
// it; the two adding methods themselves do not check for duplicates.
CRLkupLst::CRLkupLst() = default;

CRLkupLst::~CRLkupLst() = default;

CRLkupItem& CRLkupLst::AddItem(const QString& abbrv, const QString* desc, const CRBitmap* picture)
{
    auto item = std::make_unique<CRLkupItem>();
    item->abbrv = abbrv;
    // A null description falls back to the code; an empty one is kept as it is.
    item->desc = desc ? *desc : abbrv;
    item->picture = picture;
    m_items.push_back(std::move(item));
    return *m_items.back();
}

CRLkupItem& CRLkupLst::InsertItem(const QString& abbrv, const QString& desc, const CRBitmap* picture)
{
    auto item = std::make_unique<CRLkupItem>();
    item->abbrv = abbrv;
    item->desc = desc;
    item->picture = picture;
    size_t at = 0;
    // Searching from the back puts an equal description behind those already there. When none
    // sorts at or before the new one, at stays 0 and the item goes to the front.
    for (size_t i = m_items.size(); i > 0; --i) {
        if (m_items[i - 1]->desc.compare(desc, Qt::CaseInsensitive) <= 0) {
            at = i;
            break;
        }
    }
    return **m_items.insert(m_items.begin() + std::ptrdiff_t(at), std::move(item));
}

CRLkupItem* CRLkupLst::FindItem(const QString& abbrv, int* index) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->abbrv == abbrv) {
            if (index)
                *index = int(i);
            return m_items[i].get();
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

void CRLkupLst::Clear() { m_items.clear(); }

CRLkupItem* CRLkupLst::GetItem(int i) const
{
    return i >= 0 && i < int(m_items.size()) ? m_items[size_t(i)].get() : nullptr;
}

int CRLkupLst::ReadStream(CRStrmIn& in)
{
    // Only the items are dropped; abbrv and name keep their former values unless the stream
    // supplies new ones. After a failure the items read so far remain.
    Clear();
    while (in.Next()) {
        const QString& prop = in.GetName();
        if (prop == QLatin1String("Abbrv") && !in.IsObject()) {
            abbrv = in.GetStr();
        } else if (prop == QLatin1String("Name") && !in.IsObject()) {
            name = in.GetStr();
        } else if (prop == QLatin1String("Item") && in.IsObject()) {
            QString itemAbbrv;
            QString itemDesc;
            while (in.Next()) {
                if (in.IsObject())
                    in.LeaveLevels(-1);
                else if (in.GetName() == QLatin1String("Abbrv"))
                    itemAbbrv = in.GetStr();
                else if (in.GetName() == QLatin1String("Desc"))
                    itemDesc = in.GetStr();
            }
            if (itemAbbrv.isEmpty()) {
                in.GetErrors().AddError(1, QStringLiteral("LkupItem Abbrv property required"),
                                        CRError::FlagError, in.GetPosText());
                return 0;
            }
            // FindItem returns the first match, so a repeated code could not be reached: a second
            // "A" becomes "AX", a third "AXX".
            while (FindItem(itemAbbrv))
                itemAbbrv += QLatin1Char('X');
            // Comes after the renaming, so a duplicate without a description shows its changed
            // code.
            if (itemDesc.isEmpty())
                itemDesc = itemAbbrv;
            AddItem(itemAbbrv, &itemDesc);
        } else if (in.IsObject()) {
            in.LeaveLevels(-1);
        }
    }
    return 1;
}
