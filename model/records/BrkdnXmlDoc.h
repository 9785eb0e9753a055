// A work-breakdown XML document as another program hands it over (a project text, categories
// with one code each, LvCntID texts), its reader, and the step that takes its categories and
// codes into the standards and the project.
#pragma once

#include "foundation/xml/XmlNode.h"
#include "model/records/PnlBrkdn.h"
#include "model/records/TkoBrkdn.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CSbvBrkdnXmlDoc {
public:
    // What Apply stored.
    struct RApplied {
        int catsAdded = 0;
        int codesAdded = 0;
    };

    // Empties the document, then reads the text; false with the loader's error text when the
    // text is not well-formed XML (the document stays empty then). External entities are never
    // fetched.
    bool LoadXml(const QString& text, QString& error);
    void Clear();
    // One category and, from the same Category element, one breakdown value.
    void AddCategory(int number, const QString& desc, int codeId, const QString& code);

    // Takes the categories the standards lack (matched by number, then by description without
    // regard to case) into the standards when mayAddCats, and each code as a default value of
    // the project's category (none without a project; locked categories and codes that already
    // are defaults are skipped). False with the reason, and nothing stored, for a document
    // without categories, with a category lacking its number or description, naming one number
    // twice with different descriptions, or needing a new category while mayAddCats is off;
    // false when the breakdown manager could not store a category (it told the user).
    bool Apply(const QString& projId, bool mayAddCats, QString& error, RApplied* applied = nullptr) const;

    QString ProjectStr;
    QStringList LvCntIDs;
    // Entry i of both comes from the same Category element.
    std::vector<std::unique_ptr<CSbvProjBrkdnCat>> Cats;
    CSbvTkoBrkdnArray Values;
};

// The handler of one element of a work-breakdown document: containers pass their children on,
// Category elements fill a handler of their own, the rest give texts and numbers.
class CSbvBrkdnNode : public CRXmlNode {
public:
    // Containers nested deeper than this are passed over: a crafted document cannot exhaust
    // the stack.
    static constexpr int kMaxDepth = 64;

    explicit CSbvBrkdnNode(CSbvBrkdnXmlDoc& doc, const RXmlDomNode& node = {}, int depth = 0);
    void OnChildElement(const QString& name, const RXmlDomNode& child) override;

    int ID = 0;
    int CodeID = 0;
    QString Description;
    QString Code;

private:
    CSbvBrkdnXmlDoc& m_doc;
    int m_depth;
};

// The number a text starts with (blanks and a sign allowed in front), 0 when it starts with
// none; clamped to the int range.
int ReadLeadingInt(const QString& text);
