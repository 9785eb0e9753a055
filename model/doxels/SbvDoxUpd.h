// Update records: one change to a stored doxel that the project database applies to the row
// it re-reads under a lock, so that the change reaches the row even when another user changed
// it meanwhile.
#pragma once

#include "foundation/Var.h"
#include "model/extensions/ExtValNouns.h"
#include "model/extensions/SbvExtMgr.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class CRTrace;
class CSbvBrkdnVals;
class CSbvDox;

class CSbvDoxUpd {
public:
    explicit CSbvDoxUpd(const QString& id);
    // The ID is the doxel's; Apply copies the doxel onto the stored one.
    explicit CSbvDoxUpd(const CSbvDox& source);
    virtual ~CSbvDoxUpd();
    CSbvDoxUpd(const CSbvDoxUpd&) = delete;
    CSbvDoxUpd& operator=(const CSbvDoxUpd&) = delete;

    // Changes the stored doxel; true when its row must be rewritten.
    virtual bool Apply();

    // The record owns the stored copy handed to it (an earlier one is deleted).
    void SetStored(std::unique_ptr<CSbvDox> dox);
    CSbvDox* GetStored() const { return m_stored.get(); }
    const QString& GetID() const { return m_id; }
    QString& Message() { return m_message; }

protected:
    QString m_id;
    QString m_message;
    const CSbvDox* m_source = nullptr;  // not owned
    std::unique_ptr<CSbvDox> m_stored;
};

class CSbvDoxUpdDesc : public CSbvDoxUpd {
public:
    CSbvDoxUpdDesc(const QString& id, const QString& desc);
    bool Apply() override;

private:
    QString m_desc;
};

class CSbvDoxUpdTrace : public CSbvDoxUpd {
public:
    CSbvDoxUpdTrace(const QString& id, const CRTrace& trace);
    bool Apply() override;

private:
    const CRTrace& m_trace;  // not owned
};

// The control panel's breakdown values for a stored measurement.
class CSbvDoxUpdBrkdn : public CSbvDoxUpd {
public:
    CSbvDoxUpdBrkdn(const QString& id, const CSbvBrkdnVals& values);
    // False, nothing to rewrite, for a doxel that is no measurement.
    bool Apply() override;

private:
    const CSbvBrkdnVals& m_values;  // not owned
};

class CSbvDoxUpdBrkdnSngl : public CSbvDoxUpd {
public:
    CSbvDoxUpdBrkdnSngl(const QString& id, int category, const QString& value);
    bool Apply() override;

private:
    int m_category;
    QString m_value;
};

class CSbvDoxUpdExtVarData : public CSbvDoxUpd {
public:
    CSbvDoxUpdExtVarData(const QString& id, const QString& stdExtId, const CSbvExtVarDataMap& values);
    bool Apply() override;

private:
    QString m_stdExtId;
    const CSbvExtVarDataMap& m_values;  // not owned
};

// Upper-case variable names to their project defaults.
using CSbvExtProjDfltMap = std::map<QString, CSbvExtProjDflt>;

class CSbvDoxUpdProjDflt : public CSbvDoxUpd {
public:
    explicit CSbvDoxUpdProjDflt(const CSbvExtProjDfltMap& defaults);
    bool Apply() override;

    // The measurements changed so far, each once.
    const QStringList& GetChanged() const { return m_changed; }

private:
    QSet<QString> m_stdExtIds;
    const CSbvExtProjDfltMap& m_defaults;  // not owned
    QStringList m_changed;
};
