// The breakdown panel: the work breakdown values of the current or the selected measurements,
// one row per category the project uses, each stored value applied at once.
#pragma once

#include "panels/bar/GuiCPnl.h"

#include <memory>

class CRGuiListInp;
class CSbvBrkdnDSrc;

class CRGuiCPnlBrkdn : public CRGuiCPnl {
public:
    enum : int { CodeApplyRow = 42 };

    explicit CRGuiCPnlBrkdn(CRCPnlSet& set);
    ~CRGuiCPnlBrkdn() override;

    bool Reload(int flags) override;
    void SetSize(int width, int height) override;
    void OnBarNotify(int code, RGuiArg arg, const QString& text) override;

    // A category's stored value (the category's index in the manager) to the drawing window's
    // editor for its measurements.
    void ApplyRow(int catIndex, const QString& value);
    CRGuiListInp* GetList() const { return m_pList; }
    CSbvBrkdnDSrc& GetDSrc() const { return *m_pDSrc; }

private:
    std::unique_ptr<CSbvBrkdnDSrc> m_pDSrc;
    CRGuiListInp* m_pList;  // owned by the panel
};
