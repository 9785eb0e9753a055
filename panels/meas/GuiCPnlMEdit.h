// The measurement edit panel: the exact value of the segment or arc just drawn, typed into the
// edit on its title line while the document editor offers one.
#pragma once

#include "guikit/GuiEdit.h"
#include "panels/bar/GuiCPnl.h"

class CSbvMeasEdit;

class CRGuiEditCPnlMeas : public CRGuiEdit {
public:
    enum : int { MaxChars = 12 };

    CRGuiEditCPnlMeas();

    bool LoadText(int flags) override;
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override { return MaxChars; }

    CSbvMeasEdit* m_pProvider = nullptr;  // not owned: the editor's last action holds it
};

class CRGuiCPnlMEdit : public CRGuiCPnl {
public:
    explicit CRGuiCPnlMEdit(CRCPnlSet& set);
    ~CRGuiCPnlMEdit() override;

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;

    // The editor's provider of a typed value, or none: the edit comes and goes with it.
    void Attach(CSbvMeasEdit* provider);
    CSbvMeasEdit* GetProvider() const { return m_pProvider; }
    // The edit while a provider is attached, else null.
    CRGuiEditCPnlMeas* GetEdit() const { return m_pEdit; }

private:
    CSbvMeasEdit* m_pProvider = nullptr;  // not owned
    CRGuiEditCPnlMeas* m_pEdit = nullptr;  // owned by the panel
    int m_nEditFont = -1;
};
