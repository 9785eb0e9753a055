// The element handler base.
#include "online/xml/SbvXmlNode.h"

// Gathers an element's text and sends its attributes and child elements to OnItem, where the null
// pointer tells which of the two arrived. A derived class overrides OnItem; the empty one here
// lets ReadChildText use the class as a plain text collector.
CSbvXmlNode::CSbvXmlNode(int walkAttributes, int walkChildren, const RXmlDomNode& node)
    : CRXmlNode(walkAttributes, walkChildren, node)
{
}

void CSbvXmlNode::OnItem(const QString&, const QString*, const RXmlDomNode*) {}

void CSbvXmlNode::OnAttribute(const QString& name, const QString& value) { OnItem(name, &value, nullptr); }

// Appended, as an element's text can arrive in several pieces, for example around a child element.
void CSbvXmlNode::OnText(const QString& text) { m_text += text; }

void CSbvXmlNode::OnChildElement(const QString& name, const RXmlDomNode& child) { OnItem(name, nullptr, &child); }

QString CSbvXmlNode::ReadChildText(const RXmlDomNode& child)
{
    // Attributes are not walked and the base OnItem ignores child elements, so text nested deeper
    // is left out.
    CSbvXmlNode node(0, 1, child);
    node.Walk();
    return node.GetText();
}
