// Standard layer rows (StdLayers) and the settings that say which layers are shown by default
// and on each drawing.
#include "standards/SbvStdsDBMgr.h"

#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "stores/SbvProjDBMgr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "standards/LayerFlds.h"
#include "standards/SbvLayerLists.h"

// Keeps the standard layer rows and the visibility settings that go with them. Rows live in
// StdLayers and are reached by ID through the m_layerFlds binding, with new IDs drawn from
// NewStdId. Visibility is loaded from preferences: one application list names the layers hidden by
// default, and one list per drawing, kept with its project, names the exceptions. ListLayers joins
// the two, and the load functions need the layer array filled first because they only mark layers
// already in it.
bool CSbvStdsDBMgr::SeekLayer(const QString& id, BOOL lock) { return SeekKey(StdLayers, id, lock); }

bool CSbvStdsDBMgr::GetLayer(const QString& id, CRLayer& layer, std::unique_ptr<CRDataRec>* row)
{
    if (!SeekLayer(id, FALSE))
        return false;
    m_layerFlds->ReadLayer(layer);
    if (row)
        *row = m_tables[StdLayers]->GetCurRec();
    return true;
}

bool CSbvStdsDBMgr::GetLayerDesc(const QString& id, QString& desc)
{
    CRLayer layer;
    if (!GetLayer(id, layer))
        return false;
    desc = layer.Desc;
    return true;
}

// A null docId lists the rows alone and returns the status that ended the walk. Otherwise the
// default visibility is loaded too, an empty docId stopping there and any other adding that
// drawing's settings, and the result is 1 or 0 for whether the default list could be read.
int CSbvStdsDBMgr::ListLayers(CRLayerArray& layers, const QString* docId)
{
    FreeLayerArray(layers);
    if (!Open())
        return DataNoServer;
    CRDataSrc* t = m_tables[StdLayers];
    int r = t->First(FALSE, 0);
    for (; r == DataOk; r = t->Next(FALSE, 0)) {
        auto layer = std::make_unique<CRLayer>();
        m_layerFlds->ReadLayer(*layer);
        layers.push_back(std::move(layer));
    }
    if (!docId)
        return r;
    r = LoadDefaultLayers(layers) ? 1 : 0;
    if (!docId->isEmpty())
        LoadDwgLayers(layers, *docId);
    return r;
}

// Replaces layer.ID with a newly drawn number, which stays in the caller's object even if the add
// fails; the number is then not reused.
bool CSbvStdsDBMgr::AddLayer(CRLayer& layer, QString* message)
{
    if (!Writable(StdLayers, message) || !Open())
        return false;
    QString id;
    if (!NewStdId(id)) {
        if (message)
            *message = QStringLiteral("Server not responding");
        return false;
    }
    layer.ID = id;
    std::unique_ptr<CRDataRec> rec = NewClearRec(StdLayers);
    CRErrorSet errors;
    m_layerFlds->WriteLayer(layer, *rec, errors);
    const int r = m_tables[StdLayers]->Add(*rec);
    if (r == DataOk)
        return true;
    if (message)
        *message = AddFailText(r, StdsFmt("A layer with ID \"%s\" already exists", layer.ID),
                               StdsFmt("Unable to add standard layer \"%s\"", layer.Desc));
    return false;
}

bool CSbvStdsDBMgr::UpdateLayer(const CRLayer& layer, const CRDataRec* earlier, QString& message)
{
    const RUpdateTexts texts = {StdsFmt("A layer with ID \"%s\" already exists", layer.ID),
                                QStringLiteral("Layer has been deleted by another user"),
                                QStringLiteral("Layer has been changed by another user")};
    CRErrorSet errors;
    return UpdateRow(
        StdLayers, [&] { return SeekLayer(layer.ID, TRUE); },
        [&](CRDataRec& rec) { m_layerFlds->WriteLayer(layer, rec, errors); }, earlier, texts, message);
}

bool CSbvStdsDBMgr::DeleteLayer(const QString& id, QString& message)
{
    return DeleteRow(StdLayers, id, QStringLiteral("Standard layer \"%s\" already deleted"),
                     QStringLiteral("Unable to delete standard layer \"%s\" (%d)"), message);
}

bool LoadDefaultLayers(CRLayerArray& layers)
{
    // Every layer is first set to shown, so without preferences or a stored list all stay visible
    // although the result is false.
    for (const auto& layer : layers)
        layer->DfltVis = 1;
    QString list;
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs || !prefs->ReadStr(RPref::LayerDflt, list))
        return false;
    qsizetype pos = 0;
    // The test pos > last ends the loop if a read does not advance, so a malformed list can't hang
    // it. Starting last at -1 lets the first pass through.
    for (qsizetype last = -1; pos < list.size() && pos > last;) {
        last = pos;
        const QString id = ReadListStr(list, pos);
        // IDs in the list that match no layer, such as those of deleted layers, are passed over.
        if (CRLayer* layer = FindLayerById(layers, id))
            layer->DfltVis = 0;
    }
    return true;
}

// Only hidden layers are stored, so a layer added later is shown until someone hides it. With none
// hidden an empty list is written, which replaces the former one.
void SaveDefaultLayers(const CRLayerArray& layers)
{
    QString list;
    for (const auto& layer : layers) {
        if (layer->DfltVis == 0)
            AppendListStr(list, layer->ID);
    }
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::LayerDflt, list);
}

namespace {

// Splits a drawing's compound ID: the project part goes out through projId, the rest goes into the
// preference name. Callers build the key in a statement of its own, so that projId is filled
// before they pass it on.
QString DwgLayersKey(const QString& docId, QString& projId)
{
    QString rest;
    SplitCompoundId(docId, &projId, &rest);
    return FormatPrefName(RProjPref::DwgX_Layers, rest);
}

}  // namespace

void LoadDwgLayers(CRLayerArray& layers, const QString& docId)
{
    // Reset before the early return below, so no setting of a previously loaded drawing remains
    // when there is no project database or no stored list.
    for (const auto& layer : layers)
        layer->DwgVis = CRLayer::AsDefault;
    CSbvProjDBMgr* projects = CSbvProjDBMgr::Find();
    QString projId;
    const QString key = DwgLayersKey(docId, projId);
    QString list;
    if (!projects || !projects->IsOpen() || !projects->GetProjPref(projId, key, list, true))
        return;
    qsizetype pos = 0;
    for (qsizetype last = -1; pos < list.size() && pos > last;) {
        last = pos;
        const QString entry = ReadListStr(list, pos);
        // An entry is one state letter followed by the layer ID: "H12" hides layer 12 and "S12"
        // shows it. An entry of fewer than two characters has no ID and is skipped; another letter
        // leaves the layer at its default.
        CRLayer* layer = entry.size() > 1 ? FindLayerById(layers, entry.mid(1)) : nullptr;
        if (!layer)
            continue;
        if (entry[0] == QLatin1Char('H'))
            layer->DwgVis = CRLayer::Hidden;
        else if (entry[0] == QLatin1Char('S'))
            layer->DwgVis = CRLayer::Shown;
    }
}

void SaveDwgLayers(const CRLayerArray& layers, const QString& docId)
{
    CSbvProjDBMgr* projects = CSbvProjDBMgr::Find();
    if (!projects || !projects->IsOpen())
        return;
    QString list;
    for (const auto& layer : layers) {
        // Layers that follow the default are left out, so later changes of the default still reach
        // them. Hidden layer 12 and shown layer 15 give the entries "H12" and "S15".
        if (layer->DwgVis != CRLayer::AsDefault)
            AppendListStr(list, (layer->DwgVis == CRLayer::Hidden ? QStringLiteral("H") : QStringLiteral("S")) + layer->ID);
    }
    QString projId;
    const QString key = DwgLayersKey(docId, projId);
    projects->SetProjPref(projId, key, list, true);
}
