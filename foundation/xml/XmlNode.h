// The XML node walker every XML element handler derives from, and the read-only document
// nodes it walks.
#pragma once

#include <QString>

#include <memory>

struct RXmlDocData;

// One node of a loaded document: the document, an element, a text or a CDATA section.
// Copies share the document, which lives as long as any node of it is held.
class RXmlDomNode {
public:
    enum Type : int { Null = 0, Element = 1, Text = 3, CData = 4, Document = 9 };

    RXmlDomNode() = default;
    bool IsNull() const { return !m_doc; }
    int NodeType() const;
    // An element's name as written; "#text", "#cdata-section" or "#document" for the others.
    QString NodeName() const;
    // The text of a text or CDATA node; a null text for the others.
    QString NodeValue() const;
    int AttributeCount() const;
    QString AttributeName(int index) const;
    QString AttributeValue(int index) const;
    bool HasChildNodes() const { return ChildCount() > 0; }
    int ChildCount() const;
    RXmlDomNode Child(int index) const;

private:
    friend class CRXmlNode;
    RXmlDomNode(std::shared_ptr<const RXmlDocData> doc, int index);

    std::shared_ptr<const RXmlDocData> m_doc;
    int m_index = 0;
};

QString GetXmlNodeName(const RXmlDomNode& node);
QString GetXmlNodeValue(const RXmlDomNode& node);
// The text of an element: its text and CDATA children in order, without its child elements'.
QString GetXmlElemText(const RXmlDomNode& element);

// Turns one node into calls: one per attribute, per text or CDATA child and per child
// element, then one at the end. It never descends: a handler that knows a child element's
// name constructs the handler of that element on the child node and walks it.
// External entities are never fetched; a document that refers to one is read without it.
class CRXmlNode {
public:
    CRXmlNode(int walkAttributes, int walkChildren, const RXmlDomNode& node = {});
    virtual ~CRXmlNode();
    CRXmlNode(const CRXmlNode&) = delete;
    CRXmlNode& operator=(const CRXmlNode&) = delete;

    // On success the handler's node is the document node; on failure the error says which
    // file or text did not load and the node is unchanged.
    bool LoadFile(const QString& path, QString& error);
    bool LoadText(const QString& text, QString& error);
    void Walk();

    // Set by a handler (from any of its operations) to end the walk at once; no further
    // call is made, not even OnEnd. Cleared at the start of every walk.
    int IsStopped() const { return m_stop; }
    void Stop() { m_stop = 1; }

    virtual void OnAttribute(const QString& name, const QString& value);
    virtual void OnText(const QString& text);
    // The child is lent for the call; a handler constructed on it keeps the document alive.
    virtual void OnChildElement(const QString& name, const RXmlDomNode& child);
    virtual void OnEnd();

    // The node a walk reads: the document node after a load.
    const RXmlDomNode& Node() const { return m_node; }

private:
    bool Load(std::shared_ptr<const RXmlDocData> doc);

    int m_walkAttributes;
    int m_stop = 0;
    int m_walkChildren;
    RXmlDomNode m_node;
};
