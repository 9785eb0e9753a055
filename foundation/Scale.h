// Drawing scales (a drawing length in one unit equals a real length in another) with their
// texts, conversions and compact text form, and detail scales: page rectangles with a scale of
// their own, their stream properties and their clipboard form.
#pragma once

#include "foundation/PtrArray.h"
#include "foundation/Xlate.h"
#include "platform/wintypes.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;
class QMimeData;

// One row of the fixed table of scale units; the row index is the unit id.
struct RScaleUnit {
    double perMeter;  // units in one meter, as stored (39.37, 3.281)
    const char* abbrev;
    const char* singular;
    const char* plural;
};

enum RScaleUnitId : int { ScaleInch = 0, ScaleFoot = 1, ScaleMm = 2, ScaleCm = 3, ScaleMeter = 4, ScaleUnitCount = 5 };

// The row of the id, or null.
const RScaleUnit* GetScaleUnit(int id);
// The abbreviation of the id, or the empty text.
QString GetScaleUnitAbbrev(int id);
// The id of an abbreviation (case ignored), or -1.
int FindScaleUnit(const QString& abbrev);
// The unit of measure of a scale unit (inches, feet, millimeters, centimeters, meters), or -1.
int ScaleUnitToUomId(int id);
// Whether lengths of the unit of measure are typed as decimals rather than feet and inches.
bool UsesDecimalEntry(int uomId);

class CRScale {
public:
    int ActUom = ScaleFoot;
    int DwgUom = ScaleInch;
    int NotToScale = 0;
    int Unset = 1;
    double ActDist = 1.0;
    double DwgDist = 1.0;
    double PerPixelX = 1.0;  // real units (of ActUom) per image pixel
    double PerPixelY = 1.0;
    QString Desc;
    QString DwgFrac;  // the drawing length as typed (1/4); empty: DwgDist
    QString ActFtIn;  // the real length as typed; empty: ActDist

    void SetNotToScale(int flag);
    void CalcPerPixel(double dpiX, double dpiY);
    // Real meters per drawing meter (48 for 1/4 Inch = 1 Foot); 0 when not to scale.
    double GetRatio() const;
    double PixelsPerMeter(double dpi) const;
    // The other's ratio over this one's; 1 when either is 0.
    double RatioTo(const CRScale& other) const;
    bool Equals(const CRScale& other) const;

    void DwgText(QString& out) const;
    void ActText(QString& out) const;
    // "1/4 Inch = 1 Foot", or "Not to Scale".
    void GetText(QString& out) const;
    QString GetText() const;
    // Mode 0: drawing length per one real unit; 1: real length per one drawing unit; 2: the
    // nearest 1/32 inch per foot as a reduced fraction. Returns whether the scale changed.
    int Normalize(int mode);
    // The texts after modes 0 and 1, and the architectural text "%s (%3.1lf%%)" when mode 2
    // comes within 10 percent; the scale itself is left unchanged. Any out may be null.
    void GetTexts(QString* plain, QString* inverse, QString* architectural) const;

    // Units of a new scale: "ScaleLastUom", else by "ScaleUseImpMet".
    void LoadLastUnits();
    void SaveLastUnits() const;
};

// |ratio b - ratio a| as a percentage of ratio a; 100 when either ratio is 0.
double ScaleDiffPcnt(const CRScale& a, const CRScale& b);

// The compact text form: a value list, "NTS;<real unit>", "1" while unset, else
// "0;desc;dwg×10000;dwgFrac;dwgUnit;act×10000;actFtIn;actUnit".
void FormatScaleText(const CRScale& scale, QString& list);
QString FormatScaleText(const CRScale& scale);
// False when a unit abbreviation is unknown; the fields read before it stay.
bool ParseScaleText(CRScale& scale, const QString& text);

inline void DeleteScales(std::vector<std::unique_ptr<CRScale>>& scales) { DeletePtrArrayObjs(scales); }

// The drawing a detail scale is attached to, as far as detail scales need to know it.
class CRScaleDet;

class RScaleDetOwner {
public:
    virtual ~RScaleDetOwner();
    virtual QString GetScaleDetDwgID() const = 0;
    // Takes a detail scale read for the drawing (already attached to it).
    virtual void AddScaleDet(std::unique_ptr<CRScaleDet> scale) = 0;
};

class CRScaleDet {
public:
    CRScaleDet();
    CRScaleDet(const CRScaleDet& other);
    virtual ~CRScaleDet();
    // Copies page, description, ID, scale, rectangle and row version; not the drawing id nor the
    // drawing.
    CRScaleDet& operator=(const CRScaleDet& other);

    bool Equals(const CRScaleDet& other) const;
    // The attached drawing's identifier, else the stored one.
    QString GetDwgID() const;
    void SetDwgID(const QString& id) { m_dwgId = id; }
    RScaleDetOwner* GetDwg() const { return m_dwg; }
    void SetDwg(RScaleDetOwner* dwg) { m_dwg = dwg; }

    RECT GetRect() const { return Rect; }
    bool HasNoRect() const { return Rect.right == 0 && Rect.bottom == 0; }
    void XlateRect(const CRXlateList& list);

    // The properties inside an object the caller opens and closes; unknown ones are skipped.
    void ReadStrm(CRStrmIn& in);
    void WriteStrm(CRStrmOut& out) const;

    int Page = 0;
    QString Desc;
    QString ID;
    RECT Rect{};
    CRScale Scale;
    // The version of the stored row this copy was read from or last stored as (empty when it
    // never was); the project database compares it before a rewrite. Copied with the ID.
    mutable QByteArray RowVersion;

private:
    QString m_dwgId;
    RScaleDetOwner* m_dwg = nullptr;  // not owned
};

// The first detail scale whose rectangle holds the point, or null.
CRScaleDet* FindScaleDetAt(const std::vector<std::unique_ptr<CRScaleDet>>& array, POINT point);
// 1 and no detail scale when the rectangle overlaps none; otherwise, for the first it
// overlaps, whether that one's rectangle holds it wholly, with that detail scale in found.
int FindScaleDetRect(const std::vector<std::unique_ptr<CRScaleDet>>& array, const RECT& rect,
                     CRScaleDet** found);

// The clipboard and drag format "RScaleDetailClip": the drawing identifier and the ID as a
// NUL-terminated value list.
const QString& GetScaleDetClipFormat();
void PutScaleDetClip(const CRScaleDet& det, QMimeData& data);
// False when the data holds no detail scale.
bool GetScaleDetClip(const QMimeData& data, QString& dwgId, QString& id);
