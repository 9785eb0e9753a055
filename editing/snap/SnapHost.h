// What the snap managers and the feedback drawers read of the measuring tool that owns them and
// of its document editor. The measuring tool implements it; tests hand in plain values.
#pragma once

#include "platform/wintypes.h"

#include <optional>

class CSbvDoxAnoDim;
class CSbvDoxTko;
class CSorbelImgPdf;
class RDoxViewMap;

// What the snap managers read of the document editor: whether polar snapping is on, Ctrl held
// at this event (it inverts that), the five polar angle flags, the rubber-band setting, the
// snap tolerance in page pixels and the multi-point snap flag (candidates reversed).
class RSnapEditor {
public:
    virtual ~RSnapEditor();

    virtual bool IsPolarActive() const = 0;
    virtual bool IsCtrlDown() const = 0;
    virtual void GetAngSnap(int flags[5]) const = 0;
    virtual bool GetRBand() const = 0;
    virtual int GetSnapTol() const = 0;
    virtual bool GetMultiPtSnapRev() const = 0;
    // The page's image back end when it is the PDF back end, else none.
    virtual CSorbelImgPdf* GetPdfImage() const = 0;
    // The editor's working doxel when it is a measurement, or a dimension annotation.
    virtual const CSbvDoxTko* GetEditTko() const = 0;
    virtual const CSbvDoxAnoDim* GetEditDim() const = 0;
};

class RSnapHost : public RSnapEditor {
public:
    ~RSnapHost() override;

    // The view of the tool's window; window pixels below are that window's.
    virtual const RDoxViewMap* GetViewMap() const = 0;
    // The point the rubber band starts from, in drawing pixels; none before the first point.
    virtual std::optional<POINT> GetAnchorPt() const = 0;
    // The tool's current point and the point a drag started at, window pixels.
    virtual POINT GetCurPt() const = 0;
    virtual POINT GetDragStart() const = 0;
    virtual bool IsDragging() const = 0;
    // The rubber-band pen: width in pixels and colour.
    virtual int GetTrackPenWidth() const = 0;
    virtual COLORREF GetTrackPenColor() const = 0;
};
