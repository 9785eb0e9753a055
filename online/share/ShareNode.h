// The readers of the shared-information file: the share element and its drawings.
#pragma once

#include "online/xml/SbvXmlNode.h"

#include <memory>

class CSbvShrDwg;
class CSbvShrInfo;

// "meth", "project", "ftpinfo", "dwg" and "issue" (passed over); other names are skipped.
class CShareNode : public CSbvXmlNode {
public:
    CShareNode(CSbvShrInfo& info, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CSbvShrInfo& m_info;
};

// "view", "dwgtag", "ext", "scale" and "dox", each appended in file order.
class CShrDwgNode : public CSbvXmlNode {
public:
    CShrDwgNode(CSbvShrDwg& dwg, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CSbvShrDwg& m_dwg;
};

// The shared information of a file whose document element is "vrnoshare" (in any case); none,
// with the reason, for a file that does not load or holds something else.
std::unique_ptr<CSbvShrInfo> ReadShareFile(const QString& path, QString& error);
std::unique_ptr<CSbvShrInfo> ReadShareText(const QString& text, QString& error);
