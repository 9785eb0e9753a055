// The RFI readers.
#include "online/rfi/RfiNodes.h"

#include "model/online/SbvDnldRfi.h"

namespace {

// Reads an RFI from XML into memory records, with one reader class each for the RFI, its
// activities and its sheets. Walk leads to OnItem, where a non-null node is a child element and a
// null one means a plain named value. Child activities and sheets get their own reader, and the
// finished record is added to its owner's list. Nested rfi elements fill the same record as the
// outer one, down to the depth set here.
constexpr int kMaxRfiNesting = 8;

// A null pointer becomes an empty string, so the OnItem methods can pass their value on without a
// check.
QString Value(const QString* value) { return value ? *value : QString(); }

// The sheet keeps plain pointers to its owners, which must outlive it. For a sheet directly under
// an RFI, act is null; a sheet of an activity carries both.
std::unique_ptr<CSbvMemDnldRfiSht> ReadSheet(const RXmlDomNode& node, CSbvMemDnldRfi* rfi, CSbvMemDnldRfiAct* act)
{
    auto sheet = std::make_unique<CSbvMemDnldRfiSht>();
    sheet->Rfi = rfi;
    sheet->Act = act;
    CSbvNodeRfiSht reader(*sheet, node);
    reader.Walk();
    return sheet;
}

}  // namespace

CSbvNodeRfi::CSbvNodeRfi(CSbvMemDnldRfi& rfi, const RXmlDomNode& node, int depth)
    : CSbvXmlNode(1, 1, node), m_rfi(rfi), m_depth(depth)
{
}

void CSbvNodeRfi::OnItem(const QString& name, const QString* value, const RXmlDomNode* node)
{
    if (node) {
        if (name == QLatin1String("description")) {
            // Text is appended, so several description elements, including those of nested rfi
            // elements, run together with no separator.
            m_rfi.Description += ReadChildText(*node);
        } else if (name == QLatin1String("rfi") && m_depth < kMaxRfiNesting) {
            // The nested reader writes to the same m_rfi, so a value it meets replaces an earlier
            // one of that name, while activities and sheets add up. Starting from depth 0, levels
            // 1 to 8 are read and a ninth is ignored.
            CSbvNodeRfi nested(m_rfi, *node, m_depth + 1);
            nested.Walk();
        } else if (name == QLatin1String("rfiactivity")) {
            auto act = std::make_unique<CSbvMemDnldRfiAct>();
            // Set before the walk because CSbvNodeRfiAct passes this pointer on to the sheets it
            // reads. Those sheets also keep the activity's address, which stays valid when the
            // unique_ptr is moved into the list.
            act->Rfi = &m_rfi;
            CSbvNodeRfiAct reader(*act, *node);
            reader.Walk();
            m_rfi.Activities.push_back(std::move(act));
        } else if (name == QLatin1String("sheet")) {
            m_rfi.Sheets.push_back(ReadSheet(*node, &m_rfi, nullptr));
        }
        return;
    }
    // Only the first character counts: "1" and "10" give true, while an empty or null value gives
    // false.
    if (name == QLatin1String("chgstat"))
        m_rfi.ChgStat = Value(value).startsWith(QLatin1Char('1'));
    else if (name == QLatin1String("createname"))
        m_rfi.CreateName = Value(value);
    else if (name == QLatin1String("createuser"))
        m_rfi.CreateUser = Value(value);
    else if (name == QLatin1String("name"))
        m_rfi.Name = Value(value);
    else if (name == QLatin1String("id"))
        m_rfi.ID = Value(value).trimmed();
    else if (name == QLatin1String("createdate"))
        m_rfi.CreateDate = Value(value);
    else if (name == QLatin1String("sessionid") || name == QLatin1String("SessionID"))
        m_rfi.SessionID = Value(value);
    else if (name == QLatin1String("statuscurr"))
        m_rfi.StatusCurr = Value(value);
    else if (name == QLatin1String("statusorig"))
        m_rfi.StatusOrig = Value(value);
}

CSbvNodeRfiAct::CSbvNodeRfiAct(CSbvMemDnldRfiAct& act, const RXmlDomNode& node) : CSbvXmlNode(1, 1, node), m_act(act) {}

void CSbvNodeRfiAct::OnItem(const QString& name, const QString* value, const RXmlDomNode* node)
{
    if (node) {
        if (name == QLatin1String("description"))
            m_act.Description += ReadChildText(*node);
        else if (name == QLatin1String("sheet"))
            m_act.Sheets.push_back(ReadSheet(*node, m_act.Rfi, &m_act));
        return;
    }
    if (name == QLatin1String("createname"))
        m_act.CreateName = Value(value);
    else if (name == QLatin1String("createuser"))
        m_act.CreateUser = Value(value);
    else if (name == QLatin1String("id"))
        m_act.ID = Value(value).trimmed();
    else if (name == QLatin1String("createdate"))
        m_act.CreateDate = Value(value);
    else if (name == QLatin1String("status"))
        m_act.Status = Value(value);
}

CSbvNodeRfiSht::CSbvNodeRfiSht(CSbvMemDnldRfiSht& sheet, const RXmlDomNode& node)
    : CSbvXmlNode(1, 1, node), m_sheet(sheet)
{
}

void CSbvNodeRfiSht::OnItem(const QString& name, const QString* value, const RXmlDomNode* node)
{
    // Each name counts in one form only: sheetid as a plain value, annotations as an element whose
    // text is appended.
    if (!node && name == QLatin1String("sheetid"))
        m_sheet.SheetID = Value(value);
    else if (node && name == QLatin1String("annotations"))
        m_sheet.Annotations += ReadChildText(*node);
}
