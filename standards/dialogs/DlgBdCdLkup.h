// "Bid Code Lookup": picks a standard bid code by the beginning typed; opens at a screen point
// the caller gives and keeps its size.
#pragma once

#include "foundation/BidCode.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class CDlgBdCdLkup : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 270, IdcPrefix = 1080, IdcNew = 1030, IdcList = 1037 };

    CDlgBdCdLkup(int x, int y, QWidget* parent = nullptr);
    ~CDlgBdCdLkup() override;

    // Before the dialog runs: the beginning the list starts from.
    void SetPrefix(const QString& prefix) { m_prefix = prefix; }
    // The selected code and description; empty when nothing is selected.
    const QString& GetCode() const { return m_code; }
    const QString& GetDesc() const { return m_desc; }

    QLineEdit* GetPrefixEdit() const { return m_prefixEdit; }
    QListWidget* GetList() const { return m_list; }
    QPushButton* GetNewButton() const { return m_new; }

    // Runs the lookup at the screen point on the start text; true with the chosen code (and
    // its description when asked) after OK with a code selected.
    static bool Pick(int x, int y, const QString& start, QString& code, QString* desc, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill();
    void OnSelChanged();
    void OnNew();

    QLineEdit* m_prefixEdit;
    QListWidget* m_list;
    QPushButton* m_new;
    CRBidCodeArray m_codes;
    QString m_prefix;
    QString m_code;
    QString m_desc;
    int m_x;
    int m_y;
    bool m_sizeReady = false;
};
