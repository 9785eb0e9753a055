// Opening a drawing from its record or a loose file, converting its page to a TIFF file, and
// the page bitmaps other code takes from it.
#include "model/drawing/SorbelDwg.h"

#include "data/DataLayer.h"
#include "model/drawing/DwgHooks.h"
#include "model/drawing/DwgImg.h"
#include "model/drawing/DwgStore.h"
#include "model/drawing/PageDib.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "model/projects/SbvDwgTag.h"
#include "model/search/PSrchBitmap.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The format must hold exactly one %s. The text goes in as UTF-8, which is what QString::asprintf
// expects for %s.
QString Fmt(const char* format, const QString& a) { return QString::asprintf(format, a.toUtf8().constData()); }

// The result keeps the leading dot, as the comparisons with ".pdf" and ".cpc" need. A path without
// an extension gives a null string.
QString ExtOf(const QString& path)
{
    const qsizetype dot = FindPathExt(path);
    return dot < 0 ? QString() : path.mid(dot);
}

// The flag starts at 0, so a preference that can't be read counts as off.
bool ReadFlag(QLatin1String name)
{
    int flag = 0;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(name, flag);
    return flag != 0;
}

// The notify flag of a drawing for the length of a scope.
class RNotifyScope {
public:
    // The old flag is kept before the body sets the new one, and the destructor puts it back on
    // every return path of Open.
    RNotifyScope(CSorbelDwg& dwg, int notify) : m_dwg(dwg), m_kept(dwg.GetNotify()) { dwg.SetNotify(notify); }
    ~RNotifyScope() { m_dwg.SetNotify(m_kept); }

private:
    CSorbelDwg& m_dwg;
    int m_kept;
};

void SetStatus(const QString& text)
{
    if (const auto& hook = GetDwgHooks().statusText)
        hook(text);
}

// The imaging code's wait cursor for the length of a scope.
class RWaitScope {
public:
    // The pointer is kept so that EndWait reaches the same object that got BeginWait, or neither
    // is called.
    RWaitScope() : m_imaging(GetDwgImaging())
    {
        if (m_imaging)
            m_imaging->BeginWait();
    }
    ~RWaitScope()
    {
        if (m_imaging)
            m_imaging->EndWait();
    }
    // A copy would call EndWait a second time for a single BeginWait.
    RWaitScope(const RWaitScope&) = delete;
    RWaitScope& operator=(const RWaitScope&) = delete;

private:
    RDwgImaging* m_imaging;
};

// The file at the page through the imaging code; none while it has not started.
std::unique_ptr<RDwgImg> OpenImgPage(const QString& path, bool showMessages, int page, int* pdfState = nullptr)
{
    RDwgImaging* imaging = GetDwgImaging();
    return imaging ? imaging->OpenDwgImgPage(path, showMessages, page, pdfState) : nullptr;
}

}  // namespace

// Returns 0 only when the file gave no image and the user declines to go on; nothing in m_vals has
// changed by then. A result of 1 therefore doesn't prove that this file's image was loaded.
int CSorbelDwg::LoadImage(const QString& path, int page)
{
    // Starts from the present BmpX, which Open sets from the tag before the call. Only a PDF
    // passes the address on, so for other formats the same value is written back.
    int state = m_vals.BmpX;
    const bool pdf = ExtOf(path).compare(QLatin1String(".pdf"), Qt::CaseInsensitive) == 0;
    std::unique_ptr<RDwgImg> img = OpenImgPage(path, true, page, pdf ? &state : nullptr);
    if (img) {
        m_vals.BmpX = state;
        SetImg(std::move(img));
        ApplyEnh();
    } else if (RMessageBox(QStringLiteral("Do you want to open the drawing without the image?"), MB_YESNO) != IDYES) {
        return 0;
    }
    // Describes the drawing as a loose file: "A1.pdf" gives Desc "A1" and Type ".pdf", and the
    // record fields are emptied. Open fills them again afterwards, so values set there before this
    // call would be lost.
    QString desc = GetPathFileName(path);
    StripPathExt(desc);
    m_vals.Desc = desc;
    m_vals.NoFile = 0;
    m_vals.File = path;
    m_vals.ID.clear();
    m_vals.ProjID.clear();
    m_vals.RelPath.clear();
    m_vals.Type = ExtOf(path);
    m_vals.Rotation = 0;
    return 1;
}

// Loads the file, lays the tag's values over it, converts it if the preferences ask for that, then
// reads the stored row. Without a DocID both stores stay null, and the tag alone supplies the
// details. The tag is also an output: its file, type, BmpX and page count may come back changed.
int CSorbelDwg::Open(CSbvDwgTag& tag, int notify)
{
    RNotifyScope scope(*this, notify);
    RDwgRowStore* db = tag.DocID.isEmpty() ? nullptr : OpenRowStore();
    RDwgPrefStore* prefs = tag.DocID.isEmpty() ? nullptr : OpenPrefStore();
    QString view = tag.ViewText;
    if (view.isEmpty() && prefs)
        prefs->GetDwgLastView(tag.DocID, m_secondary != 0, view);
    // The page is the fourth number of the view text, so three are read only to move pos forward.
    // A view holding 10, 20, 3 and 2 opens page 2.
    qsizetype pos = 0;
    for (int i = 0; i < 3; ++i)
        ReadListInt(view, pos);
    const int page = ReadListInt(view, pos);

    // Must precede LoadImage, which takes its starting state from this field.
    m_vals.BmpX = tag.BmpX;
    if (const auto& hook = GetDwgHooks().opening)
        hook(tag.DocID);
    if (!LoadImage(tag.DocFile, page))
        return 0;
    // These follow LoadImage because it resets some of the same fields, among them Rotation and
    // NoFile.
    m_vals.PageCntDB = tag.PageCount;
    m_vals.Rotation = tag.Rotation;
    m_vals.NoFile = tag.Temporary ? 1 : 0;
    m_vals.Hidden = tag.Hidden;
    m_vals.IsSpec = tag.IsSpec;
    m_maySave = tag.MaySave() ? 1 : 0;
    m_vals.RemDelete = tag.RemDelete;
    m_vals.NewPost = tag.NewPostDate;
    m_vals.PostDate = tag.PostDate;
    m_vals.CurrRemID = tag.CurrVersRemID;
    m_vals.DwgNum = tag.DrawingNum;
    m_vals.Formats = tag.Formats;
    m_vals.NxtRemID = tag.NextVersRemID;
    m_vals.PrvRemID = tag.PrevVersRemID;
    m_vals.RemUrl = tag.RemoteURL;
    m_vals.Source = tag.Source;
    m_vals.Version = tag.Version;

    // Kept aside because ReadDwg fills this drawing and may replace BmpX. Comparing it with
    // tag.BmpX further down shows whether loading changed the state.
    const int loadedState = m_vals.BmpX;
    if (db) {
        // Only a one-page drawing that isn't locked against conversion qualifies. A PDF must also
        // not be a raster image already, and each format has its own preference.
        if (m_img && GetPageCount() == 1 && !IsConvertLocked()) {
            const QString ext = ExtOf(tag.DocFile).toLower();
            const bool pdf = ext == QLatin1String(".pdf") && !IsRasterImg() && ReadFlag(RPref::AutoCvtPdf);
            const bool cpc = ext == QLatin1String(".cpc") && ReadFlag(RPref::AutoCvtCpc);
            if (pdf || cpc) {
                // LoadImage cleared both IDs. ConvertToTiff needs the drawing's ID to record the
                // new file in the row; without it the drawing would be treated as a loose file.
                m_vals.ID = tag.DocID;
                m_vals.ProjID = tag.ProjID;
                if (ConvertToTiff(false, nullptr)) {
                    // The caller's tag must now name the TIFF, since the original has been
                    // renamed.
                    tag.Temporary = 0;
                    tag.DocFile = m_vals.File;
                    tag.DocType = m_vals.Type;
                }
            }
        }
        // The stored detail scales and doxels come with the row.
        if (db->ReadDwg(tag.DocID, *this))
            ReloadDoxs();
        m_vals.BmpX = loadedState;
    } else {
        // The name and type taken from the file stand unless the tag brings its own.
        if (!tag.Desc.isEmpty())
            m_vals.Desc = tag.Desc;
        if (!tag.DocType.isEmpty())
            m_vals.Type = tag.DocType;
    }

    // The drawing's rotation is the default, which a rotation stored for this page can replace.
    int rotation = m_vals.Rotation;
    if (prefs)
        prefs->GetDwgPageRotation(m_vals.ID, GetImgPage(), rotation);
    SetImgRotation(rotation);

    // Loading changed the state, so the row is updated. The fresh read supplies the record that
    // UpdateDwg works from, but it also fills this drawing again, so BmpX is put back before the
    // write.
    if (db && loadedState != tag.BmpX) {
        std::unique_ptr<CRDataRec> row;
        if (db->ReadDwg(m_vals.ID, *this, &row)) {
            m_vals.BmpX = loadedState;
            QString error;
            db->UpdateDwg(*this, row.get(), error);
        }
    }
    ApplyEnh();
    tag.BmpX = m_vals.BmpX;
    // A count of 0 means that none has been stored yet; later openings find it in the tag and skip
    // this.
    if (db && m_img && m_vals.PageCntDB == 0) {
        m_vals.PageCntDB = GetPageCount();
        tag.PageCount = m_vals.PageCntDB;
        db->SetDwgPageCount(m_vals.ID, m_vals.PageCntDB, &m_rowVersion);
    }
    LoadPageNames();
    return 1;
}

// An empty path is first looked up in the drawing's row. If it is still empty it stays so;
// otherwise "plans/A1.pdf" becomes "plans/A1.tif".
void CSorbelDwg::UpdateTiffRelPath()
{
    if (m_vals.RelPath.isEmpty() && !m_vals.ID.isEmpty()) {
        CSbvDwgTag row;
        if (RDwgRowStore* db = OpenRowStore(); db && db->LoadDwgTag(m_vals.ID, row))
            m_vals.RelPath = row.ProjRelPath;
    }
    if (m_vals.RelPath.isEmpty())
        return;
    StripPathExt(m_vals.RelPath);
    m_vals.RelPath += QStringLiteral(".tif");
}

// For "A1.pdf" this writes "A1.tif", opens it, renames the original to "A1.pdfcvt", and then
// records the change in the row. Each failure undoes the steps before it. After success the
// renamed original stays on disk.
int CSorbelDwg::ConvertToTiff(bool showMessage, QString* error)
{
    if (!m_img)
        return 0;
    const QString file = m_vals.File;
    QString tiff = file;
    StripPathExt(tiff);
    tiff += QStringLiteral(".tif");
    const QString backup = file + QStringLiteral("cvt");
    // A type that differs from the file's extension is kept. Type ".pdf" on "A1.pdf" becomes
    // ".tif".
    const QString newType =
        m_vals.Type.compare(ExtOf(file), Qt::CaseInsensitive) != 0 ? m_vals.Type : QStringLiteral(".tif");

    auto fail = [&](const QString& message) {
        if (showMessage)
            RMessageBox(message, MB_OK);
        if (error)
            *error = message;
        return 0;
    };
    // Both names are checked before anything is written, so the later removals of the TIFF hit a
    // file made here and not one that was there before.
    if (QFileInfo::exists(tiff))
        return fail(Fmt("TIFF filename already in use:\n    %s", tiff));
    if (QFileInfo::exists(backup))
        return fail(Fmt("Post-conversion filename already in use:\n    %s", backup));

    std::unique_ptr<RDwgImg> converted;
    {
        SetStatus(QStringLiteral("Converting to TIFF"));
        RWaitScope wait;
        const int bits = m_img->IsBilevel() ? 1 : GetTiffWrtBits();
        // The writer leaves no file behind when a band or a row could not be written.
        if (m_img->WriteTiff(tiff, bits))
            converted = OpenImgPage(tiff, true, 0);
        SetStatus(QString());
    }
    // Reached both when writing failed and when the written file couldn't be opened.
    if (!converted) {
        QFile::remove(tiff);
        return fail(Fmt("Couldn't open tiff file:\n    %s", tiff));
    }
    // The old image stays until the conversion is complete, so that any failure can go back.
    if (!QFile::rename(file, backup)) {
        // The opened TIFF is released before its file is removed.
        converted.reset();
        QFile::remove(tiff);
        return fail(Fmt("Couldn't rename existing file to:\n    %s", backup));
    }
    // A full copy, because File, Type and RelPath change before the store has accepted them.
    const RDwgVals kept = m_vals;
    std::unique_ptr<RDwgImg> old = TakeImg();
    SetImg(std::move(converted));
    m_vals.File = tiff;
    m_vals.Type = newType;
    UpdateTiffRelPath();
    // A drawing without an ID has no row to update, so the conversion stands as it is.
    if (!m_vals.ID.isEmpty()) {
        RDwgRowStore* db = OpenRowStore();
        if (!db || !db->SetDwgFileTypePath(m_vals.ID, m_vals.File, m_vals.Type, m_vals.RelPath, &m_rowVersion)) {
            // The row still names the original: put it back under its name.
            SetImg(std::move(old));
            // The values go back together with the old image, so that image, path and row agree
            // again.
            m_vals = kept;
            QFile::rename(backup, file);
            QFile::remove(tiff);
            return fail(Fmt("Couldn't record the converted file in the project:\n    %s", tiff));
        }
    }
    // Past this point nothing can fail, so the old image is no longer needed.
    old.reset();
    ApplyEnh();
    if (m_doc)
        m_doc->SetPathName(m_vals.File);
    if (const auto& hook = GetDwgHooks().fileChanged)
        hook(*this);
    return 1;
}

// Unlike ConvertToTiff, this leaves the drawing's image, file name and row as they are.
bool CSorbelDwg::WriteTiffCopy(const QString& path)
{
    if (!m_img)
        return false;
    {
        RWaitScope wait;
        m_img->WriteTiff(path, m_img->IsBilevel() ? 1 : GetTiffWrtBits());
    }
    return QFileInfo::exists(path);
}

// Only the width and height of rect count, not its position. Without an image the result is an
// empty bitmap.
CRPageDib CSorbelDwg::MakePageBitmap(const RECT& rect)
{
    if (!m_img)
        return {};
    m_img->ResetSrcRect();
    return m_img->MakeBitmap(rect.Width(), rect.Height());
}

// Sets a pixel in target for each black pixel of the area. Returns 1 when the area had to be
// rendered, and 0 when the bits came straight from the page or there is no image; in the last case
// target and origin aren't touched.
int CSorbelDwg::GrabImgRect(const RECT& rect, CPSrchBitmap& target, int threshold, POINT* origin)
{
    if (!m_img)
        return 0;
    // Clips to the image: on a page 100 wide, a rect from -5 to 20 becomes 0 to 20.
    const RECT area{std::max(LONG(0), rect.left), std::max(LONG(0), rect.top),
                    std::min(rect.right, m_img->GetRect().right), std::min(rect.bottom, m_img->GetRect().bottom)};
    // A rect wholly outside the image would give a negative size, which becomes 0 here.
    const int w = std::max(0, int(area.Width()));
    const int h = std::max(0, int(area.Height()));
    target.Resize(w, h);
    // A bilevel raster page is read directly, without the threshold; anything else is rendered.
    const CRPageDib* raster = IsRasterImg() && m_img->IsBilevel() ? m_img->FindPageDib() : nullptr;
    CRPageDib rendered;
    if (!raster)
        rendered = m_img->MakeThresholdBitmap(threshold, &area);
    const CRPageDib& dib = raster ? *raster : rendered;
    // The direct bitmap is the whole page, so reading starts at the area's corner. The rendered
    // one holds just the area and starts at 0.
    const int dx = raster ? area.left : 0;
    const int dy = raster ? area.top : 0;
    if (dib && dib.BitCount() == 1) {
        // Entry 0 of a 1-bit page is black.
        const bool zeroBlack = dib.Colors()[0].rgbRed < 128;
        // The loops also stop at the bitmap's own edges, in case it is smaller than the area.
        for (int y = 0; y < h && y + dy < dib.Height(); ++y) {
            const BYTE* row = dib.TopRow(y + dy);
            for (int x = 0; x < w && x + dx < dib.Width(); ++x) {
                // The leftmost pixel is the highest bit of a byte: column 10 is in byte 1, shifted
                // right by 5.
                const bool bit = (row[(x + dx) >> 3] >> (7 - ((x + dx) & 7))) & 1;
                if (bit != zeroBlack)
                    target.SetOn(x, y);
            }
        }
    }
    // Reports the clipped corner, which can differ from the corner of rect, in drawing coordinates
    // if the image is rotated.
    if (origin) {
        *origin = {area.left, area.top};
        if (GetImgRotation() != 0)
            *origin = ImgToDwg(area.left, area.top);
    }
    return raster ? 0 : 1;
}
