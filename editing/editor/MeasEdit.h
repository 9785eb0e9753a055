// A typed value the command panes offer after an edit action (the last segment's length, an
// arc's radius): the kinds say how a typed text changes the working measurement.
#pragma once

#include <QString>

class CSbvDoxEd;

class CSbvMeasEdit {
public:
    explicit CSbvMeasEdit(CSbvDoxEd* editor) : m_editor(editor) {}
    virtual ~CSbvMeasEdit();
    CSbvMeasEdit(const CSbvMeasEdit&) = delete;
    CSbvMeasEdit& operator=(const CSbvMeasEdit&) = delete;

    // Builds and runs the action of the typed value.
    virtual void Apply() = 0;
    // Nonzero when the text is accepted; otherwise the message says why.
    virtual int SetText(const QString& text, QString& message) = 0;
    virtual void GetText(QString& text) const = 0;

    const QString& GetLabel() const { return m_label; }
    int IsFeetInch() const { return m_feetInch; }
    CSbvDoxEd* GetEditor() const { return m_editor; }

protected:
    int m_feetInch = 0;  // the scale in force is neither metric nor decimal feet
    QString m_label;
    CSbvDoxEd* m_editor = nullptr;  // not owned
};
