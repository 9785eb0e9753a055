// The breakdown values data source and the suggesting breakdown cell.
#include "panels/meas/BrkdnDSrc.h"

#include "stores/SbvProjDBMgr.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/Trace.h"
#include "panels/bar/GuiCPnl.h"

#include <algorithm>
#include <numeric>

// Reduces the breakdown values of several traces or measurements to one value and a mixed flag per
// category, lets cells edit them, and writes them back. The two arrays run parallel to the
// manager's category list, so a cell's field id, the array index and the category position are the
// same number. Loading sizes and fills the arrays, an accepted edit clears the mixed flag, and
// applying writes only what is not mixed. The suggesting cell stores through its data source and
// offers defaults whose texts and records share one index.
CSbvBrkdnCat* BrkdnCatAt(int index)
{
    if (CSbvBrkdnMgr::IsCatField(index))
        index &= ~int(CSbvBrkdnMgr::CatFieldFlag);
    const CSbvBrkdnCatPtrArray& cats = CSbvBrkdnMgr::Get().Cats();
    return index >= 0 && index < int(cats.size()) ? cats[size_t(index)].get() : nullptr;
}

bool CheckBrkdnValue(const CSbvBrkdnCat& cat, const QString& text, bool projMode, QString& message)
{
    // IsValueFree weighs the lock and the existing codes; nothing here reads them from cat. The
    // message is written only on a refusal.
    if (CSbvBrkdnMgr::Get().IsValueFree(cat.ID, text, projMode))
        return true;
    message = QStringLiteral("Category \"%1\" is locked for new codes\nand \"%2\" is not an existing code").arg(cat.Desc, text);
    return false;
}

void SetStdTraceBrkdnValue(CRTrace& trace, const QString& catId, const QString& value)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    // The trace takes any value, as refusing codes is left to CheckBrkdnValue. A default is added
    // only for a value that is not blank, is free and is not yet known, so storing North twice
    // adds it once.
    trace.SetBrkdnValue(catId, value);
    CSbvBrkdnDflt dflt(catId, value, QString());
    if (!value.trimmed().isEmpty() && mgr.IsValueFree(catId, value, false) &&
        mgr.LookupDflt(dflt) == CSbvBrkdnMgr::DfltNone) {
        // The standards check their editing lock on every write; a refused default leaves
        // the trace's own value in place.
        QString error;
        AddBrkdnDflt(dflt, error);
    }
}

CSbvBrkdnDSrc::CSbvBrkdnDSrc()
{
    CheckSize();
}

void CSbvBrkdnDSrc::CheckSize()
{
    // m_nCats starts at -1, so the first call sizes the arrays even when there are no categories.
    // Three categories give four slots; the extra one is never filled by a load. Values already
    // held keep their positions.
    const int count = int(CSbvBrkdnMgr::Get().Cats().size());
    if (count == m_nCats)
        return;
    m_nCats = count;
    m_values.resize(size_t(count) + 1);
    m_mixed.resize(size_t(count) + 1, 0);
}

QString CSbvBrkdnDSrc::GetValue(int index) const
{
    return index >= 0 && index < int(m_values.size()) ? m_values[size_t(index)] : QString();
}

bool CSbvBrkdnDSrc::IsMixed(int index) const
{
    return index >= 0 && index < int(m_mixed.size()) && m_mixed[size_t(index)] != 0;
}

int CSbvBrkdnDSrc::GetMaxLength(CRGui* element)
{
    const CSbvBrkdnCat* cat = BrkdnCatAt(element->GetFieldId());
    return cat ? cat->MLen : 0;
}

void CSbvBrkdnDSrc::GetText(CRGui* element, QString& text)
{
    CheckSize();
    const int index = element->GetFieldId();
    text = GetValue(index);
    // For a mixed category the text is the first object's value, and the flag tells the cell that
    // others differ.
    element->m_bMulti = IsMixed(index) ? 1 : 0;
}

bool CSbvBrkdnDSrc::PutText(CRGui* element, const QString& text, QString& message, QString& stored)
{
    CheckSize();
    const int index = element->GetFieldId();
    const CSbvBrkdnCat* cat = BrkdnCatAt(index);
    if (!cat) {
        message = QStringLiteral("Breakdown category has been deleted by another user");
        return false;
    }
    if (!CheckBrkdnValue(*cat, text, m_bProjMode != 0, message))
        return false;
    // The field id is used here as the bare position, without the grid flag.
    m_values[size_t(index)] = text;
    // A typed value now stands for all objects, and clearing the flag is what makes the next apply
    // write it.
    m_mixed[size_t(index)] = 0;
    element->m_bMulti = 0;
    stored = text;
    return true;
}

void CSbvBrkdnDSrc::Fill(size_t objects, const std::function<QString(const CSbvBrkdnCat&, size_t)>& valueOf)
{
    const CSbvBrkdnCatPtrArray& cats = CSbvBrkdnMgr::Get().Cats();
    // Both loaders call CheckSize first, which keeps m_nCats in step with the manager's list.
    // Values A, A, B give A and mixed. With no objects a category ends up empty but not mixed, so
    // applying would write the empty value.
    for (int i = 0; i < m_nCats; ++i) {
        QString first;
        int mixed = 0;
        for (size_t o = 0; o < objects; ++o) {
            const QString value = valueOf(*cats[size_t(i)], o);
            if (o == 0)
                first = value;
            else if (value != first)
                mixed = 1;
        }
        m_values[size_t(i)] = first;
        m_mixed[size_t(i)] = mixed;
    }
}

void CSbvBrkdnDSrc::LoadFromTraces(const std::vector<const CRTrace*>& traces)
{
    CheckSize();
    m_bProjMode = 0;
    Fill(traces.size(), [&](const CSbvBrkdnCat& cat, size_t o) {
        QString value;
        traces[o]->GetBrkdnValue(cat.ID, value);
        return value;
    });
}

void CSbvBrkdnDSrc::LoadFromTkos(const std::vector<const CSbvDoxTko*>& tkos)
{
    CheckSize();
    m_bProjMode = 1;
    // Measurements key their values by number, so the ID is converted; an ID that is no number
    // would turn into 0.
    Fill(tkos.size(), [&](const CSbvBrkdnCat& cat, size_t o) { return tkos[o]->GetBrkdnValue(cat.ID.toInt()); });
}

void CSbvBrkdnDSrc::ApplyToTrace(CRTrace& trace) const
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const CSbvBrkdnCatPtrArray& cats = mgr.Cats();
    // Bounded by both counts, since the manager may have lost categories after the arrays were
    // sized and a const method cannot resize them.
    for (int i = 0; i < m_nCats && i < int(cats.size()); ++i) {
        // Skipping a mixed category leaves each trace its own value.
        if (m_mixed[size_t(i)])
            continue;
        SetStdTraceBrkdnValue(trace, cats[size_t(i)]->ID, m_values[size_t(i)]);
    }
}

void CSbvBrkdnDSrc::ApplyToTko(CSbvDoxTko& tko) const
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const CSbvBrkdnCatPtrArray& cats = mgr.Cats();
    QString projId;
    // The project comes from the measurement's compound ID, and new values are filed under it.
    SplitCompoundId(tko.GetID(), &projId, nullptr);
    for (int i = 0; i < m_nCats && i < int(cats.size()); ++i) {
        const CSbvBrkdnCat& cat = *cats[size_t(i)];
        if (m_mixed[size_t(i)] || !cat.ProjUsed)
            continue;
        tko.SetBrkdnValue(cat.ID.toInt(), m_values[size_t(i)]);
        mgr.AddValueIfNew(cat.ID, m_values[size_t(i)], projId);
    }
}

// --- the suggesting cell ----------------------------------------------------------------------

std::vector<QString> MakeBrkdnChoiceTexts(CSbvBrkdnDfltPtrArray& dflts)
{
    // Text and record are kept as a pair so that sorting cannot separate them. Value N with tool
    // tip North reads N-North.
    std::vector<std::pair<QString, std::unique_ptr<CSbvBrkdnDflt>>> entries;
    for (auto& d : dflts) {
        QString text = d->ToolTip.isEmpty() ? d->Value : QStringLiteral("%1-%2").arg(d->Value, d->ToolTip);
        if (!text.isEmpty())
            entries.emplace_back(std::move(text), std::move(d));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // Compares UTF-8 bytes, so capitals come before small letters: Zone sorts before area.
        // ShowChoices searches with the same comparison.
        return a.first.toUtf8() < b.first.toUtf8();
    });
    dflts.clear();
    std::vector<QString> texts;
    for (auto& [text, dflt] : entries) {
        // Equal texts are neighbours after sorting. The sort is stable, so the default listed
        // first is the one kept.
        if (!texts.empty() && texts.back() == text)
            continue;
        texts.push_back(text);
        dflts.push_back(std::move(dflt));
    }
    return texts;
}

CRGuiSmartBrkdn::CRGuiSmartBrkdn(int catIndex, const QString& projId, int code)
    : m_strProjID(projId), m_nCode(code)
{
    m_nFieldId = catIndex;
    m_bTabStop = 1;
    m_nMaxRows = MaxChoices;
}

std::unique_ptr<CRGui> CRGuiSmartBrkdn::Clone() const
{
    // The clone begins without choices; they are listed again when it shows its own.
    auto clone = std::make_unique<CRGuiSmartBrkdn>(m_nFieldId, m_strProjID, m_nCode);
    CopyTo(*clone);
    return clone;
}

CSbvBrkdnCat* CRGuiSmartBrkdn::GetCat() const
{
    return BrkdnCatAt(m_nFieldId);
}

int CRGuiSmartBrkdn::GetMaxLength()
{
    CRGuiDSrc* dsrc = GetDSrc(this);
    return dsrc ? dsrc->GetMaxLength(this) : 0;
}

bool CRGuiSmartBrkdn::LoadText(int flags)
{
    return LoadBoundText(this, m_strText);
}

bool CRGuiSmartBrkdn::StoreText(const QString& text, QString& message)
{
    // Unchanged text ends here without a notice, except in a mixed cell: there, accepting the
    // displayed first value means giving it to all objects, so it must be stored.
    if (!m_bMulti && text == m_strText)
        return true;
    if (!StoreBoundText(this, text, message, m_strText))
        return false;
    m_bMulti = 0;
    // The category and the value go with the notice: a reload before it runs rebuilds the
    // rows and the data source.
    if (m_nCode != 0 && m_pRoot)
        PostCPnlNotify(this, m_nCode, m_nFieldId, m_strText);
    return true;
}

QString CRGuiSmartBrkdn::TypedText() const
{
    if (CRGuiCtrlEdit* edit = GetOpenEditor())
        return edit->GetText().trimmed();
    return m_strText;
}

void CRGuiSmartBrkdn::ShowChoices(bool all)
{
    if (!m_pRoot)
        return;
    m_pRoot->CloseDropDown();
    m_choices.clear();
    m_choiceTexts.clear();
    const CSbvBrkdnCat* cat = GetCat();
    if (!cat)
        return;
    const CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const QString typed = TypedText();
    if (all) {
        mgr.ListDflts(m_strProjID, cat->ID, m_choices);
    } else {
        // With a PLen of 2, a single typed character offers nothing, and the earlier list is
        // already closed.
        if (typed.size() < cat->PLen)
            return;
        mgr.ListDfltsByPrefix(m_strProjID, cat->ID, typed, cat->CaseSpec != 0, m_choices, MaxChoices);
    }
    m_choiceTexts = MakeBrkdnChoiceTexts(m_choices);
    if (m_choiceTexts.empty())
        return;
    int current = 0;
    if (all) {
        // The first text that does not sort before what is typed, compared over its length.
        const QByteArray key = typed.toUtf8();
        // For choices N-North and S-South, typing P passes over N and stops at S, index 1. If all
        // texts sort before the typed one, the first is selected.
        const auto it = std::find_if(m_choiceTexts.begin(), m_choiceTexts.end(),
                                     [&](const QString& t) { return !(t.toUtf8().left(key.size()) < key); });
        current = it == m_choiceTexts.end() ? 0 : int(it - m_choiceTexts.begin());
    }
    m_pRoot->OpenDropDown(this, m_choiceTexts, current, m_nMaxRows, false, nullptr, true);
}

void CRGuiSmartBrkdn::TakeChoice(int index)
{
    if (index < 0 || index >= int(m_choices.size()))
        return;
    // The value goes in without its tool tip, and as a copy, so it does not depend on the choices
    // staying in place.
    const QString value = m_choices[size_t(index)]->Value;
    if (CRGuiCtrlEdit* edit = GetOpenEditor()) {
        // An open editor only receives the text and stores it later like typed input; without one
        // the value goes through StoreText and its checks.
        edit->SetText(value, false);
    } else {
        QString message;
        StoreText(value, message);
    }
}

int CRGuiSmartBrkdn::OnNotify(int code, RGuiArg arg)
{
    const int handled = CRGuiSmart::OnNotify(code, arg);
    // A negative index means nothing was chosen, so the offered defaults are released after the
    // base class has handled the notice. Otherwise they stay until the next ShowChoices.
    if (code == RGuiCode::DropChoice && int(arg) < 0) {
        m_choices.clear();
        m_choiceTexts.clear();
    }
    return handled;
}
