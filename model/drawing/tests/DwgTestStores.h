// Stand-ins for what the open drawing reaches outside its library in the drawing model's
// tests: a store that keeps a project's drawing rows, settings, scales and doxels in memory, an
// image back end of a blank page, and the imaging code that opens it.
#pragma once

#include "model/drawing/DwgImg.h"
#include "model/drawing/DwgStore.h"
#include "model/drawing/PageDib.h"
#include "foundation/Scale.h"
#include "model/doxels/tests/MemDoxStore.h"
#include "model/projects/DwgVals.h"

#include <QMap>
#include <QPair>
#include <QStringList>

#include <vector>

// The doxels are the doxel tests' rows; while Refuse is set, the adds and updates of scales and
// the writes of doxels fail with it.
class RMemDwgStore : public RMemDoxRows<RDwgStore> {
public:
    bool IsOpen() const override { return Opened; }
    int GetDocDescAndFile(const QString& docId, QString* desc, QString* file) override;

    int ReadDwg(const QString& docId, CSorbelDwg& dwg, std::unique_ptr<CRDataRec>* copy = nullptr) override;
    int AddDwg(CSorbelDwg& dwg, QString* error = nullptr) override;
    int UpdateDwg(const CSorbelDwg& dwg, const CRDataRec* old, QString& error) override;
    int DeleteDwg(const QString& docId, QString& error, bool allDoxes) override;
    int LoadDwgTag(const QString&, CSbvDwgTag&) override { return 0; }
    void SetDwgRotation(const QString& docId, int rotation, QByteArray* version = nullptr) override;
    // Rows in memory carry no versions.
    int SetDwgFileTypePath(const QString& docId, const QString& file, const QString& type, const QString& relPath,
                           QByteArray* version = nullptr) override;
    int SetDwgPageCount(const QString& docId, int count, QByteArray* version = nullptr) override;

    int GetDwgLastView(const QString& docId, bool secondary, QString& text) override;
    int GetDwgPageRotation(const QString& docId, int page, int& degrees) override;
    std::optional<QStringList> LoadDwgPageDescs(const QString& docId, int pageCount) override;
    void SaveDwgPageDescs(const QString& docId, const QStringList& texts) override;
    int GetDwgImgEnh(const QString& docId, int page, int& mode, int& level) override;
    void SetDwgImgEnh(const QString& docId, int page, int mode, int level) override;

    void LoadDrawingScales(RScaleDetOwner& drawing) override;
    void ListDetailScales(const QString& docId, std::vector<std::unique_ptr<CRScaleDet>>& details) override;
    void WriteDwgScalesToStream(CRStrmOut& out, const QString& docId, const QString& objectName) override;
    int GetPageScale(const QString& docId, int page, CRScaleDet* scale) override;
    int SetNewScaleId(const QString& id, CRScaleDet& scale) override;
    int AddDetailScale(const CRScaleDet& scale, QString& error) override;
    int UpdateDetailScale(const CRScaleDet& scale, QString& error) override;
    int DeleteDetailScale(const CRScaleDet& scale, QString& error) override;

    void ListDwgDoxs(const QString& docId, std::vector<std::unique_ptr<CSbvDox>>& doxs, int level) override;
    int ReloadDox(CSbvDox& dox, bool withIssues) override;
    int NewDoxId(CSbvDox& dox) override;
    int AddDox(CSbvDox& dox, QString& error) override;

    void WriteDwgCmpsToStream(CRStrmOut&, const QString&, const QString&) override {}
    int NewDwgCmpId(CSbvDwgCmp&) override { return 0; }
    int AddDwgCmp(const CSbvDwgCmp&, QString* = nullptr) override { return 0; }
    int DeleteDwgCmp(const QString&, QString&) override { return 0; }

    void ListItemDoxAsns(const QString& nodeId, std::vector<std::unique_ptr<CSbvDoxAsn>>& asns) override;
    void ListChildNodeIds(const QString& nodeId, QStringList& ids) override;
    void ListIssueAsnsOfIssue(const QString&, std::vector<std::unique_ptr<CSbvIssAsn>>&) override {}

    // "<drawing>/<page>" keys of the per-drawing settings.
    static QString PageKey(const QString& docId, int page) { return docId + QLatin1Char('/') + QString::number(page); }

    bool Opened = true;
    int LastId = 100;
    QMap<QString, RDwgVals> Dwgs;
    QMap<QString, int> Rotations;          // SetDwgRotation
    QMap<QString, int> PageRotations;      // by PageKey
    QMap<QString, QString> LastViews;      // by drawing
    QMap<QString, QStringList> PageDescs;  // by drawing
    QMap<QString, QPair<int, int>> Enhancements;  // by PageKey
    std::vector<std::unique_ptr<CRScaleDet>> Scales;
    // Assignments (item, doxel) and the child items of an item, for the display filter.
    std::vector<std::pair<QString, QString>> Asns;
    QMap<QString, QStringList> Children;
};

// A blank page of the size at 200 dots per inch, turned and enhanced as asked; it notes the
// source rectangles it was given.
class RFakeImg : public RDwgImg {
public:
    RFakeImg(int width, int height, int pages = 1, int kind = KindRaster);

    RECT GetRect() const override;
    int GetWidth() const override { return GetRect().right; }
    void GetResolution(int* x, int* y) const override;
    int GetKind() const override { return m_kind; }
    bool IsBilevel() const override { return true; }
    bool IsConvertLocked() const override { return false; }
    bool HasVectorPaths() override { return m_kind == KindPdf; }
    int GetPageCount() const override { return m_pages; }
    int GetCurPage() const override { return m_page; }
    bool LoadPage(int index) override;
    std::optional<QStringList> GetPageNames() override { return PageNames; }
    int GetRotation() const override { return m_rotation; }
    bool SetRotation(int degrees) override;
    void SetEnhance(int mode, int level) override;
    int GetEnhanceMode() const override { return m_enhMode; }
    int GetEnhanceLevel() const override { return m_enhLevel; }
    void SetSrcRect(const RECT& rect) override { Sources.push_back(rect); }
    void ResetSrcRect() override { Sources.push_back(GetRect()); }
    CRPageDib MakeBitmap(int width, int height) override;
    CRPageDib MakeThresholdBitmap(int threshold, const RECT* rect) override;
    const CRPageDib* FindPageDib() const override { return Page ? &Page : nullptr; }
    bool WriteTiff(const QString& path, int mode) override;

    std::optional<QStringList> PageNames;
    std::vector<RECT> Sources;
    // A 1-bit page the grabs read when set.
    CRPageDib Page;

private:
    int m_width;
    int m_height;
    int m_pages;
    int m_kind;
    int m_page = 0;
    int m_rotation = 0;
    int m_enhMode = 1;
    int m_enhLevel = 80;
};

// The imaging code of the tests: files named "<width>x<height>.<ext>" (a ".pdf" has two pages)
// open as blank pages, any other file does not open.
class RFakeImaging : public RDwgImaging {
public:
    std::unique_ptr<RDwgImg> OpenDwgImgPage(const QString& path, bool showMessages, int page, int* pdfState) override;
    void BeginWait() override { ++Waits; }
    void EndWait() override { --Waits; }
    int GetAlpha(int index) const override { return index == 1 ? 64 : 255; }

    int Waits = 0;
    QStringList Opened;

protected:
    // The back end of an opened file.
    virtual std::unique_ptr<RFakeImg> MakeImg(int width, int height, int pages, int kind) const;
};
