// What one plan-room link file yields: the drawings to download and the Sub-Hub texts, read
// from a link document or from the address a ".osx" link names.
#pragma once

#include "foundation/xml/XmlNode.h"

#include <QString>

#include <memory>
#include <vector>

class CPWellData;
class CSbvDnldDoc;

// An RFI a Sub-Hub document offers.
struct CSbvDnldRfi {
    int Import = 0;
    QString ID;
    QString Desc;
};

class CSbvDnldReq {
public:
    CSbvDnldReq();
    ~CSbvDnldReq();
    CSbvDnldReq(const CSbvDnldReq&) = delete;
    CSbvDnldReq& operator=(const CSbvDnldReq&) = delete;

    // Reads the link file; false with the reason.
    bool ReadLinkFile(const QString& path, QString& error);
    // Reads a link document given as text.
    bool ReadLinkText(const QString& text, QString& error);

    void AddDoc(std::unique_ptr<CSbvDnldDoc> doc);
    void AddRfi(const CSbvDnldRfi& rfi) { m_rfis.push_back(rfi); }
    // The documents move to the caller.
    std::vector<std::unique_ptr<CSbvDnldDoc>> TakeDocs();
    const std::vector<std::unique_ptr<CSbvDnldDoc>>& Docs() const { return m_docs; }
    const std::vector<CSbvDnldRfi>& Rfis() const { return m_rfis; }
    const CSbvDnldRfi* FindImportRfi() const;
    // The Sub-Hub texts that are set, as the document's preferences.
    void CopySubHubPrefs(CSbvDnldDoc& doc) const;

    // The plan-well data of a "pwinit" document; the caller owns them afterwards.
    void SetPlanWellData(std::unique_ptr<CPWellData> data);
    std::unique_ptr<CPWellData> TakePlanWellData();
    bool HasPlanWellData() const { return m_planWell != nullptr; }
    // Enciphered payloads read inside payloads: how deep the reader is; a link nested deeper
    // than MaxPayloadDepth is not read.
    enum : int { MaxPayloadDepth = 4 };
    int PayloadDepth = 0;

    QString CreatorName;
    QString CreatorUser;
    QString RfiDnldUrl;
    QString RfiUpldUrl;
    QString SessionID;
    // The scrambled FTP information of a "VrnoFtpExport" document, as the hexadecimal text.
    QString FtpInfoText;
    // A Box link: the file it names; its documents come from Box once the link was read.
    bool HasBoxLink = false;
    QString BoxFileID;

private:
    std::vector<std::unique_ptr<CSbvDnldDoc>> m_docs;
    std::vector<CSbvDnldRfi> m_rfis;
    std::unique_ptr<CPWellData> m_planWell;
};

// The payload between the six-character marker and the first "-->" after it, trimmed; empty
// when there is none.
QString LinkFilePayload(const QString& text, const QString& marker);

// Dispatches the document element to its reader.
class CSbvNodeRoot : public CRXmlNode {
public:
    CSbvNodeRoot(CSbvDnldReq& request);
    void OnChildElement(const QString& name, const RXmlDomNode& node) override;

private:
    CSbvDnldReq& m_request;
};
