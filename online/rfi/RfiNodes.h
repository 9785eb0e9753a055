// The readers of an RFI a project web site sends: the RFI with its description, activities
// and sheets.
#pragma once

#include "online/xml/SbvXmlNode.h"

class CSbvMemDnldRfi;
class CSbvMemDnldRfiAct;
class CSbvMemDnldRfiSht;

class CSbvNodeRfi : public CSbvXmlNode {
public:
    // Nested "rfi" elements merge into the same record, down to a bounded depth.
    CSbvNodeRfi(CSbvMemDnldRfi& rfi, const RXmlDomNode& node = {}, int depth = 0);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CSbvMemDnldRfi& m_rfi;
    int m_depth;
};

class CSbvNodeRfiAct : public CSbvXmlNode {
public:
    CSbvNodeRfiAct(CSbvMemDnldRfiAct& act, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CSbvMemDnldRfiAct& m_act;
};

class CSbvNodeRfiSht : public CSbvXmlNode {
public:
    CSbvNodeRfiSht(CSbvMemDnldRfiSht& sheet, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CSbvMemDnldRfiSht& m_sheet;
};
