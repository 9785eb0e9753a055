// Edit actions of arcs and typed values: the arc through the last three points, a typed length
// of the last segment and a typed radius of the arc.
#pragma once

#include "editing/actions/TkoArc.h"
#include "editing/editor/SbvDoxAct.h"

#include <QString>

class CSbvDoxTko;

// Shared tail of the arc and typed-value actions after the change.
class CSbvDoxActTkoShape : public CSbvDoxAct {
protected:
    using CSbvDoxAct::CSbvDoxAct;
    // The drawing's image in drawing pixels, where arc points must stay; unbounded without an
    // image.
    RECT ClampRect() const;
    void Finish();
};

class CSbvDoxActTkoCircle : public CSbvDoxActTkoShape {
public:
    explicit CSbvDoxActTkoCircle(CSbvDoxEd* editor);
    // The arc of the working measurement's last three points; false with the message.
    bool Prepare(QString& message);
    void Do() override;
    void Undo() override;

    const CRTkoArc& GetArc() const { return m_arc; }

private:
    CRTkoArc m_arc;
};

class CSbvDoxActTkoMEditLen : public CSbvDoxActTkoShape {
public:
    // The working measurement's last point moves to (x, y).
    CSbvDoxActTkoMEditLen(CSbvDoxEd* editor, int x, int y);
    void Do() override;
    void Undo() override;

private:
    int m_number = -1;
    POINT m_new{};
    POINT m_old{};
};

class CSbvDoxActTkoMEditRad : public CSbvDoxActTkoShape {
public:
    CSbvDoxActTkoMEditRad(CSbvDoxEd* editor, const CRTkoArc& oldArc, const CRTkoArc& newArc);
    void Do() override;
    void Undo() override;

private:
    CRTkoArc m_old;
    CRTkoArc m_new;
};
