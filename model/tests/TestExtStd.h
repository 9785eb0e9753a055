// An extension template for the trace tests that only lists variables, registered with the
// extension manager while the scope lives.
#pragma once

#include "model/extensions/SbvExtInst.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class RVarListStd : public CSbvExtStd {
public:
    RVarListStd(const QString& id, const QString& desc, std::vector<CSbvExtVarInfo> vars) : m_vars(std::move(vars))
    {
        ID = id;
        Desc = desc;
    }

    std::unique_ptr<CSbvExtInst> NewInst() const override { return nullptr; }
    int GetVarCount() const override { return int(m_vars.size()); }
    bool FindVar(const QString& name, bool withHidden, int* index) const override
    {
        for (size_t i = 0; i < m_vars.size(); ++i) {
            if ((withHidden || !m_vars[i].Hidden) && m_vars[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
                if (index)
                    *index = int(i);
                return true;
            }
        }
        return false;
    }
    CSbvExtVarInfo GetVarInfo(int index) const override { return m_vars[size_t(index)]; }

private:
    std::vector<CSbvExtVarInfo> m_vars;
};

// A variable named and labelled so.
inline CSbvExtVarInfo ExtVar(const QString& name, bool hidden = false)
{
    CSbvExtVarInfo info;
    info.Name = name;
    info.Label = name;
    info.Hidden = hidden ? 1 : 0;
    return info;
}

class RExtStdScope {
public:
    RExtStdScope() = default;
    ~RExtStdScope() { CSbvExtMgr::Get().Clear(); }
    RExtStdScope(const RExtStdScope&) = delete;
    RExtStdScope& operator=(const RExtStdScope&) = delete;

    void Add(const QString& id, const QString& desc, std::vector<CSbvExtVarInfo> vars)
    {
        CSbvExtMgr::Get().AddStd(std::make_unique<RVarListStd>(id, desc, std::move(vars)));
    }
};
