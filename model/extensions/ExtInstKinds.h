// The instances of the four kinds that lay something out over their measurement: a lattice of
// squares, joists at a spacing, rows of roll goods, and the risers of a profile.
#pragma once

#include "foundation/ScanPoly.h"
#include "model/extensions/SbvExtInst.h"

#include <array>
#include <memory>
#include <vector>

class CSbvExtStdFmla;

// The measurement as a scan polygon takes it.
class CRExtScanSource : public RScanPolySource {
public:
    explicit CRExtScanSource(const RExtMeas& meas) : m_meas(meas) {}
    int GetGroupCount() const override { return m_meas.ExtGroupCount(); }
    std::vector<POINT> GetItemPts(int group) const override { return m_meas.ExtGroupPts(group); }
    int GetGroupKind(int group) const override { return m_meas.ExtGroupKind(group); }
    RECT GetBounds() const override { return m_meas.ExtBounds(); }

private:
    const RExtMeas& m_meas;
};

class CSbvExtInstGrid : public CSbvExtInstMvRt {
public:
    enum Cell : unsigned char { CellOutside = 0, CellPartial = 1, CellFull = 2 };

    explicit CSbvExtInstGrid(const CSbvExtStdFmla& std) : CSbvExtInstMvRt(std) {}

    void Recalc() override;
    bool IsSame(const CSbvExtInst& other) const override;
    std::unique_ptr<CSbvExtInst> NewEmpty() const override;
    void CopyTo(CSbvExtInst& dst) const override;
    void ReadProp(CRStrmIn& in) override;
    void WriteProps(CRStrmOut& out) const override;
    bool GetSummary(QString& text) const override;
    void FeedMeasValues(CRFmlaNFactExtVal& nouns) const override;
    QString GetComputedName(int index) const override;

    // (Col + 1) x (Row + 1) points, row by row.
    POINT LatticePt(int i, int j) const { return Lattice[size_t(j * (Col + 1) + i)]; }
    // Outside for a cell off the lattice.
    int CellAt(int i, int j) const;

    int Col = 0;
    int Row = 0;
    int Full = 0;
    int Part = 0;
    double LineLen = 0.0;
    std::vector<POINT> Lattice;
    std::vector<unsigned char> Cells;

protected:
    bool GetLayoutRect(RECT& rect) const override;

private:
    explicit CSbvExtInstGrid(const QString& extId) : CSbvExtInstMvRt(extId) {}
    void Layout();
};

// One segment of a joist line (drawing pixels).
struct CRJoistSeg {
    int Deleted = 0;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

// One joist line across the layout.
struct CRJoistOfst {
    // Put there by the user rather than by the spacing.
    int Inserted = 0;
    // The line's place across the layout in the measurement's length unit.
    double Offset = 0.0;
    std::vector<CRJoistSeg> Segs;
};

// A segment the user picked.
struct CRJoistSel {
    int OfstIndex = 0;
    int SegIndex = 0;
};

class CSbvExtInstJoist : public CSbvExtInstMvRt {
public:
    // The joist edit menu's ids: 4096 inserts, then 256 ids per picked segment from 4097.
    enum : UINT { MenuInsert = 4096 };
    enum : int { ActInsert = 0, ActCloneAfter = 1, ActCloneBefore = 2, ActDelete = 3, ActMove = 4, ActUndelete = 5 };

    explicit CSbvExtInstJoist(const CSbvExtStdFmla& std);
    ~CSbvExtInstJoist() override;

    void Recalc() override;
    bool IsSame(const CSbvExtInst& other) const override;
    std::unique_ptr<CSbvExtInst> NewEmpty() const override;
    void CopyTo(CSbvExtInst& dst) const override;
    void ReadProp(CRStrmIn& in) override;
    void WriteProps(CRStrmOut& out) const override;
    bool GetSummary(QString& text) const override;
    void FeedMeasValues(CRFmlaNFactExtVal& nouns) const override;
    QString GetComputedName(int index) const override;
    void AddMenuItems(RExtMenu& menu) const override;
    int OnMenuCmd(UINT id, std::unique_ptr<CSbvExtInst>& outNew, int& outDone, RExtInstHost& host) override;

    // The edit menu at a point (drawing pixels) with the pick tolerance, and the segments it
    // offers.
    void BuildEditMenu(POINT pt, double tolerance, RExtMenu& menu, std::vector<CRJoistSel>& sels);
    // The chosen entry of that menu; true when the joists changed.
    bool ApplyEditCmd(UINT id, POINT pt, const std::vector<CRJoistSel>& sels, RExtInstHost& host);
    // Tab-separated: "R/L", an empty field and the total length, then a row per length used.
    QString CountsClipText() const;
    void CopyCountsToClipboard() const;

    int SpacingPx = 0;
    int TCnt = 0;
    int TLen = 0;
    std::array<int, 60> FootCnt{};
    QString Cust;
    std::vector<CRJoistOfst> Ofsts;
    RECT JoistBounds{};

protected:
    bool GetLayoutRect(RECT& rect) const override;
    void OnMoveStart() override { MakeScanPoly(); }
    void OnMoveEnd() override { m_scan.reset(); }

private:
    explicit CSbvExtInstJoist(const QString& extId);
    bool MakeScanPoly();
    // The real spacing in pixels and the default base from the scan polygon's bounds.
    void ComputeDfltBase(double spacing);
    void LayJoists(double spacing);
    void ApplyCust();
    void BuildCust();
    void Count();
    double ReferenceOffset() const;
    // None when the line meets no inside of the area.
    bool MakeOffset(double offset, int inserted, int line, bool rotate, CRJoistOfst& out) const;
    void InsertOffset(CRJoistOfst ofst);
    double YScale() const;

    std::unique_ptr<CRScanPoly> m_scan;
};

// One piece of a roll row: the row's number and the corners (x1, top), (x2, top), (x2, bottom),
// (x1, bottom) in drawing pixels.
struct CRRollRect {
    int Row = 0;
    std::array<POINT, 4> Pts{};
};

// Consecutive rows whose pieces have the same lengths (hundredths of the length unit).
struct CRRollSize {
    int FirstRow = 0;
    int RowCount = 0;
    std::vector<int> Lengths;
};

class CSbvExtInstRoll : public CSbvExtInstMvRt {
public:
    explicit CSbvExtInstRoll(const CSbvExtStdFmla& std) : CSbvExtInstMvRt(std) {}

    void Recalc() override;
    bool IsSame(const CSbvExtInst& other) const override;
    std::unique_ptr<CSbvExtInst> NewEmpty() const override;
    void CopyTo(CSbvExtInst& dst) const override;
    void ReadProp(CRStrmIn& in) override;
    void WriteProps(CRStrmOut& out) const override;
    bool GetSummary(QString& text) const override;
    void FeedMeasValues(CRFmlaNFactExtVal& nouns) const override;
    QString GetComputedName(int index) const override;
    void AddMenuItems(RExtMenu& menu) const override;
    int OnMenuCmd(UINT id, std::unique_ptr<CSbvExtInst>& outNew, int& outDone, RExtInstHost& host) override;

    // Tab-separated: a header row, then a row per run and piece.
    QString RowsClipText() const;
    void CopyRowsToClipboard() const;

    int RCnt = 0;
    int RowPx = 0;
    double RArea = 0.0;
    double RLen = 0.0;
    RECT RowBounds{};
    std::vector<CRRollRect> Rects;
    std::vector<CRRollSize> Sizes;

protected:
    bool GetLayoutRect(RECT& rect) const override;

private:
    explicit CSbvExtInstRoll(const QString& extId) : CSbvExtInstMvRt(extId) {}
    void Layout();
};

class CSbvExtInstRiser : public CSbvExtInstFmla {
public:
    explicit CSbvExtInstRiser(const CSbvExtStdFmla& std);
    ~CSbvExtInstRiser() override;

    void Recalc() override;
    bool IsSame(const CSbvExtInst& other) const override;
    std::unique_ptr<CSbvExtInst> NewEmpty() const override;
    void CopyTo(CSbvExtInst& dst) const override;
    bool GetMarkRect(const RDoxViewMap& view, RECT& rect, int flags) const override;
    void AddMenuItems(RExtMenu& menu) const override;
    int OnMenuCmd(UINT id, std::unique_ptr<CSbvExtInst>& outNew, int& outDone, RExtInstHost& host) override;
    void SyncToMeas(RExtMeas* meas = nullptr) override;
    void FeedMeasValues(CRFmlaNFactExtVal& nouns) const override;

    void LoadHeights();
    void FreeHeights() { Heights.clear(); }
    bool IsDlgOpen() const { return m_dlg != nullptr; }
    // "%4.2lf", or feet and inches to a sixteenth when asked; empty for 0.
    static QString FormatRiserHeight(double height, bool feetInch);

    std::vector<double> Heights;
    int RiserCount = 0;
    double LenWithRisers = 0.0;
    double RiserFaceArea = 0.0;
    double RiserSlopeLen = 0.0;
    RECT RiserBounds{};

private:
    explicit CSbvExtInstRiser(const QString& extId);
    void Compute();

    std::unique_ptr<RExtRiserDlg> m_dlg;
    std::unique_ptr<CSbvExtInstRiser> m_dlgCopy;
};
