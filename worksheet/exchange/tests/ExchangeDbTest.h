// The project database of the exchange tests, with projects made in it and every message box
// recorded and answered by the test.
#pragma once

#include "foundation/MsgBox.h"
#include "model/projects/SbvProj.h"
#include "platform/testing/TestEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QStringList>

class ExchangeDbTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        m_prevResponder = SetMessageBoxResponder([this](const RMsgBoxRequest& r) {
            m_asked << r.text;
            return m_answer;
        });
    }
    void TearDown() override
    {
        SetMessageBoxResponder(m_prevResponder);
        ModelDbTest::TearDown();
    }
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }
    static CSbvProj AddProj(const QString& desc)
    {
        CSbvProj proj;
        proj.Desc = desc;
        proj.Folder = vrnotest::MakeTempFolder(QStringLiteral("proj"));
        EXPECT_EQ(Db().SetNewProjId(proj), 1);
        EXPECT_EQ(Db().AddProj(proj), 1);
        return proj;
    }

    QStringList m_asked;
    int m_answer = IDNO;

private:
    RMsgBoxHandler m_prevResponder;
};
