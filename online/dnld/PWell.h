// Plan-well start documents ("pwinit"): a project with its bundles of drawings, disciplines
// and issues; their readers, and the decoder of an enciphered plan-well payload.
#pragma once

#include "online/xml/SbvXmlNode.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CPWellData;

class CPWellBndlFType {
public:
    virtual ~CPWellBndlFType() = default;
    QString DisciplineID;
};

class CPWellBndl {
public:
    virtual ~CPWellBndl() = default;
    void AddDwgId(const QString& id) { DwgIDs << id; }
    void AddDiscipline(std::unique_ptr<CPWellBndlFType> entry) { Disciplines.push_back(std::move(entry)); }

    int Type = 0;  // 0 "mostcurrent", 1 "issue", 2 "bundle"
    unsigned Color = 0;  // red in the low byte, then green, then blue
    QString BundleID;
    QString Desc;
    QString Name;
    QString Url;
    QStringList DwgIDs;
    std::vector<std::unique_ptr<CPWellBndlFType>> Disciplines;
};

class CPWellDwg {
public:
    virtual ~CPWellDwg() = default;
    int Rotation = 0;
    int Sequence = 0;
    int View = 0;
    std::int64_t RevDate = 0;
    QString Desc;
    QString DwgID;
    QString File;
    QString DisciplineID;
    QString IssueID;
    QString Sheet;
    QString Url;
};

class CPWellFType {
public:
    virtual ~CPWellFType() = default;
    QString Desc;
    QString DisciplineID;
};

class CPWellIssue {
public:
    virtual ~CPWellIssue() = default;
    std::int64_t IssueDate = 0;
    QString Desc;
    QString IssueID;
};

class CPWellData {
public:
    virtual ~CPWellData() = default;

    // A bundle with drawings becomes the current one.
    void AddBundle(std::unique_ptr<CPWellBndl> bundle);
    // Each replaces (and frees) an entry under the same ID.
    void AddDwg(std::unique_ptr<CPWellDwg> dwg);
    void AddDiscipline(std::unique_ptr<CPWellFType> discipline);
    void AddIssue(std::unique_ptr<CPWellIssue> issue);
    // Every bundle, drawing, discipline and issue goes; the texts stay.
    void Clear();
    const CPWellBndl* GetCurBundle() const { return m_curBundle; }

    int Version = 0;
    QString SessionID;
    QString UrlPrefix;
    QString VersionMsg;
    QString ProjDesc;
    QString ProjFolder;
    QString OrderingUrl;
    QString ProjID;
    std::vector<std::unique_ptr<CPWellBndl>> Bundles;
    std::map<QString, std::unique_ptr<CPWellDwg>> Dwgs;
    std::map<QString, std::unique_ptr<CPWellFType>> Disciplines;
    std::map<QString, std::unique_ptr<CPWellIssue>> Issues;

private:
    const CPWellBndl* m_curBundle = nullptr;
};

// A bundle colour "RRGGBB" as red in the low byte, green, blue; false for other text.
bool ParseBundleColor(const QString& text, unsigned& color);

// "pwinit" over the data.
class CPWNodePwinit : public CSbvXmlNode {
public:
    CPWNodePwinit(CPWellData& data, const RXmlDomNode& node);
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

private:
    CPWellData& m_data;
};

// The trimmed hexadecimal text deciphered with the ARC key and loaded into the handler, which
// then walks it; a text that does not load is passed over.
void DecodePlanWell(const QString& text, CRXmlNode& handler);
