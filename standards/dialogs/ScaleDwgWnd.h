// The drawing window as the scale dialogs use it: its drawing's page and detail scales, the
// view mapping, rubber-band feedback, the point-picking tool and the hints shown while
// picking. The drawing window implements it; the dialogs never hold the drawing itself.
#pragma once

#include "platform/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

class CRScale;
class CRScaleDet;
class QWidget;

// What the picking tool and the hint's buttons report to the dialog that started picking.
class RScalePickOwner {
public:
    virtual ~RScalePickOwner();
    // A left-button release at the window point; 1 when picking is complete (the tool then
    // ends and is removed from the window's tool stack), else 0.
    virtual int OnPickPoint(int x, int y) = 0;
    // The hint's Back button: the first point is picked again.
    virtual void OnPickBack() = 0;
    // The hint's Cancel button, or picking cancelled on the window.
    virtual void OnPickCancel() = 0;
};

// A hint shown while points are picked: its resource id, title and text; Back hidden on the
// first point.
struct RScaleHint {
    int id;
    const char* title;
    const char* text;
    bool showBack;
};
enum RScaleHintId : int { HintCalPt1 = 137, HintCalPt2 = 138, HintBorderPt1 = 148, HintBorderPt2 = 149 };
// The hint of the id; null for another id.
const RScaleHint* GetScaleHint(int id);

// Rubber-band feedback of the window while the second point is picked.
enum RRubberBand : int { RubberOff = 0, RubberLine = 1, RubberRect = 2 };

class RScaleDwgWnd {
public:
    virtual ~RScaleDwgWnd();

    // The window itself: parent of hints, target of the focus.
    virtual QWidget* GetWidget() = 0;

    // The drawing shown. The page scale of the current page, null when it has none.
    virtual const CRScale* GetPageScale() const = 0;
    // Sets and stores the scale of the current page.
    virtual void SetPageScale(const CRScale& scale) = 0;
    // The 0-based page the image shows and its horizontal resolution in dots per inch.
    virtual int GetImgPage() const = 0;
    virtual int GetDpiX() const = 0;
    // Page scales first, then detail scales sorted by description; owned by the drawing.
    virtual const std::vector<std::unique_ptr<CRScaleDet>>& GetDetScales() const = 0;
    // Adds (giving it its ID) or rewrites a detail scale and stores it; false with a message
    // (possibly empty) when the drawing or the project database refuses it.
    virtual bool AddDetScale(CRScaleDet& det, QString& error) = 0;
    virtual bool UpdateDetScale(const CRScaleDet& det, QString& error) = 0;
    virtual bool DeleteDetScale(const QString& id, QString& error) = 0;

    // A window point as image pixels.
    virtual POINT WndToImg(POINT point) const = 0;
    virtual void SetRubberBand(RRubberBand mode, POINT anchor) = 0;
    // The picking tool (type 12) over the window's tool stack, reporting to the owner.
    virtual void PushPickTool(RScalePickOwner* owner) = 0;
    virtual void PopPickTool() = 0;
    // A modeless hint parented to the window whose Back and Cancel report to the owner; one
    // at a time. Closing when none is open does nothing.
    virtual void ShowHint(const RScaleHint& hint, RScalePickOwner* owner) = 0;
    virtual void CloseHint() = 0;
    // The document editor refreshes its prompt after picking starts or ends.
    virtual void RefreshPrompt() = 0;
    // Queued to the window like a menu command.
    virtual void PostCommand(int command) = 0;
    virtual void Repaint() = 0;
    // Bits of the main frame's open-dialog mask (the scale dialogs use 32).
    virtual void SetDlgOpen(bool set, int bits) = 0;
};
