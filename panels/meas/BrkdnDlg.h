// The two work breakdown values dialogs: the values of several standard traces, and of several
// measurements for the categories the project uses; both edit copies and apply back after OK.
#pragma once

#include "guikit/GuiDlgMgr.h"

#include <memory>
#include <vector>

class CRGuiDlg;
class CRGuiListInp;
class CRTrace;
class CSbvBrkdnDSrc;
class CSbvDoxTko;

// "Press F1 for Help" at the bottom left, OK and Cancel at the bottom right of a list dialog of
// this kind (once per dialog).
void AddListDlgButtons(CRGuiDlg* dlg);

class CRGuiDlgMgrBrkdnBase : public CRGuiDlgMgr {
public:
    enum : int { TemplateId = 551 };

    ~CRGuiDlgMgrBrkdnBase() override;

    void CreateRoot() override;
    void LoadContents() override;

    CSbvBrkdnDSrc& GetDSrc() const { return *m_pDSrc; }
    CRGuiListInp* GetList() const { return m_pList; }

protected:
    CRGuiDlgMgrBrkdnBase(const QString& caption, const QString& placeKey, const QString& guiKey);

    // Whether the category at the manager's position gets a row.
    virtual bool HasRow(int catIndex) const = 0;
    virtual void LoadValues() = 0;

private:
    QString m_strGuiKey;
    std::unique_ptr<CSbvBrkdnDSrc> m_pDSrc;
    CRGuiListInp* m_pList = nullptr;  // owned by the root
};

// "Work Breakdown Values" of standard traces: a row for every category.
class CRGuiDlgMgrBrkdn : public CRGuiDlgMgrBrkdnBase {
public:
    CRGuiDlgMgrBrkdn();
    ~CRGuiDlgMgrBrkdn() override;

    void AddTrace(const CRTrace& trace);
    // Writes the dialog's values into a trace (the caller's, after OK).
    void ApplyToTrace(CRTrace& trace) const;
    const std::vector<std::unique_ptr<CRTrace>>& Traces() const { return m_traces; }

protected:
    bool HasRow(int catIndex) const override;
    void LoadValues() override;

private:
    std::vector<std::unique_ptr<CRTrace>> m_traces;
};

// "Measurement Work Breakdown Values": rows for the categories the project uses.
class CRGuiDlgMgrBrkdnTko : public CRGuiDlgMgrBrkdnBase {
public:
    CRGuiDlgMgrBrkdnTko();
    ~CRGuiDlgMgrBrkdnTko() override;

    void AddTko(const CSbvDoxTko& tko);
    void ApplyToTko(CSbvDoxTko& tko) const;
    const std::vector<std::unique_ptr<CSbvDoxTko>>& Tkos() const { return m_tkos; }

protected:
    bool HasRow(int catIndex) const override;
    void LoadValues() override;

private:
    std::vector<std::unique_ptr<CSbvDoxTko>> m_tkos;
};
