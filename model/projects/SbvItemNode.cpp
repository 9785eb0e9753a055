// Worksheet item records: item nodes, breakdown levels, item users, item-node links and
// worksheet tree entries.
#include "model/projects/SbvItemNode.h"

#include "data/FldText.h"
#include "foundation/CNum.h"
#include "foundation/CsvClip.h"
#include "foundation/FeetInch.h"
#include "foundation/Strm.h"
#include "foundation/Units.h"
#include "model/records/Trace.h"

#include <algorithm>

namespace {

// Converts, checks and stores the values of worksheet items and arranges the items in trees. An
// item keeps its value as text in the base unit; GetValueText converts it for display and
// SetValueText can convert typed input back. Links own their nodes and child links, so moving a
// link moves its whole branch. Changing a tree does not renumber it: after branches have moved,
// SetLevels has to bring the levels in line. Worksheet tree entries are a separate structure,
// sorted by label and pruned to the branches that lead to assignable entries.
const char* const kTypeLetters[] = {"", "A", "C", "F", "L", "P", "X", "N", "S"};
const char* const kTypeNames[] = {"None", "Area", "Count", "Formula", "Length", "Perimeter", "Number entered manually",
                                  "Text entered manually"};
const char* const kCharTypes[] = {"", "A", "AN", "N", "X"};
const char* const kPaddings[] = {"A", "B", "F", "S"};

// The index of the match is the code itself, so the order of a table's entries must not change.
// Empty text matches an empty first entry and gives 0, not the fallback.
template <size_t N>
int FindLetter(const char* const (&table)[N], const QString& text, int fallback)
{
    for (size_t i = 0; i < N; ++i) {
        if (text.compare(QLatin1String(table[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return fallback;
}

}  // namespace

QString ItemDataTypeLetter(int type)
{
    return type >= 0 && type <= ItemTypeText ? QString::fromLatin1(kTypeLetters[type]) : QString();
}

int ItemDataTypeFromLetter(const QString& letter) { return FindLetter(kTypeLetters, letter, ItemTypeNone); }

QString ItemDataTypeName(int type)
{
    return type >= 0 && type < int(std::size(kTypeNames)) ? QString::fromLatin1(kTypeNames[type]) : QString();
}

bool IsNumericDataType(int type)
{
    return type == ItemTypeArea || type == ItemTypeCount || type == ItemTypeLength || type == ItemTypePerim ||
           type == ItemTypeExtVar;
}

CSbvItemNode::CSbvItemNode() : m_trace(std::make_unique<CRTrace>()) {}
CSbvItemNode::~CSbvItemNode() = default;

// The assignment writes into an existing trace, so one has to be made first.
CSbvItemNode::CSbvItemNode(const CSbvItemNode& other) : m_trace(std::make_unique<CRTrace>()) { *this = other; }

CSbvItemNode& CSbvItemNode::operator=(const CSbvItemNode& other)
{
    if (this == &other)
        return *this;
    // The contents are copied into this node's own trace object, which is then put back. The two
    // nodes share nothing, and references handed out by GetTrace stay valid.
    std::unique_ptr<CRTrace> trace = std::move(m_trace);
    *trace = *other.m_trace;
    // The fields are copied by hand, so a new member must be added to this list or copies will
    // lose it.
    DataType = other.DataType;
    DecPlaces = other.DecPlaces;
    Level = other.Level;
    UomBase = other.UomBase;
    UomDisplay = other.UomDisplay;
    DoxAsn = other.DoxAsn;
    TraceOvrd = other.TraceOvrd;
    BidCode = other.BidCode;
    BrkdnCode = other.BrkdnCode;
    CostBook = other.CostBook;
    Desc = other.Desc;
    DTypNoun = other.DTypNoun;
    NodeID = other.NodeID;
    ContID = other.ContID;
    Fmla = other.Fmla;
    ItemGuid = other.ItemGuid;
    QuoteID = other.QuoteID;
    StdExtID = other.StdExtID;
    UomBaseText = other.UomBaseText;
    ValidID = other.ValidID;
    Value = other.Value;
    ValStatus = other.ValStatus;
    m_trace = std::move(trace);
    return *this;
}

// The text is read as a number, so "0.00" counts as no value. Computed types give false whatever
// Value holds.
bool CSbvItemNode::HasValue() const
{
    if (DataType == ItemTypeFormula || DataType == ItemTypeNumber)
        return RStrToD(Value.toLatin1().constData()) != 0.0;
    return DataType == ItemTypeText && !Value.isEmpty();
}

bool CSbvItemNode::HasStreamData() const
{
    return (DataType == ItemTypeFormula && !Fmla.isEmpty()) || Desc.size() > kDescColumnChars ||
           !CostBook.isEmpty() || !QuoteID.isEmpty();
}

int CSbvItemNode::DescColumnLength(int columnBytes) const
{
    // The character limit comes first, then the byte limit. For 40 characters of three bytes each
    // and a 60-byte column, n goes from 40 down to 20.
    int n = int(std::min<qsizetype>(Desc.size(), kDescColumnChars));
    // A description of wide characters must not lose the ones the column cannot hold.
    while (n > 0 && Desc.left(n).toUtf8().size() > columnBytes)
        --n;
    // A cut between the two halves of a surrogate pair would spoil the character on both sides, so
    // the whole pair goes to the rest.
    if (n > 0 && n < Desc.size() && Desc[n - 1].isHighSurrogate())
        --n;
    return n;
}

void CSbvItemNode::WriteStream(CRStrmOut& out) const
{
    if (DataType == ItemTypeFormula && !Fmla.isEmpty())
        out.WriteStr(QStringLiteral("Fmla"), Fmla);
    // The Desc column has to be cut with the same 60 bytes, since reading joins the column and
    // DescEx; another cut would lose or repeat characters.
    const int cut = DescColumnLength(60);
    if (cut < Desc.size())
        out.WriteStr(QStringLiteral("DescEx"), Desc.mid(cut));
    if (!CostBook.isEmpty())
        out.WriteStr(QStringLiteral("Costbook"), CostBook);
    if (!QuoteID.isEmpty())
        out.WriteStr(QStringLiteral("QuoteID"), QuoteID);
}

QString CSbvItemNode::FormatValue(double value) const
{
    return QString::fromLatin1(RFormatFixed(value, 0, std::clamp(DecPlaces, 0, 15)));
}

int CSbvItemNode::SetValueText(const QString& text, QString& error, bool convert)
{
    switch (DataType) {
    case ItemTypeNumber: {
        const QString trimmed = text.trimmed();
        double value = 0.0;
        if (!ParseDecimalText(trimmed, value, 6, true)) {
            error = QStringLiteral("Numeric value required");
            return 0;
        }
        // The input is in the display unit and is stored in the base unit: with 12 base units to
        // one display unit, 2 is stored as 24 with the item's decimals. Without a conversion the
        // trimmed text is kept as typed.
        if (convert && GetUomInfo(UomBase) && GetUomInfo(UomDisplay) && UomBase != UomDisplay)
            Value = FormatValue(value * UomConvFactor(UomDisplay, UomBase));
        else
            Value = trimmed;
        return 1;
    }
    case ItemTypeText:
        Value = text;
        return 1;
    // The refusal of a formula item leaves the error text as it was.
    case ItemTypeFormula:
        return 0;
    default:
        if (DataType >= ItemTypeNone && DataType <= ItemTypeExtVar) {
            error = QStringLiteral("Value cannot be set manually");
            return 0;
        }
        return 0;
    }
}

// Applies the opposite factor to SetValueText, so a stored 24 shows as 2 where 12 base units make
// one display unit. If either unit is unknown or both are equal, the stored text comes back
// unchanged, without being formatted to the item's decimals.
void CSbvItemNode::GetValueText(QString& text) const
{
    // A text item's value is no number: units never change it.
    if (DataType != ItemTypeText && !Value.startsWith(QLatin1Char('#')) && GetUomInfo(UomBase) &&
        GetUomInfo(UomDisplay) && UomBase != UomDisplay) {
        text = FormatValue(RStrToD(Value.toLatin1().constData()) * UomConvFactor(UomBase, UomDisplay));
        return;
    }
    text = Value;
}

QString CSbvItemNode::GetShownValue() const
{
    QString text;
    GetValueText(text);
    return text;
}

QString CSbvItemNode::GetBaseUnitText() const { return UomBase == -1 ? UomBaseText : GetUomKey(UomBase); }

void CSbvItemNode::SetBaseUnit(int code, const QString& text)
{
    UomBase = code;
    // Free text belongs to code -1 only; clearing it keeps an old unit name from returning with a
    // later -1.
    UomBaseText = code == -1 ? text : QString();
}

void CSbvItemNode::SetStdExtId(const QString& id)
{
    StdExtID = id;
    m_trace->SetExtID(id);
}

void CSbvItemNode::SetTraceText(const QString& text) { m_trace->FromStr(text); }

int CSbvItemNode::GetOverrideTrace(CRTrace& trace) const
{
    if (!TraceOvrd || m_trace->IsUnset())
        return 0;
    trace = *m_trace;
    return 1;
}

void FreeItemNodeArray(CSbvItemNodeArray& nodes) { nodes.clear(); }

// Codes compare as text, so "10" comes before "2". UTF-8 byte order can differ from the QString
// order of AddChildSorted for characters outside the basic plane.
void SortItemNodesByCode(CSbvItemNodeArray& nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
        return a->BrkdnCode.toUtf8() < b->BrkdnCode.toUtf8();
    });
}

int IsValidNounName(const QString& text)
{
    if (text.isEmpty() || !(text[0] == QLatin1Char('_') || text[0].isLetter()))
        return 1;
    for (const QChar c : text) {
        if (c != QLatin1Char('_') && !c.isLetterOrNumber())
            return 1;
    }
    return 0;
}

bool CSbvItemBrkdn::CheckCode(QString& code, QString& error) const
{
    const int n = int(code.size());
    if (CharTypeCode == CharNone && n > 0) {
        error = QStringLiteral("Code not used at this level");
        return false;
    }
    // Past this check n is at most Length, so the padding counts below cannot be negative.
    if (n > Length) {
        error = QString::asprintf("Code must be %d characters maximum", Length);
        return false;
    }
    if (n < Length && PaddingCode == PadMustFill) {
        error = QString::asprintf("Code must be %d characters long", Length);
        return false;
    }
    QString result;
    // With length 3 and pad character '0', "7" becomes "007" when padded before and "700" when
    // padded after; PadLeaveShort keeps "7".
    if (PaddingCode == PadBefore)
        result.fill(PadChar, Length - n);
    // Only the characters entered are tested; the pad character may be of another kind.
    for (const QChar c : code) {
        const bool ok = CharTypeCode == CharAlpha      ? c.isLetter()
                        : CharTypeCode == CharAlphaNum ? c.isLetterOrNumber()
                        : CharTypeCode == CharNumeric  ? c.isDigit()
                                                       : true;
        if (!ok) {
            error = CharTypeCode == CharAlpha      ? QStringLiteral("Code can only contain letters")
                    : CharTypeCode == CharAlphaNum ? QStringLiteral("Code can only contain letters and numbers")
                                                   : QStringLiteral("Code can only contain numbers");
            return false;
        }
        result += c;
    }
    if (PaddingCode == PadAfter)
        result += QString(Length - n, PadChar);
    // The caller's code changes only here, so a refused code stays as entered.
    code = result;
    error.clear();
    return true;
}

// Empty text gives CharNone; CharAny is for a text the table does not know.
void CSbvItemBrkdn::SetCharTypeText(const QString& text) { CharTypeCode = FindLetter(kCharTypes, text, CharAny); }

QString CSbvItemBrkdn::GetCharTypeText() const
{
    return CharTypeCode >= 0 && CharTypeCode <= CharAny ? QString::fromLatin1(kCharTypes[CharTypeCode]) : QString();
}

void CSbvItemBrkdn::SetPaddingText(const QString& text) { PaddingCode = FindLetter(kPaddings, text, PadAfter); }

QString CSbvItemBrkdn::GetPaddingText() const
{
    return PaddingCode >= 0 && PaddingCode <= PadLeaveShort ? QString::fromLatin1(kPaddings[PaddingCode]) : QString();
}

void FreeItemBrkdnArray(CSbvItemBrkdnArray& levels) { levels.clear(); }

void FreeItemUserArray(CSbvItemUserArray& users) { users.clear(); }

CSbvItemNodeLink::CSbvItemNodeLink(std::unique_ptr<CSbvItemNode> node) : m_node(std::move(node)) {}
CSbvItemNodeLink::~CSbvItemNodeLink() = default;

bool CSbvItemNodeLink::BuildFromCsv(const CRCsvClip& csv, QString& error)
{
    qsizetype pos = 0;
    int previous = -1;
    const qsizetype size = csv.GetText().size();
    for (int row = 1; pos < size; ++row) {
        int indent = 0;
        QString code, desc;
        bool seen = false;
        for (int r = CRCsvClip::MoreFields; r == CRCsvClip::MoreFields;) {
            QString field;
            r = csv.ReadField(pos, field);
            const QString text = field.trimmed();
            // Empty fields count as depth only before the code. The row ",,03,Doors" gives indent
            // 2, code "03" and description "Doors"; filled fields after the description are
            // ignored.
            if (text.isEmpty() && !seen)
                ++indent;
            else if (!seen)
                code = text, seen = true;
            else if (desc.isEmpty())
                desc = text;
        }
        if (!seen) {
            error = QString::asprintf("Row %d is empty", row);
            return false;
        }
        // Since previous starts at -1, the first row must have indent 0. After a row at depth 1,
        // indent 2 is taken and indent 3 is refused. Rows read before an error stay in the tree.
        if (indent > previous + 1) {
            error = QString::asprintf("Row %d indents %d steps", row, indent - previous);
            return false;
        }
        CSbvItemNodeLink* parent = this;
        // The last children form the path to the row before, and the check above ensures that it
        // is deep enough for this descent.
        for (int i = 0; i < indent; ++i)
            parent = parent->m_children.back().get();
        auto node = std::make_unique<CSbvItemNode>();
        node->Level = parent == this ? 0 : parent->m_node->Level + 1;
        node->BrkdnCode = code;
        node->Desc = desc;
        // Rows are appended in file order, not sorted by code, because the descent for the next
        // row relies on the newest link being last.
        parent->m_children.push_back(std::make_unique<CSbvItemNodeLink>(std::move(node)));
        previous = indent;
    }
    return true;
}

CSbvItemNodeLink* CSbvItemNodeLink::AddNode(std::unique_ptr<CSbvItemNode> node)
{
    return AddChildSorted(std::make_unique<CSbvItemNodeLink>(std::move(node)));
}

// The search runs from the end, so equal codes keep their order of arrival; it expects the
// children to be sorted already. A link without a node counts as having an empty code. The link
// itself must not be null.
CSbvItemNodeLink* CSbvItemNodeLink::AddChildSorted(std::unique_ptr<CSbvItemNodeLink> link)
{
    auto code = [](const CSbvItemNodeLink& l) { return l.m_node ? l.m_node->BrkdnCode : QString(); };
    const QString own = code(*link);
    size_t at = m_children.size();
    while (at > 0 && code(*m_children[at - 1]).compare(own) > 0)
        --at;
    CSbvItemNodeLink* raw = link.get();
    m_children.insert(m_children.begin() + std::ptrdiff_t(at), std::move(link));
    return raw;
}

// A root without a node takes -1 to give its children level 0, as BuildFromCsv does.
void CSbvItemNodeLink::SetLevels(int depth)
{
    if (m_node)
        m_node->Level = depth;
    for (auto& child : m_children)
        child->SetLevels(depth + 1);
}

CSbvItemNodeLink* CSbvItemNodeLink::GetFirstLeaf()
{
    CSbvItemNodeLink* link = this;
    while (!link->m_children.empty())
        link = link->m_children.front().get();
    return link;
}

// With no children, this link is itself the leaf. The links go after each other in their given
// order, and their Level and ContID are not adjusted.
void CSbvItemNodeLink::AttachUnderFirstLeaf(std::vector<std::unique_ptr<CSbvItemNodeLink>>& links)
{
    CSbvItemNodeLink* leaf = GetFirstLeaf();
    for (auto& l : links)
        leaf->m_children.push_back(std::move(l));
    links.clear();
}

void CSbvItemNodeLink::TakeChildren(std::vector<std::unique_ptr<CSbvItemNodeLink>>& out)
{
    for (auto& c : m_children)
        out.push_back(std::move(c));
    // The moved-from pointers are null, and the tree walks dereference every child.
    m_children.clear();
}

std::unique_ptr<CSbvItemNodeLink> CSbvItemNodeLink::RemoveChild(CSbvItemNodeLink* link)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == link) {
            std::unique_ptr<CSbvItemNodeLink> out = std::move(*it);
            m_children.erase(it);
            return out;
        }
    }
    return nullptr;
}

// Follows first children until the next one is the link. On success the link is destroyed and the
// caller's pointer to it is no longer valid.
bool CSbvItemNodeLink::Dissolve(CSbvItemNodeLink* link)
{
    CSbvItemNodeLink* parent = this;
    while (!parent->m_children.empty() && parent->m_children.front().get() != link)
        parent = parent->m_children.front().get();
    if (parent->m_children.empty())
        return false;
    std::vector<std::unique_ptr<CSbvItemNodeLink>> moved;
    // The children must be taken out first, because dropping the result of RemoveChild destroys
    // the link with everything still below it.
    link->TakeChildren(moved);
    parent->RemoveChild(link);
    const QString contId = parent->m_node ? parent->m_node->NodeID : QString();
    for (auto& c : moved) {
        if (c->m_node)
            c->m_node->ContID = contId;
        // The children go behind the parent's remaining ones, not into the vacated place. ContID
        // follows the new parent, but Level stays as it was.
        parent->m_children.push_back(std::move(c));
    }
    return true;
}

void ClearItemGuids(CSbvItemNodeLink& root)
{
    if (CSbvItemNode* node = root.GetNode())
        node->ItemGuid.clear();
    for (const auto& c : root.Children())
        ClearItemGuids(*c);
}

CSbvItemTree::~CSbvItemTree() = default;

// Entries with equal labels keep their order of arrival, provided the children were sorted before.
CSbvItemTree* CSbvItemTree::AddChildSorted(std::unique_ptr<CSbvItemTree> entry)
{
    size_t at = Children.size();
    while (at > 0 && Children[at - 1]->Label.compare(entry->Label) > 0)
        --at;
    CSbvItemTree* raw = entry.get();
    Children.insert(Children.begin() + std::ptrdiff_t(at), std::move(entry));
    return raw;
}

bool CSbvItemTree::Prune()
{
    // Going backwards, an erase does not shift the entries still to be visited. Each child is
    // pruned before it is judged, so a chain with nothing assignable disappears from the bottom
    // up.
    for (size_t i = Children.size(); i-- > 0;) {
        if (!Children[i]->Prune())
            Children.erase(Children.begin() + std::ptrdiff_t(i));
    }
    return Assignable || !Children.empty();
}

int CSbvItemTree::GetImage(bool withItem) const { return (Assignable ? 37 : 33) + (withItem ? 1 : 0); }
