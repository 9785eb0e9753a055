// "Standard Bid Code List": the standard bid codes, added, edited and deleted here, and pasted
// in bulk as code and description pairs from comma-separated clipboard text.
#pragma once

#include "foundation/BidCode.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class CDlgBdCdList : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 268, IdcList = 1037, IdcAdd = 1030, IdcEdit = 1031, IdcDelete = 1032, IdcPaste = 1033 };

    explicit CDlgBdCdList(QWidget* parent = nullptr);
    ~CDlgBdCdList() override;

    QListWidget* GetList() const { return m_list; }
    QPushButton* GetButton(int id) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    void UpdateButtons();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnPaste();
    void Remove(const CRBidCode* code);

    CRBidCodeArray m_codes;
    QListWidget* m_list;
    bool m_protected = false;
    bool m_loaded = false;
};
