// A password-protected PDF drawing in the running program: the program asks for its password,
// a wrong one is refused with a message and asked again, the right one opens the drawing and
// is offered the next time it opens.
#include "drawing/imaging/tests/PdfFixture.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/DlgPswd.h"
#include "platform/secrets/Secrets.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "drawing/pswd/PswdMgrSbv.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test starts with one project holding one encrypted one-page PDF, and no password has been
// entered yet. The tests must call AnswerPrompt before StartProgram, because the drawing opens
// during the start and the prompt comes up then.
class ProgramPdfPasswordTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        imgtest::PdfBuilder::Encryption lock;
        // The user password that the right answer has to match. The PDF builder locks the page
        // with it, so the file can't be drawn without it.
        lock.userPassword = "tender";
        const QString path = ProjectFolder(m_proj) + QStringLiteral("/Locked Plan.pdf");
        ASSERT_TRUE(vrnotest::WriteFile(path, imgtest::OnePagePdf(612, 792, "0 0 0 rg 72 648 72 72 re f", "<< >>", &lock)));
        m_dwg = AddDrawingFile(m_proj, QStringLiteral("Locked Plan"), path);
        // Naming the project as the last one makes the program open it, and its drawing, on the
        // start without any click.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    // Types the password into the prompt and presses OK; counts the prompts.
    void AnswerPrompt(const QString& password, std::function<void()> then = {})
    {
        vrnotest::WhenModalShows([this, password, then](QWidget* w) {
            auto* dlg = dynamic_cast<CDlgPswd*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            ++m_prompts;
            // The picture is taken of the first prompt alone, so a second prompt doesn't overwrite
            // it.
            if (m_prompts == 1) {
                EXPECT_TRUE(dlg->grab().save(QStringLiteral("/tmp/vrno-pdf-password.png")));
            }
            // This has to run before OK is clicked: the click lets the program go on to the next
            // prompt, and its handler must already be waiting.
            if (then)
                then();
            dlg->GetEdit()->setFocus();
            QTest::keyClicks(dlg->GetEdit(), password);
            QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    }

    QString m_proj, m_dwg;
    int m_prompts = 0;
};

}  // namespace

TEST_F(ProgramPdfPasswordTest, TheProgramAsksForThePasswordAndOpensTheDrawing)
{
    // A wrong password first: the message, then the prompt again.
    AnswerPrompt(QStringLiteral("guess"), [this] { AnswerPrompt(QStringLiteral("tender")); });
    ASSERT_TRUE(StartProgram());
    m_app->GetFrame()->showNormal();
    ASSERT_TRUE(WaitFor([] { return GetSorbelDoc() && GetSorbelDoc()->GetDwg(); }, 10000))
        << qPrintable(m_boxes->Texts().join(u'|')) << " prompts " << m_prompts;
    // "guess" is prompt 1 and "tender" is prompt 2. The single message between them belongs to the
    // refused first answer.
    EXPECT_EQ(m_prompts, 2);
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Invalid Password")});
    const CSorbelDwg* dwg = GetSorbelDoc()->GetDwg();
    EXPECT_EQ(dwg->GetPageCount(), 1);
}

TEST_F(ProgramPdfPasswordTest, TheRightPasswordIsKeptForTheDrawingAndNotAskedAgain)
{
    AnswerPrompt(QStringLiteral("tender"));
    ASSERT_TRUE(StartProgram());
    m_app->GetFrame()->showNormal();
    ASSERT_TRUE(WaitFor([] { return GetSorbelDoc() && GetSorbelDoc()->GetDwg(); }, 10000)) << m_prompts;
    ASSERT_EQ(m_prompts, 1);
    // The secret is looked up under a name built from the drawing's ID, so SetDwg must come before
    // SecretName.
    CRPswdMgrSbv names;
    names.SetDwg(m_dwg);
    EXPECT_EQ(RSecrets::Read(names.SecretName()).value_or(QString()), QStringLiteral("tender"));

    // The second opening goes through the stored record in the same run. No new answer is prepared
    // for it, and the count staying at 1 shows that the password came from the secrets.
    CSbvDwgTag tag;
    ASSERT_EQ(CSbvProjDBMgr::Get()->LoadDwgTag(m_dwg, tag), 1);
    EXPECT_EQ(GetSorbelDoc()->OpenTag(tag), 1);
    EXPECT_EQ(m_prompts, 1) << "the kept password opened it";
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));
}
