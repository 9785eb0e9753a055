// The program's start checks its service slots: every required one is installed, and leaving
// one installation out stops the start with a message that names the slot.
#include "foundation/ServiceSlot.h"
#include "shell/AppRoot.h"
#include "shell/ServiceCheck.h"
#include "shell/SorbelApp.h"
#include "shell/tests/ShellEnv.h"

#include <QProcess>
#include <QProcessEnvironment>


namespace {

// The slots a test leaves out, one from each kind of owner: the shell's own table, a table of
// the drawing model, of the drawing windows, of the editor, of the stores and of a dialog.
const char* const kLeftOut[] = {
    "RShellHooks.createBar",         "RShellHooks.brkdnSetProject", "RDwgHooks.statusText",
    "RDwgHooks.listLayers",          "RDwgWndHooks.createDoxEd",    "RDoxEdHooks.doxChanged",
    "RProjXferHooks.writeBrkdnCats", "RProjDBHooks.hasExtVariable", "RDlgProjectServices.standardScales",
    // The single services that were installed apart from the tables once, each of them.
    "RDoxStoreServices.store",       "RDwgImagingServices.imaging", "RPdfPswdServices.manager",
    "RCPnlMeasHostServices.host",    "RColorBtnServices.customColors", "RProjPrefServices.store",
    "RDwgServices.defaultStore",     "RDwgServices.cmpOpener",      "RTkoClipServices.qty",
    "RCPnlHostServices.host",        "RTraceFieldServices.layerLister", "RColorIconServices.customColors",
    // The services that lived in a file's own static once: the message window, the conversion
    // progress, the records' stores of the standards and the project, the transfers' questions
    // and the bid-code lookup of the trace fields.
    "RMsgBoxServices.shower",        "RDbConvertServices.progress", "RBrkdnServices.stdsStore",
    "RBrkdnServices.projDflts",      "RPtSymServices.store",        "RDocImpXstServices.ask",
    "RProjImpWBSServices.ask",       "RTraceFieldServices.bidCodeLookup",
};

// Collects the critical messages while it lives.
class RCriticalRecorder {
public:
    RCriticalRecorder() { m_previous = qInstallMessageHandler(&RCriticalRecorder::Handle); }
    ~RCriticalRecorder() { qInstallMessageHandler(m_previous); }
    static QStringList& Texts()
    {
        static QStringList texts;
        return texts;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtCriticalMsg)
            Texts() << text;
    }
    QtMessageHandler m_previous;
};

class ProgramServicesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
    }
    void TearDown() override
    {
        qunsetenv("VRNO_TEST_SKIP_SLOT");
        ShellTest::TearDown();
    }
};

TEST_F(ProgramServicesTest, StartingTheProgramLeavesNoRequiredServiceUnset)
{
    ASSERT_TRUE(StartProgram());
    EXPECT_EQ(RServiceSlots::UnsetRequired(), QStringList());
    // Each waiting entry names a slot that exists and is still empty.
    EXPECT_EQ(RServiceSlots::StaleWaiting(), QStringList());
    // Every table of the program took part: the shell's, the drawing model's, display's and
    // windows', the editor's, the transfers', the project database's and its login's, the drawing
    // and project lists', the issue windows', and the single services (bid codes,
    // annotation opacity, help, the password dialog, the trace panel's drop dialog, the stores
    // of the records, the imaging code, the drawing passwords, the control panel's hosts, the
    // trace layers, the comparison opener, the clipboard quantity, the custom colours, the
    // pattern search's rectangles, the message window, the conversion progress, the breakdown
    // categories' and point symbols' stores, the transfers' questions, the trace tree's grid, the
    // drag session of doxels dragged out, the extension templates' store and hooks, drawing
    // import's, and the MHC login's).
    QStringList tables;
    for (const RServiceSlot* slot : RServiceSlots::All()) {
        const QString table = QString::fromLatin1(slot->Name()).section(QLatin1Char('.'), 0, 0);
        if (!tables.contains(table))
            tables << table;
    }
    tables.sort();
    EXPECT_EQ(tables, (QStringList{QStringLiteral("RBidCodeServices"), QStringLiteral("RBrkdnServices"),
                                   QStringLiteral("RCPnlHostServices"),
                                   QStringLiteral("RCPnlMeasHostServices"),
                                   QStringLiteral("RColorBtnServices"), QStringLiteral("RColorIconServices"),
                                   QStringLiteral("RDbConvertServices"), QStringLiteral("RDbLoginHooks"),
                                   QStringLiteral("RDlgProjectServices"), QStringLiteral("RDocImpXstServices"),
                                   QStringLiteral("RDoxAnoServices"),
                                   QStringLiteral("RDoxCopyHooks"),
                                   QStringLiteral("RDoxDragHooks"),
                                   QStringLiteral("RDoxEdExtHooks"),
                                   QStringLiteral("RDoxEdHooks"),
                                   QStringLiteral("RDoxEdTrackerHooks"), QStringLiteral("RDoxStoreServices"),
                                   QStringLiteral("RDwgDropHooks"), QStringLiteral("RDwgHooks"),
                                   QStringLiteral("RDwgImagingServices"), QStringLiteral("RDwgLstHooks"),
                                   QStringLiteral("RDwgPaintHooks"), QStringLiteral("RDwgServices"),
                                   QStringLiteral("RDwgToolWndHooks"), QStringLiteral("RDwgWndHooks"),
                                   QStringLiteral("RExtHooks"), QStringLiteral("RExtStdHooks"), QStringLiteral("RExtStdServices"),
                                   QStringLiteral("RHelpServices"), QStringLiteral("RImpHooks"),
                                   QStringLiteral("RIssueHooks"), QStringLiteral("RItemTreeHooks"),
                                   QStringLiteral("RLinkFileHooks"), QStringLiteral("RMhcHooks"),
                                   QStringLiteral("RMsgBoxServices"),
                                   QStringLiteral("RPSrchRectServices"),
                                   QStringLiteral("RPdfPswdServices"), QStringLiteral("RPlanroomHooks"),
                                   QStringLiteral("RProjDBHooks"), QStringLiteral("RProjImpWBSServices"),
                                   QStringLiteral("RProjLstHooks"),
                                   QStringLiteral("RProjPrefServices"), QStringLiteral("RProjXferHooks"),
                                   QStringLiteral("RProxyHooks"),
                                   QStringLiteral("RPswdServices"), QStringLiteral("RPtSymServices"),
                                   QStringLiteral("RShellHooks"),
                                   QStringLiteral("RTkoClipServices"), QStringLiteral("RTraceExtHooks"),
                                   QStringLiteral("RTraceFieldServices"), QStringLiteral("RTracePanelServices"),
                                   QStringLiteral("RTraceTreeServices"),
                                   QStringLiteral("RViewCompanions"),
                                   QStringLiteral("RWksHooks")}));
}

TEST_F(ProgramServicesTest, LeavingOneInstallationOutStopsTheStartNamingTheSlot)
{
    for (const char* name : kLeftOut) {
        SCOPED_TRACE(name);
        EndProgram();
        qputenv("VRNO_TEST_SKIP_SLOT", name);
        InstallAppServices();
        RCriticalRecorder critical;
        RCriticalRecorder::Texts().clear();
        EXPECT_FALSE(StartProgram());
        EXPECT_TRUE(m_app->ServicesMissing());
        EXPECT_EQ(m_app->GetFrame(), nullptr);
        EXPECT_EQ(RServiceSlots::UnsetRequired(), QStringList{QString::fromLatin1(name)});
        const QStringList& texts = RCriticalRecorder::Texts();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains(QLatin1String(name))) << texts[0].toStdString();
    }
    // With nothing left out the same process starts again.
    EndProgram();
    qunsetenv("VRNO_TEST_SKIP_SLOT");
    InstallAppServices();
    EXPECT_TRUE(StartProgram());
}

TEST_F(ProgramServicesTest, AWaitingSlotLeftOutDoesNotStopTheStart)
{
    // Any slot still waiting will do; the table shrinks as subsystems are built.
    const std::vector<RServiceSlots::Waiting> waiting = WaitingServices();
    if (waiting.empty())
        GTEST_SKIP() << "every service slot is filled: none waits";
    const RServiceSlots::Waiting slot = waiting.front();
    qputenv("VRNO_TEST_SKIP_SLOT", slot.slot);
    InstallAppServices();
    EXPECT_STREQ(RServiceSlots::WaitsFor(QString::fromLatin1(slot.slot)), slot.subsystem);
    EXPECT_TRUE(StartProgram());
}

TEST_F(ProgramServicesTest, TheProgramExitsWithAnErrorNamingTheMissingService)
{
    QProcess program;
    program.setProgram(QStringLiteral(VRNO_PROGRAM));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VRNO_TEST_SKIP_SLOT"), QStringLiteral("RDwgHooks.statusText"));
    program.setProcessEnvironment(env);
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("RDwgHooks.statusText"));
}

}  // namespace
