// Typed values the command panes offer after a point or arc action: the last segment's length
// and the arc's radius, shown in the measurement's units and accepted back as typed text.
#pragma once

#include <QString>

class CSbvDoxEd;
class CSbvDoxTko;

// Owned by the edit action it is attached to; the editor's pending typed edit and the panes
// only refer to it.
class CSbvMeasEdit {
public:
    virtual ~CSbvMeasEdit();
    CSbvMeasEdit(const CSbvMeasEdit&) = delete;
    CSbvMeasEdit& operator=(const CSbvMeasEdit&) = delete;

    // Makes, does and pushes the action of the accepted value (the editor's command 32850).
    virtual void Apply() = 0;
    // True when the text is accepted: the change is computed and queued on the editor; false
    // with the message, nothing queued.
    virtual bool SetText(const QString& text, QString& message) = 0;
    // The value as it stands, in the measurement's units.
    virtual QString GetText() const = 0;

    // "Last Length:" or "Arc Radius:".
    const QString& GetLabel() const { return m_label; }
    // Lengths in feet and inches: the scale in force is not a metric one.
    bool IsFeetInch() const { return m_feetInch != 0; }

protected:
    CSbvMeasEdit(CSbvDoxEd* editor, const CSbvDoxTko* tko, const QString& label);
    // Feet, inches and sixteenths with "XHair/Dim" 2 on a feet-inch scale, else "%05.3lf".
    QString FormatValue(double value) const;

    int m_feetInch = 0;
    QString m_label;
    CSbvDoxEd* m_editor = nullptr;  // not owned
};
