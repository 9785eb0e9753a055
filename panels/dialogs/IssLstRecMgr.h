// The records of the issue list: the project's issues in display order with their sort keys,
// the texts and pictures of their cells, and the status and assignment pictures that open an
// issue's properties when clicked.
#pragma once

#include "guikit/GuiDSrc.h"
#include "guikit/GuiSkinElems.h"
#include "model/online/SbvIssue.h"
#include "panels/dialogs/MarkedRecMgr.h"

#include <memory>

class CRGuiGRecMgrIss;

// The grid's field IDs.
namespace RIssLstField {
enum : int { Stat = 1, Desc = 2, CrName = 3, PostTime = 4, Assign = 5 };
}

// The sort key of an issue for a field: status Critical "1", Open "2", Resolved "3"; title;
// author; post time as "%Y%m%d%H%M%S" (empty when not posted); the assignment count as "%4d".
QString IssueSortKey(const CSbvIssue& issue, int field);

class CRGuiDSrcIssLst : public CRGuiDSrc {
public:
    explicit CRGuiDSrcIssLst(CRGuiGRecMgrIss& records) : m_records(records) {}

    int FindField(const QString& name) override;
    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui*, const QString&, QString&, QString&) override { return false; }
    bool GetToolTipText(CRGui* element, int x, int y, QString& text) override;

private:
    CRGuiGRecMgrIss& m_records;
};

class CRGuiGRecMgrIss : public CRGuiGRecMgrMarked<CSbvIssue> {
public:
    CRGuiGRecMgrIss();
    ~CRGuiGRecMgrIss() override;

    // The project's issues, sorted again when a column was sorted.
    void Load(const QString& projId);
    // Deletes the issue of the row from the database, then from the list; false with the
    // manager's answer in error, the row then kept.
    bool DeleteIssueAt(int index, QString& error);
    // Where a new issue goes: row 0 unsorted, else before the first row whose key is not on
    // the issue's side of the sort (ignoring case).
    int InsertIndexFor(const CSbvIssue& issue) const;
    int FindIssue(const QString& issueId) const;
    void PaintSortMark(int displayedColumn, CRGuiGrid& grid, const RECT& cell) override;
    bool IsAscending() const { return m_bAscending != 0; }

    CSbvIssueArray& Records() { return m_rows; }
    const QString& GetProjId() const { return m_strProjId; }

protected:
    QString SortKey(const CSbvIssue& issue, int field) const override { return IssueSortKey(issue, field); }

public:
    void Sort(CRGui* cell, bool ascending, bool addKey, int focusRow) override;

private:
    std::unique_ptr<CRGuiDSrcIssLst> m_pOwnDSrc;
    QString m_strProjId;
    int m_bAscending = 1;
};

// A status or assignment picture whose click opens the issue's properties (command 33184).
class CRGuiBmpIssLst : public CRGuiBmpSbv {
public:
    enum : int { CmdProperties = 33184 };

    explicit CRGuiBmpIssLst(int fieldId) : CRGuiBmpSbv(fieldId) { m_bTabStop = 1; }

    std::unique_ptr<CRGui> Clone() const override;
    bool OnMouse(int type, int flags, int x, int y) override;
};
