// "Set or Select Scale for Drawing": asked when a measurement starts on a page without a
// scale; offers the standard scales with the project's default preselected. Modal.
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class RStdScaleStore;

class CDlgScaleDflt : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 190, IdcCombo = 1089 };
    // Results of exec besides Rejected (2 in the dialog's own terms).
    enum : int { IdUseSelected = 1120, IdSetScale = 6, IdCancel = 2 };

    CDlgScaleDflt(RStdScaleStore* store, QWidget* parent = nullptr);
    ~CDlgScaleDflt() override;

    // The description to preselect, set before exec; afterwards the one chosen.
    void SetDesc(const QString& desc) { m_desc = desc; }
    const QString& GetDesc() const { return m_desc; }
    // Fills the choice; exec calls it.
    void Init();
    int exec() override;

    QComboBox* GetCombo() const { return m_combo; }
    QPushButton* GetUseSelected() const { return m_use; }
    QPushButton* GetSetScale() const { return m_set; }

private:
    void OnChosen(int index);

    RStdScaleStore* m_store;
    QString m_desc;
    QComboBox* m_combo = nullptr;
    QPushButton* m_use = nullptr;
    QPushButton* m_set = nullptr;
};
