// "Edit Riser Lengths": the modeless window of a riser extension's point heights. It edits the
// measurement's points directly; OK or Cancel hide it and tell the drawing window, whose riser
// instance then takes the lengths or puts the earlier ones back and ends the window.
#pragma once

#include "guikit/GuiDlgMgr.h"
#include "model/extensions/SbvExtInst.h"

#include <functional>
#include <memory>
#include <vector>

class CRGuiListInp;
class CSbvExtInstRiser;
class QCheckBox;
class RRiserSrc;

class CDlgExtInstRiser : public CRGuiDlgMgr, public RExtRiserDlg {
public:
    // point: the point the window opened for (0-based over all groups), or -1.
    CDlgExtInstRiser(CSbvExtInstRiser& copy, int point, QWidget* parent, std::function<void()> closed);
    ~CDlgExtInstRiser() override;

    bool WasOk() const override { return m_bOk != 0; }
    void Open();
    void BuildRows();
    void SetShowAll(bool on);
    CRGuiListInp* GetList() const { return m_pList; }
    // The rows' point numbers ("%d") and shown lengths.
    QStringList RowLabels() const;
    QStringList RowTexts() const;
    void OnOK();

protected:
    void CreateRoot() override;
    void LoadContents() override;
    int OnClose() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;

private:
    void End(bool ok);
    void MarkOpen(bool open);

    CSbvExtInstRiser& m_copy;
    int m_nPoint;
    int m_bShowAll;
    int m_bOk = 0;
    int m_bEnded = 0;
    QWidget* m_pParent;
    std::function<void()> m_closed;
    std::unique_ptr<RRiserSrc> m_pSrc;
    CRGuiListInp* m_pList = nullptr;  // owned by the root
    QCheckBox* m_pShowAll = nullptr;
};
