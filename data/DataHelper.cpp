// A table's helper: the hooks' answers when a helper does not override them, and the tables'
// asking of them before a write.
#include "data/DataLayer.h"

#include "foundation/ErrorSet.h"

CRDHelper::CRDHelper(CRDataSrc* source) { Attach(source); }

CRDHelper::~CRDHelper()
{
    if (m_source && m_source->m_helper == this)
        m_source->m_helper = nullptr;
}

void CRDHelper::Attach(CRDataSrc* source)
{
    if (source)
        source->UseHelper(nullptr, this);
}

int CRDHelper::BadValue(const CRDataRec&, const CRDataFld&, const CRVar&, CRErrorSet&) { return 1; }

void CRDHelper::NewRecord(CRDataRec&) {}

int CRDHelper::BeforeAdd(const CRDataRec&, CRErrorSet&) { return 1; }

int CRDHelper::CheckRecord(const CRDataRec&, int, CRErrorSet&) { return 1; }

int CRDHelper::BeforeDelete(const CRDataRec&, CRErrorSet&) { return 1; }

int CRDHelper::BeforeUpdate(const CRDataRec&, CRErrorSet&) { return 1; }

CRDHelperFactory::~CRDHelperFactory() = default;

namespace {

// The hooks' reasons go to the caller's set, or to one that is dropped.
template <class Hooks>
int Ask(CRErrorSet* refusal, Hooks hooks)
{
    CRErrorSet dropped;
    return hooks(refusal ? *refusal : dropped) ? DataOk : DataRefused;
}

}  // namespace

int CRDataSrc::AskAdd(const CRDataRec& record, CRErrorSet* refusal) const
{
    return Ask(refusal, [&](CRErrorSet& errors) {
        return m_helper->BeforeAdd(record, errors) == 1 && m_helper->CheckRecord(record, 1, errors) == 1;
    });
}

int CRDataSrc::AskUpdate(const CRDataRec& record, CRErrorSet* refusal) const
{
    return Ask(refusal, [&](CRErrorSet& errors) {
        return m_helper->BeforeUpdate(record, errors) == 1 && m_helper->CheckRecord(record, 0, errors) == 1;
    });
}

int CRDataSrc::AskDelete(const CRDataRec& record, CRErrorSet* refusal) const
{
    return Ask(refusal, [&](CRErrorSet& errors) { return m_helper->BeforeDelete(record, errors) == 1; });
}
