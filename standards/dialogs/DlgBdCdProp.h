// "Bid Code Properties": one standard bid code, its code (new codes only) and its description;
// also the adding of a new code that the bid-code list and the lookup share.
#pragma once

#include "foundation/BidCode.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

class CDlgBdCdProp : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 269, IdcCode = 1098, IdcDesc = 1004 };
    enum : int { CodeMax = 40, DescMax = 200 };

    explicit CDlgBdCdProp(QWidget* parent = nullptr);
    ~CDlgBdCdProp() override;

    // A record to edit its description; none to make a new code.
    void SetRecord(const CRBidCode* code);
    // After OK: the normalised code and the trimmed description.
    const QString& GetCode() const { return m_code; }
    const QString& GetDesc() const { return m_desc; }
    bool IsNew() const { return m_new; }
    QWidget* GetCtrl(int id) const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_codeEdit;
    QLineEdit* m_descEdit;
    QString m_code;
    QString m_desc;
    bool m_new = true;
};

// The lock lets this computer change the standard bid codes.
bool MayEditStdBidCodes();

// Runs the properties dialog on a new code; OK adds it to the standards, to the array and to
// the list, where it is selected. Null after Cancel or a refused add (the message was shown).
CRBidCode* AddNewStdBidCode(QWidget* parent, CRBidCodeArray& codes, QListWidget* list);
