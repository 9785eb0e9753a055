// "WBS Default Properties": the value and tool tip of one breakdown default.
#pragma once

#include "model/records/BrkdnCat.h"

#include <QDialog>

class QLineEdit;

class CDlgBrkdnDfltProp : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 550, IdcValue = 1005, IdcToolTip = 1004 };
    enum : int { ValueMax = 100, ToolTipMax = 200 };

    explicit CDlgBrkdnDfltProp(QWidget* parent = nullptr);
    ~CDlgBrkdnDfltProp() override;

    // A copy of the default; one without an ID is a new one.
    void SetDflt(const CSbvBrkdnDflt& dflt);
    // After OK: the default with the typed value and tool tip.
    const CSbvBrkdnDflt& GetDflt() const { return m_dflt; }
    QWidget* GetCtrl(int id) const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CSbvBrkdnDflt m_dflt;
    QLineEdit* m_value;
    QLineEdit* m_toolTip;
    bool m_new = true;
};
