// One run of the standards transfer (".tsx"): the standards items gathered for an export or
// read from a file, matched against the standards, checked and stored. Windowless: the
// import/export dialog shows the items and lets the user pick them.
#pragma once

#include "foundation/BidCode.h"
#include "foundation/Layer.h"
#include "foundation/Scale.h"
#include "model/import/VrnoNmMap.h"
#include "model/records/BrkdnCatXfer.h"
#include "model/records/PtSymbol.h"
#include "model/records/Trace.h"
#include "standards/SbvStdsDBMgr.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

class CRStrmIn;
class CRStrmOut;
class CSbvExtStd;
class QWidget;

// A shared setting carried by the file: its type (1 "ListCol", 2 "ListCol2", 3 "MLColCnfg",
// 4 "QWColCnfg", 5 "StdSec") and its text.
class CSbvStdsMiscItem {
public:
    enum Type : int { ListCol = 1, ListCol2 = 2, MLColCnfg = 3, QWColCnfg = 4, StdSec = 5 };

    // "Type" (its name) and "Data"; other properties are skipped.
    void Read(CRStrmIn& in);
    void Write(CRStrmOut& out) const;
    // The text the dialog shows; empty for a type nobody knows.
    QString GetLabel() const;
    // Stores the setting; the configuration number of types 3 and 4 when one of that name is
    // there (-1 for a new one). False for an unknown type, or a lock setup that is not one.
    bool Import(int configNumber) const;
    // The name of a named configuration (types 3 and 4).
    QString ConfigName() const;

    int Type = 0;
    QString Data;
};

class CSbvStdsXferItem {
public:
    enum Kind : int { BidCode = 0, Ext = 1, Layer = 2, Scale = 3, PtSym = 4, Brkdn = 5, Trace = 6, TraceAll = 7,
                      NmMap = 8, Subst = 9, Misc = 10, KindCount = 11 };

    // The label of the kind's folder ("Bid Codes" ...).
    static QString KindLabel(int kind);

    template <class T>
    T* Get() const
    {
        const auto* held = std::get_if<std::unique_ptr<T>>(&object);
        return held ? held->get() : nullptr;
    }

    int kind = BidCode;
    bool differs = false;
    bool present = false;
    bool fixed = false;
    bool selected = false;
    QString name;
    QString existingId;
    std::variant<std::monostate, std::unique_ptr<CRBidCode>, std::unique_ptr<CSbvExtStd>, std::unique_ptr<CRLayer>,
                 std::unique_ptr<CRScale>, std::unique_ptr<CSbvPtSymbol>, std::unique_ptr<CSbvBrkdnCatXfer>,
                 std::unique_ptr<CRTrace>, std::unique_ptr<CVrnoNmMap>, std::unique_ptr<CVrnoImpSubst>,
                 std::unique_ptr<CSbvStdsMiscItem>>
        object;
};

using CSbvStdsXferItems = std::vector<std::unique_ptr<CSbvStdsXferItem>>;

class CSbvStdsXfer {
public:
    CSbvStdsXfer();
    ~CSbvStdsXfer();

    // Every item of the standards, by kind, each kind sorted by name.
    void GatherExportItems();
    // The selected items in list order; false after "Unable to open file \"%s\"".
    bool WriteTransferFile(const QString& path);
    // The file's items, each matched against the standards; false after the message that says
    // why (the file cannot be opened, or "Invalid file contents at %s").
    bool ReadTransferFile(const QString& path);
    // Asks about items the selected new traces use that are not selected; false when a
    // question was cancelled.
    bool CheckTraceRefs();
    // Stores the selected items. With prompt a failure asks whether to go on; without it
    // failures are passed over. Items of kinds the standards lock protects are skipped: their
    // names are the result.
    QStringList AddSelectedItems(bool prompt);
    bool AnySelected() const;
    // Reads the file, selects every item and stores them without a question.
    bool ImportAll(const QString& path);

    CSbvStdsXferItems& Items() { return m_items; }
    const CSbvStdsXferItems& Items() const { return m_items; }
    // The first and last index of the kind in the list; first -1 and last -2 for none.
    int First(int kind) const { return m_first[kind]; }
    int Last(int kind) const { return m_last[kind]; }

    // The stored trace's copy takes the file's IDs that the maps explain, so that traces that
    // differ only by them compare the same.
    void AlignTraceRefs(const CRTrace& file, CRTrace& stored) const;
    // The trace's IDs as this standards database has them.
    void RemapTraceRefs(CRTrace& trace) const;

private:
    // The point-symbol ID of this library for the file trace's symbol.
    QString MappedSymbol(const CRTrace& trace) const;
    // After the last item from start whose name sorts at or before its own.
    void InsertSorted(std::unique_ptr<CSbvStdsXferItem> item, size_t start);
    void Append(std::unique_ptr<CSbvStdsXferItem> item);
    void GatherMiscItems(size_t start);
    void GatherConfigItems(const QString& key, int type, size_t start);
    // One item read from the file at the reader's current top-level item; null when the file
    // is invalid there.
    // skipped for an item the reader passes over.
    std::unique_ptr<CSbvStdsXferItem> ReadItem(CRStrmIn& in, int id, bool& skipped);
    void Match(CSbvStdsXferItem& item);
    // Asks to select the referenced item; false after Cancel.
    bool AskRef(const CRTrace& trace, int kind, const QString& refId, const char* question);
    // The lock refuses the item's kind on this computer.
    static bool IsProtectedKind(const CSbvStdsXferItem& item);
    bool AddItem(CSbvStdsXferItem& item, QString& message);

    CSbvStdsXferItems m_items;
    int m_first[CSbvStdsXferItem::KindCount];
    int m_last[CSbvStdsXferItem::KindCount];
    RBrkdnCatIdMap m_catMap;
    QHash<QString, QString> m_extMap;
    QHash<QString, QString> m_layerMap;
    QHash<QString, QString> m_symMap;
    // Name mappings by description and substitutions by text, as the standards held them when
    // the file was read.
    QHash<QString, QString> m_nmMapIds;
    QHash<QString, QString> m_substIds;
    // The named configurations of the measurement list and the worksheet while a file is read:
    // name to number and stored text.
    QHash<QString, std::pair<int, QString>> m_configs[2];
};

// The start-up's import of "AutoImport30.tsx" from the installation folder, once, when the
// setting "AutoImport30" is on; the setting is switched off afterwards in every case.
void AutoImportStandards();
