// The breakdown panel's categories, codes and creators.
#include "model/records/PnlBrkdn.h"

#include "model/records/BrkdnMgr.h"

#include <algorithm>

// Builds the lists behind a breakdown panel. SetProject makes the categories, then Refresh feeds
// codes into them through AddValue and gathers the creators. The lists are kept sorted by UTF-8
// bytes, with hash tables beside them to find duplicates and categories. SetProject has to come
// before Refresh, since a value whose category isn't there is dropped.
void CSbvProjBrkdnCatList::Fill(const QString& projId)
{
    m_cats.clear();
    for (const auto& cat : CSbvBrkdnMgr::Get().Cats()) {
        if (cat->ProjUsed)
            m_cats.push_back(std::make_unique<CSbvProjBrkdnCat>(CSbvProjBrkdnCat{cat->ID.toInt(), cat->Desc}));
    }
    ProjID = projId;
    Filled = 1;
}

const CSbvProjBrkdnCat* CSbvProjBrkdnCatList::GetAt(int i) const
{
    return i >= 0 && i < int(m_cats.size()) ? m_cats[size_t(i)].get() : nullptr;
}

void CPnlBrkdnCat::AddCode(const CSbvTkoBrkdn& value)
{
    // The first value with a given code text wins; a later one with another CodeID changes
    // nothing.
    if (m_map.contains(value.Code))
        return;
    const QByteArray bytes = value.Code.toUtf8();
    const auto at = std::upper_bound(m_codes.begin(), m_codes.end(), bytes,
                                     [](const QByteArray& b, const auto& code) { return b < code->Code.toUtf8(); });
    auto code = std::make_unique<CPnlBrkdnCode>(CPnlBrkdnCode{value.CodeID, value.Code});
    // The map takes its plain pointer before the move empties code; the object itself stays put
    // when the vector grows.
    m_map.insert(value.Code, code.get());
    m_codes.insert(at, std::move(code));
}

void CPnlBrkdnCat::ClearCodes()
{
    m_map.clear();
    m_codes.clear();
}

void CPnlBrkdnSet::SetProject(const QString& projId)
{
    m_cats.clear();
    m_numMap.clear();
    m_projId = projId;
    CSbvProjBrkdnCatList used;
    used.Fill(projId);
    for (int i = 0; i < used.GetCount(); ++i) {
        const CSbvProjBrkdnCat* entry = used.GetAt(i);
        auto cat = std::make_unique<CPnlBrkdnCat>();
        cat->Number = entry->Number;
        cat->Desc = entry->Desc;
        const QByteArray desc = cat->Desc.toUtf8();
        const auto at = std::upper_bound(m_cats.begin(), m_cats.end(), desc,
                                         [](const QByteArray& d, const auto& c) { return d < c->Desc.toUtf8(); });
        // Numbers equal in their low 16 bits, such as 1 and 65537, share a key: both categories
        // stay listed, but the one added last gets the codes.
        m_numMap.insert(cat->Number & 0xFFFF, cat.get());
        m_cats.insert(at, std::move(cat));
    }
}

void CPnlBrkdnSet::AddValue(const CSbvTkoBrkdn& value)
{
    if (CPnlBrkdnCat* cat = FindCat(value.CatID))
        cat->AddCode(value);
}

void CPnlBrkdnSet::Refresh(bool clearCodes, const std::vector<RPnlBrkdnDox>* doxels)
{
    m_creators.clear();
    m_creatorSet.clear();
    // Without a drawing the creators are gone but the codes stay, even when clearCodes is set.
    if (!doxels)
        return;
    if (clearCodes) {
        for (const auto& cat : m_cats)
            cat->ClearCodes();
    }
    for (const RPnlBrkdnDox& dox : *doxels) {
        // Codes the breakdown filter itself hides are offered too, so that it can be widened.
        if (dox.Brkdns && dox.Offered) {
            for (const auto& value : *dox.Brkdns)
                AddValue(*value);
        }
        // Creators are taken from doxels that are not offered too.
        if (dox.Creator.isEmpty() || m_creatorSet.contains(dox.Creator))
            continue;
        m_creatorSet.insert(dox.Creator);
        const QByteArray bytes = dox.Creator.toUtf8();
        const auto at = std::upper_bound(m_creators.begin(), m_creators.end(), bytes,
                                         [](const QByteArray& b, const QString& c) { return b < c.toUtf8(); });
        m_creators.insert(at, dox.Creator);
    }
}
