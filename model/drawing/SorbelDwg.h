// The open drawing: one drawing record of a project (or a loose drawing file) with the image
// back end of its current page, its coordinate spaces, pages and rotation, its scales and
// detail scales, highlights and the record stream that carries it between projects. A stored
// drawing reads and writes its rows through the stores its owner hands it.
#pragma once

#include "model/drawing/DwgChanges.h"
#include "model/drawing/DwgStore.h"
#include "foundation/Kwd.h"
#include "foundation/Prefs.h"
#include "foundation/Scale.h"
#include "foundation/Xlate.h"
#include "model/doxels/DoxDwg.h"
#include "platform/wintypes.h"
#include "model/projects/DwgVals.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CPSrchBitmap;
class CRDwgDoxFlt;
class CRDwgVwMap;
class CRPageDib;
class CRLayer;
class CSbvDox;
class CSbvDoxAno;
class CSbvDoxTko;
class CRStrmIn;
class CRStrmOut;
class CSbvDwgCmp;
class CSbvDwgTag;
class RDwgDoc;
class RDwgImg;
class RDwgLegend;
class RDwgStrmCtx;

using CRLayerArray = std::vector<std::unique_ptr<CRLayer>>;

// The identifiers of the raster conversion state: "Unkn", "No", "Yes".
extern const RKwdEntry kDwgBmpXNames[];

// A rectangle marked on the page (pattern-search results).
struct RDwgHilite {
    int Bold = 0;
    RECT Rect{};  // drawing pixels
    COLORREF Color = 0;
    const void* Search = nullptr;  // the search it shows, not used by the drawing
};
using RDwgHiliteArray = std::vector<std::unique_ptr<RDwgHilite>>;

// A drawing comparison laid over the page, as the drawing keeps it; the display paints it in
// the page's place.
class RDwgOverlay {
public:
    virtual ~RDwgOverlay();
    // The page was turned to the rotation.
    virtual void OnOldRotation(int degrees) = 0;
    virtual const CSbvDwgCmp& GetRecord() const = 0;
    // Opened for alignment: the overlay alone is painted, without doxels.
    virtual bool IsAligning() const = 0;
};

using RDoxQueryFn = std::function<bool(const CSbvDox& dox, int mode)>;

using CSbvDoxArray = std::vector<std::unique_ptr<CSbvDox>>;
using CSbvDoxPtrList = std::vector<CSbvDox*>;

// Doxels and scales reach the drawing they lie on through its two interfaces.
class CSorbelDwg : public RDoxDwg, public RScaleDetOwner {
public:
    // The stores of a drawing that may be stored in a project (not owned); a role left out is
    // the process's project store's (SetDefaultDwgStore), and with neither the drawing keeps
    // that part to itself, as a loose drawing file does.
    explicit CSorbelDwg(const RDwgStores& stores = {});
    ~CSorbelDwg() override;
    CSorbelDwg(const CSorbelDwg&) = delete;
    CSorbelDwg& operator=(const CSorbelDwg&) = delete;

    // What the display filter looks up, when there is a store of it and it is open; else null.
    RDwgFltStore* OpenFltStore() const;
    const RDwgVals& GetVals() const { return m_vals; }
    RDwgVals& Vals() { return m_vals; }
    QString GetID() const override { return m_vals.ID; }
    const QString& GetProjID() const { return m_vals.ProjID; }
    void SetID(const QString& id) { m_vals.ID = id; }
    void SetProjID(const QString& id) { m_vals.ProjID = id; }
    // The version of the Documents row the drawing was read from or last stored as (empty when
    // it never was): the store keeps it, also through a const drawing, and a rewrite of the
    // whole row is refused once another user wrote the row since.
    const QByteArray& GetRowVersion() const { return m_rowVersion; }
    void SetRowVersion(const QByteArray& version) const { m_rowVersion = version; }

    // Coordinate spaces: drawing pixels (the unrotated page, every doxel and scale rectangle)
    // and image pixels (the page as the back end shows it). Without an image they are one.
    void DwgToImgRect(RECT& rect) const;
    POINT DwgToImg(int x, int y) const;
    void ImgToDwgRect(RECT& rect) const;
    POINT ImgToDwg(int x, int y) const;
    // (0, 0, image width, image height) as shown; (0, 0, 100, 100) without an image.
    RECT GetImgRect() const;
    int GetRotation() const { return m_vals.Rotation; }
    // A stored drawing writes a changed rotation into its record.
    void SetRotation(int degrees);
    void SetRotationNoSave(int degrees) { m_vals.Rotation = degrees; }
    // The rotation the image shows the page in; 0 without an image.
    int GetImgRotation() const;
    void SetImgRotation(int degrees);

    // The sub-property block kept in the Documents row: the raster conversion state.
    void ReadSubProps(CRStrmIn& in);
    void WriteSubProps(CRStrmOut& out) const;
    bool HasSubProps() const { return true; }

    // The image back end, owned; null when the drawing has none.
    RDwgImg* GetImg() const { return m_img.get(); }
    void SetImg(std::unique_ptr<RDwgImg> img);
    std::unique_ptr<RDwgImg> TakeImg();
    // Counts the back ends the drawing was given: a cache of the page's pixels holds while
    // it stays the same.
    quint64 GetImgGeneration() const { return m_imgGeneration; }

    // What changed in the window painting, for the windows' painting caches. The page, its
    // rotation and enhancement, the settings and the view are not logged: a cache compares them.
    const RDwgChanges& GetChanges() const { return m_changes; }
    // A doxel lying on the drawing changed in place.
    void OnDoxEdited(const CSbvDox& dox) override;

    // Pages and image.
    int GetPageCount() const;
    int GetImgPage() const override;
    void EnsurePageCount();
    // Loads the page (ending any comparison shown), selects its page scale and rebuilds the
    // legend; the back end's answer, 0 without an image. The notify flag takes the given
    // value for the call.
    int LoadPage(int page, int notify);
    int GetDpiX() const override;
    int GetDpiY() const;
    bool IsRasterImg() const;
    bool IsConvertLocked() const;
    bool HasVectorPaths() const;
    // "%dHx%dW" in whole inches, "??x??" without an image or resolution.
    QString GetPageSizeText() const;
    // Whether the page would be wider than high when shown at the rotation (deg < 0: now).
    bool IsLandscapeAt(int degrees) const;
    bool AppendRotateToImg(CRXlateList& list) const;
    bool AppendRotateToDwg(CRXlateList& list) const;

    // Page names: from the project's settings for a stored drawing, else from the file (which
    // a stored drawing then keeps in its settings); none with fewer than two pages.
    void LoadPageNames();
    QString GetPageName(int page) const;
    void SetPageName(int page, const QString& name);
    bool HasPageNames() const { return m_pageNames.has_value(); }

    // Image enhancement of the current page.
    int GetDefaultEnh(int& level) const;
    void ApplyEnh();
    void SaveEnh();

    // Highlights: the items are taken over from the caller's array, which is emptied.
    void SetHighlights(const void* owner, RDwgHiliteArray& items);
    const RDwgHiliteArray& GetHighlights(const void** owner = nullptr) const;
    // 1 when the owner is the one that set them (they are deleted), else 0 (they stay).
    int ClearHighlights(const void* owner);

    // The comparison overlay shown on the page, owned; null while none is shown.
    RDwgOverlay* GetOverlay() const { return m_overlay.get(); }
    void SetOverlay(std::unique_ptr<RDwgOverlay> overlay);
    const CSbvDwgCmp* GetDwgCmp() const;
    // Lays the newer page the record names over this one (display only); 1 when shown.
    int OpenDwgCmp(const CSbvDwgCmp& record, bool align);
    void EndDwgCmp();

    // The trace legend of the current page, owned; null when the page shows none.
    RDwgLegend* GetLegend() const { return m_legend.get(); }
    void RebuildLegend();
    // Shows or hides the page's legend and stores the choice.
    void ToggleLegend();
    // Marks the legend for rebuilding; whether there is one.
    bool ResetLgnd();

    // The document of the main window's drawing, not owned; none for other drawings.
    void SetDoc(RDwgDoc* doc) { m_doc = doc; }
    RDwgDoc* GetDoc() const { return m_doc; }
    // A loose drawing's changes live in its document: they make it modified.
    void MarkModified();

    // Takes identity and state from a drawing record, leaving the image alone.
    void SetFromTag(const CSbvDwgTag& tag);

    int GetNotify() const { return m_notify; }
    void SetNotify(int notify) { m_notify = notify; }
    int GetSecondary() const { return m_secondary; }
    void SetSecondary(int secondary) { m_secondary = secondary; }
    int GetMaySave() const { return m_maySave; }
    void SetMaySave(int maySave) { m_maySave = maySave; }
    // "Takeoff/NegWarn", read again whenever the settings changed.
    int GetNegWarn();

    // Scales (SorbelDwgScales.cpp): page scales (no description) serve a page, or every page
    // without one of its own when they have no ID; detail scales (a description) serve their
    // rectangle. Entries are owned; page scales come first, detail scales follow sorted by
    // description ignoring case.
    const std::vector<std::unique_ptr<CRScaleDet>>& GetDetScales() const override { return m_detScales; }
    // The scale of the current page, or null.
    CRScale* GetPageScale() const override;
    // Entries read for this drawing by the project database (loading, duplicates resolved).
    QString GetScaleDetDwgID() const override { return m_vals.ID; }
    void AddScaleDet(std::unique_ptr<CRScaleDet> scale) override;
    CRScaleDet* GetPageScaleDet() const { return m_pageScale; }
    // The page's own page scale, else the last drawing-wide one, else none.
    void SelectPageScale(int page);
    bool NeedsOwnPageScale() const;
    CRScaleDet* FindDetScale(const QString& scaleId, int* index) const;
    using RDoxDwg::FindDetScale;
    // Page < 0: the current page. A new page-scale entry is made when none is in force or the
    // page needs its own; the scale is stored or, for a loose drawing, marks it modified.
    void SetPageScale(const CRScale& scale, int page);
    // A copy of the entry goes into the list; null with the message when it is refused (a
    // duplicate description, an overlap, a measurement the user keeps outside it, a failed
    // write). Loading takes stored entries without checks; resolving duplicates keeps the
    // page scale with the higher ID number of a page and deletes the other row.
    CRScaleDet* AddDetScale(const CRScaleDet& entry, QString* error, bool loading, bool resolveDups);
    // 1, or 0 with the message and the entry as it was.
    int UpdateDetScale(const CRScaleDet& edited, QString* error);
    // 1, or 0 with the message and the entry kept (also when the stored row cannot be deleted).
    int DeleteDetScale(const QString& scaleId, QString* error);
    CRScaleDet* FindDetScaleByPtr(const CRScale* scale, int* index = nullptr) const;
    // 0 with the message when the rectangle crosses the border of a detail scale of the page
    // (enclosing one is allowed, lying inside one is not); the ID to ignore is the entry's own.
    int CheckDetScaleOverlap(const QString& ignoreId, const RECT& rect, int page, QString* error) const;
    // Makes the description unique on its page with a "-%02d" counter.
    void RenameDetScale(CRScaleDet& entry) const;
    void SetDetScalePerPixel(int page, double dpiX, double dpiY);
    // True when both resolutions are equal or the user agrees to set a scale anyway.
    bool ConfirmDpiMismatch() const;
    void OnScalesChanged();

    // Doxels (SorbelDwgDoxs.cpp): every doxel of every page, owned, and the selection (doxels of
    // the array). A loose drawing's changes mark its document modified; every added or
    // changed doxel passes the display filter.
    const CSbvDoxArray& GetDoxs() const { return m_doxs; }
    void AddDox(std::unique_ptr<CSbvDox> dox);
    // Loading from the database: the doxel's own update first, no modified mark.
    void AddDoxUpdated(std::unique_ptr<CSbvDox> dox);
    bool DeleteDoxById(const QString& id);
    bool DeleteDox(CSbvDox* dox);
    // Exact compare with the doxel's own ID.
    CSbvDox* FindDoxById(const QString& id, int* index = nullptr) const;
    int IndexOfDox(const CSbvDox* dox) const;
    // Zeroes n counters and counts the doxels of each page below n; the number of doxels.
    int CountDoxByKind(int* counts, int n) const;
    int CountDoxByTypePrefix(const QString& prefix) const;
    // Clones of the current page's doxels whose type name begins with the prefix (all: empty).
    void CopyPageDoxs(CSbvDoxArray& out, const QString& prefix) const;
    void OnDoxChanged(CSbvDox& dox);
    void ReapplyDoxFilter();
    // The edit doxel (drawn or the copy under edit, not owned) and the doxel it edits.
    void SetEditDox(CSbvDox* dox, CSbvDox* underEdit);
    CSbvDox* GetEditDox() const { return m_editDox; }
    CSbvDox* GetDoxUnderEdit() const { return m_doxUnderEdit; }
    CSbvDox* MapEditDox(CSbvDox* dox) const { return dox && dox == m_doxUnderEdit ? m_editDox : dox; }
    // While set, and until the edit doxel goes, the window paints the edit doxel and the
    // selection alone.
    void ShowOnlyEdited(bool flag);
    bool IsShowingOnlyEdited() const { return m_onlyEdited != 0; }
    // The shown doxel of the current page hit best (highest kind, then nearest, then first).
    CSbvDox* HitTestDox(POINT point, int tolerance, const RDoxViewMap* view, const QString& typePrefix) const;
    void HitTestAllDox(POINT point, int tolerance, const RDoxViewMap* view, CSbvDoxPtrList& out) const;
    // Shown doxels of the current page (named views excepted) lying inside the rectangle.
    void CollectDoxInRect(const RECT& rect, const RDoxViewMap* view, CSbvDoxPtrList& out) const;
    bool HasContentOnPage() const;
    // Every doxel's detail-scale check; with recalc on a stored drawing the measurements whose
    // units per pixel changed are rewritten. 0 when a doxel refused.
    int RecheckDetailScales(bool warn, bool recalc);
    // Scales and doxels read again from the project database.
    void ReloadDoxs();
    // Only the doxels of that multi-page root (all: empty); the invalidate callback gets each
    // doxel's area in drawing pixels, or none for the whole window.
    void ReloadDoxsById(const QString& id, const std::function<void(const RECT*)>& invalidate);
    void OnDoxMoved(const QString& oldId, const QString& newId, const QString& oldDwgId, const QString& newDwgId);
    // A clone on the current page with the imported flag (the doxel's filter flag).
    CSbvDox* AddDoxCopy(const CSbvDox& dox, const QString& extId);
    void RemoveImportedDoxs();
    // The imported doxels stored on the layer; the number stored.
    int AcceptImportedDoxs(const QString& layerId);
    // After the drawing was added: its scales and doxels stored as new rows.
    int StoreContentsAsNew(QString* error);
    void ClearDoxs();
    // Sets the used mark (Flag 1) of every listed layer that a doxel of any page names.
    void MarkUsedLayers(CRLayerArray& layers) const;

    // Selection.
    const CSbvDoxPtrList& GetSelection() const { return m_selection; }
    void ToggleSelect(CSbvDox* dox);
    void ClearSelection();
    CSbvDox* FindSelectedById(const QString& id) const;
    CSbvDox* FirstSelectedWithTrace() const;
    // The first selected annotation that draws an arrow head, or that has a font.
    CSbvDoxAno* FindSelectedArrowAno() const;
    CSbvDoxAno* FindSelectedTextAno() const;
    // The selection size; the others are not annotations, of which the multi-page ones and
    // those with an extension assignment are counted too.
    int CountSelection(int* others, int* annotations, int* multiPage, int* withExt) const;
    // The distance to the nearest point group of a selected measurement; index -1 when none.
    double NearestSelectedTkoPoint(POINT point, int* index, int* item) const;
    RECT SelectedTkoBounds() const;
    int RememberMatches(const RDoxQueryFn& query);
    void RestoreSelection();

    // Display filter front ends: each re-applies the filter to every doxel.
    CRDwgDoxFlt& GetDoxFilter() const { return *m_filter; }
    void SetDoxFilter(int kind, const QString& text);
    void SetDoxQuery(const RDoxQueryFn* query);
    void SetHideAllDox(int flag);
    void SetShowPSrchDox(int flag);
    int GetShowPSrchDox() const;
    void SetHideExtAsnDox(int flag);
    static int GetHideExtAsnDox();

    // The record stream (SorbelDwgStrm.cpp). Writing: the drawing's values and, from the
    // project database, its detail scales, doxels (with the extensions and point symbols they
    // use, once per manager) and comparisons. Reading into the target project (its ID set by
    // the caller): the drawing, its scales, doxels and comparisons are stored, or none of them;
    // 1 also when the manager or the user chose to skip the drawing.
    void WriteProps(CRStrmOut& out, RDwgStrmCtx* mgr) const;
    void WriteContent(CRStrmOut& out, RDwgStrmCtx* mgr) const;
    int ReadProps(CRStrmIn& in, RDwgStrmCtx* mgr, const QString& projFolder);

    // Opening and TIFF output reach the image back ends through the imaging code that started
    // (GetDwgImaging) and the back end the drawing holds; the drawing display paints it.

    // Opens the record's file at the page its view text names (else the drawing's last view),
    // then takes the record's values and, for a stored drawing, its row, scales and doxels.
    // 0 when the file does not open and the user does not want the drawing without image.
    int Open(CSbvDwgTag& tag, int notify);
    // A loose drawing file: identity from the path.
    int LoadImage(const QString& path, int page);
    // Writes the page as a TIFF beside the file and shows that instead; the file keeps a
    // "cvt" name. Nothing changes unless every step worked.
    int ConvertToTiff(bool showMessage, QString* error);
    // The page written as a TIFF; whether the file exists afterwards.
    bool WriteTiffCopy(const QString& path);
    // The relative path (the stored one when empty) with the extension ".tif".
    void UpdateTiffRelPath();
    // A bitmap of the whole page at the rectangle's size (thumbnails); empty without image.
    CRPageDib MakePageBitmap(const RECT& rect);
    // A rectangle of image pixels into a mask: a bilevel raster page's own bits (0), else a
    // rendering at the threshold (1); the origin in drawing pixels. 0 without image.
    int GrabImgRect(const RECT& rect, CPSrchBitmap& target, int threshold, POINT* origin);

    // Whether the doxel paints in the layer of the window painting (not under edit, not
    // selected, on the page, shown, not hidden while the edit doxel is shown alone); the page is
    // the current one unless given.
    bool IsLayerDox(const CSbvDox& dox) const { return IsLayerDox(dox, GetImgPage()); }
    bool IsLayerDox(const CSbvDox& dox, int page) const;

private:
    // The imported file: relative to the project folder, as recorded, below the folder, or
    // as the user decides; the manager's DwgFileChoice (placed, drop or cancel).
    int LocateFile(const QString& projFolder);
    void TurnRect(RECT& rect, bool back) const;
    // Deselects and deletes the doxel at the index.
    void RemoveDoxAt(int index);
    // The store of each role when there is one and it is open, else null.
    RDwgRowStore* OpenRowStore() const;
    RDwgPrefStore* OpenPrefStore() const;
    RDwgScaleStore* OpenScaleStore() const;
    RDwgDoxStore* OpenDoxStore() const;
    RDwgCmpStore* OpenCmpStore() const;

    RDwgStores m_stores;
    RDwgChanges m_changes;
    quint64 m_imgGeneration = 0;
    RDwgVals m_vals;
    mutable QByteArray m_rowVersion;
    CRPrefsStamp m_prefsStamp;  // "Takeoff/NegWarn" was read from this state
    int m_negWarn = 0;
    int m_notify = 1;
    int m_maySave = 1;
    int m_secondary = 0;
    int m_onlyEdited = 0;
    CRScaleDet* m_pageScale = nullptr;  // one of m_detScales
    std::vector<std::unique_ptr<CRScaleDet>> m_detScales;
    const void* m_hiliteOwner = nullptr;
    RDwgHiliteArray m_hilites;
    std::optional<QStringList> m_pageNames;
    RDwgDoc* m_doc = nullptr;
    std::unique_ptr<RDwgOverlay> m_overlay;
    std::unique_ptr<RDwgLegend> m_legend;
    std::unique_ptr<RDwgImg> m_img;
    CSbvDox* m_doxUnderEdit = nullptr;
    CSbvDox* m_editDox = nullptr;  // not owned
    std::unique_ptr<CRDwgDoxFlt> m_filter;
    CSbvDoxArray m_doxs;
    CSbvDoxPtrList m_selection;
    QHash<QString, int> m_remembered;
};
