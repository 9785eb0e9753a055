// Search patterns, the searches of a pattern on drawing pages and their matches, as the
// project database keeps them.
#pragma once

#include "model/search/PSrchBitmap.h"
#include "platform/wintypes.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;

// WriteProps flag: the full form of a transfer file, with the values the table's columns
// hold and a pattern's drawing searches.
enum : int { PSrchWriteFull = 1 };

// Quarter turns: 90, 180 and 270 give 1, 2 and 3, anything else 0; the inverse turn.
int RotDegToCode(int degrees);
int RotCodeInverse(int code);

// A placement of the pattern on the page image that ranked at least the review percentage.
class CPSrchMch {
public:
    enum : int { RefineMax = 10 };

    void Write(CRStrmOut& out) const;
    void Read(CRStrmIn& in);
    // The middle of the captured image, page-image pixels.
    POINT GetCenter() const;
    // The image's size in the pattern's own orientation (swapped for display turns 1 and 3);
    // 0 by 0 without one.
    SIZE GetImageSize() const;
    SIZE GetExpandedSize() const;

    int Rank = -1;  // hundredths of a percent
    std::array<int, RefineMax> RefRanks{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int Left = 0, Top = 0;  // page-image pixels
    // Both white, pattern black over white page, pattern white over black page, both black.
    std::array<int, 4> Counts{0, 0, 0, 0};
    bool Manual = false;
    bool Kept = false;
    int Rot = 0;     // the turn that matched, page-image orientation
    int RotDsp = 0;  // as the user sees it: (Rot + page rotation) mod 4
    CPSrchBitmap Image;     // not stored
    CPSrchBitmap Expanded;  // not stored
};

class CPSrchRefine {
public:
    virtual ~CPSrchRefine();
    void Write(CRStrmOut& out) const;
    void Read(CRStrmIn& in);

    int ExpHt = 0, ExpWd = 0;
    int SelPcnt = 0;
    CPSrchBitmap Mask;
    QString TraceText;  // the trace of matches kept under this refinement, as stream text
};

class CPSrchDwgSrch {
public:
    virtual ~CPSrchDwgSrch();
    virtual void WriteProps(CRStrmOut& out, int flags) const;
    // Up to the end of the object; unknown properties are skipped.
    virtual void ReadProps(CRStrmIn& in);

    // Sort modes: by left ascending, by rank descending, by refinement rank descending.
    enum : int { SortLeft = 1, SortRank = 2, SortRefine = 3 };
    void SortMatches(int mode, int index = 0);
    void DeleteMatch(int index);
    void DeleteKept();
    void DeleteUnkept();
    void ClearExpanded();

    int Page = 0;    // first page 0
    int Status = 0;  // 0 waiting, 1 searched, 2 complete
    bool AreaPoly = false;
    bool HaveRect = false;
    RECT RectArea{};  // drawing pixels
    // "All", "Drag" or the ID of a search-area annotation.
    QString AreaID;
    QString Desc;
    QString DrawingID;
    QString DwgSrchID;
    QString PatDefID;
    QString UserID;
    std::vector<CPSrchMch> Matches;
    // The version of the stored row this copy was read from or last stored as (empty when it
    // never was); the project database compares it before a rewrite.
    mutable QByteArray RowVersion;
};

using CPSrchDwgSrchArray = std::vector<std::unique_ptr<CPSrchDwgSrch>>;

class CPSrchPatDef {
public:
    virtual ~CPSrchPatDef();
    virtual void WriteProps(CRStrmOut& out, int flags) const;
    virtual void ReadProps(CRStrmIn& in);

    // The description, else the trace's.
    QString GetDesc() const { return Desc.isEmpty() ? TraceDesc : Desc; }
    // Takes ownership; the search gets the pattern's ID.
    CPSrchDwgSrch* AddDwgSrch(std::unique_ptr<CPSrchDwgSrch> search);
    void RemoveDwgSrch(const CPSrchDwgSrch* search);
    // -1: the pattern's own; false for another index out of range.
    bool SetExpand(int index, int width, int height);
    // False when the pattern has its ten refinements already.
    bool AddRefine(const CPSrchBitmap& mask, const QString& traceText, int expWd, int expHt, int selPcnt);
    void RemoveLastRefine();
    const QString& GetTraceText(int index) const;
    // The trace of refinement index, else (index -1 or out of range) the pattern's own with its
    // description.
    void SetTraceText(int index, const QString& text, const QString& desc);
    int GetSizeSum() const { return Pattern.GetWidth() + Pattern.GetHeight(); }
    // Width and height in inches at the capture's resolution; 0 without one.
    double GetSizeInches(double* height) const;

    int DpiX = 0, DpiY = 0;
    int ExpHt = 0, ExpWd = 0;
    int PcntRvw = 50;
    POINT Origin{};  // of the capture, drawing pixels; not stored
    bool AllRot = true;
    bool ExclPrev = false;
    QString Desc;
    QString PatDefID;
    CPSrchBitmap Pattern;
    QString TraceText;  // the trace of kept matches, as stream text
    QString TraceDesc;  // its description, not stored
    std::vector<CPSrchRefine> Refines;
    CPSrchDwgSrchArray Searches;
    // As a drawing search's: the stored row's version, compared before a rewrite.
    mutable QByteArray RowVersion;
};

using CPSrchPatDefArray = std::vector<std::unique_ptr<CPSrchPatDef>>;

// "%s-%d-%s": drawing, page, area.
void FormatSearchAreaKey(const QString& drawingId, int page, const QString& areaId, QString& out);
