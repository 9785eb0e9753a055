// XML documents read with the stream reader into a flat node table, and the node walker.
#include "foundation/xml/XmlNode.h"

#include <QFile>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

// Nodes live in one table in document order and refer to their children by index, so that
// neither building nor freeing a deeply nested document recurses.
struct RXmlDocData {
    // Node 0 is the document. Children are indices into the same table, which stay right when the
    // vector grows and moves its nodes.
    struct Node {
        int type = RXmlDomNode::Null;
        QString name;
        QString value;
        std::vector<std::pair<QString, QString>> attributes;  // in document order
        std::vector<int> children;
    };
    std::vector<Node> nodes;
};

namespace {

// Loaded texts can be whole HTTP replies (with tokens in them): a message quotes their start.
constexpr qsizetype kQuotedTextMax = 200;

// A text of 250 characters gives its first 200 and three dots; one of exactly 200 is quoted whole.
QString QuotedStart(const QString& text)
{
    return text.size() <= kQuotedTextMax ? text : text.left(kQuotedTextMax) + QStringLiteral("...");
}

// Makes one pass over the reader and keeps the path of open elements in a stack of its own instead
// of recursing. The result is complete or null: what was read before an error is dropped.
std::shared_ptr<const RXmlDocData> ParseXml(QXmlStreamReader& reader)
{
    // The walker reports names as written, prefixes included.
    reader.setNamespaceProcessing(false);
    auto doc = std::make_shared<RXmlDocData>();
    doc->nodes.push_back({RXmlDomNode::Document, QStringLiteral("#document"), {}, {}, {}});
    // Holds the indices from the document down to the innermost open element. The document's 0 is
    // never popped, so back() always names a parent.
    std::vector<int> open{0};
    bool sawRoot = false;
    // Links the new node to the innermost open element, then appends it. For <a><b/>x</a> the
    // table becomes document 0, a 1, b 2, text 3, with children {1} for the document and {2, 3}
    // for a.
    auto addChild = [&](RXmlDocData::Node node) {
        const int index = int(doc->nodes.size());
        doc->nodes[open.back()].children.push_back(index);
        doc->nodes.push_back(std::move(node));
        return index;
    };
    // atEnd() also turns true after an error, so a malformed document ends the loop.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            RXmlDocData::Node node{RXmlDomNode::Element, reader.qualifiedName().toString(), {}, {}, {}};
            for (const QXmlStreamAttribute& a : reader.attributes())
                node.attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
            // The node is added before its index goes on the stack, so its parent is the enclosing
            // element and not itself.
            open.push_back(addChild(std::move(node)));
            sawRoot = true;
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters: {
            // A CDATA section is kept even when it is only white space, and it is never joined to
            // the text around it.
            if (reader.isCDATA()) {
                addChild({RXmlDomNode::CData, QStringLiteral("#cdata-section"),
                          reader.text().toString(), {}, {}});
                break;
            }
            // Text between elements that is only white space is not kept, and pieces of one
            // text (split around entities) make one node.
            if (open.size() == 1 || reader.isWhitespace())
                break;
            const std::vector<int>& siblings = doc->nodes[open.back()].children;
            // Only the last child is looked at, so text after a child element starts a new node.
            // Comments leave no node: a<!-- -->b becomes the single text "ab".
            if (!siblings.empty() && doc->nodes[siblings.back()].type == RXmlDomNode::Text) {
                doc->nodes[siblings.back()].value += reader.text();
                break;
            }
            addChild({RXmlDomNode::Text, QStringLiteral("#text"), reader.text().toString(), {}, {}});
            break;
        }
        default:
            // Declarations, the document type, comments, processing instructions and
            // unresolved entity references are passed over.
            break;
        }
    }
    if (reader.hasError() || !sawRoot)
        return nullptr;
    return doc;
}

}  // namespace

RXmlDomNode::RXmlDomNode(std::shared_ptr<const RXmlDocData> doc, int index)
    : m_doc(std::move(doc)), m_index(index)
{
}

// m_index needs no check: it is 0 for the document or comes from a parent's child list.
int RXmlDomNode::NodeType() const { return m_doc ? m_doc->nodes[m_index].type : Null; }

QString RXmlDomNode::NodeName() const { return m_doc ? m_doc->nodes[m_index].name : QString(); }

QString RXmlDomNode::NodeValue() const
{
    return m_doc ? m_doc->nodes[m_index].value : QString();
}

int RXmlDomNode::AttributeCount() const
{
    return m_doc ? int(m_doc->nodes[m_index].attributes.size()) : 0;
}

QString RXmlDomNode::AttributeName(int index) const
{
    // A null node has a count of 0, so this test also keeps m_doc from being used when it is null.
    if (index < 0 || index >= AttributeCount())
        return {};
    return m_doc->nodes[m_index].attributes[index].first;
}

QString RXmlDomNode::AttributeValue(int index) const
{
    if (index < 0 || index >= AttributeCount())
        return {};
    return m_doc->nodes[m_index].attributes[index].second;
}

int RXmlDomNode::ChildCount() const
{
    return m_doc ? int(m_doc->nodes[m_index].children.size()) : 0;
}

RXmlDomNode RXmlDomNode::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
        return {};
    // The child shares ownership of the document, so it stays usable after its parent node is
    // gone.
    return RXmlDomNode(m_doc, m_doc->nodes[m_index].children[index]);
}

QString GetXmlNodeName(const RXmlDomNode& node) { return node.NodeName(); }

QString GetXmlNodeValue(const RXmlDomNode& node)
{
    const QString value = node.NodeValue();
    return value.isNull() ? QString(QLatin1String("")) : value;
}

// For <a>x<b>y</b>z</a> the text of a is "xz".
QString GetXmlElemText(const RXmlDomNode& element)
{
    QString text;
    const int count = element.ChildCount();
    for (int i = 0; i < count; ++i) {
        const RXmlDomNode child = element.Child(i);
        if (child.NodeType() == RXmlDomNode::Text || child.NodeType() == RXmlDomNode::CData)
            text += child.NodeValue();
    }
    return text;
}

// Any non-zero flag turns that part of the walk on; with both at 0 a walk only calls OnEnd.
CRXmlNode::CRXmlNode(int walkAttributes, int walkChildren, const RXmlDomNode& node)
    : m_walkAttributes(walkAttributes), m_walkChildren(walkChildren), m_node(node)
{
}

CRXmlNode::~CRXmlNode() = default;

bool CRXmlNode::Load(std::shared_ptr<const RXmlDocData> doc)
{
    if (!doc)
        return false;
    // Index 0 is the document node, so the first walk after a load reports the root element
    // through OnChildElement, provided children are walked.
    m_node = RXmlDomNode(std::move(doc), 0);
    return true;
}

bool CRXmlNode::LoadFile(const QString& path, QString& error)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Bytes, so that the document's own encoding declaration is honoured.
        QXmlStreamReader reader(&file);
        if (Load(ParseXml(reader)))
            return true;
    }
    // A file that cannot be opened and one that does not parse give the same message. On success
    // the error is left as it was.
    error = QStringLiteral("Can't load file \"%1\"").arg(path);
    return false;
}

bool CRXmlNode::LoadText(const QString& text, QString& error)
{
    QXmlStreamReader reader(text);
    if (Load(ParseXml(reader)))
        return true;
    error = QStringLiteral("Can't load text \"%1\"").arg(QuotedStart(text));
    return false;
}

// Calls come in a fixed order: attributes, then children in document order, then OnEnd. The stop
// flag is checked before each call, so a handler that stops gets nothing more from this walk.
void CRXmlNode::Walk()
{
    m_stop = 0;
    if (m_walkAttributes) {
        const int count = m_node.AttributeCount();
        for (int i = 0; i < count && !m_stop; ++i)
            OnAttribute(m_node.AttributeName(i), m_node.AttributeValue(i));
    }
    if (m_walkChildren) {
        if (m_stop)
            return;
        const int count = m_node.ChildCount();
        for (int i = 0; i < count && !m_stop; ++i) {
            const RXmlDomNode child = m_node.Child(i);
            switch (child.NodeType()) {
            case RXmlDomNode::Element:
                OnChildElement(child.NodeName(), child);
                break;
            case RXmlDomNode::Text:
            // Each piece is a call of its own: a<![CDATA[b]]>c calls OnText three times, so a
            // handler that wants the whole text has to append.
            case RXmlDomNode::CData:
                OnText(child.NodeValue());
                break;
            default:
                break;
            }
        }
    }
    if (!m_stop)
        OnEnd();
}

// The default handlers do nothing, so a derived class overrides only the calls it needs.
void CRXmlNode::OnAttribute(const QString&, const QString&) {}

void CRXmlNode::OnText(const QString&) {}

void CRXmlNode::OnChildElement(const QString&, const RXmlDomNode&) {}

void CRXmlNode::OnEnd() {}
