// The handlers of the Pantera project document ("PanteraProject"): the project's information,
// its folders and the drawings filed in them.
#pragma once

#include "online/xml/SbvXmlNode.h"

#include <memory>
#include <vector>

class CSbvDwgTag;
class CSbvLabelMgrPntra;

// Walked over the loaded document: new drawings are appended to the records, known ones (by
// the synchroniser's map) brought up to date.
class CPntraNodeRoot : public CSbvXmlNode {
public:
    CPntraNodeRoot(CSbvLabelMgrPntra& mgr, std::vector<std::unique_ptr<CSbvDwgTag>>& dwgs, const RXmlDomNode& node = {});
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CSbvLabelMgrPntra& m_mgr;
    std::vector<std::unique_ptr<CSbvDwgTag>>& m_dwgs;
    int m_folders = 0;
};
