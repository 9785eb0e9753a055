// Workbook states, project mapping, the workbook store and the values of the functions.
#include "vrnoExcel/XlWkbk.h"

#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/extensions/SbvExtInst.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"
#include "vrnoExcel/DlgProjSel.h"
#include "vrnoExcel/XlFrame.h"
#include "vrnoExcel/names/XlName.h"
#include "vrnoInfc/qty/VrnoMainLink.h"

#include <QMap>

#include <cstdlib>
#include <cstring>

namespace {

// Computes the values of the add-in's worksheet functions and runs its commands, with one state
// for each workbook name it has met. A function argument such as 12.345 is split at its first dot,
// the 12 is mapped to a project through the workbook store, and the rest names the item inside
// that project. Results go into the workbook's cache under a key that contains the project ID, and
// stay until ClearCache. The fromFunction flag runs through most calls: a function looks at its
// calling cell and does not write the store, while a command works on the active workbook and may
// save mappings. Get makes the shared list on first use and Free deletes it.
CVrnoXlWkbkList* g_list = nullptr;
// The manager's read level that recalculates a measurement's quantities.
constexpr int kRecalc = 3;

// A reference to the cell, evaluated by the host.
bool XlEvalCellRef(const QString& sheet, int row, int column, CRXlOper& ref)
{
    CRXlOper text = vrnoxl::Text(MakeCellRef(sheet, row, column));
    // The call itself can succeed and still deliver an error value, for instance for a sheet that
    // does not exist. The type test turns that into false, which is how the store finds out that
    // its sheet is missing.
    return vrnoxl::Call(xlfEvaluate, &ref, {&text}) == xlretSuccess && ref.IsType(xltypeRef | xltypeSRef);
}

// The cell's text: a text, or empty for an empty cell; false for anything else.
bool XlStoreCellText(const QString& sheet, int row, int column, QString& text)
{
    text.clear();
    CRXlOper ref;
    if (!XlEvalCellRef(sheet, row, column, ref))
        return false;
    CRXlOper info(5);
    CRXlOper value;
    if (vrnoxl::Call(xlfGetCell, &value, {&info, &ref}) != xlretSuccess)
        return false;
    // An empty cell counts as success with empty text, so a scan down the column can tell the end
    // of the list from a failed read.
    if (value.IsType(xltypeNil))
        return true;
    return vrnoxl::TextOf(value, text);
}

// Builds the text that the host evaluates to read a workbook name. A command can rely on the bare
// '!', which stands for the active sheet. A function may be calculated while another workbook is
// active, so its name is tied to the sheet of the calling cell: sheet text S and name VrnoProj12
// give ='S'!VrnoProj12.
bool XlNameRefText(const QString& name, QString& formula, bool fromFunction)
{
    if (!fromFunction) {
        formula = QLatin1Char('!') + name;
        return true;
    }
    CRXlOper caller;
    // The host names a cell as the caller only when a worksheet formula made the call, so other
    // kinds of caller end here.
    if (vrnoxl::Call(xlfCaller, &caller, {}) != xlretSuccess || !caller.IsType(xltypeRef | xltypeSRef))
        return false;
    CRXlOper info(32);
    CRXlOper sheet;
    QString sheetText;
    if (vrnoxl::Call(xlfGetCell, &sheet, {&info, &caller}) != xlretSuccess || !vrnoxl::TextOf(sheet, sheetText))
        return false;
    formula = QStringLiteral("='%1'!%2").arg(sheetText, name);
    return true;
}

bool XlNameRead(const QString& name, QString& value, bool fromFunction)
{
    QString formula;
    if (!XlNameRefText(name, formula, fromFunction))
        return false;
    CRXlOper text = vrnoxl::Text(formula);
    CRXlOper result;
    return vrnoxl::Call(xlfEvaluate, &result, {&text}) == xlretSuccess && vrnoxl::TextOf(result, value);
}

// Column 1 holds the keys and column 2 their values, from row 1 down. The first empty key cell
// ends the list, so an empty cell in the middle hides the rows under it from a search.
const QString kDataSheet = QStringLiteral("VeltranoData");

// The text before the first '.'; false without one.
bool SplitAtDot(const QString& text, QString& head, QString& tail)
{
    // Only the first dot splits: "12.34.5" gives "12" and "34.5". Without a dot both outputs keep
    // what they held.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    head = text.left(dot);
    tail = text.mid(dot + 1);
    return true;
}

// A number read the way the standard conversion reads it: a leading number, else 0.
double ToDouble(const QString& text) { return std::strtod(text.toLatin1().constData(), nullptr); }

// The manager when its database is open, else null. Callers test for null before each use and
// treat it as nothing found.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

}  // namespace

QString MakeCellRef(const QString& sheet, int row, int column)
{
    QString letters;
    // Column letters have no zero digit, hence the c - 1 in both steps. Column 28 gives 27 % 26 =
    // 1, 'B', then 27 / 26 = 1, which gives 'A' in front: "AB". A column below 1 gives no letters.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return QStringLiteral("%1!%2%3").arg(sheet, letters).arg(row);
}

// Looks the key up in the sheet or, when cell A1 cannot be read as text or empty, in the workbook
// names. The two places are not merged: once the sheet answers, a key it lacks is not looked for
// among the names.
bool XlStoreRead(const QString& key, QString& value, bool fromFunction)
{
    value.clear();
    QString text;
    if (!XlStoreCellText(kDataSheet, 1, 1, text))
        return XlNameRead(key, value, fromFunction);
    for (int row = 1; XlStoreCellText(kDataSheet, row, 1, text); ++row) {
        if (text.isEmpty())
            return false;
        // The UTF-8 bytes are compared, so upper and lower case make different keys here.
        if (text.toUtf8() == key.toUtf8())
            return XlStoreCellText(kDataSheet, row, 2, value);
    }
    return false;
}

// Chooses between sheet and names by the same test of cell A1 as XlStoreRead, so a value is
// written where the next read looks for it.
bool XlStoreWrite(const QString& key, const QString& value)
{
    QString text;
    if (!XlStoreCellText(kDataSheet, 1, 1, text))
        return XlNameWrite(key, value);
    const auto set = [](int row, int column, const QString& cellText) {
        CRXlOper ref;
        if (!XlEvalCellRef(kDataSheet, row, column, ref))
            return false;
        CRXlOper content = vrnoxl::Text(cellText);
        return vrnoxl::Call(xlSet, nullptr, {&ref, &content}) == xlretSuccess;
    };
    // True once written, so that the mapping counts as saved and is not written again.
    for (int row = 1; XlStoreCellText(kDataSheet, row, 1, text); ++row) {
        // The first empty row takes a new key. With keys in rows 1 and 2, the pair goes into row
        // 3, the key first; if that write fails, the value is not attempted.
        if (text.isEmpty())
            return set(row, 1, key) && set(row, 2, value);
        if (text.toUtf8() == key.toUtf8())
            return set(row, 2, value);
    }
    return false;
}

// A function asks about the calling cell and a command about the window. Without this difference,
// a formula recalculated in a background workbook would use the state of the active one.
bool GetCallerWkbkName(bool fromFunction, QString& name)
{
    CRXlOper result;
    if (fromFunction) {
        CRXlOper caller;
        if (vrnoxl::Call(xlfCaller, &caller, {}) != xlretSuccess || !caller.IsType(xltypeRef | xltypeSRef))
            return false;
        CRXlOper info(66);
        if (vrnoxl::Call(xlfGetCell, &result, {&info, &caller}) != xlretSuccess)
            return false;
    } else {
        CRXlOper info(31);
        if (vrnoxl::Call(xlfGetWindow, &result, {&info}) != xlretSuccess)
            return false;
    }
    return vrnoxl::TextOf(result, name);
}

// Takes the number itself as a project ID. Validity is withdrawn first and comes back only when
// exactly 1 is returned; otherwise the other fields keep their former contents.
bool CVrnoXlProj::ResolveByNumber()
{
    m_valid = false;
    CSbvProj proj;
    if (CSbvProjDBMgr* db = Db(); db && db->GetProj(m_number, proj) == 1) {
        m_valid = true;
        m_projId = m_number;
        m_desc = proj.Desc;
        m_guid = proj.Guid;
    }
    return m_valid;
}

// Follows the stored GUID to the ID the project has in the open database, which need not equal
// m_number. That is why the functions build their keys from ProjId and not from the number in the
// formula.
bool CVrnoXlProj::ResolveByGuid()
{
    m_valid = false;
    CSbvProjDBMgr* db = Db();
    QString type;
    QString id;
    CSbvProj proj;
    if (db && db->FindGuid(m_guid, &type, &id) && db->GetProj(id, proj) == 1) {
        m_valid = true;
        m_desc = proj.Desc;
        m_projId = id;
    }
    return m_valid;
}

void CVrnoXlProj::Load(bool fromFunction)
{
    QString guid;
    // A stored GUID that no longer resolves leaves the mapping invalid. The number is not tried
    // instead, because it could belong to a different project in this database.
    if (XlStoreRead(QStringLiteral("VrnoProj") + m_number, guid, fromFunction) && !guid.isEmpty()) {
        m_guid = guid;
        ResolveByGuid();
    } else if (ResolveByNumber() && !fromFunction) {
        // A mapping found from within a function stays unsaved here; GetProj saves it when a
        // command next asks for the same number.
        Save();
    }
}

void CVrnoXlProj::Save()
{
    // The flag is set only after a successful write, so a failed one is tried again at the next
    // Save.
    if (m_valid && !m_saved && XlStoreWrite(QStringLiteral("VrnoProj") + m_number, m_guid))
        m_saved = true;
}

void CVrnoXlProj::Choose(const QString& desc, const QString& guid, const QString& projId)
{
    m_desc = desc;
    m_guid = guid;
    m_projId = projId;
    m_valid = true;
    // Clearing the flag lets the next Save overwrite a mapping that was already stored for this
    // number.
    m_saved = false;
}

// The ID is emptied first, so a missing key, a closed database or an unknown GUID all end in no
// current project, which the bid functions report to the user.
void CVrnoXlWkbk::LoadCurrProj(bool fromFunction)
{
    m_currProjId.clear();
    QString guid;
    CSbvProjDBMgr* db = Db();
    QString type;
    QString id;
    if (XlStoreRead(QStringLiteral("VrnoProjCurr"), guid, fromFunction) && !guid.isEmpty() && db &&
        db->FindGuid(guid, &type, &id))
        m_currProjId = id;
}

// The returned pointer stays usable when more projects are added, since the vector holds owning
// pointers and the objects themselves do not move.
CVrnoXlProj* CVrnoXlWkbk::FindProj(const QString& number)
{
    for (const auto& proj : m_projs)
        if (proj->Number().compare(number, Qt::CaseInsensitive) == 0)
            return proj.get();
    return nullptr;
}

CVrnoXlProj* CVrnoXlWkbk::GetProj(const QString& argument, bool fromFunction)
{
    QString number;
    QString rest;
    if (!SplitAtDot(argument, number, rest))
        return nullptr;
    if (CVrnoXlProj* proj = FindProj(number)) {
        // The mapping may have been made by a function, which could not store it, so a command
        // catches up on the save here.
        if (!fromFunction)
            proj->Save();
        return proj;
    }
    // The entry is added before it is loaded and stays even if it does not resolve. Later calls
    // then do not search the database again, and FindLostProj finds an entry to point at another
    // project.
    m_projs.push_back(std::make_unique<CVrnoXlProj>(number));
    m_projs.back()->Load(fromFunction);
    return m_projs.back().get();
}

bool CVrnoXlWkbk::GetProjId(const QString& number, QString& id)
{
    const CVrnoXlProj* proj = FindProj(number);
    if (!proj)
        return false;
    id = proj->ProjId();
    return true;
}

// On a miss the value is left as it was, so callers set their own starting value.
bool CVrnoXlWkbk::Cached(const QString& key, double& value) const
{
    const auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd())
        return false;
    value = *it;
    return true;
}

// Groups the current project's measurements on first use and then hands out the same table. The
// reference is good until ClearCache destroys it.
const CVrnoXlWkbk::RTkoGroups& CVrnoXlWkbk::TkosByBidCode()
{
    if (m_tkos)
        return *m_tkos;
    m_tkos = std::make_unique<RTkoGroups>();
    CSbvProjDBMgr* db = Db();
    if (!db)
        return *m_tkos;
    // Flagged items are recalculated before the measurements are loaded.
    db->RecalcItemTreeIfFlagged(m_currProjId);
    db->ForEachProjDox(m_currProjId, QStringLiteral("Tko"), [&](std::unique_ptr<CSbvDox>& dox) {
        if (!dox || !dox->IsTko())
            return;
        auto* tko = static_cast<CSbvDoxTko*>(dox.get());
        const QString code = tko->GetTraceBidCode();
        // Of the measurements joined in one MP group only the root is taken, so the group enters
        // the table once and not once for each member.
        if (code.isEmpty() || (tko->IsMPMember() && tko->GetMPTko().GetRootID() != tko->GetOwnID()))
            return;
        // Ownership moves from the callback's pointer to the shared one in the table. Objects that
        // are skipped above stay with the caller.
        dox.release();
        (*m_tkos)[code].push_back(std::shared_ptr<CSbvDoxTko>(tko));
    });
    return *m_tkos;
}

CVrnoXlWkbkList& CVrnoXlWkbkList::Get()
{
    if (!g_list)
        g_list = new CVrnoXlWkbkList;
    return *g_list;
}

void CVrnoXlWkbkList::Free()
{
    if (!g_list)
        return;
    // The workbook states go from last to first while the list still exists. A later Get starts
    // again with an empty list.
    while (!g_list->m_wkbks.empty())
        g_list->m_wkbks.pop_back();
    delete g_list;
    g_list = nullptr;
}

CVrnoXlWkbk* CVrnoXlWkbkList::GetWkbk(bool fromFunction)
{
    QString name;
    if (!GetCallerWkbkName(fromFunction, name))
        return nullptr;
    // The name is the only link to a state, so a workbook whose name changes gets a new state with
    // its settings read again from the store.
    for (const auto& wkbk : m_wkbks)
        if (wkbk->Name().toUtf8() == name.toUtf8())
            return wkbk.get();
    m_wkbks.push_back(std::make_unique<CVrnoXlWkbk>(name));
    m_wkbks.back()->LoadCurrProj(fromFunction);
    return m_wkbks.back().get();
}

// Drops computed values and loaded measurements of the active workbook but keeps its project
// mappings and current project. A workbook without a state has nothing to drop, and none is made
// for it.
void CVrnoXlWkbkList::Refresh()
{
    QString name;
    if (!GetCallerWkbkName(false, name))
        return;
    for (const auto& wkbk : m_wkbks)
        if (wkbk->Name().toUtf8() == name.toUtf8())
            wkbk->ClearCache();
}

// First step of the functions whose argument names a project. An argument without a dot or an
// unknown workbook gives null with the message untouched; a mapping that did not resolve gives
// null with a message.
CVrnoXlProj* CVrnoXlWkbkList::MappedProj(const QString& argument, CVrnoXlWkbk*& wkbk, QString& number, QString& message)
{
    wkbk = GetWkbk(true);
    CVrnoXlProj* proj = wkbk ? wkbk->GetProj(argument, true) : nullptr;
    if (!proj)
        return nullptr;
    if (!proj->IsValid()) {
        message = QStringLiteral("Project has been deleted");
        return nullptr;
    }
    number = argument.mid(argument.indexOf(QLatin1Char('.')) + 1);
    return proj;
}

bool CVrnoXlWkbkList::WksQty(const QString& argument, double& value, QString& message)
{
    QString number;
    CVrnoXlWkbk* wkbk = nullptr;
    CVrnoXlProj* proj = MappedProj(argument, wkbk, number, message);
    if (!proj)
        return false;
    // The letter between project and number keeps the kinds of value apart in the one cache: W
    // here, B, T and M in the other functions. Project 7 and item 12 give "7W12".
    const QString key = proj->ProjId() + QLatin1Char('W') + number;
    if (wkbk->Cached(key, value))
        return true;
    CSbvProjDBMgr* db = Db();
    CSbvItemNode item;
    if (db) {
        // Pending recalculation has to run before the item is read, or an outdated value would be
        // cached.
        db->RecalcItemTreeIfFlagged(proj->ProjId());
        if (db->GetItemNode(proj->ProjId() + QLatin1Char('.') + number, 0, &item) == 1) {
            QString text;
            item.GetValueText(text);
            // The text counts up to where it stops being a number: "12.5 m" gives 12.5, and text
            // without a leading number gives 0.
            value = ToDouble(text);
            wkbk->Cache(key, value);
            return true;
        }
    }
    message = QStringLiteral("Worksheet item has been deleted");
    return false;
}

bool CVrnoXlWkbkList::BidQty(const QString& bidCode, double& value, QString& message)
{
    CVrnoXlWkbk* wkbk = GetWkbk(true);
    if (!wkbk)
        return false;
    if (wkbk->CurrProjId().isEmpty()) {
        message = QStringLiteral("No Current Project Selected");
        return false;
    }
    const QString key = wkbk->CurrProjId() + QLatin1Char('B') + bidCode;
    if (wkbk->Cached(key, value))
        return true;
    // The sum starts at 0, so a bid code without items gives 0 as a regular result, which is
    // cached too. An item that cannot be read adds nothing.
    value = 0;
    if (CSbvProjDBMgr* db = Db()) {
        db->RecalcItemTreeIfFlagged(wkbk->CurrProjId());
        QStringList ids;
        db->ListItemIdsByBidCode(wkbk->CurrProjId(), bidCode, ids);
        for (const QString& id : ids) {
            CSbvItemNode item;
            if (db->GetItemNode(id, 0, &item) == 1)
                value += ToDouble(item.Value);
        }
    }
    wkbk->Cache(key, value);
    return true;
}

namespace {

// The value of an extension variable of the measurement; false without it.
bool ExtQty(const CSbvDoxTko& tko, const QString& name, double& value)
{
    const CSbvExtInst* inst = tko.GetExtInst();
    // Zero is set before the tests, so the output is defined even when the variable is missing.
    value = 0;
    return inst && inst->FindVar(name) && inst->GetVarNum(name, value);
}

// A quantity of a measurement by its type letter; false for a variable it does not have.
bool TkoQty(const CSbvDoxTko& tko, const QString& type, double& value)
{
    // The letters are compared with case. Whatever is not one of the five is taken as the name of
    // an extension variable.
    if (type == QLatin1String("A"))
        value = tko.GetArea();
    else if (type == QLatin1String("C"))
        value = tko.GetCount();
    else if (type == QLatin1String("L"))
        value = tko.GetLength();
    else if (type == QLatin1String("P"))
        value = tko.GetPerimeter();
    else if (type == QLatin1String("N"))
        value = 0;
    else
        return ExtQty(tko, type, value);
    return true;
}

}  // namespace

bool CVrnoXlWkbkList::MeasBidQty(const QString& bidCode, const QString& dataType, double& value, std::optional<QString>& text,
                                  QString& message)
{
    CVrnoXlWkbk* wkbk = GetWkbk(true);
    value = 0;
    if (!wkbk)
        return false;
    if (wkbk->CurrProjId().isEmpty()) {
        message = QStringLiteral("No Current Project Selected");
        return false;
    }
    // The quote keeps code and type apart. Without it, code 10 with type 1X and code 101 with type
    // X would share one entry.
    const QString key = wkbk->CurrProjId() + QLatin1Char('T') + bidCode + QLatin1Char('"') + dataType;
    if (wkbk->Cached(key, value))
        return true;
    static const QMap<QString, QString> kTypes = {
        {QStringLiteral("area"), QStringLiteral("A")},      {QStringLiteral("count"), QStringLiteral("C")},
        {QStringLiteral("length"), QStringLiteral("L")},    {QStringLiteral("perim"), QStringLiteral("P")},
        {QStringLiteral("perimeter"), QStringLiteral("P")},
    };
    // A word not in the table passes through unchanged, so "A" still reaches TkoQty as the area
    // letter and other words as variable names.
    const QString type = kTypes.value(dataType.toLower(), dataType);
    const auto& groups = wkbk->TkosByBidCode();
    // Descriptions are answered before the sum, as text, with value left at 0. "Wall", "door" and
    // "wall" give "door; wall": sorted by the lower-case text, with the last spelling kept.
    if ((dataType.compare(QLatin1String("Desc"), Qt::CaseInsensitive) == 0 ||
                 dataType.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0)) {
        QMap<QString, QString> descs;  // by the lower-case text: duplicates ignoring case drop out
        for (const auto& tko : groups.value(bidCode))
            descs.insert(tko->GetDesc().toLower(), tko->GetDesc());
        text = QStringList(descs.values()).join(QStringLiteral("; "));
        return true;
    }
    // A measurement without the variable is skipped, so the sum covers those that have it. An
    // unknown bid code gives an empty group and a sum of 0.
    for (const auto& tko : groups.value(bidCode)) {
        double one = 0;
        if (TkoQty(*tko, type, one))
            value += one;
    }
    wkbk->Cache(key, value);
    return true;
}

bool CVrnoXlWkbkList::MeasQty(const QString& argument, const QString& dataType, double& value, QString& message)
{
    QString number;
    CVrnoXlWkbk* wkbk = nullptr;
    CVrnoXlProj* proj = MappedProj(argument, wkbk, number, message);
    if (!proj)
        return false;
    // Upper case lets "area" and "AREA" share one entry.
    const QString key = proj->ProjId() + QLatin1Char('M') + number + dataType.toUpper();
    if (wkbk->Cached(key, value))
        return true;
    CSbvProjDBMgr* db = Db();
    if (db)
        db->RecalcItemTreeIfFlagged(proj->ProjId());
    std::unique_ptr<CSbvDox> dox = db ? db->LoadDox(proj->ProjId() + QLatin1Char('.') + number, 0, kRecalc) : nullptr;
    if (!dox) {
        message = QStringLiteral("VrnoMeasQty called deleted measurement");
        return false;
    }
    // This test must come before the cast below, which does not check the type itself.
    if (!dox->IsTko()) {
        message = QStringLiteral("VrnoMeasQty called for Annotation");
        return false;
    }
    const auto& tko = static_cast<const CSbvDoxTko&>(*dox);
    static const QMap<QString, QString> kTypes = {
        {QStringLiteral("A"), QStringLiteral("A")}, {QStringLiteral("AREA"), QStringLiteral("A")},
        {QStringLiteral("C"), QStringLiteral("C")}, {QStringLiteral("COUNT"), QStringLiteral("C")},
        {QStringLiteral("L"), QStringLiteral("L")}, {QStringLiteral("LENGTH"), QStringLiteral("L")},
        {QStringLiteral("P"), QStringLiteral("P")}, {QStringLiteral("PERIMETER"), QStringLiteral("P")},
    };
    const QString type = kTypes.value(dataType.toUpper());
    // An empty type means the word is not in the table; it is then looked up as an extension
    // variable in its original spelling.
    if (!(type.isEmpty() ? ExtQty(tko, dataType, value) : TkoQty(tko, type, value))) {
        const CSbvExtInst* inst = tko.GetExtInst();
        message = QStringLiteral("Invalid value type: %1 (%2)").arg(dataType).arg(inst ? qulonglong(quintptr(inst)) % 100000 + 1 : 0);
        return false;
    }
    wkbk->Cache(key, value);
    return true;
}

namespace {

// Reads a text in single or double quotes from pos on; false without one.
bool ReadQuoted(const QString& text, int& pos, QString& arg)
{
    if (pos >= text.size() || (text[pos] != u'"' && text[pos] != u'\''))
        return false;
    const QChar quote = text[pos];
    // The closing quote must be the same character as the opening one, so an apostrophe inside
    // double quotes remains part of the text.
    const qsizetype end = text.indexOf(quote, pos + 1);
    if (end < 0)
        return false;
    arg = text.mid(pos + 1, end - pos - 1);
    pos = int(end) + 1;
    return true;
}

void SkipOf(const QString& text, int& pos, const QString& set)
{
    while (pos < text.size() && set.contains(text[pos]))
        ++pos;
}

// Whether the n characters before pos begin with the name less its last letter.
bool NameBefore(const QString& text, int start, int pos, const char* name)
{
    const int n = int(std::strlen(name));
    // The name must lie wholly behind start. In "=VrnoBidQty(" the parenthesis is at 11 and the
    // name has 10 letters, so 11 - 0 is enough and the comparison starts at 1.
    if (pos - start < n)
        return false;
    return text.mid(pos - n, n - 1).compare(QLatin1String(name, n - 1), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Goes from one opening parenthesis to the next and checks the name in front of it, so a call
// wrapped in SUM( or IF( is found as well.
int ScanFormulaCall(const QString& formula, int& cursor, QString& first, QString& second)
{
    int start = cursor;
    int kind = 0;
    int paren = -1;
    for (;;) {
        paren = int(formula.indexOf(u'(', start));
        if (paren < 0) {
            cursor = int(formula.size());
            return 0;
        }
        const bool bid = NameBefore(formula, start, paren, "VrnoMeasBidQty");
        kind = bid ? 2 : 0;
        if (NameBefore(formula, start, paren, "VrnoMeasQty"))
            kind = 3;
        else if (NameBefore(formula, start, paren, "VRnoWksQty"))
            kind = 4;
        else if (NameBefore(formula, start, paren, "VrnoBidQty"))
            kind = 1;
        if (kind)
            break;
        start = paren + 1;
    }
    int pos = paren + 1;
    SkipOf(formula, pos, QStringLiteral(" "));
    // An argument that is not a quoted text, such as a cell reference, makes the result 0. The
    // scan does not go on to a later call, but the cursor still moves on.
    if (!ReadQuoted(formula, pos, first))
        kind = 0;
    if (kind == 2 || kind == 3) {
        SkipOf(formula, pos, QStringLiteral(" ,"));
        if (!ReadQuoted(formula, pos, second))
            kind = 0;
    }
    // The search starts behind the last text read, so a parenthesis inside it, as in "A(1)", does
    // not end the call. An unclosed call moves the cursor to the end of the formula.
    const qsizetype close = formula.indexOf(u')', pos);
    cursor = close < 0 ? int(formula.size()) : int(close) + 1;
    return kind;
}

int CVrnoXlWkbkList::FormulaCall(const QString& formula, CVrnoXlWkbk*& wkbk, QString& first, QString& message)
{
    wkbk = GetWkbk(false);
    if (!wkbk)
        return 0;
    int cursor = 0;
    QString second;
    const int kind = ScanFormulaCall(formula, cursor, first, second);
    if (kind == 0)
        message = QStringLiteral("No Veltrano functions in formula:\n    %1").arg(formula);
    return kind;
}

bool CVrnoXlWkbkList::DrillDown(const QString& formula, QString& message)
{
    QString first;
    CVrnoXlWkbk* wkbk = nullptr;
    const int kind = FormulaCall(formula, wkbk, first, message);
    if (kind == 0)
        return false;
    QString key;
    if (kind == 1 || kind == 2) {
        if (wkbk->CurrProjId().isEmpty()) {
            message = QStringLiteral("No Current Project selected");
            return false;
        }
        // Bid codes belong to the current project: kind 1 with project 7 and code 10 gives
        // "XB7.10", with the quotes as part of the key.
        key = QStringLiteral("\"X%1%2.%3\"").arg(QLatin1Char(kind == 1 ? 'B' : 'T')).arg(wkbk->CurrProjId(), first);
    } else {
        QString id = first;
        QString number;
        QString rest;
        QString projId;
        // The formula's number is replaced by the mapped project ID: "12.34" with 12 mapped to 7
        // becomes "7.34". Without a mapping the argument is sent as it stands.
        if (SplitAtDot(first, number, rest) && wkbk->GetProjId(number, projId))
            id = projId + QLatin1Char('.') + rest;
        key = (kind == 3 ? QStringLiteral("XD") : QStringLiteral("XI")) + id;
    }
    SbvMainSendCmd(CopyDataDrillDown, u'Q', key);
    return true;
}

bool CVrnoXlWkbkList::SelectProject()
{
    CVrnoXlWkbk* wkbk = GetWkbk(false);
    if (!wkbk)
        return false;
    CDlgProjSel dlg(wkbk->CurrProjId());
    // Choosing the project that is already current counts as no change, so nothing is written and
    // the cache survives.
    if (dlg.exec() != QDialog::Accepted || dlg.m_projId.toUtf8() == wkbk->CurrProjId().toUtf8())
        return false;
    wkbk->SetCurrProjId(dlg.m_projId);
    // LoadCurrProj reads this GUID back when the workbook's state is next made.
    XlStoreWrite(QStringLiteral("VrnoProjCurr"), dlg.m_guid);
    XlStoreWrite(QStringLiteral("VrnoProjName"), dlg.m_desc);
    // The grouped measurements belong to the former project and carry no project ID, so they must
    // go before the next function call.
    wkbk->ClearCache();
    return true;
}

bool CVrnoXlWkbkList::FindLostProj(const QString& formula, QString& message)
{
    QString first;
    CVrnoXlWkbk* wkbk = nullptr;
    const int kind = FormulaCall(formula, wkbk, first, message);
    if (kind == 0)
        return false;
    if (kind == 1 || kind == 2) {
        message = QStringLiteral("Function uses CURRENT project:\n    %1").arg(formula);
        return false;
    }
    QString number;
    QString rest;
    if (!SplitAtDot(first, number, rest)) {
        message = QStringLiteral("Function uses invalid ID \"%1\" :\n    %2").arg(first, formula);
        return false;
    }
    // Looks without creating. The formula's own calculation has normally added the entry already,
    // even for a number that did not resolve.
    CVrnoXlProj* proj = wkbk->FindProj(number);
    if (!proj) {
        message = QStringLiteral("Internal error, project %1 missing").arg(number);
        return false;
    }
    CDlgProjSel dlg(number);
    // OK without a project chosen (or on " (none)") is taken as Cancel: the number keeps
    // pointing nowhere rather than at an empty project that would be stored as found.
    if (dlg.exec() != QDialog::Accepted || dlg.m_guid.isEmpty())
        return false;
    // Choose must come before Save, which writes only a valid mapping that is not yet marked as
    // saved.
    proj->Choose(dlg.m_desc, dlg.m_guid, dlg.m_projId);
    proj->Save();
    wkbk->ClearCache();
    return true;
}
