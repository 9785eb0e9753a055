// Snapping of the points the user enters with the mouse: polar angles from the last point, and
// on pages with vector paths a path vertex or segment, a whole straight segment or a run of
// them; the candidates drawn as part of the measuring tool's feedback; the stored snap state.
#pragma once

#include "platform/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

class CRPdfPathHit;
class CSorbelImgPdf;
class QPainter;
class RDoxViewMap;
class RSnapHost;

// Snap modes; their names are the keywords of the stored snap state.
enum RSnapMode : int { SnapNone = 0, SnapPolar = 1, SnapPtLine = 2, SnapLineSeg = 3, SnapPolyline = 4 };

class CSbvSnapMgr {
public:
    virtual ~CSbvSnapMgr();
    CSbvSnapMgr(const CSbvSnapMgr&) = delete;
    CSbvSnapMgr& operator=(const CSbvSnapMgr&) = delete;

    // Draws the candidates with the pen and raster operation the painter holds, in the window
    // of the given view (the tool's own or the magnifier's). Every call alternates between
    // drawing and erasing what the call before drew.
    virtual void DrawCandidates(QPainter& painter, const RDoxViewMap& view);
    // The window point moved by the mode; pressing is true for a button press.
    virtual POINT Snap(int x, int y, bool pressing);
    // Whether the manager works on plain mouse moves (no press, no drag).
    virtual bool IsActive() const;

    int GetMode() const { return m_mode; }

    // A square of half size (track width - 1) / 2 + 4 about (x, y) in the track colour, filled or
    // outlined; every pixel is drawn once, so that drawing it twice by XOR erases it.
    void DrawMarker(QPainter& painter, int x, int y, bool filled) const;

protected:
    CSbvSnapMgr(int mode, RSnapHost& host);
    // A window point of the tool's view in the window of another view.
    POINT ToView(POINT wnd, const RDoxViewMap& view) const;

    int m_mode;
    RSnapHost& m_host;
};

class CSbvSnapMgrPolar : public CSbvSnapMgr {
public:
    explicit CSbvSnapMgrPolar(RSnapHost& host);
    void DrawCandidates(QPainter& painter, const RDoxViewMap& view) override;
    POINT Snap(int x, int y, bool pressing) override;
};

// The vector modes: one path search per Snap, taken over for drawing on the next drawing pass.
class CSbvSnapMgrImg : public CSbvSnapMgr {
public:
    ~CSbvSnapMgrImg() override;
    void DrawCandidates(QPainter& painter, const RDoxViewMap& view) override;

    const CRPdfPathHit& GetPathHit() const { return *m_hit; }
    bool IsFound() const { return m_found != 0; }
    bool HasCandidates() const { return m_candValid != 0; }
    // 0 while the next DrawCandidates draws, 1 while it erases.
    int GetPassToggle() const { return m_pass; }

protected:
    CSbvSnapMgrImg(int mode, RSnapHost& host);
    // The path search of the mode's Snap; false when none ran or nothing was found.
    bool Search(int x, int y, bool pressing);
    // A path point (page units) in the tool's window.
    POINT PageToWnd(float x, float y) const;
    // Takes the last search's candidates over; false when it found nothing.
    virtual bool TakeCandidates() = 0;
    virtual void DrawTaken(QPainter& painter, const RDoxViewMap& view) = 0;

    int m_pass = 0;
    int m_candValid = 0;
    int m_searched = 0;
    int m_found = 0;
    CSorbelImgPdf* m_img = nullptr;  // not owned
    std::unique_ptr<CRPdfPathHit> m_hit;
    const RDoxViewMap* m_view = nullptr;  // not owned
};

class CSbvSnapMgrPtLine : public CSbvSnapMgrImg {
public:
    explicit CSbvSnapMgrPtLine(RSnapHost& host);
    POINT Snap(int x, int y, bool pressing) override;
    // The path hit's place in the tool's window: the vertex, or the nearest place on the segment.
    POINT ProjectedPoint() const;

protected:
    bool TakeCandidates() override;
    void DrawTaken(QPainter& painter, const RDoxViewMap& view) override;

private:
    int m_candVertex = 0;
    POINT m_cand{};
};

class CSbvSnapMgrMultiPt : public CSbvSnapMgrImg {
public:
    POINT Snap(int x, int y, bool pressing) override;
    bool IsActive() const override { return true; }
    // The window points to snap to from the current path hit; false when there are none.
    virtual bool CollectPts(std::vector<POINT>& points) const = 0;
    // The candidates in drawing pixels, for the editor to add at a release.
    void GetCandidatesDwg(std::vector<POINT>& points) const;
    const std::vector<POINT>& GetCandidates() const { return m_cands; }
    // A change of the flag reverses the candidates.
    void SetReversed(bool flag);

protected:
    CSbvSnapMgrMultiPt(int mode, RSnapHost& host);
    bool TakeCandidates() override;
    void DrawTaken(QPainter& painter, const RDoxViewMap& view) override;
    // Point i of the hit's path in the tool's window, with its point type.
    POINT PathPointToWnd(int index, int* type) const;
    // Whether a straight segment ends at point i of the hit's path.
    bool EndsLine(int index) const;
    void ApplyDirection(std::vector<POINT>& points);

    int m_reversed = 0;
    std::vector<POINT> m_cands;
};

class CSbvSnapMgrLineSeg : public CSbvSnapMgrMultiPt {
public:
    explicit CSbvSnapMgrLineSeg(RSnapHost& host);
    bool CollectPts(std::vector<POINT>& points) const override;
};

class CSbvSnapMgrPolyline : public CSbvSnapMgrMultiPt {
public:
    explicit CSbvSnapMgrPolyline(RSnapHost& host);
    bool CollectPts(std::vector<POINT>& points) const override;
};

// The manager of a mode; none for SnapNone or an unknown code.
std::unique_ptr<CSbvSnapMgr> CreateSnapMgr(int mode, RSnapHost& host);
// The mode of a manager (none: 0) and whether it tracks plain moves (none: the rubber band).
int SnapModeOfMgr(const CSbvSnapMgr* manager, const RSnapHost& host, bool& tracks);
// The mode the editor's effective mode gives; segment and polyline modes always track.
int SnapModeOfEditor(int effectiveMode, const RSnapHost& host, bool& tracks);
// The mode a snap-mode command of the editor selects (RDoxEdCmd::SnapLineSeg, SnapPolyline,
// SnapPtLine); any other gives polar.
int SnapModeForCmd(int commandId);
void ReverseSnapPts(std::vector<POINT>& points);

// The stored snap state: "1" or "0", then the mode name, as a ';' list ("1;Polar").
QString FormatSnapState(bool on, int mode);
// On or off; the mode named (0 for a name that is no mode).
bool ParseSnapState(const QString& text, int& mode);
// The drawing's own state of the current user (empty drawing ID: none), else "SnapDflt"; the
// mode is always polar.
bool ReadSnapState(const QString& dwgId, int& mode);
// "SnapDflt" and, for a drawing with an ID, its own state of the current user.
void WriteSnapState(const QString& dwgId, bool on, int mode);
