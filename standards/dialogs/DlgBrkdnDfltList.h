// "Work Breakdown Defaults": the default values of one category, global or of the current
// project; added, edited, deleted and pasted from a spreadsheet.
#pragma once

#include "model/records/BrkdnCat.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QPushButton;
class QTreeWidget;

class CDlgBrkdnDfltList : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 509, IdcCat = 1572, IdcList = 1475, IdcNew = 1433, IdcEdit = 1033, IdcDelete = 1031,
                 IdcPaste = 1575, IdcGlobal = 1573, IdcProject = 1574 };
    enum Type : int { TypeGlobal = 0, TypeProject = 1 };

    explicit CDlgBrkdnDfltList(QWidget* parent = nullptr);
    ~CDlgBrkdnDfltList() override;

    // Before the dialog runs: the category (none: the one used last, else the first), the
    // project offered (none: global defaults only) and the type shown first.
    void SetCatID(const QString& id) { m_catId = id; }
    void SetProject(const QString& projId, const QString& projDesc);
    void SetType(Type type) { m_type = type; }

    QTreeWidget* GetList() const { return m_list; }
    QComboBox* GetCatCombo() const { return m_cats; }
    QPushButton* GetButton(int id) const;
    QAbstractButton* GetTypeRadio(Type type) const;
    const QString& GetCatID() const { return m_catId; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Reload();
    bool ProjectMode() const { return m_type == TypeProject && !m_projId.isEmpty(); }
    CSbvBrkdnDflt* FocusedDflt() const;
    void OnCatChosen();
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnPaste();
    // Rewrites the stored default; false with the reason.
    static bool SaveDflt(const CSbvBrkdnDflt& dflt, const QString& value, const QString& toolTip, QString& message);

    QComboBox* m_cats;
    QButtonGroup* m_types;
    QTreeWidget* m_list;
    CSbvBrkdnDfltPtrArray m_dflts;
    QString m_catId;
    QString m_projId;
    QString m_projDesc;
    Type m_type = TypeGlobal;
    bool m_loaded = false;
};
