// The PDF back end: documents opened with the drawing-password memory, pages laid out at the
// back end's resolution, a cached rendering for the screen, page names from the bookmarks,
// vector-path snapping, and the turn of a one-image scan into a raster page.
#pragma once

#include "drawing/imaging/PdfPathHit.h"
#include "drawing/imaging/SorbelImg.h"

#include <QImage>

#include <memory>
#include <vector>

class CRPdfPathJob;
class CRPdfRenderSession;
class CRPswdMgr;

// The drawing-password memory the PDF back end asks; set by the application at start-up.
// Without one a protected document does not open.
void SetDwgPswdMgr(CRPswdMgr* manager);
CRPswdMgr* GetDwgPswdMgr();

void StartPdfKit();
void StopPdfKit();

class CSorbelImgPdf : public CSorbelImg {
public:
    CSorbelImgPdf();
    ~CSorbelImgPdf() override;

    bool OpenPdf(const QString& path);
    // What the user must hear about a damaged or cut-short document: the pages that cannot be
    // read, and a page count it claims beyond what it holds; empty for a sound document.
    QString DamageNote();
    // A raster page made from a document whose one page holds nothing but one 1-bit image;
    // null otherwise. Convert-locked when the document's permissions forbid printing.
    std::unique_ptr<CSorbelImgBmp> MakeRasterFromScan();

    bool IsLoaded() const override { return m_doc != nullptr; }
    void Close() override;
    int GetPageCount() const override { return m_pageCount; }
    int GetCurPage() const override { return m_curPage; }
    bool LoadPage(int index) override;
    std::optional<QStringList> GetPageNames() override;
    bool Render(QPainter& dc, const RECT& dest, const RECT& src, int flag) override;
    bool Draw(QPainter& dc, const RECT& dest, int flag) override;
    bool StretchDraw(QPainter& dc, const RECT& dest, const RECT& src, DWORD rop) override;
    bool HitTestPath(int x, int y, int tolerance, CRPdfPathHit& hit) override;
    bool HasVectorPaths() override;
    bool SaveTiff(const QString&, int) override { return false; }
    QString GetDefaultExt() const override { return QStringLiteral(".pdf"); }
    // The cached rendering for a window, made by a worker with a document of its own: slow
    // when it is not the one kept and this page took long before (or, not rendered yet, the
    // file holds much per page).
    bool IsDrawSlow(const RECT& dest, const RECT& src) const override;
    std::unique_ptr<RDwgImgJob> MakeDrawJob(const RECT& dest, const RECT& src) override;
    void AdoptDrawJob(RDwgImgJob& job) override;

    // Drawing pixels (the page at rotation 0) and page points (y upwards).
    void PixelsToPoints(double x, double y, float* px, float* py) const;
    POINT PointsToPixels(float px, float py) const;
    int GetPageRotation() const { return m_pageRotation; }

    // The form objects of the current page that hold paths, as HasVectorPaths found them.
    const std::vector<CRPdfFormX>& GetForms() const { return m_forms; }

private:
    // Source top-left at the origin, the source scaled to the destination's width.
    pdfkit::Matrix GetPageMatrix(const RECT& dest, const RECT& src) const;
    void CollectForms(const std::vector<pdfkit::PageObject>& objects, const pdfkit::Matrix* parent);
    // The current page's objects as the path worker read them; null while it still reads
    // (unless told to wait) or when it failed.
    const std::vector<pdfkit::PageObject>* PathObjects(bool wait);
    void HitTestForm(const CRPdfFormX& form, float x, float y, float t, CRPdfPathHit& best, bool& found) const;
    void ClosePdf();

    int m_pageCount = 0;
    int m_curPage = -1;
    int m_pageRotation = 0;
    int m_vectorAnswer = 0;  // 0 not yet known, 1 yes, 2 no
    float m_extentA = 0;
    float m_extentB = 0;
    std::unique_ptr<pdfkit::Document> m_doc;
    std::unique_ptr<pdfkit::Page> m_page;
    QString m_path;
    QByteArray m_password;  // the one that opened the document, for the path worker's own
    std::unique_ptr<CRPdfPathJob> m_pathJob;
    std::shared_ptr<CRPdfRenderSession> m_session;  // the workers' document, made on first use
    std::vector<CRPdfFormX> m_forms;
    qint64 m_bytesPerPage = 0;
    double m_renderMs = -1;  // the last rendering of the current page; -1 before one
    int m_cachePage = -1;
    RECT m_cacheDest{};
    RECT m_cacheSrc{};
    QImage m_cache;
};

// Searches one path's points: a vertex inside the box X ± t, Y ± t wins (nearest first); until
// one is taken, each line segment near enough competes by its nearest point. Distances are
// squared, on coordinates × 10 rounded. The path data go with the candidate.
bool HitTestPathObject(const std::vector<pdfkit::PathPoint>& points, float x, float y, float t, bool verticesOnly,
                       CRPdfPathHit& candidate);
