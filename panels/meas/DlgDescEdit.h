// "Enter Description": a resizable dialog that edits one description under the caller's caption.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

class CDlgDescEdit : public QDialog {
public:
    enum : int { EditId = 1080 };

    CDlgDescEdit(const QString& caption, QWidget* parent = nullptr);

    // IDOK with the edited text in m_strDesc, IDCANCEL leaving it alone.
    int DoModal();

    QString m_strDesc;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* m_pEdit;
};
