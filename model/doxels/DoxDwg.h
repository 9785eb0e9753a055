// What doxels ask of the open drawing they lie on, of the view a window shows it in and of a
// drawing comparison that carries them to another drawing. The open drawing, its view map and
// the comparison transform implement them; doxels read from a stream or the database have no
// drawing.
#pragma once

#include "foundation/DoxViewMap.h"
#include "platform/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

class CRScale;
class CRScaleDet;
class CSbvDox;

// The empty bounding rectangle of doxels and point groups: every point extends it.
inline constexpr RECT kDoxEmptyBounds{0x7FFFFFFF, 0x7FFFFFFF, 0, 0};

class RDoxDwg {
public:
    virtual ~RDoxDwg();

    // Empty while the drawing is not stored in a project.
    virtual QString GetID() const = 0;
    // The loaded 0-based page; 0 without an image.
    virtual int GetImgPage() const = 0;
    // Horizontal resolution of the image; 400 without one.
    virtual int GetDpiX() const = 0;
    // Every scale entry in drawing order: the page-scale entries (empty description) and the
    // detail scales.
    virtual const std::vector<std::unique_ptr<CRScaleDet>>& GetDetScales() const = 0;
    // The drawing scale of the loaded page; none while the page has no scale.
    virtual CRScale* GetPageScale() const = 0;

    // The entry with exactly that ID, or none.
    CRScaleDet* FindDetScale(const QString& id) const;
    // A doxel lying on the drawing changed in place (its points, look or text), so that what
    // the drawing paints follows; nothing here.
    virtual void OnDoxEdited(const CSbvDox& dox);
};

// A drawing comparison's mapping from the old page onto the new one, which carries doxels
// over to the new drawing.
class RDoxRemap {
public:
    virtual ~RDoxRemap();

    // A point of the old page on the new page, integer pixels.
    virtual POINT MapPt(int x, int y) const = 0;
    // Both corners mapped, the result normalised.
    virtual RECT MapRect(const RECT& rect) const = 0;
    // The new page of the comparison.
    virtual int GetTargetPage() const = 0;
};

