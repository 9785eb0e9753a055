// Drawing records (one Documents row each), the page-use map of a project's measurements and
// the records of a drawing comparison.
#pragma once

#include "model/doxels/DoxDwg.h"
#include "platform/wintypes.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;
struct RDwgVals;

// Where a drawing came from in a plan room; the online services fill it in.
class CSbvDwgSource {
public:
    virtual ~CSbvDwgSource();
    // What identifies the drawing in its plan room.
    virtual QString GetIdentifier() const = 0;
    // Whether the plan room lets the drawing be saved and printed.
    virtual bool MaySave() const = 0;
    // Told when the record's file changes.
    virtual void OnDocFile(const QString& file) = 0;
    // Whether it wants to be kept in a transfer file, and its properties there (inside the
    // drawing's "Dnld" object).
    virtual bool AsksToSave() const { return false; }
    virtual void WriteProps(CRStrmOut& out) const;
    // The drawing's name in the plan room.
    virtual QString GetName() const = 0;
    // The project sub-folder the plan room files the drawing in ("Plans/Addenda"), or empty.
    virtual QString GetSubFolder() const = 0;
    // The plan room's project: its name, its web path ("Private/ConstructInc/Bidding/Applebees")
    // and its folder hierarchy; empty when the plan room gives none.
    virtual QString GetProjName() const { return {}; }
    virtual QString GetProjPath() const { return {}; }
    virtual QString GetHier() const { return {}; }
};

class CSbvProj;

class CSbvDwgTag {
public:
    CSbvDwgTag();
    ~CSbvDwgTag();
    CSbvDwgTag(const CSbvDwgTag&) = delete;
    CSbvDwgTag& operator=(const CSbvDwgTag&) = delete;

    // The extension is one of the drawing file types.
    bool IsDwgFile() const;
    // Sets the file and tells the source.
    void SetDocFile(const QString& file);
    // Both DocIDs set: they must be equal; otherwise both sources' identifiers must be.
    bool IsSameDwg(const CSbvDwgTag& other) const;
    // 1 without a source.
    bool MaySave() const;
    // Takes every column value and the state the open drawing holds (its values); the relative
    // path is emptied and the source dropped.
    void SetFromDwg(const RDwgVals& dwg);
    // The Documents columns into the open drawing's values (its relative path from
    // ProjRelPath); what lies beside the columns stays as it is.
    void CopyColumnsTo(RDwgVals& dwg) const;
    // The drawing list's status code (0 to 8).
    int GetStatus() const;
    // Opens the file outside the program: any file that is not a drawing, and a PDF
    // specs document when "SpecViewExt" is set (through the desktop, programs and scripts never,
    // other types only once the user agrees). 1 when dealt with here; 0 for the drawing window.
    int OpenFile() const;
    // Copies a downloaded drawing (a file, no DocID yet, a source that allows saving) into the
    // project's folder under a free name; the record then names the copy and the project. 1 when
    // copied; 0 when not, with a message when a step failed.
    int SaveToProject(const CSbvProj& proj);
    void SetSource(std::unique_ptr<CSbvDwgSource> source) { m_source = std::move(source); }
    CSbvDwgSource* GetSource() const { return m_source.get(); }
    std::unique_ptr<CSbvDwgSource> TakeSource() { return std::move(m_source); }

    // The drawing record inside a drawing's "Document" object of a transfer file: the file is
    // left out for a temporary drawing, the source text is written protected ("SrcEnc"). With
    // the project's folder, the file's "RelPath" follows it: its path inside that folder, or
    // "./<name>" for a file elsewhere, which is where a package's import unpacks it.
    void WriteProps(CRStrmOut& out, const QString& projFolder = {}) const;
    // One property at the reader's current item; false when it is none of the record's. A
    // "Dnld" object (the plan-room source, which an import reads itself) is passed over.
    bool ReadProp(CRStrmIn& in);
    // After the last property: a protected source is taken only when it belongs to this
    // drawing's ID.
    void EndReadProps();
    // Every item up to the end of the object the reader is in.
    void ReadProps(CRStrmIn& in);

    // The Documents columns.
    QString DocID;
    QString ProjID;
    QString Desc;
    QString DocType;
    QString DocFile;
    QString ProjRelPath;
    QString RemoteURL;
    int Rotation = 0;
    QString Source;
    QString DrawingNum;
    QString CurrVersRemID;
    QString NextVersRemID;
    QString PrevVersRemID;
    QString Version;
    QString Formats;
    BOOL Hidden = 0;
    int PageCount = 0;
    BOOL IsSpec = 0;
    std::int64_t PostDate = 0;     // days since 1970
    BOOL RemDelete = 0;            // deleted from the plan room
    std::int64_t NewPostDate = 0;  // days since 1970
    // Beside the columns.
    QString RelPath;
    BOOL Marked = 0;  // with takeoff: the drawing's measurements have assignments
    int AsnCount = 0;  // the assignment rows of the drawing's measurements, as last counted
    BOOL Temporary = 0;
    BOOL Selected = 0;  // the drawing list's mark for its "Do Selected..." commands; not stored
    // The version of the row this record was read as (empty: not read from the database); a
    // flag written through the record is compared with it and follows the row.
    mutable QByteArray RowVersion;
    // What the open drawing takes and gives back: how a PDF is shown (0 not decided, 1 as PDF,
    // 2 converted to a raster page) and the view to open at ("ratio;x;y[;page]", empty: the
    // drawing's last view).
    int BmpX = 0;
    QString ViewText;

private:
    std::unique_ptr<CSbvDwgSource> m_source;
    QString m_srcEnc;  // read, not yet checked against the ID
};

using CSbvDwgTagArray = std::vector<std::unique_ptr<CSbvDwgTag>>;
// Every record of that DocID gets the file and the document type.
void SetDwgFileInArray(CSbvDwgTagArray& tags, const QString& docId, const QString& file, const QString& docType);
// A copy of a record's values (the plan-room source is not copied: its identifier is kept).
std::unique_ptr<CSbvDwgTag> CopyDwgTag(const CSbvDwgTag& from);
// After the last record whose description sorts at or before its own, ignoring case.
void InsertDwgTagSorted(CSbvDwgTagArray& tags, std::unique_ptr<CSbvDwgTag> tag);

// The kinds of measurement drawn on each page of one drawing: 2 takeoff, 1 annotation,
// 4 named view.
class CSbvDwgPgUse {
public:
    CSbvDwgPgUse(const QString& docId, int page, const QString& doxType);

    // ORs the type's bit into the page's byte, growing the bytes; returns the bit.
    int SetPage(int page, const QString& doxType);
    int GetPage(int page) const;
    int GetPageCount() const { return int(m_pages.size()); }
    const QString& GetDocID() const { return m_docId; }

    static int TypeBit(const QString& doxType);

private:
    QString m_docId;
    QByteArray m_pages;
};

using CSbvDwgPgUseMap = QMap<QString, CSbvDwgPgUse*>;
void AddDoxPageUse(CSbvDwgPgUseMap& map, const QString& docId, int page, const QString& doxType);
void FreeDwgPgUseMap(CSbvDwgPgUseMap& map);

// One DocDwgCmp row with the alignment its Alignment column carries.
class CSbvDwgCmp {
public:
    // Its properties inside the drawing's object of a transfer file.
    void WriteProps(CRStrmOut& out) const;
    // Up to the end of the object; the older "RotAdj", "XAdj" and "YAdj" are taken too.
    void ReadProps(CRStrmIn& in);
    // The Alignment column: "dx,dy,c,s" with s the scale times 1000000; without s the scale
    // is 1.
    QString GetAlignmentText() const;
    void SetAlignmentText(const QString& text);

    // Base plus relative rotation, within 0 to 359.
    int GetTotalRotation() const;
    // The relative rotation that gives that total; returned.
    int SetTotalRotation(int total);

    QString DwgCmpID;
    QString Desc;
    QString OldDwgID;
    int OldPage = 0;
    QString NewProjID;
    QString NewDwgID;
    QString NewFile;
    int NewPage = 0;
    int NewWidth = 0;
    int NewHeight = 0;
    int NewRelRotate = 0;
    int NewDpi = 0;
    QString CvtFile;
    int CvtRotation = 0;
    int BaseRotation = 0;  // not stored
    // The old page's image size, swapped when its rotation is 90 or 270; not stored.
    int OldWidth = 0;
    int OldHeight = 0;
    double AlignSkew = 0.0;
    int AlignX = 0;
    int AlignY = 0;
    double Scale = 1.0;
    // The version of the row this record was read or last stored as (empty: not stored); the
    // store keeps it in step, also for a const record.
    mutable QByteArray RowVersion;
};

// The transform between the old page of a comparison and its new page, in integer pixels.
class CSbvDwgCmpXfm : public RDoxRemap {
public:
    CSbvDwgCmpXfm() = default;
    // Refers to the record (not owned). A scale of 0 or less counts as 1 and an old width of 0
    // as no skew, so that damaged alignments never divide by zero.
    explicit CSbvDwgCmpXfm(CSbvDwgCmp& cmp);

    // The offset, skew and scale steps of MapPt alone, in the turned coordinates of the old page.
    POINT MapPtUnrotated(int x, int y) const;

    // The offsets that bring the new point (in the new page before its rotation) onto the old
    // one; the record's alignment follows.
    void SetOffsets(int ax, int ay, int bx, int by, CSbvDwgCmp& cmp);

    // A point of the old page on the new page, integer pixels, each step rounded to the
    // nearest.
    POINT MapPt(int x, int y) const override;
    // Both corners mapped, the result normalised.
    RECT MapRect(const RECT& rect) const override;
    // The new page of the comparison; 0 without a record.
    int GetTargetPage() const override;

    int OldHeight = 0;  // turned by the base rotation
    int OldWidth = 0;
    int NewHeight = 0;  // turned by the total rotation
    int NewWidth = 0;
    int BaseRotation = 0;
    int TotalRotation = 0;
    int SkewSign = 0;
    double SkewFactor = 0.0;
    int OffsetX = 0;
    int OffsetY = 0;
    double InvScale = 1.0;
    CSbvDwgCmp* Cmp = nullptr;
};

// The drawing list's icon of a record status 0 to 8; -1 for other codes.
int GetDwgTagIcon(int status);
