// "Internet Error": a short text, details that fold out, and an option to copy the details to
// the clipboard on OK.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CRDlgHttpErr : public QDialog {
public:
    CRDlgHttpErr(const QString& simple, const QString& details, const QString& caption, QWidget* parent = nullptr);

    // Runs the dialog modally; the dialog's result.
    static int ShowError(const QString& simple, const QString& details, const QString& caption, QWidget* parent = nullptr);

    void accept() override;
    void SetExpanded(bool expanded);
    bool IsExpanded() const { return m_expanded; }

private:
    bool m_expanded = false;
    QString m_details;
    QPlainTextEdit* m_detailsBox;
    QCheckBox* m_copy;
    QPushButton* m_toggle;
};
