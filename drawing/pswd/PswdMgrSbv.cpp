// The drawing-password memory over the user's secrets.
#include "drawing/pswd/PswdMgrSbv.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "foundation/PrefNames.h"
#include "foundation/PswdPrompt.h"
#include "platform/secrets/Secrets.h"

// Answers password requests for one drawing at a time, looking first in the user's secrets, then
// in the project database, and prompting last. SetDwg has to come before a lookup, since the key
// and project ID it derives name the entry in both stores. Ask leaves its answer in m_last, and
// Remember later writes that value as a secret before it deletes the database copies.
CRPswdMgrSbv::CRPswdMgrSbv() = default;

CRPswdMgrSbv::~CRPswdMgrSbv()
{
    // The registered pointer owns nothing, so it is cleared before this object goes; a different
    // manager registered meanwhile stays.
    if (GetDwgPswdMgr() == this)
        SetDwgPswdMgr(nullptr);
}

void CRPswdMgrSbv::SetDwg(const QString& dwgId)
{
    m_last.clear();
    m_key.clear();
    m_projId.clear();
    if (dwgId.isEmpty())
        return;
    QString rest;
    // For "7.12" the project is 7 and the rest 12, which makes the key "Dwg12/Password".
    SplitCompoundId(dwgId, &m_projId, &rest);
    m_key = FormatPrefName(RProjPref::DwgX_Password, rest);
}

QString CRPswdMgrSbv::SecretName() const
{
    QString project = m_projId;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get(); db && db->IsOpen()) {
        QString desc, guid;
        if (db->GetProjDescGuid(m_projId, desc, guid) && !guid.isEmpty())
            project = guid;
    }
    return QStringLiteral("DrawingPassword/%1/%2").arg(project, m_key);
}

int CRPswdMgrSbv::Ask(QString& password, bool useRemembered)
{
    m_last.clear();
    // With useRemembered false both stores are skipped, so a remembered password that failed
    // cannot come back.
    if (useRemembered && !m_key.isEmpty()) {
        if (std::optional<QString> secret = RSecrets::Read(SecretName())) {
            m_last = *secret;
            password = m_last;
            return 1;
        }
        CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
        QString stored;
        if (db && db->IsOpen() && db->GetProjPref(m_projId, m_key, stored, false)) {
            m_last = stored;
            password = m_last;
            return 1;
        }
    }
    QString typed;
    // A cancelled prompt leaves the caller's string as it was and m_last empty.
    if (!RPasswordPrompt(typed))
        return 0;
    m_last = typed;
    password = m_last;
    return 1;
}

void CRPswdMgrSbv::Remember()
{
    if (m_key.isEmpty())
        return;
    // Kept only where the user's secrets are kept; the project database loses any copy in the
    // clear once the secret is safe.
    if (!RSecrets::Write(SecretName(), m_last))
        return;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !db->IsOpen())
        return;
    db->DeleteProjPref(m_projId, m_key, false);
    db->DeleteProjPref(m_projId, m_key, true);
}

void SetPswdDwg(std::unique_ptr<CRPswdMgrSbv>& owner, const QString& dwgId)
{
    if (!owner)
        owner = std::make_unique<CRPswdMgrSbv>();
    SetDwgPswdMgr(owner.get());
    owner->SetDwg(dwgId);
}
