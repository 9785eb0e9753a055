// Plan-well data and their readers.
#include "online/dnld/PWell.h"

#include "foundation/DateText.h"
#include "foundation/Scramble.h"
#include "online/dnld/SvcDocs.h"

#include <functional>

namespace {

QString Value(const QString* value) { return value ? *value : QString(); }

// Each record's attributes through one table of names and fields.
struct RTextField {
    const char* name;
    QString* field;
};

// Stores the value in the field whose name matches exactly, case included, and tells whether the
// item was used up. Callers go on to their numbers, dates and flags only after false. A matching
// item without a value empties its field.
bool TakeText(const QString& name, const QString* value, std::initializer_list<RTextField> fields)
{
    for (const RTextField& field : fields) {
        if (name == QLatin1String(field.name)) {
            *field.field = Value(value);
            return true;
        }
    }
    return false;
}

void TakeIsoDate(const QString* value, std::int64_t& time) { ParseIsoDateTime(Value(value), time, false); }

// The leading digits; 0 without any.
int LeadingNumber(const QString* value)
{
    // "90deg" gives 90 and "-5x" gives -5. A lone "-", a leading "+" or a number too large for an
    // int gives 0, because toInt returns 0 when it cannot convert.
    const QString text = Value(value).trimmed();
    qsizetype end = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    while (end < text.size() && text[end].isDigit())
        ++end;
    return text.left(end).toInt();
}

// Records that read only their attributes.
class CAttrNode : public CSbvXmlNode {
public:
    using Take = std::function<void(const QString& name, const QString* value)>;
    // The callback is kept for the length of the walk. The callers' lambdas capture locals by
    // reference, which holds because each reader is a temporary walked in the same statement.
    CAttrNode(const RXmlDomNode& node, Take take) : CSbvXmlNode(1, 0, node), m_take(std::move(take)) {}
    void OnItem(const QString& name, const QString* value, const RXmlDomNode*) override { m_take(name, value); }

private:
    Take m_take;
};

class CPWNodeBndl : public CSbvXmlNode {
public:
    CPWNodeBndl(CPWellData& data, CPWellBndl& bundle, const RXmlDomNode& node)
        : CSbvXmlNode(1, 1, node), m_data(data), m_bundle(bundle)
    {
    }

    // Fills the bundle from its attributes, but a drawing goes two ways: the record into the
    // plan-well data and just its ID into the bundle. To list a bundle's drawings, look its DwgIDs
    // up in CPWellData::Dwgs.
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override
    {
        if (TakeText(name, value, {{"bundleid", &m_bundle.BundleID}, {"name", &m_bundle.Name},
                                   {"desc", &m_bundle.Desc}, {"bundleurl", &m_bundle.Url}}))
            return;
        if (name == QLatin1String("bundletype")) {
            static const char* const kTypes[] = {"mostcurrent", "issue", "bundle"};
            // The position in the table is the stored type, so "issue" gives 1. The order must
            // match the numbers documented at CPWellBndl::Type. An unknown text leaves the type as
            // it was, 0 for a new bundle.
            for (int i = 0; i < 3; ++i)
                if (Value(value) == QLatin1String(kTypes[i]))
                    m_bundle.Type = i;
        } else if (name == QLatin1String("color")) {
            // The result can be ignored because a malformed colour leaves m_bundle.Color
            // unchanged.
            ParseBundleColor(Value(value), m_bundle.Color);
        } else if (node && name == QLatin1String("bundledspl")) {
            auto entry = std::make_unique<CPWellBndlFType>();
            CAttrNode(*node, [&](const QString& item, const QString* text) {
                TakeText(item, text, {{"disciplineid", &entry->DisciplineID}});
            }).Walk();
            m_bundle.AddDiscipline(std::move(entry));
        } else if (node && name == QLatin1String("dwg")) {
            auto dwg = std::make_unique<CPWellDwg>();
            CAttrNode(*node, [&](const QString& item, const QString* text) {
                if (TakeText(item, text, {{"desc", &dwg->Desc}, {"disciplineid", &dwg->DisciplineID},
                                          {"dwgid", &dwg->DwgID}, {"file", &dwg->File}, {"issueid", &dwg->IssueID},
                                          {"sheet", &dwg->Sheet}, {"url", &dwg->Url}}))
                    return;
                if (item == QLatin1String("revdate"))
                    TakeIsoDate(text, dwg->RevDate);
                else if (item == QLatin1String("rotation"))
                    dwg->Rotation = LeadingNumber(text);
                else if (item == QLatin1String("sequence"))
                    dwg->Sequence = LeadingNumber(text);
                else if (item == QLatin1String("view"))
                    dwg->View = text && text->startsWith(QLatin1Char('1')) ? 1 : 0;
            }).Walk();
            // The ID must be taken before the next line, where the move leaves dwg null.
            m_bundle.AddDwgId(dwg->DwgID);
            m_data.AddDwg(std::move(dwg));
        }
    }

private:
    CPWellData& m_data;
    CPWellBndl& m_bundle;
};

}  // namespace

void CPWellData::AddBundle(std::unique_ptr<CPWellBndl> bundle)
{
    // The last bundle added with drawings is the current one; an empty bundle does not displace
    // it. The plain pointer stays valid when the unique_ptr moves or the vector grows, since the
    // bundle itself does not move in memory.
    if (!bundle->DwgIDs.isEmpty())
        m_curBundle = bundle.get();
    Bundles.push_back(std::move(bundle));
}

void CPWellData::AddDwg(std::unique_ptr<CPWellDwg> dwg)
{
    // The ID is the map key, so a drawing listed by two bundles is held once, with the record read
    // last. Drawings without an ID share the empty key and replace each other.
    const QString id = dwg->DwgID;
    Dwgs[id] = std::move(dwg);
}

void CPWellData::AddDiscipline(std::unique_ptr<CPWellFType> discipline)
{
    const QString id = discipline->DisciplineID;
    Disciplines[id] = std::move(discipline);
}

void CPWellData::AddIssue(std::unique_ptr<CPWellIssue> issue)
{
    const QString id = issue->IssueID;
    Issues[id] = std::move(issue);
}

void CPWellData::Clear()
{
    // The pointer refers to an object owned by Bundles, so it has to be reset whenever they are
    // cleared.
    m_curBundle = nullptr;
    Bundles.clear();
    Dwgs.clear();
    Disciplines.clear();
    Issues.clear();
}

// The colour is written only on success, so callers may pass a field that already holds a default.
bool ParseBundleColor(const QString& text, unsigned& color)
{
    if (text.size() != 6)
        return false;
    bool ok = false;
    const unsigned rgb = text.toUInt(&ok, 16);
    // toUInt alone would accept a prefix such as in "0x12ab", which also has six characters. The
    // loop lets only hexadecimal digits through.
    for (const QChar c : text)
        ok = ok && (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')));
    if (!ok)
        return false;
    // Swaps red and blue and leaves green in place: "FF8000" is read as 0xFF8000 and becomes
    // 0x0080FF, with red FF in the low byte, green 80 in the middle and blue 00 on top.
    color = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

CPWNodePwinit::CPWNodePwinit(CPWellData& data, const RXmlDomNode& node) : CSbvXmlNode(1, 1, node), m_data(data) {}

void CPWNodePwinit::OnItem(const QString& name, const QString* value, const RXmlDomNode* node)
{
    if (TakeText(name, value, {{"sessionid", &m_data.SessionID}, {"urlprefix", &m_data.UrlPrefix},
                               {"versionmsg", &m_data.VersionMsg}}))
        return;
    // Only the leading whole number is kept, so "7.2" gives 7.
    if (name == QLatin1String("version")) {
        m_data.Version = LeadingNumber(value);
        return;
    }
    // The records below are elements; an attribute of the same name has no node to walk and is
    // passed over.
    if (!node)
        return;
    if (name == QLatin1String("project")) {
        CAttrNode(*node, [this](const QString& item, const QString* text) {
            TakeText(item, text, {{"desc", &m_data.ProjDesc}, {"folder", &m_data.ProjFolder},
                                  {"orderingurl", &m_data.OrderingUrl}, {"projid", &m_data.ProjID}});
        }).Walk();
    } else if (name == QLatin1String("discipline")) {
        auto discipline = std::make_unique<CPWellFType>();
        CAttrNode(*node, [&](const QString& item, const QString* text) {
            TakeText(item, text, {{"desc", &discipline->Desc}, {"disciplineid", &discipline->DisciplineID}});
        }).Walk();
        m_data.AddDiscipline(std::move(discipline));
    } else if (name == QLatin1String("issue")) {
        auto issue = std::make_unique<CPWellIssue>();
        CAttrNode(*node, [&](const QString& item, const QString* text) {
            // The date is tried only when TakeText did not use the item.
            if (!TakeText(item, text, {{"desc", &issue->Desc}, {"issueid", &issue->IssueID}}) &&
                item == QLatin1String("issuedate"))
                TakeIsoDate(text, issue->IssueDate);
        }).Walk();
        m_data.AddIssue(std::move(issue));
    } else if (name == QLatin1String("bundle")) {
        auto bundle = std::make_unique<CPWellBndl>();
        // The bundle is read in full before it is added, because AddBundle looks at its drawing
        // IDs to decide whether it becomes the current one.
        CPWNodeBndl(m_data, *bundle, *node).Walk();
        m_data.AddBundle(std::move(bundle));
    }
}

void DecodePlanWell(const QString& text, CRXmlNode& handler)
{
    // Uses the same key text as ArcDownloadToken, so a changed key setting affects both this
    // payload and the download URLs.
    const QString plain = ScrambleText(text.trimmed(), ArcKeyText(), ScrHexIn);
    QString error;
    // The handler is walked only after a successful load; the reason for a failure is dropped and
    // the caller gets no sign of it.
    if (handler.LoadText(plain, error))
        handler.Walk();
}
