// What the joist counts and roll rows windows share: a read-only list of columns, "Copy to
// Clipboard" (the instance's own table) and OK, in a resizable dialog that keeps its placement.
#pragma once

#include "guikit/GuiDlgMgr.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CRGuiListMC;

class CDlgExtDetBase : public CRGuiDlgMgr {
public:
    // The columns' headings and where each starts (share of the width).
    CDlgExtDetBase(const QString& caption, const QString& placeKey, const QStringList& headings,
                   const std::vector<double>& shares, QWidget* parent);
    ~CDlgExtDetBase() override;

    int Run();
    // The rows' cells as the list shows them.
    QList<QStringList> GetRows() const;
    CRGuiListMC* GetList() const { return m_pList; }

protected:
    void CreateRoot() override;
    void LoadContents() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;
    // The rows of the instance.
    virtual QList<QStringList> MakeRows() const = 0;
    virtual void CopyToClipboard() const = 0;

private:
    QStringList m_headings;
    std::vector<double> m_shares;
    QWidget* m_pParent;
    CRGuiListMC* m_pList = nullptr;  // owned by the root
};
