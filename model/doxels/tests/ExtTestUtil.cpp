// The test extension template.
#include "model/doxels/tests/ExtTestUtil.h"

// Builds a formula extension template in memory and hands it to the extension manager for a test.
// Variables are added first, then the scope stores the template and from there on reaches it by ID
// alone.
RTestFmlaStd::RTestFmlaStd(const QString& id)
{
    ID = id;
    Desc = id;
}

CSbvExtStdItem& RTestFmlaStd::AddVar(const QString& name, int type, int mode, const QString& fmla)
{
    // The item's class must match the type, because the static casts below rely on it.
    std::unique_ptr<CSbvExtStdItem> item = CSbvExtStdItem::New(type);
    item->Name = name;
    item->Desc = name + QStringLiteral(" label");
    item->MPTko = mode;
    switch (type) {
    case CSbvExtStdItem::Number: static_cast<CSbvExtStdItemNum&>(*item).Dflt = QStringLiteral("0"); break;
    case CSbvExtStdItem::Formula: static_cast<CSbvExtStdItemFmla&>(*item).Fmla = fmla; break;
    default: break;
    }
    return AddItem(std::move(item));
}

// The ID is copied before the template dies with the constructor's argument. The base scope is set
// up before this body runs.
RTestStdScope::RTestStdScope(std::unique_ptr<RTestFmlaStd> std) : m_id(std->ID) { CSbvExtMgr::Get().AddStd(*std); }

CSbvExtStdFmla* RTestStdScope::operator->() const
{
    // Looked up afresh on each use; null when the found template is no formula template.
    return dynamic_cast<CSbvExtStdFmla*>(CSbvExtMgr::Get().FindStd(m_id));
}
