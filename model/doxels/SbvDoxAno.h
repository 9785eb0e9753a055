// Annotations: text, lines with arrowheads, rectangles, ovals, drawing links, scribbles and
// highlights, clouds, polygons, dimensions and the shapes of pattern-search areas. The base
// keeps two points, colours, thickness, transparency, layer, font and arrow; the kinds made of
// point lists derive from CSbvDoxAnoItem.
#pragma once

#include "foundation/Arrow.h"
#include "model/doxels/AnoItem.h"
#include "model/doxels/SbvDox.h"

#include <functional>
#include <memory>
#include <optional>

class CRFont;
class CRScale;

// What defines an annotation besides its base part, font and arrow.
struct RAnoVals {
    int LineThk = 1;
    int KindCode = 0;
    int PtCount = 0;
    int Trans = 255;  // alpha of outlines and fills
    int Caps = 0;
    int ScaleFont = 0;  // the font size is measured on the sheet
    POINT Pts[2]{};
    COLORREF LineColor = 0;
    COLORREF BkColor = 0xFFFFFF;
    COLORREF TextColor = 0;
    QString LayerID;

    friend bool operator==(const RAnoVals&, const RAnoVals&) = default;
};

class CSbvDoxAno : public CSbvDox {
public:
    // Kind codes.
    enum : int { KindText = 0, KindLine = 1, KindRect = 2, KindOval = 3, KindHLnk = 4, KindScrb = 5, KindCloud = 6,
                 KindHiLt = 7, KindPSRect = 8, KindPSPoly = 9, KindDim = 10, KindPoly = 11 };
    // Capability bits.
    enum : int { CapBkColor = 1, CapFont = 2, CapLineThk = 4, CapArrow = 8, CapTextColor = 16 };

    ~CSbvDoxAno() override;

    int AppendAnoItems(std::vector<std::unique_ptr<CRAnoItem>>& items, bool selectedOnly) const override;
    void Recalc(int level) override;
    void ClearBody() override;
    bool CloneInto(CSbvDox& target) const override;
    void SetDesc(const QString& text) override;
    QString GetKindName(bool capital) const override;
    // The display name of the kind code ("Cloud"); empty for an unknown code.
    QString GetKindText() const;
    int GetShape() const override;
    bool IsComplete() const override;
    bool IsEmpty() const override;
    QString GetLayerID() const override;
    void SetLayerID(const QString& id) override;
    void Update() override;
    bool GetPoint(int number, POINT& point) const override;
    void SetPoint(int number, int x, int y) override;
    void Offset(int dx, int dy) override;
    void LoadDefaultProps() override;
    RECT GetBoundRect(const RDoxViewMap* view, int flags) const override;
    double HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const override;
    void ReadBodyProp(CRStrmIn& in, RDoxStrmCtx* context) override;
    void WriteBody(CRStrmOut& out, RDoxStrmCtx* context) const override;
    bool HasBody() const override;
    void SetTextColor(COLORREF color) override;
    QString GetTypeName() const override;
    void Transform(const CRXlateList& list) override;
    void RemapToDwg(const RDoxRemap& xfm) override;
    // Two-point kinds: the rectangle of their points.
    void AddXorOutline(CRDragGhostShapes& shapes, double zoom) const override;

    virtual bool CanEditPts() const;
    // The points the tool's rubber band starts from (solid, in order): a two-point kind's
    // first point while it holds only that one; none otherwise.
    virtual std::vector<POINT> GetRubberAnchor() const;
    // Two-point kinds take points up to their maximum; point-list kinds append to the last
    // list, or to a new one when asked or when there is none.
    virtual void AddPoint(int x, int y, bool newList);
    virtual void RemoveLastPoint();
    virtual int GetPointCount() const;
    virtual int GetMaxPoints() const;
    virtual void RecalcBounds();

    const RAnoVals& GetAnoVals() const { return m_ano; }
    bool IsSameAs(const CSbvDoxAno& other) const;
    // A copy of the arrow's style (none removes the arrow).
    void SetArrow(const CRArrow* arrow);
    const CRArrow* GetArrow() const { return m_arrow ? &*m_arrow : nullptr; }
    // A copy of the font (none removes it); the bounds follow.
    void SetFont(const CRFont* font);
    const CRFont* GetFont() const { return m_font.get(); }
    void SetLineThk(int thickness) { SetLook(m_ano.LineThk, thickness); }
    void SetTrans(int alpha) { SetLook(m_ano.Trans, alpha); }
    void SetScaleFont(bool on) { SetLook(m_ano.ScaleFont, on ? 1 : 0); }
    void SetLineColor(COLORREF color) { SetLook(m_ano.LineColor, color); }
    void SetBkColor(COLORREF color) { SetLook(m_ano.BkColor, color); }
    // The detail scale whose region holds the annotation, else the page scale; none when it
    // straddles a region's edge or lies on no drawing.
    const CRScale* GetScale() const;
    const CRScale* GetScaleOf(const RECT& bounds) const;

    // The alpha of an opacity level: the overlay renderer's, once the display has set it, else
    // the factory table (255, 128, 204, 204, 191).
    static void SetOpacitySource(std::function<int(int level)> source);
    static int OpacityAlpha(int level);

protected:
    CSbvDoxAno(RDoxDwg* dwg, int kindCode, int caps, int opacityLevel);
    // Members the kinds add, copied and compared after the base part.
    virtual void CopyKindFrom(const CSbvDoxAno& other);
    virtual bool SameKindAs(const CSbvDoxAno& other) const;
    void ReadPointsProp(CRStrmIn& in);
    // The body from "Color" on.
    void WriteCommonProps(CRStrmOut& out, RDoxStrmCtx* context) const;
    // The view rectangle of two-point kinds whose hit test works on it.
    static double HitRect(const RECT& rect, int x, int y, double tolerance, int& hit);

    RAnoVals m_ano;
    std::optional<CRArrow> m_arrow;
    std::unique_ptr<CRFont> m_font;

private:
    template <class Field, class Value>
    void SetLook(Field& field, Value value)
    {
        field = Field(value);
        Edited();
    }
};

class CSbvDoxAnoText : public CSbvDoxAno {
public:
    explicit CSbvDoxAnoText(RDoxDwg* dwg = nullptr);
    void SetDesc(const QString& text) override;
    RECT GetBoundRect(const RDoxViewMap* view, int flags) const override;
    double HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const override;
    int GetMaxPoints() const override { return 1; }
    void RecalcBounds() override;
    void AddXorOutline(CRDragGhostShapes& shapes, double zoom) const override;

    double TextHeight = 0.0;  // inches, as last measured on the screen
    double TextWidth = 0.0;

protected:
    void CopyKindFrom(const CSbvDoxAno& other) override;
    bool SameKindAs(const CSbvDoxAno& other) const override;
};

class CSbvDoxAnoRect : public CSbvDoxAno {
public:
    explicit CSbvDoxAnoRect(RDoxDwg* dwg = nullptr);
    double HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const override;

protected:
    CSbvDoxAnoRect(RDoxDwg* dwg, int kindCode, int caps, int opacityLevel);
};

class CSbvDoxAnoPSRect : public CSbvDoxAnoRect {
public:
    explicit CSbvDoxAnoPSRect(RDoxDwg* dwg = nullptr);
    bool IsPSrch() const override { return true; }
};

class CSbvDoxAnoOval : public CSbvDoxAno {
public:
    explicit CSbvDoxAnoOval(RDoxDwg* dwg = nullptr);
    double HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const override;
};

class CSbvDoxAnoHLnk : public CSbvDoxAno {
public:
    explicit CSbvDoxAnoHLnk(RDoxDwg* dwg = nullptr);
    void SetTarget(const QString& dwgId, const QString& view);
    bool IsComplete() const override;
    RECT GetBoundRect(const RDoxViewMap* view, int flags) const override;
    double HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const override;
    void ReadBodyProp(CRStrmIn& in, RDoxStrmCtx* context) override;
    void WriteBody(CRStrmOut& out, RDoxStrmCtx* context) const override;
    int GetMaxPoints() const override { return 1; }
    void AddXorOutline(CRDragGhostShapes& shapes, double zoom) const override;

    QString DstDocID;
    QString DstView;

protected:
    void CopyKindFrom(const CSbvDoxAno& other) override;
    bool SameKindAs(const CSbvDoxAno& other) const override;

private:
    RECT IconRect(const RDoxViewMap& view) const;
};

class CSbvDoxAnoDim : public CSbvDoxAno {
public:
    explicit CSbvDoxAnoDim(RDoxDwg* dwg = nullptr);
    RECT GetBoundRect(const RDoxViewMap* view, int flags) const override;
    double HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const override;
    void AddXorOutline(CRDragGhostShapes& shapes, double zoom) const override;
    // 0 without a drawing, two points or a set scale; the unit out is the scale's.
    double GetLength(int* uom = nullptr) const;
    // False for a length of 0.
    bool GetDimText(QString& text) const;
};

// The kinds made of point lists.
class CSbvDoxAnoItem : public CSbvDoxAno {
public:
    int AppendAnoItems(std::vector<std::unique_ptr<CRAnoItem>>& items, bool selectedOnly) const override;
    void ClearBody() override;
    bool IsComplete() const override;
    bool IsEmpty() const override;
    bool GetPoint(int number, POINT& point) const override;
    void SetPoint(int number, int x, int y) override;
    void Offset(int dx, int dy) override;
    double HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const override;
    void ReadBodyProp(CRStrmIn& in, RDoxStrmCtx* context) override;
    void WriteBody(CRStrmOut& out, RDoxStrmCtx* context) const override;
    void Transform(const CRXlateList& list) override;
    void RemapToDwg(const RDoxRemap& xfm) override;
    // One polyline a list, closed for polygons.
    void AddXorOutline(CRDragGhostShapes& shapes, double zoom) const override;
    void AddPoint(int x, int y, bool newList) override;
    void RemoveLastPoint() override;
    int GetPointCount() const override;
    void RecalcBounds() override;
    // The last point of all lists.
    std::vector<POINT> GetRubberAnchor() const override;

    // True, with the area of the enclosing list, when the point lies inside a closed list;
    // only clouds and pattern-search polygons have inside.
    virtual bool HitTestInside(int x, int y, double& area) const;
    std::vector<POINT> GetFirstListPts() const;
    const std::vector<CRAnoItem>& GetLists() const { return m_lists; }
    void DeleteLists() { m_lists.clear(); }

protected:
    using CSbvDoxAno::CSbvDoxAno;
    void CopyKindFrom(const CSbvDoxAno& other) override;
    bool SameKindAs(const CSbvDoxAno& other) const override;
    // The list and index of an overall point number; -1 when there is none.
    int FindListPoint(int number, int& index) const;
    bool FindInside(int x, int y, double& area) const;

    std::vector<CRAnoItem> m_lists;
};

class CSbvDoxAnoLine : public CSbvDoxAnoItem {
public:
    explicit CSbvDoxAnoLine(RDoxDwg* dwg = nullptr);
    RECT GetBoundRect(const RDoxViewMap* view, int flags) const override;
    QString GetTipText(const RDoxViewMap* view, const POINT* point, int flags) const override;
    // The length under the scale of the stored bounds; false without one.
    bool GetLengthText(QString& text) const;
};

class CSbvDoxAnoScrb : public CSbvDoxAnoItem {
public:
    explicit CSbvDoxAnoScrb(RDoxDwg* dwg = nullptr);
    bool CanEditPts() const override { return false; }

protected:
    CSbvDoxAnoScrb(RDoxDwg* dwg, int kindCode, int caps, int opacityLevel);
};

class CSbvDoxAnoHiLt : public CSbvDoxAnoScrb {
public:
    explicit CSbvDoxAnoHiLt(RDoxDwg* dwg = nullptr);
};

class CSbvDoxAnoCloud : public CSbvDoxAnoItem {
public:
    explicit CSbvDoxAnoCloud(RDoxDwg* dwg = nullptr);
    // The last list's last point and, once it has two, its first, so that the band closes.
    std::vector<POINT> GetRubberAnchor() const override;
    RECT GetBoundRect(const RDoxViewMap* view, int flags) const override;
    bool HitTestInside(int x, int y, double& area) const override;
};

class CSbvDoxAnoPoly : public CSbvDoxAnoItem {
public:
    explicit CSbvDoxAnoPoly(RDoxDwg* dwg = nullptr);
    void AddPointSameList(int x, int y) { AddPoint(x, y, false); }

protected:
    CSbvDoxAnoPoly(RDoxDwg* dwg, int kindCode, int caps, int opacityLevel);
};

class CSbvDoxAnoPSPoly : public CSbvDoxAnoPoly {
public:
    explicit CSbvDoxAnoPSPoly(RDoxDwg* dwg = nullptr);
    bool IsPSrch() const override { return true; }
    bool HitTestInside(int x, int y, double& area) const override;
};
