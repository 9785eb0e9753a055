// The base of the value dialogs: a list of variable rows (name, value element, unit, the
// description as an optional tool tip) in a resizable dialog with "Show Attachment", "Show
// Tool Tip", OK and Cancel. The dialog edits what its subclass binds the rows to.
#pragma once

#include "extensions/values/ExtValElems.h"
#include "guikit/GuiDlgMgr.h"

#include <QString>

#include <memory>
#include <vector>

class CRGui;
class CRGuiListInpUom;
class CRGuiLRowInpUom;
class CSbvExtStd;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

class CDlgExtItemVal : public CRGuiDlgMgr {
public:
    // Codes of the dialog's notifications.
    enum : int { NotifyInstChanged = kNotifyExtInstChanged };

    // key: the placement setting, and with "ToolTip" the tool-tip flag; shareKey: the label
    // share in thousandths (default "500").
    CDlgExtItemVal(const QString& key, const QString& shareKey, QWidget* parent);
    ~CDlgExtItemVal() override;

    // Runs the dialog; IDOK or IDCANCEL.
    int Run();
    // Deletes and rebuilds every row; keepFocus puts the focus back on the same row index.
    virtual void BuildRows(bool keepFocus) = 0;
    void AddRow(const QString& name, const QString& desc, std::unique_ptr<CRGui> element, const QString& unit);
    // A row of the subclass's own kind.
    void AddCustomRow(std::unique_ptr<CRGuiLRowInpUom> row, const QString& desc);
    // The value formatted with the printf format, read-only, without a unit.
    void AddReadOnlyRow(const QString& name, double value, const char* format, const QString& desc = {});
    void FocusRow(int index);

    CRGuiListInpUom* GetList() const { return m_pList; }
    int GetRowCount() const;
    QString GetRowLabel(int index) const;
    // The text the row's element shows.
    QString GetRowText(int index) const;
    int FindRow(const QString& name) const;
    CRGui* GetRowElement(int index) const;
    double GetLabelShare() const;
    QCheckBox* ShowTipBox() const { return m_pShowTip; }
    QCheckBox* ShowAttachBox() const { return m_pShowAttach; }
    QPushButton* OkButton() const { return m_pOk; }

protected:
    void CreateRoot() override;
    void LoadContents() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;
    // After the base's controls: the subclass's own.
    virtual void OnOpen() {}
    // OK pressed: the pending edit is committed first; true ends the dialog with IDOK.
    virtual bool OnOK() { return true; }
    virtual void OnInstChanged() {}

    // Removes every row; the index of the row that held the focus, or -1.
    int ClearRows();
    // The list's pending edit committed; false when it was refused.
    bool CommitPending();
    void StoreShare();
    void RebuildKeepingFocus();
    void SetToolTips(bool on);

    QString m_strKey;
    QString m_strShareKey;
    QWidget* m_pParent;
    const CSbvExtStd* m_pStd = nullptr;  // not owned; none in the project-defaults dialog
    int m_bShowTip = 0;
    std::vector<QString> m_descs;  // the rows' descriptions, for their tool tips

    // The dialog's widgets while it is shown (owned by the dialog).
    QHBoxLayout* m_pTopBar = nullptr;
    QHBoxLayout* m_pBottomBar = nullptr;
    QCheckBox* m_pShowAttach = nullptr;
    QCheckBox* m_pShowTip = nullptr;
    QPushButton* m_pOk = nullptr;
    QLabel* m_pHelp = nullptr;

private:
    CRGuiListInpUom* m_pList = nullptr;  // owned by the root
};
