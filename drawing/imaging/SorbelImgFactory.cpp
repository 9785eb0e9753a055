// The factory: a back end chosen by the file's extension, opened at a page; start-up and
// shut-down of the imaging code, which hands the drawing model its way to the back ends.
#include "drawing/imaging/SorbelImg.h"

#include "drawing/imaging/GdipMgr.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/SorbelImgCal.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "drawing/imaging/SorbelImgTiff.h"
#include "drawing/imaging/SorbelImgXI.h"
#include "drawing/imaging/WaitCursor.h"
#include "foundation/MsgBox.h"

#include <QFileInfo>

#include <vector>

namespace {

// Picks a back end for a drawing file from its extension alone, opens it and returns it as a
// CSorbelImg, or null when any step fails. OpenDwgImgPage checks the path, lets OpenDwgImg choose
// through GetDwgImgKind and open the file, then loads the wanted page. The drawing model takes the
// same route through the one shared CSorbelImaging, which also holds its wait cursors. InitImaging
// starts the PDF kit before handing that object out, and ExitImaging withdraws it before stopping
// the kit.
struct ExtKind {
    const char* ext;
    RDwgImgKind kind;
};

// Extensions are stored in lower case because GetDwgImgKind lowers the path's extension before
// comparing. The null entry ends the search and supplies the kind for unknown extensions, so it
// must stay last.
constexpr ExtKind kExtKinds[] = {
    {".pdf", DwgImgPdf},
    {".tif", DwgImgTiff}, {".tiff", DwgImgTiff}, {".ivs", DwgImgTiff}, {".pln", DwgImgTiff},
    {".cal", DwgImgCals},
    {".dwg", DwgImgNotImage}, {".dxf", DwgImgNotImage},
    {".bmp", DwgImgKit}, {".gif", DwgImgKit}, {".jpg", DwgImgKit}, {".jpeg", DwgImgKit}, {".png", DwgImgKit},
    {nullptr, DwgImgOther},
};

void Say(bool show, const QString& text)
{
    if (show && !text.isEmpty())
        RMessageBox(text, MB_OK);
}

// What the open drawing asks of the imaging code.
class CSorbelImaging : public RDwgImaging {
public:
    std::unique_ptr<RDwgImg> OpenDwgImgPage(const QString& path, bool showMessages, int page, int* pdfState) override
    {
        return ::OpenDwgImgPage(path, showMessages, page, pdfState);
    }
    void BeginWait() override { m_waits.push_back(std::make_unique<CRWaitCursor>()); }
    // Waits nest: each BeginWait adds a cursor and each EndWait drops the newest. An EndWait
    // without a matching BeginWait does nothing.
    void EndWait() override
    {
        if (!m_waits.empty())
            m_waits.pop_back();
    }
    int GetAlpha(int index) const override { return GetGdipMgr()->GetAlpha(index); }

private:
    std::vector<std::unique_ptr<CRWaitCursor>> m_waits;
};

CSorbelImaging& Imaging()
{
    static CSorbelImaging imaging;
    return imaging;
}

// Read by the lookup of InstallDwgImaging, which answers null before InitImaging and after
// ExitImaging.
bool g_imagingStarted = false;

}  // namespace

void InitImaging()
{
    StartPdfKit();
    g_imagingStarted = true;
    SetDwgImaging(&Imaging());
}

void ExitImaging()
{
    SetDwgImaging(nullptr);
    g_imagingStarted = false;
    StopPdfKit();
}

void InstallDwgImaging()
{
    SetDwgImagingLookup([]() -> RDwgImaging* { return g_imagingStarted ? &Imaging() : nullptr; });
}

RDwgImgKind GetDwgImgKind(const QString& path)
{
    const qsizetype sep = std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                                    path.lastIndexOf(QLatin1Char(':'))});
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder: in "C:\plans.v2\sheet" the dot is at 8
    // and the separator at 11, so the file has no extension.
    if (dot < 0 || dot < sep)
        return DwgImgOther;
    const QString ext = path.mid(dot).toLower();
    const ExtKind* e = kExtKinds;
    for (; e->ext; ++e) {
        if (ext == QLatin1String(e->ext))
            break;
    }
    return e->kind;
}

// The image comes back open but, except for a PDF whose scan was tried, with no page loaded;
// OpenDwgImgPage does that. The caller owns it.
std::unique_ptr<CSorbelImg> OpenDwgImg(const QString& path, bool showMessages, int* pdfState)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Say(showMessages, QString::asprintf("File \"%s\" doesn't exist", path.toUtf8().constData()));
        return nullptr;
    }
    const RDwgImgKind kind = GetDwgImgKind(path);
    std::unique_ptr<CSorbelImg> image;
    {
        // Scoped to the opening, so the wait cursor is gone before the message about an invalid
        // file appears.
        CRWaitCursor wait;
        switch (kind) {
        case DwgImgPdf: {
            auto pdf = std::make_unique<CSorbelImgPdf>();
            if (!pdf->OpenPdf(path))
                break;
            if (showMessages)
                Say(true, pdf->DamageNote());
            // On entry, 1 keeps the PDF as it is; other values try the scan conversion. On return,
            // 2 means a raster replaced the PDF and 1 means it stayed a PDF, so passing the result
            // back as 1 skips the attempt next time.
            int state = pdfState ? *pdfState : 0;
            if (state != 1) {
                std::unique_ptr<CSorbelImgBmp> raster = pdf->MakeRasterFromScan();
                if (raster) {
                    image = std::move(raster);
                    state = 2;
                } else {
                    state = 1;
                }
            }
            if (!image)
                image = std::move(pdf);
            if (pdfState)
                *pdfState = state;
            break;
        }
        case DwgImgTiff: {
            auto tiff = std::make_unique<CSorbelImgTiff>();
            if (tiff->OpenTiff(path))
                image = std::move(tiff);
            break;
        }
        case DwgImgCals: {
            auto cal = std::make_unique<CSorbelImgCal>();
            if (cal->OpenCals(path))
                image = std::move(cal);
            break;
        }
        case DwgImgKit: {
            auto kit = std::make_unique<CSorbelImgXI>();
            if (kit->OpenKitImage(path))
                image = std::move(kit);
            break;
        }
        case DwgImgNotImage:
        case DwgImgOther:
            break;
        }
    }
    if (!image)
        Say(showMessages, QString::asprintf("\"%s\" is not a valid image file", path.toUtf8().constData()));
    return image;
}

std::unique_ptr<CSorbelImg> OpenDwgImgPage(const QString& path, bool showMessages, int page, int* pdfState)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Say(showMessages, QString::asprintf("Drawing File does not exist:\n    %s", path.toUtf8().constData()));
        return nullptr;
    }
    std::unique_ptr<CSorbelImg> image = OpenDwgImg(path, showMessages, pdfState);
    if (!image)
        return nullptr;
    // Pages count from 0 here and from 1 in the message.
    if (!image->LoadPage(page)) {
        Say(showMessages, QString::asprintf("Unable to load page %d of \"%s\"", page + 1, path.toUtf8().constData()));
        image->Close();
        return nullptr;
    }
    return image;
}
