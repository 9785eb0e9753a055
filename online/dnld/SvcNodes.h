// The readers of the ARC/PlanWell and OSX emulation drawing lists, of the enciphered
// plan-well payload, of an FTP-information export and of a Box link.
#pragma once

#include "online/xml/SbvXmlNode.h"

class CSbvDnldDocArc;
class CSbvDnldDocOsx;
class CSbvDnldReq;

// A decimal field of a reply: its leading digits, 0 when there are none.
int LeadingNumber(const QString& text);

// "planwell": "download"/"view", "downloadid", "urlbase", "sessionid", "expiration",
// "project" and "sheet".
class CArcNodePW : public CSbvXmlNode {
public:
    CArcNodePW(CSbvDnldReq& request, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

    int DownloadFlag = 0;
    QString BidDate;
    QString DownloadIdHex;
    QString DownloadID;
    QString Expiration;
    QString ProjectFolder;
    QString ProjectName;
    QString ProjectKey;
    QString SessionID;
    QString UrlBase;

private:
    CSbvDnldReq& m_request;
};

class CArcNodeProj : public CSbvXmlNode {
public:
    CArcNodeProj(CArcNodePW& owner, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CArcNodePW& m_owner;
};

class CArcNodeSheet : public CSbvXmlNode {
public:
    CArcNodeSheet(CSbvDnldDocArc& doc, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CSbvDnldDocArc& m_doc;
};

// The OSX emulation "project": "Name", "ID" and its "Documents" folder.
class COsxNodeProj : public CSbvXmlNode {
public:
    COsxNodeProj(CSbvDnldReq& request, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

    QString ProjectName;
    QString ProjectID;
    CSbvDnldReq& Request;
};

class COsxNodeFolder : public CSbvXmlNode {
public:
    COsxNodeFolder(COsxNodeProj& proj, const RXmlDomNode& node, const QString& rootName, const QString& path);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

    QString Title;
    QString Name;
    QString RootName;
    QString Path;

private:
    // A folder name: the root name first, then the path's next part.
    void AddFolderName(const QString& name);

    COsxNodeProj& m_proj;
};

class COsxNodeFile : public CSbvXmlNode {
public:
    COsxNodeFile(CSbvDnldDocOsx& doc, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CSbvDnldDocOsx& m_doc;
};

// "pwencode"/"payload": the element's text deciphered and read as a link document of its own.
class CPWNodePwencode : public CSbvXmlNode {
public:
    CPWNodePwencode(CSbvDnldReq& request, const RXmlDomNode& node);
    void OnEnd() override;

private:
    CSbvDnldReq& m_request;
};

// "VrnoFtpExport": its text is the scrambled FTP information, kept by the request.
class CFtpNodeExport : public CSbvXmlNode {
public:
    CFtpNodeExport(CSbvDnldReq& request, const RXmlDomNode& node);
    void OnEnd() override;

private:
    CSbvDnldReq& m_request;
};

// "boxdnld": "auth" and "user" are known and not used, "file" names the linked file.
class CBoxNodeDnld : public CSbvXmlNode {
public:
    CBoxNodeDnld(CSbvDnldReq& request, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CSbvDnldReq& m_request;
};
