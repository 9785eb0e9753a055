// Worksheet items: the item node of one ItemNode row, the breakdown levels that number the
// tree, the per-user item records, and the in-memory trees built from them.
#pragma once

#include "platform/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;
class CRTrace;
class RItemStore;

// Item data types; the letter is what DataType stores.
enum RItemDataType : int { ItemTypeNone = 0, ItemTypeArea = 1, ItemTypeCount = 2, ItemTypeFormula = 3,
                           ItemTypeLength = 4, ItemTypePerim = 5, ItemTypeExtVar = 6, ItemTypeNumber = 7,
                           ItemTypeText = 8 };
// "" for none (and for a code outside the table).
QString ItemDataTypeLetter(int type);
// The letter ignoring case; 0 for an empty or unknown letter.
int ItemDataTypeFromLetter(const QString& letter);
QString ItemDataTypeName(int type);
// Types computed from measurements (area, count, length, perimeter, extension variable).
bool IsNumericDataType(int type);

// How an item's unit is chosen: from a list of units of one kind, not at all, or as free text.
enum RItemUnitChoice : int { UnitFromList = 0, UnitNone = 1, UnitFreeText = 2 };
// The choice for a data type; *unitKind gets the kind of the list (RUomKind), else -1. For an
// extension variable the variable's own unit decides, when the extension and the variable are
// known to the store (not owned).
int GetDataTypeUnitKind(int type, int* unitKind, const QString& extId = {}, const QString& varName = {},
                        RItemStore* store = nullptr);

class CSbvItemNode {
public:
    // Characters of the description kept in the Desc column; the rest goes to DescEx.
    static constexpr int kDescColumnChars = 59;

    CSbvItemNode();
    ~CSbvItemNode();
    CSbvItemNode(const CSbvItemNode& other);
    CSbvItemNode& operator=(const CSbvItemNode& other);

    // Types 3 and 7 with a value that is a number other than 0; type 8 with any value.
    bool HasValue() const;
    // A formula, a description longer than the Desc column, a cost book or a quote ID.
    bool HasStreamData() const;
    // The item's own stream in a row's variable part: Fmla, DescEx, Costbook, QuoteID.
    void WriteStream(CRStrmOut& out) const;
    // The item's whole "ItemNode" object of a transfer file; a value that does not apply to
    // the item is left out.
    void WriteProps(CRStrmOut& out) const;
    // Reads the properties of either form up to the end of the object; a row's variable part
    // is read after its columns (Desc must already hold the column's part, DescEx is added).
    void ReadStream(CRStrmIn& in);
    // Where the Desc column's part of the description ends (at most kDescColumnChars, and no
    // more than the column's bytes can hold).
    int DescColumnLength(int columnBytes) const;

    // 1 when taken; else 0 with "Value cannot be set manually" or "Numeric value required".
    int SetValueText(const QString& text, QString& error, bool convert);
    void GetValueText(QString& text) const;
    // The value as the worksheet shows it: converted from the base to the display unit with the
    // item's decimals; a value starting with '#' (a calculation error) as stored.
    QString GetShownValue() const;
    QString FormatValue(double value) const;
    QString GetBaseUnitText() const;
    void SetBaseUnit(int code, const QString& text);
    // Also the trace's extension.
    void SetStdExtId(const QString& id);
    void SetTraceText(const QString& text);
    // 1 with the item's trace when the item overrides the traces of its measurements with a
    // trace that is set.
    int GetOverrideTrace(CRTrace& trace) const;
    CRTrace& GetTrace() { return *m_trace; }
    const CRTrace& GetTrace() const { return *m_trace; }

    int DataType = ItemTypeNone;
    int DecPlaces = 2;
    int Level = 0;
    int UomBase = -1;     // -1: the base unit is the free text UomBaseText
    int UomDisplay = -1;  // -1: none
    BOOL DoxAsn = 0;      // measurements may be assigned to the item
    BOOL TraceOvrd = 0;   // the item's trace overrides the measurements'
    QString BidCode;
    QString BrkdnCode;
    QString CostBook;
    QString Desc;
    QString DTypNoun;
    QString NodeID;
    QString ContID;
    QString Fmla;
    QString ItemGuid;
    QString QuoteID;
    QString StdExtID;
    QString UomBaseText;
    QString ValidID;
    QString Value;
    QString ValStatus;

private:
    std::unique_ptr<CRTrace> m_trace;
};

using CSbvItemNodeArray = std::vector<std::unique_ptr<CSbvItemNode>>;
void FreeItemNodeArray(CSbvItemNodeArray& nodes);

// One level of the work breakdown (one ItemBrkdn row).
class CSbvItemBrkdn {
public:
    enum CharType : int { CharNone = 0, CharAlpha = 1, CharAlphaNum = 2, CharNumeric = 3, CharAny = 4 };
    enum Padding : int { PadAfter = 0, PadBefore = 1, PadMustFill = 2, PadLeaveShort = 3 };

    // True with the code as the level forms it (padded); else false with the reason.
    bool CheckCode(QString& code, QString& error) const;
    void SetCharTypeText(const QString& text);
    QString GetCharTypeText() const;
    // An unknown letter gives the default (pad after).
    void SetPaddingText(const QString& text);
    QString GetPaddingText() const;

    int CharTypeCode = CharAny;
    int Length = 3;
    int PaddingCode = PadAfter;
    QChar PadChar = QLatin1Char('0');
    QChar Separator = QLatin1Char('-');  // null for none
    QString Desc;
    QString Level;
};

// Item nodes in ascending byte order of their breakdown codes; equal codes keep their order.
void SortItemNodesByCode(CSbvItemNodeArray& nodes);
// 0 when the text starts with '_' or a letter and goes on with '_', letters and digits only;
// else 1.
int IsValidNounName(const QString& text);

using CSbvItemBrkdnArray = std::vector<std::unique_ptr<CSbvItemBrkdn>>;
void FreeItemBrkdnArray(CSbvItemBrkdnArray& levels);

// The item UserID's formula uses the item ItemID (one ItemUser row).
class CSbvItemUser {
public:
    BOOL AllFlag = 0;
    BOOL DoxFlag = 0;
    BOOL ValFlag = 0;
    QString UserID;
    QString ItemID;
};

using CSbvItemUserArray = std::vector<std::unique_ptr<CSbvItemUser>>;
void FreeItemUserArray(CSbvItemUserArray& users);

// A node of an item tree held in memory (item import, project import); owns its node and its
// child links.
class CRCsvClip;

class CSbvItemNodeLink {
public:
    explicit CSbvItemNodeLink(std::unique_ptr<CSbvItemNode> node = {});
    ~CSbvItemNodeLink();

    // Called on the root: one item per CSV row, its breakdown code the first field that is not
    // empty and its description the next one; the empty fields before the code give its depth,
    // at most one more than the row before (the first row's counts as -1). False, with the
    // row named in the error, for an empty row or a deeper step.
    bool BuildFromCsv(const CRCsvClip& csv, QString& error);

    // A child link for the node, inserted in breakdown-code order.
    CSbvItemNodeLink* AddNode(std::unique_ptr<CSbvItemNode> node);
    // After the last child whose code sorts at or before the new one's (case-sensitive).
    CSbvItemNodeLink* AddChildSorted(std::unique_ptr<CSbvItemNodeLink> link);
    // Each node's level becomes its depth below this link.
    void SetLevels(int depth);
    CSbvItemNodeLink* GetFirstLeaf();
    void AttachUnderFirstLeaf(std::vector<std::unique_ptr<CSbvItemNodeLink>>& links);
    void TakeChildren(std::vector<std::unique_ptr<CSbvItemNodeLink>>& out);
    // Out of the children, handed to the caller.
    std::unique_ptr<CSbvItemNodeLink> RemoveChild(CSbvItemNodeLink* link);
    // Called on the root: the link (on the chain of first children) goes, its children move
    // up to its parent. False when the link is not on that chain.
    bool Dissolve(CSbvItemNodeLink* link);

    CSbvItemNode* GetNode() const { return m_node.get(); }
    const std::vector<std::unique_ptr<CSbvItemNodeLink>>& Children() const { return m_children; }

private:
    std::unique_ptr<CSbvItemNode> m_node;
    std::vector<std::unique_ptr<CSbvItemNodeLink>> m_children;
};

void ClearItemGuids(CSbvItemNodeLink& root);

// An entry of the worksheet tree: label "<code> <description>", NodeID and children.
class CSbvItemTree {
public:
    virtual ~CSbvItemTree();

    CSbvItemTree* AddChildSorted(std::unique_ptr<CSbvItemTree> entry);
    // Drops children that end neither assignable nor with children; whether this one stays.
    bool Prune();
    // 33/34 not assignable, 37/38 assignable; the second of each when an item is given.
    int GetImage(bool withItem) const;

    BOOL Assignable = 0;
    QString Label;
    QString NodeID;
    std::vector<std::unique_ptr<CSbvItemTree>> Children;
};
