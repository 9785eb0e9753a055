// The quantity comparison: the open project's quantities per group and data type beside those
// of other projects, each scaled to the base project's size and shown as a bar of how far it
// lies above or below the base, with the allowed variance band; a bar's click opens the numbers.
#pragma once

#include "guikit/GuiBmpDSrc.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiDlgMgr.h"
#include "panels/dialogs/MarkedRecMgr.h"
#include "panels/dialogs/QCmpRecords.h"
#include "platform/wintypes.h"

#include <QDialog>

#include <vector>

class CRGuiGrid;
class QComboBox;

namespace RQCmpField {
enum : int { Desc = 1, DataType = 2, Qty = 3, Uom = 4, Bars = 5 };
}

// A compared project: its ID, description and size.
struct RQCmpProj {
    QString id;
    QString desc;
    double size = 0.0;
};

// A part of the comparison cell, relative to its top left corner.
struct RQCmpBarPart {
    RECT rect;
    COLORREF color;
};

// The bars of a record in a cell of that size: with a base total, per project the part within
// the variance band light green, beyond it dark red, a red mark where the bar leaves the cell
// and a small green mark for a project equal to the base; without one, a silver cell with dark
// red bars scaled to the largest compared total.
std::vector<RQCmpBarPart> LayoutQCmpBars(const CSbvQCmp& record, const std::vector<RQCmpProj>& projects,
                                         double baseSize, double variance, int width, int height);

class CRGuiGRecMgrQCmp;

class CRGuiDSrcQCmp : public CRGuiDSrc {
public:
    explicit CRGuiDSrcQCmp(CRGuiGRecMgrQCmp& records) : m_records(records) {}

    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui*, const QString&, QString&, QString&) override { return false; }
    const CSbvQCmp* Current() const;

    double m_dVariance = 25.0;
    double m_dBaseSize = 0.0;
    QString m_strBaseDesc;
    QString m_strBaseId;
    std::vector<RQCmpProj> m_projects;

private:
    CRGuiGRecMgrQCmp& m_records;
};

class CRGuiGRecMgrQCmp : public CRGuiGRecMgrMarked<CSbvQCmp> {
public:
    CRGuiGRecMgrQCmp();
    ~CRGuiGRecMgrQCmp() override;

    void SetRecords(CSbvQCmpArray records);
    CSbvQCmpArray& Records() { return m_rows; }
    CRGuiDSrcQCmp& DSrc() { return *m_pOwnDSrc; }

protected:
    QString SortKey(const CSbvQCmp& record, int field) const override;

private:
    std::unique_ptr<CRGuiDSrcQCmp> m_pOwnDSrc;
};

// The comparison cell: its bars, and the click that opens the detail of its row.
class CRGuiBmpQCmp : public CRGuiBmpDSrc {
public:
    explicit CRGuiBmpQCmp(int fieldId = RQCmpField::Bars) : CRGuiBmpDSrc(fieldId) {}

    std::unique_ptr<CRGui> Clone() const override;
    void Paint(const RECT& clip) override;
    bool OnMouse(int type, int flags, int x, int y) override;
};

class CRGuiDlgMgrQCmp : public CRGuiDlgMgr {
public:
    enum : int { TemplateId = 466 };
    enum : int { IdVariance = 1477, IdBarSize = 1478, IdSumBy = 1479 };
    // Posted by a comparison cell: the detail of the record at the argument's index.
    enum : int { NotifyDetail = 40 };

    CRGuiDlgMgrQCmp(const QString& baseId, const QStringList& projIds);
    ~CRGuiDlgMgrQCmp() override;

    void CreateRoot() override;
    void OnInitGui() override;
    void LoadContents() override;
    bool CanClose() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;
    CRGuiDlg* CreateDlg(int templateId, QWidget* parent) override;

    // The records built again for that choice, which is kept for the program run.
    void SetSumBy(int sumBy);
    void SetVarianceText(const QString& text);
    void SetBarSize(int size);
    // The detail dialog of the record, modal.
    void ShowDetail(int index);

    CRGuiGRecMgrQCmp& Records() const { return *m_pRecMgr; }
    CRGuiGrid* GetGrid() const { return m_pGrid; }
    static int GetSumBy();

private:
    void Build();

    std::unique_ptr<CRGuiGRecMgrQCmp> m_pOwnRecords;  // until the grid takes it
    CRGuiGRecMgrQCmp* m_pRecMgr = nullptr;  // owned by the grid
    CRGuiGrid* m_pGrid = nullptr;           // owned by the root
};

class CRGuiDlgQCmp : public CRGuiDlg {
public:
    CRGuiDlgQCmp(CRGuiDlgMgrQCmp* manager, int templateId, QWidget* parent);

    QComboBox* Combo(int id) const;
    // The help text and OK under the tree.
    void AddBottom();

private:
    CRGuiDlgMgrQCmp* m_pQCmp;
};

// The numbers of one record: the base project first (bold), then each compared project with
// its size, actual and adjusted quantity and percent of the base.
class CDlgQCmpDet : public QDialog {
public:
    CDlgQCmpDet(const CSbvQCmp& record, const CRGuiDSrcQCmp& dsrc, QWidget* parent);

    // The texts of the rows, cell by cell.
    static std::vector<QStringList> RowTexts(const CSbvQCmp& record, const CRGuiDSrcQCmp& dsrc);

protected:
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SavePlace();
};
