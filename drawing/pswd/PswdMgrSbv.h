// The program's drawing-password memory: the password of a protected drawing file is asked
// once and then offered whenever the drawing opens again.
#pragma once

#include "foundation/PswdMgr.h"

#include <QString>

#include <memory>

// The passwords are the user's secrets (platform/secrets), never stored in the project
// database: a value that an earlier version left there in the clear, under the drawing's
// per-project setting, is still offered and moves into the secrets on the next Remember.
class CRPswdMgrSbv : public CRPswdMgr {
public:
    CRPswdMgrSbv();
    // Stops being the PDF back end's memory when it is.
    ~CRPswdMgrSbv() override;

    int Ask(QString& password, bool useRemembered) override;
    void Remember() override;

    // The drawing about to be opened (a record ID "<project>.<number>"); an empty ID sets none.
    // Forgets the last password.
    void SetDwg(const QString& dwgId);

    // "Dwg%s/Password" of the drawing, empty while none is set.
    const QString& GetKey() const { return m_key; }
    const QString& GetProjId() const { return m_projId; }

    // The name of the drawing's password among the user's secrets: the project by its GUID
    // (its ID when it has none), then the drawing's setting name.
    QString SecretName() const;

private:
    QString m_key;
    QString m_projId;
    QString m_last;
};

// The command manager's step before a drawing opens: makes the memory in its owner on first
// use, hands it to the PDF back end, then names the drawing.
void SetPswdDwg(std::unique_ptr<CRPswdMgrSbv>& owner, const QString& dwgId);
