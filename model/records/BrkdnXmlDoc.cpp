// Reading a work-breakdown XML document and taking its categories and codes in.
#include "model/records/BrkdnXmlDoc.h"

#include "model/records/BrkdnMgr.h"

#include <QHash>

#include <climits>

// Text after the digits is ignored: " -12ab" gives -12, and "abc" gives 0. As a category ID that 0
// makes Apply refuse the document.
int ReadLeadingInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    qint64 value = 0;
    // Capping at every digit keeps a text of any length from overflowing the 64-bit value. The cap
    // is one above INT_MAX so that -2147483648 can still be reached; without a minus sign the last
    // line brings it down to INT_MAX.
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = std::min<qint64>(value * 10 + (text[i].unicode() - '0'), qint64(INT_MAX) + 1);
    if (negative)
        return int(std::max<qint64>(-value, INT_MIN));
    return int(std::min<qint64>(value, INT_MAX));
}

void CSbvBrkdnXmlDoc::Clear()
{
    ProjectStr.clear();
    LvCntIDs.clear();
    Cats.clear();
    ClearTkoBrkdns(Values);
}

bool CSbvBrkdnXmlDoc::LoadXml(const QString& text, QString& error)
{
    // The handlers append to this document while the tree is walked, so leftovers of an earlier
    // load would mix with the new entries.
    Clear();
    CSbvBrkdnNode root(*this);
    if (!root.LoadText(text, error))
        return false;
    root.Walk();
    return true;
}

// Both arrays grow together, which keeps their indexes in step. The number goes into both entries,
// and Apply uses it to find the category of a code.
void CSbvBrkdnXmlDoc::AddCategory(int number, const QString& desc, int codeId, const QString& code)
{
    auto cat = std::make_unique<CSbvProjBrkdnCat>();
    cat->Number = number;
    cat->Desc = desc;
    Cats.push_back(std::move(cat));
    Values.push_back(std::make_unique<CSbvTkoBrkdn>(number, codeId, code));
}

// Works in three steps: check the whole document, find or add each category, then add the codes
// under the standards' IDs.
bool CSbvBrkdnXmlDoc::Apply(const QString& projId, bool mayAddCats, QString& error, RApplied* applied) const
{
    if (Cats.empty()) {
        error = QStringLiteral("The XML holds no work breakdown category.");
        return false;
    }
    // Everything is checked before anything is stored.
    QHash<int, QString> descs;
    for (const auto& cat : Cats) {
        const QString desc = cat->Desc.trimmed();
        if (cat->Number <= 0 || desc.isEmpty()) {
            error = QStringLiteral("A work breakdown category lacks its ID or its description.");
            return false;
        }
        const auto known = descs.constFind(cat->Number);
        // A number may repeat, since each Category element carries one code, but its names must
        // agree apart from case: 12 "Area" and 12 "AREA" pass, 12 "Area" and 12 "Floor" do not.
        if (known != descs.constEnd() && known->compare(desc, Qt::CaseInsensitive) != 0) {
            error = QStringLiteral("The work breakdown category %1 is named both \"%2\" and \"%3\".")
                        .arg(cat->Number)
                        .arg(*known, desc);
            return false;
        }
        descs.insert(cat->Number, desc);
    }
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    // A matching number wins even when the descriptions differ; the description is compared only
    // when the number is unknown.
    auto findLocal = [&mgr](int number, const QString& desc) -> const CSbvBrkdnCat* {
        if (const CSbvBrkdnCat* cat = mgr.LookupCat(QString::number(number)))
            return cat;
        for (const auto& cat : mgr.Cats()) {
            if (cat->Desc.compare(desc, Qt::CaseInsensitive) == 0)
                return cat.get();
        }
        return nullptr;
    };
    // Runs through all categories before the storing loop, so a refusal cannot leave some of them
    // added.
    if (!mayAddCats) {
        for (const auto& cat : Cats) {
            if (!findLocal(cat->Number, cat->Desc.trimmed())) {
                error = QStringLiteral("The standards are protected: the work breakdown category \"%1\" cannot be "
                                       "added.")
                            .arg(cat->Desc.trimmed());
                return false;
            }
        }
    }
    RApplied done;
    // The document's category numbers to the standards' IDs.
    QHash<int, QString> local;
    for (const auto& cat : Cats) {
        if (local.contains(cat->Number))
            continue;
        const QString desc = cat->Desc.trimmed();
        // Searches the live list, which includes categories added in earlier rounds. If 5 and 9
        // are both unknown and both named "Phase", 5 adds the category and 9 then finds it by
        // description.
        const CSbvBrkdnCat* found = findLocal(cat->Number, desc);
        if (!found) {
            // The document's number is not passed on: AddCat takes a new ID from the standards,
            // and local records which ID stands for the number.
            CSbvBrkdnCat added;
            added.Desc = desc;
            found = mgr.AddCat(added);
            if (!found) {
                error = QStringLiteral("The work breakdown category \"%1\" could not be stored.").arg(desc);
                // Categories added in earlier rounds stay stored, so the caller gets the count
                // reached so far.
                if (applied)
                    *applied = done;
                return false;
            }
            ++done.catsAdded;
        }
        local.insert(cat->Number, found->ID);
    }
    for (const auto& value : Values) {
        const QString code = value->Code.trimmed();
        // A code that is not taken, being locked out or already a default, is no error; it is just
        // not counted.
        if (!code.isEmpty() && mgr.AddValueIfNew(local.value(value->CatID), code, projId) == 1)
            ++done.codesAdded;
    }
    if (applied)
        *applied = done;
    return true;
}

CSbvBrkdnNode::CSbvBrkdnNode(CSbvBrkdnXmlDoc& doc, const RXmlDomNode& node, int depth)
    : CRXmlNode(0, 1, node), m_doc(doc), m_depth(depth)
{
}

void CSbvBrkdnNode::OnChildElement(const QString& name, const RXmlDomNode& child)
{
    if (name == QLatin1String("WorkBreakdown")) {
        // Containers and Category elements share one depth count. At 64 the element is skipped
        // with all it holds, and the rest of the document is still read.
        if (m_depth >= kMaxDepth)
            return;
        // A container: its children land in this handler, inside a Category as well.
        ++m_depth;
        for (int i = 0; i < child.ChildCount(); ++i) {
            const RXmlDomNode inner = child.Child(i);
            if (inner.NodeType() == RXmlDomNode::Element)
                OnChildElement(inner.NodeName(), inner);
        }
        // Restored so that the container's siblings are measured from the same depth.
        --m_depth;
    } else if (name == QLatin1String("Category")) {
        if (m_depth >= kMaxDepth)
            return;
        // A handler of its own keeps the ID and texts of a nested Category from overwriting those
        // of the outer one.
        CSbvBrkdnNode cat(m_doc, child, m_depth + 1);
        cat.Walk();
        // The fields are complete only after the walk. A Category inside another is therefore
        // added before the one around it.
        m_doc.AddCategory(cat.ID, cat.Description, cat.CodeID, cat.Code);
    } else if (name == QLatin1String("ProjectStr")) {
        m_doc.ProjectStr = GetXmlElemText(child);
    } else if (name == QLatin1String("ID")) {
        ID = ReadLeadingInt(GetXmlElemText(child));
    } else if (name == QLatin1String("Description")) {
        Description = GetXmlElemText(child);
    } else if (name == QLatin1String("CodeID")) {
        CodeID = ReadLeadingInt(GetXmlElemText(child));
    } else if (name == QLatin1String("Code")) {
        Code = GetXmlElemText(child);
    } else if (name == QLatin1String("LvCntID")) {
        m_doc.LvCntIDs << GetXmlElemText(child);
    }
}
