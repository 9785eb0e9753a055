// The in-memory drawing store, the blank image back end and the imaging code of the drawing
// model's tests.
#include "model/drawing/tests/DwgTestStores.h"

#include "model/drawing/SorbelDwg.h"
#include "foundation/PathFns.h"
#include "foundation/Scale.h"
#include "foundation/Strm.h"
#include "model/records/CompoundId.h"
#include "model/projects/SbvDoxAsn.h"

#include <QFile>

// Keeps a project's drawing rows, settings and scales in plain containers so that tests can run
// the drawing model without a database, and opens blank pages in place of image files. Lookups
// return 0 and leave their out parameters untouched when the key is missing, and 1 on success. New
// drawings, scales and doxels draw their ids from the shared LastId counter. RFakeImaging reads a
// page's size from the file name, builds an RFakeImg through MakeImg and selects the page before
// handing it out. Callers get copies of scale rows, so edits reach the store only through its
// update methods.
int RMemDwgStore::GetDocDescAndFile(const QString& docId, QString* desc, QString* file)
{
    if (!Dwgs.contains(docId))
        return 0;
    if (desc)
        *desc = Dwgs[docId].Desc;
    if (file)
        *file = Dwgs[docId].File;
    return 1;
}

int RMemDwgStore::ReadDwg(const QString& docId, CSorbelDwg& dwg, std::unique_ptr<CRDataRec>*)
{
    // Checked before the lookup because operator[] on a mutable QMap would insert an empty row for
    // an unknown id.
    if (!Dwgs.contains(docId))
        return 0;
    dwg.Vals() = Dwgs[docId];
    return 1;
}

int RMemDwgStore::AddDwg(CSorbelDwg& dwg, QString* error)
{
    // A set Refuse text makes the add fail before an id is drawn or a row is stored.
    if (!Refuse.isEmpty()) {
        if (error)
            *error = Refuse;
        return 0;
    }
    // A drawing without an id gets the project id, a dot and the next counter value: with LastId
    // at 100, the first one in project "P" becomes "P.101". A drawing that has an id keeps it, and
    // replaces any row already under it.
    if (dwg.GetVals().ID.isEmpty())
        dwg.SetID(dwg.GetProjID() + QLatin1Char('.') + QString::number(++LastId));
    Dwgs.insert(dwg.GetID(), dwg.GetVals());
    return 1;
}

int RMemDwgStore::DeleteDwg(const QString& docId, QString& error, bool allDoxes)
{
    if (!Dwgs.remove(docId)) {
        error = QStringLiteral("gone");
        return 0;
    }
    // With allDoxes false the predicate matches nothing, so the doxels stay although their drawing
    // row is gone.
    std::erase_if(Doxs, [&](const auto& entry) { return allDoxes && entry.second->GetVals().DwgID == docId; });
    return 1;
}

int RMemDwgStore::UpdateDwg(const CSorbelDwg& dwg, const CRDataRec*, QString& error)
{
    // QMap::insert would create a missing row, so the check is what makes updating a deleted
    // drawing fail.
    if (!Dwgs.contains(dwg.GetID())) {
        error = QStringLiteral("gone");
        return 0;
    }
    Dwgs.insert(dwg.GetID(), dwg.GetVals());
    return 1;
}

void RMemDwgStore::SetDwgRotation(const QString& docId, int rotation, QByteArray*) { Rotations.insert(docId, rotation); }

int RMemDwgStore::SetDwgFileTypePath(const QString& docId, const QString& file, const QString& type,
                                     const QString& relPath, QByteArray*)
{
    if (!Dwgs.contains(docId))
        return 0;
    Dwgs[docId].File = file;
    Dwgs[docId].Type = type;
    Dwgs[docId].RelPath = relPath;
    return 1;
}

int RMemDwgStore::SetDwgPageCount(const QString& docId, int count, QByteArray*)
{
    if (!Dwgs.contains(docId))
        return 0;
    Dwgs[docId].PageCntDB = count;
    return 1;
}

int RMemDwgStore::GetDwgLastView(const QString& docId, bool, QString& text)
{
    if (!LastViews.contains(docId))
        return 0;
    text = LastViews.value(docId);
    return 1;
}

int RMemDwgStore::GetDwgPageRotation(const QString& docId, int page, int& degrees)
{
    // Page settings share one map across drawings: page 3 of drawing "P.7" is stored under
    // "P.7/3".
    const QString key = PageKey(docId, page);
    if (!PageRotations.contains(key))
        return 0;
    degrees = PageRotations.value(key);
    return 1;
}

std::optional<QStringList> RMemDwgStore::LoadDwgPageDescs(const QString& docId, int)
{
    // nullopt means that nothing was ever saved, which differs from a saved empty list.
    if (!PageDescs.contains(docId))
        return std::nullopt;
    return PageDescs.value(docId);
}

void RMemDwgStore::SaveDwgPageDescs(const QString& docId, const QStringList& texts) { PageDescs.insert(docId, texts); }

int RMemDwgStore::GetDwgImgEnh(const QString& docId, int page, int& mode, int& level)
{
    const QString key = PageKey(docId, page);
    if (!Enhancements.contains(key))
        return 0;
    mode = Enhancements.value(key).first;
    level = Enhancements.value(key).second;
    return 1;
}

void RMemDwgStore::SetDwgImgEnh(const QString& docId, int page, int mode, int level)
{
    Enhancements.insert(PageKey(docId, page), {mode, level});
}

void RMemDwgStore::LoadDrawingScales(RScaleDetOwner& drawing)
{
    // Copies each row of the drawing, including those with an empty ID that ListDetailScales
    // leaves out. The back pointer is set before ownership moves to the drawing.
    for (const auto& row : Scales) {
        if (row->GetDwgID() != drawing.GetScaleDetDwgID())
            continue;
        auto scale = std::make_unique<CRScaleDet>(*row);
        scale->SetDwg(&drawing);
        drawing.AddScaleDet(std::move(scale));
    }
}

void RMemDwgStore::ListDetailScales(const QString& docId, std::vector<std::unique_ptr<CRScaleDet>>& details)
{
    for (const auto& row : Scales) {
        if (row->GetDwgID() == docId && !row->ID.isEmpty())
            details.push_back(std::make_unique<CRScaleDet>(*row));
    }
}

void RMemDwgStore::WriteDwgScalesToStream(CRStrmOut& out, const QString& docId, const QString& objectName)
{
    std::vector<std::unique_ptr<CRScaleDet>> scales;
    // Goes through ListDetailScales, so rows with an empty ID are not written.
    ListDetailScales(docId, scales);
    for (const auto& scale : scales) {
        out.BeginObject(objectName);
        scale->WriteStrm(out);
        out.EndObject();
    }
}

int RMemDwgStore::GetPageScale(const QString& docId, int page, CRScaleDet* scale)
{
    for (const auto& row : Scales) {
        // An empty Desc marks the row as the scale of the page itself. The first match wins, and a
        // null scale turns the call into an existence test.
        if (row->GetDwgID() == docId && row->Page == page && row->Desc.isEmpty()) {
            if (scale)
                *scale = *row;
            return 1;
        }
    }
    return 0;
}

int RMemDwgStore::SetNewScaleId(const QString& id, CRScaleDet& scale)
{
    // The id passed in only supplies the project part; the number comes from the counter.
    if (id.isEmpty())
        return 0;
    scale.ID = ProjIdOf(id) + QLatin1Char('.') + QString::number(++LastId);
    return 1;
}

int RMemDwgStore::AddDetailScale(const CRScaleDet& scale, QString& error)
{
    if (!Refuse.isEmpty()) {
        error = Refuse;
        return 0;
    }
    auto row = std::make_unique<CRScaleDet>(scale);
    // The other methods find rows by drawing id, so it is set explicitly rather than left to the
    // copy.
    row->SetDwgID(scale.GetDwgID());
    Scales.push_back(std::move(row));
    return 1;
}

int RMemDwgStore::UpdateDetailScale(const CRScaleDet& scale, QString& error)
{
    for (auto& row : Scales) {
        // A row is identified by scale id and drawing id together. Refuse is tested here too, so a
        // refused update falls through to the error below with the row unchanged.
        if (row->ID == scale.ID && row->GetDwgID() == scale.GetDwgID() && Refuse.isEmpty()) {
            *row = scale;
            return 1;
        }
    }
    error = Refuse.isEmpty() ? QStringLiteral("gone") : Refuse;
    return 0;
}

int RMemDwgStore::DeleteDetailScale(const CRScaleDet& scale, QString& error)
{
    // erase_if may remove several rows; an unchanged size is how a missing scale is detected.
    const auto before = Scales.size();
    std::erase_if(Scales, [&](const auto& row) { return row->ID == scale.ID && row->GetDwgID() == scale.GetDwgID(); });
    if (Scales.size() == before) {
        error = QStringLiteral("gone");
        return 0;
    }
    return 1;
}

void RMemDwgStore::ListDwgDoxs(const QString& docId, std::vector<std::unique_ptr<CSbvDox>>& doxs, int level)
{
    for (const auto& [id, dox] : Doxs) {
        if (dox->GetVals().DwgID == docId)
            doxs.push_back(LoadDox(id, 0, level));
    }
}

int RMemDwgStore::ReloadDox(CSbvDox& dox, bool)
{
    const auto it = Doxs.find(dox.GetOwnID());
    // Succeeds only if the doxel is stored and its clone into the caller's object works.
    return it != Doxs.end() && it->second->CloneInto(dox) ? 1 : 0;
}

int RMemDwgStore::NewDoxId(CSbvDox& dox)
{
    const QString& dwgId = dox.GetVals().DwgID;
    // The project part is cut from the drawing id, so an id without a separator cannot yield a
    // doxel id.
    if (!HasIdSeparator(dwgId))
        return 0;
    dox.SetID(ProjIdOf(dwgId) + QLatin1Char('.') + QString::number(++LastId));
    return 1;
}

int RMemDwgStore::AddDox(CSbvDox& dox, QString& error)
{
    if (Refused(error))
        return 0;
    if (Has(dox.GetOwnID())) {
        error = QStringLiteral("duplicate");
        return 0;
    }
    Put(dox);
    return 1;
}

void RMemDwgStore::ListItemDoxAsns(const QString& nodeId, std::vector<std::unique_ptr<CSbvDoxAsn>>& asns)
{
    for (const auto& [item, doxel] : Asns) {
        if (item == nodeId)
            asns.push_back(std::make_unique<CSbvDoxAsn>(item, doxel, QString(), -1));
    }
}

// Appends to the caller's list; an unknown node adds nothing.
void RMemDwgStore::ListChildNodeIds(const QString& nodeId, QStringList& ids) { ids << Children.value(nodeId); }

RFakeImg::RFakeImg(int width, int height, int pages, int kind)
    : m_width(width), m_height(height), m_pages(pages), m_kind(kind)
{
}

RECT RFakeImg::GetRect() const
{
    // A quarter turn swaps the sides: a 300 by 200 page turned by 90 reports 200 by 300. Other
    // angles leave the size as it is.
    const bool turned = m_rotation == 90 || m_rotation == 270;
    return {0, 0, turned ? m_height : m_width, turned ? m_width : m_height};
}

void RFakeImg::GetResolution(int* x, int* y) const
{
    if (x)
        *x = 200;
    if (y)
        *y = 200;
}

bool RFakeImg::LoadPage(int index)
{
    // Page indexes start at 0, and a refused index keeps the current page.
    if (index < 0 || index >= m_pages)
        return false;
    m_page = index;
    return true;
}

bool RFakeImg::SetRotation(int degrees)
{
    m_rotation = degrees;
    return true;
}

void RFakeImg::SetEnhance(int mode, int level)
{
    m_enhMode = mode;
    m_enhLevel = level;
}

CRPageDib RFakeImg::MakeBitmap(int width, int height) { return NewPageDib(width, height, 32); }

CRPageDib RFakeImg::MakeThresholdBitmap(int, const RECT* rect)
{
    // A null rectangle means the whole page as currently turned. NewPageDib may return a bitmap
    // larger than asked, since it pads rows and rounds the height.
    const RECT r = rect ? *rect : GetRect();
    return NewPageDib(r.Width(), r.Height(), 1);
}

bool RFakeImg::WriteTiff(const QString& path, int)
{
    QFile file(path);
    // Writes just the four signature bytes of a little-endian TIFF, not a readable image.
    return file.open(QIODevice::WriteOnly) && file.write("II*\0", 4) == 4;
}

std::unique_ptr<RDwgImg> RFakeImaging::OpenDwgImgPage(const QString& path, bool, int page, int* pdfState)
{
    QString name = GetPathFileName(path);
    // Cuts at the last dot, so "1700x2200.pdf" leaves "1700x2200" and opens as a page of 1700 by
    // 2200.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool pdf = dot >= 0 && name.mid(dot).compare(QLatin1String(".pdf"), Qt::CaseInsensitive) == 0;
    if (dot >= 0)
        name.truncate(dot);
    const QStringList size = name.split(QLatin1Char('x'));
    bool okW = false;
    bool okH = false;
    // value() yields an empty string for a missing part, which then fails the number test instead
    // of indexing past the list.
    const int width = size.value(0).toInt(&okW);
    const int height = size.value(1).toInt(&okH);
    if (size.size() != 2 || !okW || !okH)
        return nullptr;
    std::unique_ptr<RFakeImg> img = MakeImg(width, height, pdf ? 2 : 1, pdf ? RDwgImg::KindPdf : RDwgImg::KindRaster);
    // A ".pdf" accepts pages 0 and 1, other files only page 0. A failure returns before pdfState
    // is set or the path is noted, so Opened lists successful opens only.
    if (!img->LoadPage(page))
        return nullptr;
    if (pdfState)
        *pdfState = pdf ? 1 : 0;
    Opened << path;
    return img;
}

std::unique_ptr<RFakeImg> RFakeImaging::MakeImg(int width, int height, int pages, int kind) const
{
    return std::make_unique<RFakeImg>(width, height, pages, kind);
}
