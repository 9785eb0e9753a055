// Extension templates for the trace tests that only list variables: number variables kept by
// the extension manager through an in-memory store while the scope lives.
#pragma once

#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/tests/MemExtStore.h"

#include <QString>

#include <vector>

// A variable named and described so.
inline CSbvExtVarInfo ExtVar(const QString& name, bool hidden = false)
{
    CSbvExtVarInfo info;
    info.Name = name;
    info.Desc = name;
    info.Hide = hidden ? 1 : 0;
    return info;
}

class RExtStdScope : public RExtStoreScope {
public:
    void Add(const QString& id, const QString& desc, const std::vector<CSbvExtVarInfo>& vars)
    {
        CSbvExtStdFmla std;
        std.ID = id;
        std.Desc = desc;
        for (const CSbvExtVarInfo& var : vars) {
            auto item = std::make_unique<CSbvExtStdItemNum>();
            item->Name = var.Name;
            item->Desc = var.Desc;
            item->Hide = var.Hide;
            item->Dflt = QStringLiteral("0");
            std.AddItem(std::move(item));
        }
        CSbvExtMgr::Get().AddStd(std);
    }
};
