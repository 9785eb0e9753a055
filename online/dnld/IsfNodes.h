// The readers of an iSqFt or Sub-Hub drawing list: the document element ("isqft", "veltrano"
// or "subhub"), its project and its drawings.
#pragma once

#include "online/xml/SbvXmlNode.h"

class CSbvDnldDocIsf;
class CSbvDnldReq;

// "download" and "urlprefix" (attributes), "project" and "dwg" (elements); with the Sub-Hub
// flag also "rfidnld", "rfiupld", "sessionid", "createname", "createuser" and "rfi".
class CIsfNodeISqFt : public CSbvXmlNode {
public:
    CIsfNodeISqFt(CSbvDnldReq& request, const RXmlDomNode& node, bool subHub);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

    int DownloadFlag = 0;
    QString ProjectDesc;
    QString ProjectFolder;
    QString ProjectID;
    QString UrlPrefix;

private:
    CSbvDnldReq& m_request;
    bool m_subHub;
};

// "desc", "folder", "projid".
class CIsfNodeProj : public CSbvXmlNode {
public:
    CIsfNodeProj(CIsfNodeISqFt& owner, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CIsfNodeISqFt& m_owner;
};

// "dwgdesc", "dwgfile", "dwghier", "dwgid", "dwgurl", "view" (and for Sub-Hub "dwgfilename").
class CIsfNodeDwg : public CSbvXmlNode {
public:
    CIsfNodeDwg(CSbvDnldDocIsf& doc, const RXmlDomNode& node, bool subHub);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CSbvDnldDocIsf& m_doc;
    bool m_subHub;
};
