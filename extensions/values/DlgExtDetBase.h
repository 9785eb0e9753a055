// What the joist counts and roll rows windows share: a read-only list of columns, "Copy to
// Clipboard" (the instance's own table) and OK, in a resizable dialog that keeps its placement.
#pragma once

#include "guikit/GuiDlgMgr.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class RExtDetList;
class RExtDetRow;

class CDlgExtDetBase : public CRGuiDlgMgr {
public:
    CDlgExtDetBase(const QString& caption, const QString& placeKey, QWidget* parent);
    ~CDlgExtDetBase() override;

    int Run();
    // The rows' cells as the list shows them.
    QList<QStringList> GetRows() const;
    RExtDetList* GetList() const { return m_pList; }

protected:
    void CreateRoot() override;
    void LoadContents() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;
    virtual std::unique_ptr<RExtDetList> MakeList() const = 0;
    // The rows of the instance.
    virtual std::vector<std::unique_ptr<RExtDetRow>> MakeRows() const = 0;
    virtual void CopyToClipboard() const = 0;

private:
    QWidget* m_pParent;
    RExtDetList* m_pList = nullptr;  // owned by the root
};
