// "Work Breakdown Category Properties": one category's description, lengths and flags.
#pragma once

#include "model/records/BrkdnCat.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

class CDlgBrkdnCatProp : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 508, IdcDesc = 1004, IdcMinPrompt = 1570, IdcMaxLen = 1571, IdcCaseSpec = 1436, IdcLocked = 1437,
                 IdcProjLock = 1438, IdcNewProj = 1439, IdcProjUsed = 1440, IdcId = 1081, IdcGuid = 1082 };
    enum : int { DescMax = 80 };

    explicit CDlgBrkdnCatProp(QWidget* parent = nullptr);
    ~CDlgBrkdnCatProp() override;

    // A copy of the category to edit; a new dialog edits a new category.
    void SetCat(const CSbvBrkdnCat& cat);
    // After OK: the category with the values of the controls.
    const CSbvBrkdnCat& GetCat() const { return m_cat; }
    QWidget* GetCtrl(int id) const;

public slots:
    void accept() override;

private:
    CSbvBrkdnCat m_cat;
    QLineEdit* m_desc;
    QSpinBox* m_maxLen;
    QSpinBox* m_minPrompt;
};

// The lock lets this computer change the breakdown categories.
bool MayEditBrkdnCats();
