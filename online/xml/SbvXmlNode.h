// The common base of the XML element handlers: the element's text collected, its attributes and
// child elements funnelled into one operation.
#pragma once

#include "foundation/xml/XmlNode.h"

class CSbvXmlNode : public CRXmlNode {
public:
    CSbvXmlNode(int walkAttributes, int walkChildren, const RXmlDomNode& node = {});

    // Attributes arrive with their value, child elements with their node (the value then
    // null), in document order, attributes first.
    virtual void OnItem(const QString& name, const QString* value, const RXmlDomNode* node);

    void OnAttribute(const QString& name, const QString& value) override;
    void OnText(const QString& text) override;
    void OnChildElement(const QString& name, const RXmlDomNode& child) override;

    const QString& GetText() const { return m_text; }
    // The collected text of a child element.
    static QString ReadChildText(const RXmlDomNode& child);

private:
    QString m_text;
};
