// "Negative Area Warning": told when a single-group area measurement was digitized the other
// way round; its check box keeps the warning on.
#pragma once

#include <QDialog>

class QCheckBox;

class CDlgNegWarn : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 212, IdcShowAgain = 1151 };

    explicit CDlgNegWarn(QWidget* parent = nullptr);

    void SetShowAgain(bool flag);
    bool GetShowAgain() const;
    QCheckBox* GetShowAgainBox() const { return m_showAgain; }

private:
    QCheckBox* m_showAgain = nullptr;
};
