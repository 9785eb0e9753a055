// In-memory stores for the model's tests: the standards' breakdown categories, defaults and
// point symbols, and the per-project settings, each answering from what it was given and
// recording what reached it; and a fixture that hands them to the model's libraries.
#pragma once

#include "data/DataLayer.h"
#include "model/records/BrkdnStore.h"
#include "model/records/ProjPrefStore.h"
#include "model/records/PtSymStore.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

// The row a find hands back for a later compared rewrite: it carries the ID it was read for.
class RMemRow : public CRDataRec {
public:
    explicit RMemRow(const QString& id) : CRDataRec(nullptr), Id(id) {}
    void Assign(const CRDataRec& other) override;
    void Clear() override { Id.clear(); }
    std::unique_ptr<CRDataRec> Clone() const override { return std::make_unique<RMemRow>(Id); }
    int GetValue(const CRDataFld&, CRVar&) const override { return 0; }
    int SetValue(const CRDataFld&, const CRVar&, CRErrorSet&) override { return 0; }
    void SetVarData(const QByteArray&) override {}

    QString Id;
};

class RMemStdsStore : public RBrkdnStore, public RPtSymStore {
public:
    bool Open() override { return Opened; }
    bool IsOpen() const override { return Opened; }
    CRDataBase* GetDatabase() const override { return nullptr; }
    bool NewStdId(QString& id) override;

    void ListBrkdnCats(CSbvBrkdnCatPtrArray& cats) override;
    bool SeekBrkdnCat(const QString& id, BOOL lock) override { return FindCat(id) != nullptr; }
    std::unique_ptr<CRDataRec> FindBrkdnCat(const QString& id, BOOL lock) override;
    bool AddBrkdnCat(const CSbvBrkdnCat& cat, QString& message) override;
    bool UpdateBrkdnCat(const CSbvBrkdnCat& cat, const CRDataRec* earlier, QString& message) override;
    bool DeleteBrkdnCat(const QString& id, QString& message) override;
    int DeleteBrkdnDflts(const QString& catId) override;
    bool AddBrkdnDflt(CSbvBrkdnDflt& dflt, QString& message) override;
    bool FindBrkdnDfltByKey(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId) override;
    void ListBrkdnDflts(const QString& catId, CSbvBrkdnDfltPtrArray& dflts) override;
    void ListBrkdnDfltsByPrefix(const QString& catId, const QString& prefix, bool exact, CSbvBrkdnDfltPtrArray& dflts,
                                int max) override;
    std::unique_ptr<CRDataRec> FindBrkdnDflt(const CSbvBrkdnDflt& dflt, BOOL lock) override;
    bool UpdateBrkdnDflt(const CSbvBrkdnDflt& dflt, const CRDataRec* earlier, QString& message) override;

    void ListPtSymbols(CSbvPtSymbolPtrArray& symbols) override;
    bool AddPtSymbol(const CSbvPtSymbol& symbol, QString& message) override;
    bool UpdatePtSymbol(const CSbvPtSymbol& symbol, const CRDataRec* earlier, QString& message) override;
    bool DeletePtSymbol(const QString& id, QString& message) override;

    CSbvBrkdnCat* FindCat(const QString& id);

    bool Opened = true;
    // Writes fail with this message while it is set.
    QString Refuse;
    int LastId = 0;
    std::vector<CSbvBrkdnCat> Cats;
    std::vector<CSbvBrkdnDflt> Dflts;
    std::vector<CSbvPtSymbol> Symbols;
};

class RMemProjPrefs : public RProjPrefStore {
public:
    bool IsOpen() const override { return true; }
    int GetProjPref(const QString& projId, const QString& key, QString& value, bool perUser) override;
    void SetProjPref(const QString& projId, const QString& key, const QString& value, bool perUser) override;
    int DeleteProjPref(const QString& projId, const QString& key, bool perUser) override;
    // The version of a stored value is the value itself, as a digest of it would be.
    int GetProjPrefVersion(const QString& projId, const QString& key, QString& value, bool perUser,
                           QByteArray& version) override;
    int SetProjPrefIfVersion(const QString& projId, const QString& key, const QString& value, bool perUser,
                             QByteArray& version, QString& error) override;

    // "<project>|<user part>|<key>"; the current user is "user".
    static QString Key(const QString& projId, const QString& key, bool perUser);
    QMap<QString, QString> Prefs;
};

// Hands the stores to the breakdown manager, the point-symbol library and the project settings
// for each test, with the libraries made anew.
class ModelMemTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RMemStdsStore m_stds;
    RMemProjPrefs m_prefs;
};
