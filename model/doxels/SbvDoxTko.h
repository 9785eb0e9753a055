// The takeoff measurement: point groups in drawing pixels with a trace, the scale in force,
// an optional extension instance, multi-page group and breakdown values, and a label. Its
// quantities (counts, lengths, perimeters and signed areas with cut-outs) follow its points.
#pragma once

#include "model/doxels/SbvDox.h"
#include "model/doxels/TkoItem.h"
#include "model/extensions/SbvExtInst.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CRFont;
class CRScale;
class CRScaleDet;
class CSbvExtStdFmla;
class CSbvMPTko;
class CSbvTkoBrkdn;
class CSbvTkoQty;

using CSbvTkoBrkdnArray = std::vector<std::unique_ptr<CSbvTkoBrkdn>>;
using CSbvTkoQtyArray = std::vector<std::unique_ptr<CSbvTkoQty>>;

// What defines a measurement besides its base part, trace and owned objects.
struct RTkoVals {
    int ExtAsn = 0;
    int LeaderIdx = 0;  // overall number of the point where the label's leader ends
    int PSrchLeg = 0;   // legend number of a pattern-search measurement
    int LengthUom = 2;  // unit of lengths
    int TrFreeze = 0;   // keeps its own trace when an item passes its trace on
    std::int64_t Created = 0;  // seconds since 1970
    double XPerPix = 1.0;      // actual units per pixel
    double YPerPix = 1.0;
    QString ScaleID;  // detail scale in force; empty: the page's drawing scale
    LONG LabelLeft = -1;  // -1 and -1: automatic
    LONG LabelTop = -1;
    std::vector<CRTkoItem> Items;

    friend bool operator==(const RTkoVals&, const RTkoVals&) = default;
};

// A handle at the middle of one segment of a curved measurement.
struct RTkoMidHandle {
    int group = 0;
    int point = 0;
    POINT dwg{};
    POINT wnd{};
};

class CSbvDoxTko : public CSbvDox, public RExtMeas {
public:
    explicit CSbvDoxTko(RDoxDwg* dwg = nullptr);
    ~CSbvDoxTko() override;

    // The doxel interface.
    int AppendAnoItems(std::vector<std::unique_ptr<CRAnoItem>>& items, bool selectedOnly) const override;
    void Recalc(int level) override;
    void CopyToClip(QMimeData& data, const POINT* grab) const override;
    void ClearBody() override;
    void Reset() override;
    bool CloneInto(CSbvDox& target) const override;
    void StampCreated() override;
    QString GetDisplayDesc() const override;
    void SetDesc(const QString& text) override;
    QString GetKindName(bool capital) const override;
    void SetDwg(RDoxDwg* dwg) override;
    void SetDwgUpdated(RDoxDwg* dwg) override;
    CSbvExtInst* GetExtInst() const override;
    void SetExtID(const QString& id) override;
    void SetExtInst(const CSbvExtInst* inst) override;
    bool HasExtAsn() const override;
    bool IsEmpty() const override;
    bool IsMultiPage() const override;
    bool IsTko() const override;
    QString GetLayerID() const override;
    void SetLayerID(const QString& id) override;
    void Update() override;
    bool CheckDetailScale(bool prompt, int mode) override;
    bool GetPoint(int number, POINT& point) const override;
    void SetPoint(int number, int x, int y) override;
    void Offset(int dx, int dy) override;
    RECT GetBoundRect(const RDoxViewMap* view, int flags) const override;
    QString GetID() const override;
    double HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const override;
    void ReadProps(CRStrmIn& in, RDoxStrmCtx* context) override;
    void ReadBodyProp(CRStrmIn& in, RDoxStrmCtx* context) override;
    void WriteBody(CRStrmOut& out, RDoxStrmCtx* context) const override;
    bool HasBody() const override;
    QString GetTipText(const RDoxViewMap* view, const POINT* point, int flags) const override;
    const CRTrace* GetTrace() const override;
    CRTrace* EditTrace() override;
    void SetTrace(const CRTrace& trace, const CSbvExtInst* inst) override;
    bool GetTrFreeze() const override;
    void SetTrFreeze(bool freeze) override;
    bool HasTrace() const override;
    void SetTextColor(COLORREF color) override;
    QString GetTypeName() const override;
    bool IsAssignable() const override;
    void Transform(const CRXlateList& list) override;
    void RemapToDwg(const RDoxRemap& xfm) override;
    void AddXorOutline(CRDragGhostShapes& shapes, double zoom) const override;

    // What the extension instance reads: this measurement's own figures.
    int ExtGroupCount() const override { return GetItemCount(); }
    std::vector<POINT> ExtGroupPts(int group) const override { return GetItemPts(group); }
    int ExtGroupKind(int group) const override;
    RECT ExtBounds() const override { return m_vals.Bounds; }
    int ExtTotalPts() const override { return m_totalPts; }
    int ExtCounted() const override { return m_countedPts; }
    double ExtArea() const override { return m_area; }
    double ExtLength() const override { return m_length; }
    double ExtPerimeter() const override { return m_perim; }
    int ExtGroupQtys(int group, double& length, double& perimeter, double& area, int& uncounted) const override;
    double ExtSegLen(int which) const override { return which == 0 ? m_segLen1 : m_segLen2; }
    int ExtLengthUom() const override { return m_tko.LengthUom; }
    double ExtXPerPix() const override { return m_tko.XPerPix; }
    double ExtYPerPix() const override { return m_tko.YPerPix; }
    double ExtScaledDist(POINT a, POINT b) const override { return ScaledDist(a, b); }
    std::vector<double> ExtHeights() const override;
    void ExtSetHeights(const std::vector<double>& heights) override;

    const RTkoVals& GetTkoVals() const { return m_tko; }
    // Both parts and the owned objects compare equal (traces by their compact text).
    bool IsSameAs(const CSbvDoxTko& other) const;

    // Points and groups; overall numbers count the points of all groups in order.
    void NewItem();
    int AddPt(int x, int y, bool uncounted);
    // Mode 0 appends to the previous group, 1 makes a group of its own, 2 inserts in place.
    void InsertPt(int number, int x, int y, bool uncounted, int mode);
    // 2 when the point was not its group's last, 0 when it was and the group has points
    // left, 1 when the group became empty.
    int DeletePt(int number);
    void DeleteLastPt();
    // The group of the point and its index there; -1 when there is no such point.
    int LocatePt(int number, int& index) const;
    const CRTkoPt* GetPt(int number) const;
    int GetPtCount() const;
    // Points of the last group, and its last point when asked.
    int GetLastPt(POINT* point) const;
    int GetLastItemPtCount() const;
    bool GetLastSegment(POINT& previous, POINT& last) const;
    std::vector<POINT> GetItemPts(int group) const;
    void GetAllPoints(std::vector<POINT>& points, std::vector<int>* uncounted) const;
    // The points that outline areas, every group in order.
    void GetOutlinePoints(std::vector<POINT>& points) const;
    bool GetPtUncounted(int number) const;
    void SetPtUncounted(int number, bool flag);
    void SetPtValue(int number, double value);
    // Every listed point that exists moves by the offset.
    void MovePts(const std::vector<int>& numbers, int dx, int dy);
    // Degrees of the arc from the point to the next one in its group; kArcAngleUnset for the
    // setting's.
    void SetPtArcAngle(int number, int angle);
    bool IsPtNear(int x, int y, int number, double distance) const;
    bool GetNeighbourPt(int number, int neighbour, POINT& point, int& crossed) const;
    void SplitItemAt(int number);
    CRTkoItem DetachItem(int group);
    void InsertItem(int group, const CRTkoItem& item);
    void ReverseItem(int group);
    void ReverseAllItems();
    void ClearItems();
    void AppendItemsFrom(const CSbvDoxTko& other);
    int InitFromPoints(const QString& dwgId, int page, const CRScaleDet& det, std::span<const POINT> points,
                       const CRTrace& trace);
    int GetItemCount() const { return int(m_tko.Items.size()); }
    const CRTkoItem& GetItem(int group) const { return m_tko.Items[size_t(group)]; }

    // Point-editor marks.
    void SelectPt(int number, bool flag);
    bool IsPtSelected(int number) const;
    int CountSelPts(int* groups) const;
    // The first selected point when the selection is one unbroken run within one group, its
    // last in last; else -1.
    int GetSelRun(int& last) const;

    // Geometry; the caller recalculates after Flip and Rotate.
    void Flip(bool horizontal, const RECT* rect);
    void Rotate(int angle, const RECT* rect);
    std::vector<RTkoMidHandle> GetMidHandles(const RDoxViewMap* view) const;

    // Copies.
    void CopyFrom(const CSbvDoxTko& other);
    void PrepareAsNew(const CRTrace* trace);

    // Texts.
    QString GetLabelText() const;
    POINT GetLabelPos(bool& fixed) const;
    bool GetLabelRect(RECT& rect, const RDoxViewMap& view) const;
    // A copy of the font, or none for the default "Arial" 9 points.
    void SetFont(const CRFont* font);
    const CRFont* GetFont() const { return m_font.get(); }
    void SetLabelPos(LONG left, LONG top);
    void SetLeaderIdx(int index)
    {
        m_tko.LeaderIdx = index;
        Edited();
    }
    void SetPSrchLeg(int legend) { m_tko.PSrchLeg = legend; }
    void SetExtAsn(int flag) { m_tko.ExtAsn = flag; }
    void SetCreated(std::int64_t time) { m_tko.Created = time; }
    void SetScaleID(const QString& id) { m_tko.ScaleID = id; }
    void SetFactors(double x, double y, int lengthUom);

    // Quantities: the multi-page group's totals when the measurement belongs to one.
    double GetArea() const;
    double GetLength() const;
    double GetPerimeter() const;
    int GetTotalPts() const;
    int GetCount() const;
    int GetGroupCount() const;
    // This measurement alone.
    double GetOwnArea() const { return m_area; }
    double GetOwnLength() const { return m_length; }
    double GetOwnPerimeter() const { return m_perim; }
    int GetOwnTotalPts() const { return m_totalPts; }
    int GetOwnCount() const { return m_countedPts; }
    // The group last computed.
    double GetGrpArea() const { return m_grpArea; }
    double GetGrpLength() const { return m_grpLength; }
    double GetGrpPerimeter() const { return m_grpPerim; }
    int GetGrpCount() const { return m_grpCounted; }
    double GetSegLen1() const { return m_segLen1; }
    double GetSegLen2() const { return m_segLen2; }
    double GetXPerPix() const { return m_tko.XPerPix; }
    double GetYPerPix() const { return m_tko.YPerPix; }
    int GetLengthUom() const { return m_tko.LengthUom; }
    const QString& GetScaleID() const { return m_tko.ScaleID; }
    const CRScale* GetScaleInForce() const { return m_scale; }
    const CRScaleDet* GetDetScaleInForce() const { return m_detScale; }
    int GetLineWidth() const { return m_lineWidth; }
    int GetPtHeight() const { return m_ptHeight; }
    int GetPtRadius() const { return m_ptRadius; }
    int GetPtWidth() const { return m_ptWidth; }
    std::int64_t GetCreated() const { return m_tko.Created; }

    double ScaledDist(POINT a, POINT b) const;
    // Halved 64-bit cross product (rounding towards minus infinity) times the factors;
    // positive for a clockwise turn on the screen.
    double TriArea(POINT a, POINT b, POINT c) const;
    double SegmentLen(int group, int segment) const;
    // One group's values by the factors alone; its point count.
    int GetItemQtys(int group, double& length, double& perimeter, double& area, int& uncounted) const;
    void ApplyScale();
    // The factors of the scale in force on the drawing; false when none is in force.
    bool ApplyScaleFactors();
    // 1 when the measurement lies within one scale region; mode 1 takes that region's scale.
    int CheckDetailScaleOnly(bool prompt, int mode);
    int CheckPtDetailScale(int x, int y, bool prompt);
    // 0 inside, 1 outside, 2 across the detail scale's rectangle.
    int ClassifyDetScale(const CRScaleDet& det) const;
    bool IsNotToScale() const { return m_tko.XPerPix == 0.0; }
    bool NeedsNTS() const;
    bool GetNtsIconRect(const RDoxViewMap& view, RECT& rect, bool toDwg) const;
    // Nearest point of all groups; 1e9 and -1 without points.
    double HitTestItems(int x, int y, int& number) const;
    double NearestSegment(int x, int y, bool closing, int& position) const;
    bool IsPtInside(int x, int y, double& area) const;
    int MaxArcSagitta() const;
    void GetQtySelectors(CSbvTkoQtyArray& list) const;
    bool IsQtyShown(int code) const;

    // Trace, extension and breakdown.
    QString GetTraceBidCode() const;
    QString GetTraceExtID() const;
    int GetDataTypeCode(int slot) const;
    QString GetDataTypeName(int slot) const;
    CSbvExtStdFmla* GetExtStdFmla() const;
    // Without the group's total when pageOnly; "##INVALID##" when asked for a missing text.
    void GetExtVarValue(const QString& name, QString* text, double* value, bool pageOnly) const;
    bool HasExtVar(const QString& name, bool pageOnly) const;
    bool IsExtValid() const;
    void CopyExtValues(const CSbvDoxTko& other);
    const CSbvTkoBrkdnArray& GetBrkdns() const { return m_brkdns; }
    const CSbvTkoBrkdn* FindBrkdn(int category, int* index = nullptr) const;
    QString GetBrkdnValue(int category) const;
    void SetBrkdnValue(int category, const QString& code);
    void SetTkoBrkdn(int category, int codeId, const QString& code);
    void ApplyTraceBrkdn(const CRTrace& trace);
    void ApplyBrkdnMRU();
    int GetSlotUnit(int slot, QString* unitText) const;
    int GetUomOfDataType(int code, const QString& varName) const;

    // Multi-page groups.
    bool IsMPMember() const;
    // The group; a group of this measurement alone is made when it has none.
    CSbvMPTko& GetMPTko();
    CSbvMPTko* FindMPTko() const { return m_mpTko.get(); }
    void JoinMPTko(const CSbvMPTko& group);
    void DeleteMPTko();
    void SetMPTko(std::unique_ptr<CSbvMPTko> group);
    void CopyCommonFrom(const CSbvDoxTko& other);
    // The stored rows of a group member that is deleted: the root (or the next member, for the
    // root) takes over. False with the message when a row could not be written.
    static bool LeaveMultiPage(const CSbvDoxTko& member, QString& error);
    static bool PassMultiPageRoot(const CSbvDoxTko& root, QString& error);

private:
    // firstSegs, when given, takes the lengths of the group's first two segments (three points or more).
    void RecalcItem(const CRTkoItem& item, double* firstSegs = nullptr);
    void RecalcTotals();
    void RecalcBounds();
    // The chosen scale's factors and unit; with totals, the values under them as well.
    void ApplyScaleRecalc(bool totals = true);
    // CheckDetailScaleOnly, leaving the values to a recalculation that follows when not totals.
    int ChooseDetailScale(bool prompt, int mode, bool totals);
    void SetExtInstOwned(std::unique_ptr<CSbvExtInst> inst);
    void ReadTrace(CRStrmIn& in, RDoxStrmCtx* context);
    void ReadBrkdn(CRStrmIn& in, RDoxStrmCtx* context);
    CRTkoItem& FillItem();
    void InvalidateDesc() { m_descValid = 0; }

    RTkoVals m_tko;
    // Derived by Recalc.
    int m_grpPts = 0;
    int m_grpCounted = 0;
    int m_totalPts = 0;
    int m_countedPts = 0;
    int m_lineWidth = 0;
    int m_ptHeight = 0;
    int m_ptRadius = 0;
    int m_ptWidth = 0;
    double m_grpArea = 0.0;
    double m_grpLength = 0.0;
    double m_grpPerim = 0.0;
    double m_segLen1 = 0.0;
    double m_segLen2 = 0.0;
    double m_area = 0.0;
    double m_length = 0.0;
    double m_perim = 0.0;
    mutable int m_descValid = 0;
    mutable QString m_displayDesc;
    CRScale* m_scale = nullptr;          // not owned: the drawing's
    CRScaleDet* m_detScale = nullptr;    // not owned: the drawing's
    std::unique_ptr<CRFont> m_font;
    // Shared with the measurements whose trace was read from the same text or copied from this
    // one, and never changed while shared: a change goes through EditTrace, which copies it first.
    std::shared_ptr<const CRTrace> m_trace;
    std::unique_ptr<CSbvExtInst> m_ext;
    std::unique_ptr<CSbvMPTko> m_mpTko;
    CSbvTkoBrkdnArray m_brkdns;
};
