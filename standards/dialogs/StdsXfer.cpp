// The standards transfer run: gathering, the ".tsx" writer and reader, matching, the reference
// questions and storing.
#include "standards/dialogs/StdsXfer.h"

#include "data/DataLayer.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "foundation/ValueList.h"
#include "guikit/GuiGridCnfg.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymLib.h"
#include "model/records/StdsFmt.h"
#include "standards/SbvLayerMap.h"
#include "standards/SbvStdSec.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using Item = CSbvStdsXferItem;

// The top-level names of the file, as the reader knows them.
const RKwdEntry kTopKwds[] = {{Item::BidCode, "BidCode"}, {Item::Ext, "StdExt"},     {Item::Layer, "Layer"},
                              {Item::Scale, "Scale"},     {Item::PtSym, "PtSymbol"}, {Item::Brkdn, "Brkdn"},
                              {Item::Trace, "Trace"},     {Item::TraceAll, "TraceAll"}, {Item::NmMap, "NmMap"},
                              {Item::Subst, "Subst"},     {Item::Misc, "MiscExp"},   {12, "CvtAccubid"},
                              {0, nullptr}};

// The kind must be in kTopKwds, because the entry found is used without a null check.
QString TopName(int kind) { return QString::fromUtf8(FindKwdById(kTopKwds, kind)->name); }

const RKwdEntry kMiscTypes[] = {{CSbvStdsMiscItem::ListCol, "ListCol"},     {CSbvStdsMiscItem::ListCol2, "ListCol2"},
                                {CSbvStdsMiscItem::MLColCnfg, "MLColCnfg"}, {CSbvStdsMiscItem::QWColCnfg, "QWColCnfg"},
                                {CSbvStdsMiscItem::StdSec, "StdSec"},       {0, nullptr}};

// MiscType is 0, the same id as the closing entry of the table, so it is the null name that marks
// the end.
enum : int { MiscType, MiscData };
const RKwdEntry kMiscKwds[] = {{MiscType, "Type"}, {MiscData, "Data"}, {0, nullptr}};

enum : int { SubstID, SubstText };
const RKwdEntry kSubstKwds[] = {{SubstID, "SubstID"}, {SubstText, "Text"}, {0, nullptr}};

// A plain value has nothing to step out of. An object does: left unskipped, its inner properties
// would be met by the caller's next in.Next() and be taken for its own.
void SkipObject(CRStrmIn& in)
{
    if (in.IsObject())
        in.LeaveLevels(-1);
}

// The setting that holds the named configurations of a misc type (3 or 4).
QString ConfigKey(int type)
{
    // Any type but MLColCnfg gets the worksheet setting, so callers must pass one of the two
    // configuration types.
    return QString(type == CSbvStdsMiscItem::MLColCnfg ? RPref::DlgDoxLst_CCnfg : RPref::DlgItemTree_CCnfg);
}

// The lock kind of an item kind; -1 for kinds the lock does not guard.
int LockKind(int kind)
{
    // Name mappings, substitutions and miscellaneous items fall to -1; IsProtectedKind judges the
    // security setup among the last by a rule of its own. TraceAll needs no case, since ReadItem
    // turns such traces into kind Trace.
    switch (kind) {
    case Item::BidCode: return CSbvStdSec::BidCodes;
    case Item::Ext: return CSbvStdSec::Extensions;
    case Item::Layer: return CSbvStdSec::Layers;
    case Item::Scale: return CSbvStdSec::Scales;
    case Item::PtSym: return CSbvStdSec::PtSymbols;
    case Item::Brkdn: return CSbvStdSec::Categories;
    case Item::Trace: return CSbvStdSec::Traces;
    default: return -1;
    }
}

// The trace object as the file has it: its breakdown values keep the file's category IDs,
// which the category map turns into this database's when the trace is stored.
void ReadTraceObj(CRStrmIn& in, CRTrace& trace)
{
    enum : int { ObjText, ObjWbs };
    static const RKwdEntry kObjKwds[] = {{ObjText, "Text"}, {ObjWbs, "WBS"}, {0, nullptr}};
    while (in.Next()) {
        switch (in.MatchProp(kObjKwds)) {
        case ObjText: trace.FromStr(in.GetStr()); break;
        case ObjWbs: {
            // The entry is a category ID and a value parted by a comma. The first read moves pos
            // on to the value, so the two reads must stay in this order. Each WBS property sets
            // the value of one category.
            const QString entry = in.GetStr();
            qsizetype pos = 0;
            const QString category = ReadCommaStr(entry, pos);
            trace.SetBrkdnValue(category, ReadCommaStr(entry, pos));
            break;
        }
        default: SkipObject(in); break;
        }
    }
}

// The kind tells later code which type to ask Get for, so kind and T must agree. Callers take the
// name into a local first: the object is moved away in the same call, and argument order is not
// fixed, so reading the name through the pointer there could meet a null.
template <class T>
std::unique_ptr<Item> NewItem(int kind, std::unique_ptr<T> object, const QString& name)
{
    auto item = std::make_unique<Item>();
    item->kind = kind;
    item->name = name;
    item->object = std::move(object);
    return item;
}

}  // namespace

// --- miscellaneous items ---------------------------------------------------------------------

void CSbvStdsMiscItem::Read(CRStrmIn& in)
{
    while (in.Next()) {
        switch (in.MatchProp(kMiscKwds)) {
        case MiscType: {
            // An unknown type name becomes 0 instead of an error; ReadItem then finds no label and
            // skips the item, and the rest of the file is still read.
            const RKwdEntry* entry = FindKwdByName(kMiscTypes, in.GetStr());
            Type = entry ? entry->id : 0;
            break;
        }
        case MiscData: Data = in.GetStr(); break;
        default: SkipObject(in); break;
        }
    }
}

void CSbvStdsMiscItem::Write(CRStrmOut& out) const
{
    const RKwdEntry* entry = FindKwdById(kMiscTypes, Type);
    out.WriteStr(QStringLiteral("Type"), entry ? QString::fromUtf8(entry->name) : QString());
    out.WriteStr(QStringLiteral("Data"), Data);
}

QString CSbvStdsMiscItem::ConfigName() const
{
    // A configuration's text starts with its name as the first list entry, so the name needs no
    // field of its own.
    qsizetype pos = 0;
    return ReadListStr(Data, pos);
}

QString CSbvStdsMiscItem::GetLabel() const
{
    // The label also serves as the item's name and thus its sort key. An empty label marks a type
    // that is not known, which ReadItem relies on.
    switch (Type) {
    case ListCol:
    case ListCol2: return QStringLiteral("Extension List Columns");
    case MLColCnfg: return StdsFmt("Measurement List Config - %s", ConfigName());
    case QWColCnfg: return StdsFmt("Quantity Worksheet Config - %s", ConfigName());
    case StdSec: return QStringLiteral("Standards Security Setup");
    default: return {};
    }
}

// Stores the item in the preferences or the security lock. For a configuration, a configNumber of
// 0 or more overwrites that numbered setting and a negative one asks for a free number; the other
// types ignore it. False when there are no preferences, the write fails or the type is unknown.
bool CSbvStdsMiscItem::Import(int configNumber) const
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return false;
    switch (Type) {
    case ListCol:
    case ListCol2:
        // The extension list reads its columns from the setting of the same form.
        return prefs->WriteStr(QString(Type == ListCol ? RPref::ExtListCol : RPref::ExtListCol2), Data) == 0;
    case MLColCnfg:
    case QWColCnfg: {
        const QString key = ConfigKey(Type);
        int number = configNumber;
        QString value;
        // Configurations are numbered from 0 under the key, and the first missing or empty one is
        // taken. With 0 and 1 filled and 2 empty the new one becomes 2; an emptied 1 would be
        // filled before any later number.
        if (number < 0) {
            number = 0;
            while (prefs->ReadStr(key + QString::number(number), value) && !value.isEmpty())
                ++number;
        }
        return prefs->WriteStr(key + QString::number(number), Data) == 0;
    }
    case StdSec: {
        CSbvStdSec& lock = CSbvStdSec::Get();
        // ParseSetupText works on the shared lock itself, so the present setup is kept as text to
        // parse back if Data is refused. Save is reached only by an accepted setup.
        const QString before = lock.BuildSetupText();
        // A text that is no setup leaves the lock as it was.
        if (!lock.ParseSetupText(Data)) {
            lock.ParseSetupText(before);
            return false;
        }
        lock.Save(false);
        return true;
    }
    default: return false;
    }
}

// --- items -----------------------------------------------------------------------------------

QString CSbvStdsXferItem::KindLabel(int kind)
{
    // The position in the array is the kind's value, so a new kind needs its label at the matching
    // place. The TraceAll entry merely fills its slot: items made by ReadItem or GatherExportItems
    // carry kind Trace instead.
    static const char* const labels[KindCount] = {
        "Bid Codes", "Extensions", "Layers", "Scales", "Point Symbols", "Work Breakdown Categories", "Traces",
        "Traces ALL (ERROR)", "Import Name Mappings", "Import Substitutions", "Miscellaneous"};
    return kind >= 0 && kind < KindCount ? QString::fromLatin1(labels[kind]) : QString();
}

// --- the run ---------------------------------------------------------------------------------

CSbvStdsXfer::CSbvStdsXfer()
{
    // With first at -1 and last at -2, a loop from first to last over a kind without items ends
    // before its first step.
    std::fill(std::begin(m_first), std::end(m_first), -1);
    std::fill(std::begin(m_last), std::end(m_last), -2);
}

CSbvStdsXfer::~CSbvStdsXfer()
{
    // Last first, as the items were made.
    while (!m_items.empty())
        m_items.pop_back();
}

// Sorts within one kind: start is the index where the kind begins, and nothing before it is moved.
// With "Floor" at 5 and "wall" at 6, "Roof" goes in at 6 and "wall" moves to 7. Equal names keep
// the order they came in.
void CSbvStdsXfer::InsertSorted(std::unique_ptr<CSbvStdsXferItem> item, size_t start)
{
    size_t at = m_items.size();
    while (at > start && m_items[at - 1]->name.compare(item->name, Qt::CaseInsensitive) > 0)
        --at;
    m_items.insert(m_items.begin() + qsizetype(at), std::move(item));
}

// Keeps the order of the file, which storing depends on. The first item of a kind sets m_first and
// each further one moves m_last: layers read as items 3, 4 and 5 leave 3 and 5.
void CSbvStdsXfer::Append(std::unique_ptr<CSbvStdsXferItem> item)
{
    const int kind = item->kind;
    const int index = int(m_items.size());
    if (m_first[kind] < 0)
        m_first[kind] = index;
    m_last[kind] = index;
    m_items.push_back(std::move(item));
}

// Rebuilds the item list from the standards of this installation. The order of the kinds matters
// beyond display: the file is written in it and an import stores in file order, so extensions,
// layers, symbols and categories must come before the traces, whose references are translated
// through the ID maps those items fill. The security setup is in the last group, so an imported
// one takes hold after the other kinds.
void CSbvStdsXfer::GatherExportItems()
{
    m_items.clear();
    std::fill(std::begin(m_first), std::end(m_first), -1);
    std::fill(std::begin(m_last), std::end(m_last), -2);
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    // The range is set after fill has run, because sorted inserts shift the items while it works.
    // A kind that adds nothing keeps -1 and -2.
    auto gather = [this](int kind, const std::function<void(size_t)>& fill) {
        const size_t start = m_items.size();
        fill(start);
        if (m_items.size() > start) {
            m_first[kind] = int(start);
            m_last[kind] = int(m_items.size()) - 1;
        }
    };
    gather(Item::BidCode, [&](size_t start) {
        CRBidCodeArray codes;
        stds.ListBidCodes(codes);
        for (auto& code : codes) {
            // A bid code without a description goes by its code, so that it still has a name to
            // show and sort by. ReadItem names it the same way.
            const QString name = code->Desc.isEmpty() ? code->Code : code->Desc;
            InsertSorted(NewItem(Item::BidCode, std::move(code), name), start);
        }
    });
    gather(Item::Ext, [&](size_t start) {
        for (const auto& std : CSbvExtMgr::Get().GetStds()) {
            // The item must own its object, so the manager's extension is copied; one that gives
            // no copy is left out.
            if (std::unique_ptr<CSbvExtStd> copy = std->Copy()) {
                const QString name = copy->Desc;
                InsertSorted(NewItem(Item::Ext, std::move(copy), name), start);
            }
        }
    });
    gather(Item::Layer, [&](size_t start) {
        CRLayerArray layers;
        stds.ListLayers(layers);
        for (auto& layer : layers) {
            const QString name = layer->Desc;
            InsertSorted(NewItem(Item::Layer, std::move(layer), name), start);
        }
    });
    gather(Item::PtSym, [&](size_t start) {
        const CSbvPtSymLib& lib = CSbvPtSymLib::Get();
        for (int i = 0; i < lib.GetCount(); ++i) {
            // The nine built-in symbols are in every installation.
            if (lib.GetAt(i)->IsStandard())
                continue;
            // A copy, since the library keeps its own symbol and the item owns what it holds.
            auto symbol = std::make_unique<CSbvPtSymbol>(*lib.GetAt(i));
            const QString name = symbol->Desc;
            InsertSorted(NewItem(Item::PtSym, std::move(symbol), name), start);
        }
    });
    gather(Item::Brkdn, [&](size_t start) {
        const int count = int(CSbvBrkdnMgr::Get().Cats().size());
        for (int i = 0; i < count; ++i) {
            auto cat = std::make_unique<CSbvBrkdnCatXfer>();
            // A category that FromMgr cannot take over is left out, and the gathering goes on with
            // the next.
            if (!cat->FromMgr(i))
                continue;
            const QString name = cat->Cat->Desc;
            InsertSorted(NewItem(Item::Brkdn, std::move(cat), name), start);
        }
    });
    gather(Item::Scale, [&](size_t start) {
        CRScalePtrArray scales;
        stds.ListStdScales(scales);
        for (auto& scale : scales) {
            const QString name = scale->Desc;
            InsertSorted(NewItem(Item::Scale, std::move(scale), name), start);
        }
    });
    gather(Item::Trace, [&](size_t start) {
        CRTracePtrArray traces;
        stds.ListStdTraces(traces, true, -1);
        for (auto& trace : traces) {
            const QString name = trace->Desc;
            InsertSorted(NewItem(Item::Trace, std::move(trace), name), start);
        }
    });
    gather(Item::NmMap, [&](size_t start) {
        CVrnoNmMapArray maps;
        stds.ListNmMaps(maps);
        for (auto& map : maps) {
            const QString name = map->Desc;
            InsertSorted(NewItem(Item::NmMap, std::move(map), name), start);
        }
    });
    gather(Item::Subst, [&](size_t start) {
        CVrnoImpSubstArray substs;
        stds.ListSubsts(substs);
        for (const CVrnoImpSubst& subst : substs)
            InsertSorted(NewItem(Item::Subst, std::make_unique<CVrnoImpSubst>(subst), subst.Text), start);
    });
    gather(Item::Misc, [&](size_t start) { GatherMiscItems(start); });
}

// Adds the settings that travel as type and text: the extension list columns, the security setup
// and the named configurations of two grids. All go in from the same start, so they are sorted
// together by label.
void CSbvStdsXfer::GatherMiscItems(size_t start)
{
    auto add = [&](int type, const QString& data) {
        auto misc = std::make_unique<CSbvStdsMiscItem>();
        misc->Type = type;
        misc->Data = data;
        const QString name = misc->GetLabel();
        InsertSorted(NewItem(Item::Misc, std::move(misc), name), start);
    };
    CSbvPrefs* prefs = GetAppPrefs();
    QString text;
    // ListCol2 wins and ListCol is read only when the former is not there, so at most one of the
    // two forms is exported.
    if (prefs && prefs->ReadStr(QString(RPref::ExtListCol2), text))
        add(CSbvStdsMiscItem::ListCol2, text);
    else if (prefs && prefs->ReadStr(QString(RPref::ExtListCol), text))
        add(CSbvStdsMiscItem::ListCol, text);
    if (const CSbvStdSec* lock = CSbvStdSec::Current()) {
        // The setup is exported only when it has a password and the mode is ByPassword or
        // BySiteCode; in any other mode it is left out.
        const CSbvStdSec::Mode mode = lock->GetMode();
        if (lock->HasPassword() && (mode == CSbvStdSec::ByPassword || mode == CSbvStdSec::BySiteCode))
            add(CSbvStdsMiscItem::StdSec, lock->BuildSetupText());
    }
    GatherConfigItems(ConfigKey(CSbvStdsMiscItem::MLColCnfg), CSbvStdsMiscItem::MLColCnfg, start);
    GatherConfigItems(ConfigKey(CSbvStdsMiscItem::QWColCnfg), CSbvStdsMiscItem::QWColCnfg, start);
}

void CSbvStdsXfer::GatherConfigItems(const QString& key, int type, size_t start)
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    RGridCnfgList configs;
    // Without stored configurations the list stays empty and nothing is added.
    ReadConfigList(*prefs, key, configs);
    for (const auto& config : configs) {
        auto misc = std::make_unique<CSbvStdsMiscItem>();
        misc->Type = type;
        // The stored text is the result of Format, the same form ReadTransferFile keeps for the
        // local configurations, so that Match can compare the two as plain strings.
        misc->Data = config->Format();
        const QString name = misc->GetLabel();
        InsertSorted(NewItem(Item::Misc, std::move(misc), name), start);
    }
}

// Writes the selected items in list order and shows a message before returning false. The form of
// each entry is a contract with ReadItem: a scale is a single string, all other kinds are objects,
// and an object where a string is expected would be skipped on reading.
bool CSbvStdsXfer::WriteTransferFile(const QString& path)
{
    CRStrmTxtOut out;
    if (!out.Open(path)) {
        RMessageBox(StdsFmt("Unable to open file \"%s\"", path), MB_OK);
        return false;
    }
    for (const auto& item : m_items) {
        if (!item->selected)
            continue;
        // Scales and extensions are written whole in this first switch and go on to the next item.
        // The kinds that break out share the BeginObject and EndObject around the second switch,
        // so a new kind of that sort needs a case in both.
        switch (item->kind) {
        case Item::Scale:
            out.WriteStr(TopName(Item::Scale), FormatScaleText(*item->Get<CRScale>()));
            continue;
        case Item::BidCode:
        case Item::Layer:
        case Item::PtSym:
        case Item::Brkdn:
        case Item::Trace:
        case Item::NmMap:
        case Item::Subst:
        case Item::Misc: break;
        case Item::Ext:
            out.BeginObject(TopName(Item::Ext));
            item->Get<CSbvExtStd>()->WriteHdr(out);
            out.EndObject();
            continue;
        default: continue;
        }
        // Traces are written with all their properties, never in the compact form.
        out.BeginObject(TopName(item->kind == Item::Trace ? Item::TraceAll : item->kind));
        switch (item->kind) {
        case Item::BidCode: item->Get<CRBidCode>()->WriteStream(out); break;
        case Item::Layer: item->Get<CRLayer>()->Write(out); break;
        case Item::PtSym: item->Get<CSbvPtSymbol>()->Write(out); break;
        case Item::Brkdn: item->Get<CSbvBrkdnCatXfer>()->Write(out); break;
        case Item::Trace: item->Get<CRTrace>()->WriteObj(out); break;
        case Item::NmMap: item->Get<CVrnoNmMap>()->Write(out); break;
        case Item::Subst: item->Get<CVrnoImpSubst>()->Write(out); break;
        case Item::Misc: item->Get<CSbvStdsMiscItem>()->Write(out); break;
        default: break;
        }
        out.EndObject();
    }
    out.Finish();
    // The result of Close decides whether the file counts as written, so it is checked even though
    // each item went out without complaint.
    if (!out.Close()) {
        RMessageBox(StdsFmt("Unable to write file \"%s\"", path), MB_OK);
        return false;
    }
    return true;
}

// Reads the file into items, matching each against this installation as it arrives. The lookup
// tables of mappings, substitutions and configurations are therefore filled before the first item.
// On invalid contents a message names the place and the result is false, while items read up to
// there stay in m_items.
bool CSbvStdsXfer::ReadTransferFile(const QString& path)
{
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    m_nmMapIds.clear();
    m_substIds.clear();
    CVrnoNmMapArray maps;
    stds.ListNmMaps(maps);
    for (const auto& map : maps)
        m_nmMapIds.insert(map->Desc, map->NmMapID);
    CVrnoImpSubstArray substs;
    stds.ListSubsts(substs);
    for (const CVrnoImpSubst& subst : substs)
        m_substIds.insert(subst.Text, subst.ID);

    CRStrmTxtIn in;
    if (!in.Open(path)) {
        RMessageBox(StdsFmt("Unable to open file \"%s\"", path), MB_OK);
        return false;
    }
    std::fill(std::begin(m_first), std::end(m_first), -1);
    std::fill(std::begin(m_last), std::end(m_last), -2);
    // List 0 holds the measurement configurations and list 1 the worksheet ones; Match uses the
    // same two indexes. Under each name stand the setting's number, needed to overwrite it, and
    // its text, needed to see a difference.
    for (int list = 0; list < 2; ++list) {
        m_configs[list].clear();
        if (CSbvPrefs* prefs = GetAppPrefs()) {
            RGridCnfgList configs;
            ReadConfigList(*prefs, ConfigKey(list == 0 ? CSbvStdsMiscItem::MLColCnfg : CSbvStdsMiscItem::QWColCnfg),
                           configs);
            for (const auto& config : configs)
                m_configs[list].insert(config->m_strName, {config->m_nNumber, config->Format()});
        }
    }
    bool invalid = false;
    QString where;
    while (!invalid && in.Next()) {
        where = in.GetPosText();
        const int id = in.MatchProp(kTopKwds);
        // An unknown name at the top level makes the whole file invalid, whereas inside a
        // miscellaneous item, a trace object or a substitution it is skipped. "CvtAccubid" is in
        // the table, so it passes here and is skipped by ReadItem.
        if (id < 0) {
            invalid = true;
            break;
        }
        bool skipped = false;
        std::unique_ptr<Item> item = ReadItem(in, id, skipped);
        // ReadItem has three outcomes: skipped means go on with the next entry, null without
        // skipped means the file is invalid, and otherwise there is an item.
        if (skipped)
            continue;
        if (!item) {
            invalid = true;
            break;
        }
        // Matching a trace looks up the maps that earlier extensions, layers, symbols and
        // categories filled, so it runs item by item in file order.
        Match(*item);
        Append(std::move(item));
    }
    // The loop also ends when Next gives up on a broken file, so a plain end and an error are told
    // apart here.
    if (!invalid && in.HasErrors()) {
        invalid = true;
        where = in.GetPosText();
    }
    // The configurations serve matching alone and are dropped on success and failure alike.
    for (auto& configs : m_configs)
        configs.clear();
    in.Close();
    if (invalid) {
        RMessageBox(StdsFmt("Invalid file contents at %s", where), MB_OK);
        return false;
    }
    return true;
}

// Turns one top-level entry into an item. Within the switch, return nullptr declares the file
// invalid, while break leads to the common end that steps over the entry and sets skipped. Which
// of the two a case uses decides whether one odd entry costs the user the whole file.
std::unique_ptr<CSbvStdsXferItem> CSbvStdsXfer::ReadItem(CRStrmIn& in, int id, bool& skipped)
{
    skipped = false;
    const bool object = in.IsObject();
    switch (id) {
    case Item::BidCode: {
        auto code = std::make_unique<CRBidCode>();
        // A bid code that is no object or cannot be read makes the file invalid; the same holds
        // for an extension.
        if (!object || !code->ReadStream(in))
            return nullptr;
        const QString name = code->Desc.isEmpty() ? code->Code : code->Desc;
        return NewItem(Item::BidCode, std::move(code), name);
    }
    case Item::Ext: {
        std::unique_ptr<CSbvExtStd> std = object ? CSbvExtMgr::ReadStd(in) : nullptr;
        if (!std)
            return nullptr;
        const QString name = std->Desc;
        return NewItem(Item::Ext, std::move(std), name);
    }
    case Item::Layer: {
        auto layer = std::make_unique<CRLayer>();
        // An unknown property inside the layer does not spoil the file.
        if (object)
            layer->Read(in);
        else
            layer->Desc = in.GetStr();
        const QString name = layer->Desc;
        return NewItem(Item::Layer, std::move(layer), name);
    }
    case Item::Scale: {
        // Scales are written as one string, so an object under this name is skipped.
        if (object)
            break;
        auto scale = std::make_unique<CRScale>();
        ParseScaleText(*scale, in.GetStr());
        const QString name = scale->Desc;
        return NewItem(Item::Scale, std::move(scale), name);
    }
    case Item::PtSym: {
        if (!object)
            break;
        auto symbol = std::make_unique<CSbvPtSymbol>();
        symbol->Read(in);
        const QString name = symbol->Desc;
        return NewItem(Item::PtSym, std::move(symbol), name);
    }
    case Item::Brkdn: {
        if (!object)
            break;
        auto cat = std::make_unique<CSbvBrkdnCatXfer>();
        // Read is handed m_catMap, through which AlignTraceRefs and RemapTraceRefs translate the
        // categories of traces. A category object that yields no Cat makes the file invalid.
        cat->Read(in, m_catMap);
        if (!cat->Cat)
            return nullptr;
        const QString name = cat->Cat->Desc;
        return NewItem(Item::Brkdn, std::move(cat), name);
    }
    case Item::Trace:
    case Item::TraceAll: {
        auto trace = std::make_unique<CRTrace>();
        // The two names go with two forms: Trace is one string, TraceAll an object. A name with
        // the other form is skipped. Both give an item of kind Trace, so nothing after this point
        // needs to know which form the file had.
        if (id == Item::Trace && !object)
            trace->FromStr(in.GetStr());
        else if (id == Item::TraceAll && object)
            ReadTraceObj(in, *trace);
        else
            break;
        const QString name = trace->Desc;
        return NewItem(Item::Trace, std::move(trace), name);
    }
    case Item::NmMap: {
        if (!object)
            break;
        auto map = std::make_unique<CVrnoNmMap>();
        map->Read(in);
        const QString name = map->Desc;
        return NewItem(Item::NmMap, std::move(map), name);
    }
    case Item::Subst: {
        if (!object)
            break;
        auto subst = std::make_unique<CVrnoImpSubst>();
        while (in.Next()) {
            switch (in.MatchProp(kSubstKwds)) {
            case SubstID: subst->ID = in.GetStr(); break;
            case SubstText: subst->Text = in.GetStr(); break;
            default: SkipObject(in); break;
            }
        }
        const QString name = subst->Text;
        return NewItem(Item::Subst, std::move(subst), name);
    }
    case Item::Misc: {
        if (!object)
            break;
        auto misc = std::make_unique<CSbvStdsMiscItem>();
        misc->Read(in);
        const QString name = misc->GetLabel();
        // A type nobody knows has no label and is ignored.
        if (name.isEmpty())
            break;
        return NewItem(Item::Misc, std::move(misc), name);
    }
    default: break;
    }
    // Steps over the entry's contents if it is an object, so that the next top-level read starts
    // at the following entry.
    SkipObject(in);
    skipped = true;
    return nullptr;
}

// Finds the item's counterpart in this installation. It sets present, differs where a comparison
// is made, and existingId where the counterpart is later updated or referred to. For extensions,
// layers and symbols it also enters the pair of file ID and local ID in the map that traces are
// translated with.
void CSbvStdsXfer::Match(CSbvStdsXferItem& item)
{
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    switch (item.kind) {
    case Item::BidCode: item.present = stds.SeekBidCode(item.Get<CRBidCode>()->Code, FALSE); break;
    case Item::Ext: {
        const CSbvExtStd& std = *item.Get<CSbvExtStd>();
        const CSbvExtMgr& mgr = CSbvExtMgr::Get();
        // With a GUID the extension is found by it and may have other contents, which sets
        // differs. Without one it is found by sameness, so there is no difference to report.
        const CSbvExtStd* local = std.Guid.isEmpty() ? mgr.FindSame(std) : mgr.FindByGuid(std.Guid);
        if (!local)
            break;
        item.present = true;
        item.differs = !std.Guid.isEmpty() && !std.IsSame(*local);
        item.existingId = local->ID;
        m_extMap.insert(std.ID, local->ID);
        break;
    }
    case Item::Layer: {
        const CRLayer& layer = *item.Get<CRLayer>();
        CSbvLayerMap layers;
        QString id;
        // Layers are matched by description alone. No difference is worked out, since AddItem
        // leaves a present layer as it is.
        if (!layers.FindIdByDesc(layer.Desc, &id))
            break;
        item.present = true;
        item.existingId = id;
        if (!layer.ID.isEmpty())
            m_layerMap.insert(layer.ID, id);
        break;
    }
    case Item::Scale: item.present = stds.SeekStdScale(item.Get<CRScale>()->Desc, FALSE); break;
    case Item::PtSym: {
        const CSbvPtSymbol& symbol = *item.Get<CSbvPtSymbol>();
        const CSbvPtSymLib& lib = CSbvPtSymLib::Get();
        // The GUID is tried first and sameness second. Only a match by GUID can differ, and then
        // it is Bits that decides.
        const CSbvPtSymbol* local = symbol.Guid.isEmpty() ? nullptr : lib.FindByGuid(symbol.Guid);
        const bool byGuid = local != nullptr;
        if (!local)
            local = lib.FindSame(symbol);
        if (!local)
            break;
        item.present = true;
        item.differs = byGuid && local->Bits != symbol.Bits;
        item.existingId = local->ID;
        m_symMap.insert(symbol.ID, local->ID);
        break;
    }
    case Item::Brkdn: {
        const CSbvBrkdnCatXfer& cat = *item.Get<CSbvBrkdnCatXfer>();
        // The comparison is already in the category object; it is only carried over to the item.
        item.present = cat.Exists;
        item.differs = cat.Exists && cat.Changed;
        item.existingId = cat.Cat->ID;
        break;
    }
    case Item::Trace: {
        const CRTrace& trace = *item.Get<CRTrace>();
        CRTrace stored;
        // Traces are matched by description. The stored one is loaded into a local copy, so it can
        // be altered for the comparison without touching the database.
        if (!stds.LoadStdTrace(trace.Desc, stored))
            break;
        item.present = true;
        // Must come before IsSame: the two sides name the same layer or extension by different
        // IDs, and without the alignment an unchanged trace would count as different.
        AlignTraceRefs(trace, stored);
        item.differs = !trace.IsSame(stored, true);
        break;
    }
    case Item::NmMap: {
        const CVrnoNmMap& map = *item.Get<CVrnoNmMap>();
        const auto found = m_nmMapIds.constFind(map.Desc);
        if (found == m_nmMapIds.constEnd())
            break;
        item.present = true;
        item.existingId = *found;
        CVrnoNmMap stored;
        // A mapping that is listed but cannot be loaded counts as different.
        item.differs = !stds.GetNmMap(*found, stored) || !map.IsSame(stored);
        break;
    }
    case Item::Subst: {
        const auto found = m_substIds.constFind(item.Get<CVrnoImpSubst>()->Text);
        item.present = found != m_substIds.constEnd();
        if (item.present)
            item.existingId = *found;
        break;
    }
    case Item::Misc: {
        const CSbvStdsMiscItem& misc = *item.Get<CSbvStdsMiscItem>();
        if (misc.Type == CSbvStdsMiscItem::StdSec) {
            // A security setup is selected from the start, before anybody chooses, and is marked
            // fixed.
            item.fixed = true;
            item.selected = true;
        } else if (misc.Type == CSbvStdsMiscItem::MLColCnfg || misc.Type == CSbvStdsMiscItem::QWColCnfg) {
            const auto& configs = m_configs[misc.Type == CSbvStdsMiscItem::MLColCnfg ? 0 : 1];
            const auto found = configs.constFind(misc.ConfigName());
            if (found != configs.constEnd()) {
                item.present = true;
                // Here existingId carries the number of the setting, not a record ID; AddItem
                // turns it back with toInt and so overwrites that configuration instead of adding
                // one.
                item.existingId = QString::number(found->first);
                item.differs = found->second != misc.Data;
            }
        }
        break;
    }
    default: break;
    }
}

QString CSbvStdsXfer::MappedSymbol(const CRTrace& trace) const
{
    // The lookup gives an empty string for an ID without an entry. With symbol number 3 the
    // library's symbol at index 3 then stands in; with -1 the result stays empty.
    const QString mapped = m_symMap.value(trace.PtSymID);
    // A symbol the file did not carry is this library's symbol of the trace's symbol number.
    if (mapped.isEmpty() && trace.PtStyle >= 0)
        return CSbvPtSymLib::Get().GetIdByIndex(trace.PtStyle);
    return mapped;
}

// Rewrites the stored trace's references into the file's IDs, so that equal references compare
// equal. If the file's layer "7" is mapped to the local "42", a stored "42" becomes "7"; a stored
// "43" stays and shows up as a difference. Only the stored copy is changed, so the file's trace
// keeps its IDs for RemapTraceRefs.
void CSbvStdsXfer::AlignTraceRefs(const CRTrace& file, CRTrace& stored) const
{
    auto align = [](const QHash<QString, QString>& map, const QString& fileId, QString& storedId) {
        if (!fileId.isEmpty() && map.contains(fileId) && map.value(fileId) == storedId)
            storedId = fileId;
    };
    align(m_extMap, file.ExtID, stored.ExtID);
    align(m_layerMap, file.LayerID, stored.LayerID);
    // The file's text form has no point style -1 (a symbol added after the standard ones): it
    // reads back as 0.
    if (stored.PtStyle < 0 && file.PtStyle == 0)
        stored.PtStyle = 0;
    if (!file.PtSymID.isEmpty() && MappedSymbol(file) == stored.PtSymID)
        stored.PtSymID = file.PtSymID;
    // The stored trace's categories by the file's IDs for them; the others as they are.
    QMap<QString, QString> back;
    // The map runs from file ID to local ID, so this is a search by value. The second argument is
    // the answer when nothing is found, which leaves a category the file does not know under its
    // own ID.
    for (auto it = stored.BrkdnValues.constBegin(); it != stored.BrkdnValues.constEnd(); ++it)
        back.insert(it.key(), m_catMap.key(it.key(), it.key()));
    stored.RemapBrkdnCats(back);
}

// Translates the file's trace to local IDs, the opposite way to AlignTraceRefs, and changes the
// item itself. An extension or layer without an entry in its map ends up empty. It must therefore
// run after the referenced items are stored, when the maps hold the new IDs.
void CSbvStdsXfer::RemapTraceRefs(CRTrace& trace) const
{
    if (!trace.ExtID.isEmpty()) {
        trace.ExtID = m_extMap.value(trace.ExtID);
        // Variables come from the extension, so when it is not available the slots of type
        // Variable are set to NoData and their names cleared; the other slots stay. A trace that
        // had no extension to begin with does not get here.
        if (trace.ExtID.isEmpty()) {
            for (int slot = 0; slot < 4; ++slot) {
                if (trace.DataTypes[slot] == CRTrace::Variable) {
                    trace.DataTypes[slot] = CRTrace::NoData;
                    trace.VarNames[slot].clear();
                }
            }
        }
    }
    if (!trace.LayerID.isEmpty())
        trace.LayerID = m_layerMap.value(trace.LayerID);
    if (!trace.PtSymID.isEmpty())
        trace.PtSymID = MappedSymbol(trace);
    QMap<QString, QString> cats;
    for (auto it = m_catMap.constBegin(); it != m_catMap.constEnd(); ++it)
        cats.insert(it.key(), it.value());
    trace.RemapBrkdnCats(cats);
}

// Asks whether an unselected item that a trace refers to should be imported too. False means
// Cancel alone: No leaves the item unselected and still gives true. Nothing is asked when the
// reference is empty, the file does not carry the item, or it is already selected or present.
bool CSbvStdsXfer::AskRef(const CRTrace& trace, int kind, const QString& refId, const char* question)
{
    if (refId.isEmpty() || m_first[kind] < 0)
        return true;
    for (int i = m_first[kind]; i <= m_last[kind]; ++i) {
        Item& ref = *m_items[size_t(i)];
        QString id;
        // A category is compared by OldID because the trace still holds the file's category IDs at
        // this point; the traces are translated only when they are stored.
        switch (kind) {
        case Item::Ext: id = ref.Get<CSbvExtStd>()->ID; break;
        case Item::Layer: id = ref.Get<CRLayer>()->ID; break;
        case Item::PtSym: id = ref.Get<CSbvPtSymbol>()->ID; break;
        case Item::Brkdn: id = ref.Get<CSbvBrkdnCatXfer>()->OldID; break;
        default: break;
        }
        if (id != refId)
            continue;
        if (ref.selected || ref.present)
            return true;
        // The question must hold exactly two %s, first for the trace's description and then for
        // the item's name.
        const QString text = QString::asprintf(question, qUtf8Printable(trace.Desc), qUtf8Printable(ref.name));
        const int answer = RMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION);
        // The selection stays on the item, so further traces with the same reference are not asked
        // about. After No, the next such trace brings the question up again.
        if (answer == IDYES)
            ref.selected = true;
        return answer != IDCANCEL;
    }
    return true;
}

// Goes through the references of the traces to be added, before anything is stored. False means
// the user cancelled; selections made by earlier answers remain.
bool CSbvStdsXfer::CheckTraceRefs()
{
    if (m_first[Item::Trace] < 0)
        return true;
    for (int i = m_first[Item::Trace]; i <= m_last[Item::Trace]; ++i) {
        const Item& item = *m_items[size_t(i)];
        // A trace that is already present is passed over, even when it is selected to be
        // overwritten.
        if (!item.selected || item.present)
            continue;
        const CRTrace& trace = *item.Get<CRTrace>();
        bool ok = AskRef(trace, Item::Ext, trace.ExtID,
                         "Trace \"%s\" uses Standard Extension \"%s\"\nBut that extension is currently not selected.\n\n"
                         "Do you want to select it");
        // AskRef stands left of && so that it runs whatever the answer before it was. After a
        // Cancel the other questions of this trace are still put, and the loop then ends before
        // the next trace.
        ok = AskRef(trace, Item::Layer, trace.LayerID,
                    "Trace \"%s\" uses layer \"%s\"\nBut that layer is currently not selected.\n\nDo you want to select it") &&
             ok;
        ok = AskRef(trace, Item::PtSym, trace.PtSymID,
                    "Trace \"%s\" uses point symbol \"%s\"\nBut that point symbol is currently not selected.\n\n"
                    "Do you want to select it") &&
             ok;
        QStringList cats;
        trace.ListBrkdnCats(cats);
        for (const QString& cat : cats) {
            ok = AskRef(trace, Item::Brkdn, cat,
                        "Trace \"%s\" uses work breakdown category \"%s\"\nBut that category is currently not selected.\n\n"
                        "Do you want to select it") &&
                 ok;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool CSbvStdsXfer::AnySelected() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const auto& item) { return item->selected; });
}

bool CSbvStdsXfer::IsProtectedKind(const CSbvStdsXferItem& item)
{
    const CSbvStdSec* lock = CSbvStdSec::Current();
    if (!lock)
        return false;
    if (item.kind == Item::Misc && item.Get<CSbvStdsMiscItem>()->Type == CSbvStdsMiscItem::StdSec) {
        // Only whoever may set the lock up may replace its setup.
        const CSbvStdSec::Mode mode = lock->GetMode();
        // A setup without a password may be replaced. One with a password may be replaced in the
        // modes ByPassword and BySiteCode, the same two in which GatherMiscItems exports it, and
        // is protected in any other.
        return lock->HasPassword() && mode != CSbvStdSec::ByPassword && mode != CSbvStdSec::BySiteCode;
    }
    const int kind = LockKind(item.kind);
    // Kinds that LockKind answers with -1 are not protected.
    return kind >= 0 && lock->IsProtected(CSbvStdSec::Kind(kind));
}

// Stores the selected items in list order, so that the ID maps are filled before traces need them.
// With prompt, a failure asks whether to go on and protected items are listed at the end. Without
// it, both pass silently and the returned list is the only trace of the protected ones.
QStringList CSbvStdsXfer::AddSelectedItems(bool prompt)
{
    QStringList skipped;
    for (const auto& item : m_items) {
        if (!item->selected)
            continue;
        // Asked for each item as its turn comes, so a security setup stored earlier in the loop
        // counts for the items after it.
        if (IsProtectedKind(*item)) {
            skipped << QStringLiteral("%1 \"%2\"").arg(Item::KindLabel(item->kind), item->name);
            continue;
        }
        QString message;
        // AddItem stands first and so runs in either mode; prompt merely decides whether a failure
        // is shown.
        if (AddItem(*item, message) || !prompt)
            continue;
        const QString question = QString::asprintf("Error adding %s \"%s\":\n    %s\nDo you wish to continue?",
                                                   qUtf8Printable(Item::KindLabel(item->kind)),
                                                   qUtf8Printable(item->name), qUtf8Printable(message));
        // Stops the loop without undoing anything: items stored so far stay, and the list of
        // protected ones is still shown.
        if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            break;
    }
    if (!skipped.isEmpty() && prompt) {
        RMessageBox(QStringLiteral("These standards are protected by the standards security setup and were not "
                                   "imported:\n    ") +
                        skipped.join(QStringLiteral("\n    ")),
                    MB_OK | MB_ICONWARNING);
    }
    return skipped;
}

// Stores one item, as an update where a counterpart can be loaded and the kind allows it, else as
// a new record. Kinds that traces refer to also record which local ID the file's ID now stands
// for. False may come with an empty message, as for a symbol the library has already reported.
bool CSbvStdsXfer::AddItem(CSbvStdsXferItem& item, QString& message)
{
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    switch (item.kind) {
    case Item::BidCode:
        // Bid codes are added and not updated; when the database refuses one without saying why,
        // the text below is used.
        if (stds.AddBidCode(*item.Get<CRBidCode>(), &message))
            return true;
        if (message.isEmpty())
            message = StdsFmt("Bid code \"%s\" already exists", item.Get<CRBidCode>()->Code);
        return false;
    case Item::Ext: {
        CSbvExtStd& std = *item.Get<CSbvExtStd>();
        // Taken before std.ID is overwritten, because the map needs the file's ID. An extension
        // without one is entered under its description.
        const QString fileId = std.ID.isEmpty() ? std.Desc : std.ID;
        std::unique_ptr<CRDataRec> row;
        // An extension that was matched but can no longer be loaded leaves stored null and is
        // added as new.
        std::unique_ptr<CSbvExtStd> stored = item.present ? stds.GetStdExt(item.existingId, &row) : nullptr;
        CSbvExtMgr& mgr = CSbvExtMgr::Get();
        if (stored) {
            std.ID = item.existingId;
            if (!mgr.UpdateStd(std, &message, row.get()))
                return false;
        } else {
            // The file's ID means nothing in this database, so it is cleared and the ID of the
            // added extension is taken over from the manager.
            std.ID.clear();
            const CSbvExtStd* added = mgr.GetStd(mgr.AddStd(std, &message));
            if (!added)
                return false;
            std.ID = added->ID;
        }
        m_extMap.insert(fileId, std.ID);
        return true;
    }
    case Item::Layer: {
        // A present layer is left unchanged; Match has already entered its ID for the traces.
        if (item.present)
            return true;
        CRLayer& layer = *item.Get<CRLayer>();
        const QString fileId = layer.ID;
        // The file's ID is kept aside and cleared so that AddLayer starts without one; the ID in
        // the layer afterwards is the one the map gets.
        layer.ID.clear();
        if (!stds.AddLayer(layer, &message))
            return false;
        if (!fileId.isEmpty())
            m_layerMap.insert(fileId, layer.ID);
        return true;
    }
    case Item::Scale: return stds.AddStdScale(*item.Get<CRScale>(), message);
    case Item::PtSym: {
        CSbvPtSymbol& symbol = *item.Get<CSbvPtSymbol>();
        const QString fileId = symbol.ID;
        CSbvPtSymLib& lib = CSbvPtSymLib::Get();
        const CSbvPtSymbol* stored = nullptr;
        // The row is sought again at storing time. If it is not found, the symbol is added under a
        // new ID even though it was matched.
        std::unique_ptr<CRDataRec> row = item.present ? stds.FindPtSymbol(item.existingId, FALSE) : nullptr;
        if (row) {
            symbol.ID = item.existingId;
            stored = lib.Update(symbol, row.get());
        } else {
            symbol.ID.clear();
            stored = lib.Add(symbol);
        }
        // The library told the user why it refused.
        if (!stored)
            return false;
        m_symMap.insert(fileId, stored->ID);
        return true;
    }
    // Apply is given the category map, which the traces stored after it are translated with.
    case Item::Brkdn: return item.Get<CSbvBrkdnCatXfer>()->Apply(m_catMap);
    case Item::Trace: {
        CRTrace& trace = *item.Get<CRTrace>();
        // Needed before either way of storing, since the trace still holds the file's IDs. As it
        // alters the trace for good, it belongs here and not in the matching.
        RemapTraceRefs(trace);
        if (item.present) {
            // If the row is gone since matching, the trace is added instead.
            std::unique_ptr<CRDataRec> row = stds.FindStdTrace(trace.Desc, FALSE);
            if (row)
                return stds.UpdateStdTrace(trace, row.get(), message);
        }
        return stds.AddStdTrace(trace, message);
    }
    case Item::NmMap: {
        CVrnoNmMap& map = *item.Get<CVrnoNmMap>();
        CVrnoNmMap stored;
        std::unique_ptr<CRDataRec> row;
        // The mapping is loaded for its row, which the update needs; its contents are not used.
        // When loading fails, the mapping is added under a new ID.
        if (item.present && stds.GetNmMap(item.existingId, stored, &row)) {
            map.NmMapID = item.existingId;
            return stds.UpdateNmMap(map, row.get(), message);
        }
        map.NmMapID.clear();
        return stds.AddNmMap(map, &message);
    }
    case Item::Subst: {
        // A substitution of the same text is there already: storing it again would double it.
        if (item.present)
            return true;
        CVrnoImpSubst& subst = *item.Get<CVrnoImpSubst>();
        subst.ID.clear();
        return stds.AddSubst(subst, &message);
    }
    case Item::Misc: {
        const CSbvStdsMiscItem& misc = *item.Get<CSbvStdsMiscItem>();
        // For a present configuration existingId is the number of its setting; -1 makes Import
        // look for the first free number.
        const int number = item.present ? item.existingId.toInt() : -1;
        if (misc.Import(number))
            return true;
        message = StdsFmt("Unable to store \"%s\"", item.name);
        return false;
    }
    default: return true;
    }
}

// Imports the file without questions, overwriting present items of the kinds that are updated.
// CheckTraceRefs is not needed, since everything the file carries is selected. True means that the
// file was read; items that failed or were protected do not change the answer.
bool CSbvStdsXfer::ImportAll(const QString& path)
{
    if (!ReadTransferFile(path))
        return false;
    for (const auto& item : m_items)
        item->selected = true;
    AddSelectedItems(false);
    return true;
}

// Runs the import left ready in the installation directory, provided the setting exists and is not
// 0. The setting is cleared whatever ImportAll answers, so a file that could not be read is not
// tried again at the next call.
void AutoImportStandards()
{
    CSbvPrefs* prefs = GetAppPrefs();
    int on = 0;
    if (!prefs || !prefs->ReadInt(QString(RPref::AutoImport30), on) || !on)
        return;
    const QString path = prefs->GetInstDir() + QStringLiteral("/AutoImport30.tsx");
    if (QFileInfo::exists(path)) {
        CSbvStdsXfer xfer;
        xfer.ImportAll(path);
    }
    // Once only, also when the file was missing.
    prefs->WriteInt(QString(RPref::AutoImport30), 0);
}
