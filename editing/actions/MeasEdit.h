// Typed values the command panes offer after a point or arc action: the last segment's length
// and the arc's radius, shown in the measurement's units and accepted back as typed text.
#pragma once

#include "editing/actions/TkoArc.h"
#include "platform/wintypes.h"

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

    // Makes, does and pushes the action of the accepted value (the editor's command MeasEdit).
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
    CSbvDoxEd* GetEditor() const { return m_editor; }

protected:
    CSbvMeasEdit(CSbvDoxEd* editor, const CSbvDoxTko* tko, const QString& label);
    // Feet, inches and sixteenths with "XHair/Dim" 2 on a feet-inch scale, else "%05.3lf".
    QString FormatValue(double value) const;

    int m_feetInch = 0;
    QString m_label;
    CSbvDoxEd* m_editor = nullptr;  // not owned
};

// The length of the working measurement's last segment; a typed length moves its end point
// along the segment.
class CSbvMeasEditLen : public CSbvMeasEdit {
public:
    explicit CSbvMeasEditLen(CSbvDoxEd* editor);
    void Apply() override;
    bool SetText(const QString& text, QString& message) override;
    QString GetText() const override;

    double GetLength() const { return m_length; }
    POINT GetNewEnd() const { return m_newEnd; }

private:
    double m_length = 0.0;  // actual units
    double m_typed = 0.0;
    POINT m_start{};
    POINT m_end{};
    POINT m_newEnd{};
};

// The radius of the arc just drawn; a typed radius redraws the arc between the same ends.
class CSbvMeasEditRad : public CSbvMeasEdit {
public:
    CSbvMeasEditRad(CSbvDoxEd* editor, const CRTkoArc& arc);
    void Apply() override;
    bool SetText(const QString& text, QString& message) override;
    QString GetText() const override;

    const CRTkoArc& GetArc() const { return m_arc; }
    const CRTkoArc& GetNewArc() const { return m_newArc; }

private:
    double m_perPixel = 0.0;  // actual units per pixel, the scale's X factor
    CRTkoArc m_arc;
    CRTkoArc m_newArc;
};
