// Pantera plan rooms in the running program: a launch file handed to the program at its start
// makes the plan room's project the open one with the folders' drawings and shows the drawing it
// names, and saving it keeps the plan room with the new project and stores its folders and
// drawings at once; a refresh of a project bound to
// the plan room from the menu files its drawings into its folders; a launch that cannot be used
// is answered and changes nothing. The drawing tree shows the plan room's folders with their
// drawings, opens them and keeps them across a reload of the list; the plan room's folder opens
// the plan room's page when the synchroniser has one. A refresh counts a drawing the user has
// that left the plan room once and marks it removed, and one posted again keeps its post date
// and learns the new one. A drawing file of no project closes the plan room's project and its
// synchroniser with it.
#include "data/DBaseCtr.h"
#include "foundation/AppCmds.h"
#include "foundation/DateText.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/drawing/SorbelDwg.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/labels/SbvLabelMgr.h"
#include "online/pntra/PntraMgr.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlDwgTree.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/PShtPrjWz.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrPickers.h"
#include "shell/MainFrame.h"
#include "shell/PlanroomHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <QWizard>

#include <map>

namespace {

class ProgramPanteraTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_projId = AddProject(QString(), QStringLiteral("Harbour"));
        AddDrawing(m_projId, QStringLiteral("Ground Floor"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_projId);
        // The plan room serves a sheet with lines on it, so that the shown drawing can be seen.
        const QString sheet = DrawingFile(m_projId, QStringLiteral("Ground Floor"));
        const QByteArray files = m_server.Url(QStringLiteral("/files/")).toUtf8();
        m_server.Route("/p9", {200,
                               "<PanteraProject><Identifier>P9</Identifier><Description>Dock Yard</Description>"
                               "<Customer>Port Trust</Customer><Location>Pier 4</Location><Size>40</Size>"
                               "<Folder Name='Struct'><File Identifier='s1' Description='Footings' Filename='S101.tif'>" +
                                   files + "S101.tif</File></Folder>"
                                           "<Folder Name='Arch'><Folder Name='..'>"
                                           "<File Identifier='a2' Description='Level 2' Filename='A201.tif' Type='Drawing'>" +
                                   files + "A201.tif</File></Folder></Folder></PanteraProject>",
                               {}});
        m_server.Route("/files/A201.tif", {200, vrnotest::ReadFile(sheet), {}});
        m_server.Route("/files/S101.tif", {200, vrnotest::ReadFile(sheet), {}});
        RecordDesktopOpens();
        // The first bar shows the drawing tree.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("1;2;7;5"));
    }
    QString Launch(const QByteArray& version, const QString& url)
    {
        const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/dock.vnxptr");
        EXPECT_TRUE(vrnotest::WriteFile(path, "<PanteraLaunch>" + version +
                                                  "<Identifier>P9</Identifier><AccessKey>K-7</AccessKey>"
                                                  "<URL>" + url.toUtf8() + "</URL><InitFile>a2</InitFile></PanteraLaunch>"));
        return path;
    }
    void Show()
    {
        Frame().showNormal();
        Frame().resize(1500, 900);
        Frame().activateWindow();
    }
    static CRGuiCPnlDwgTree* Tree() { return GetBarCPnlSet(0)->GetPanelAs<CRGuiCPnlDwgTree>(RCPnlKind::DwgTree); }
    static const CRGuiLRowDwgTree* TreeRow(const QString& text)
    {
        for (int i = 0; Tree() && i < Tree()->GetList()->GetCount(); ++i)
            if (Tree()->GetRow(i)->GetRowText() == text)
                return Tree()->GetRow(i);
        return nullptr;
    }
    static int TreeRows() { return Tree() ? Tree()->GetList()->GetCount() : 0; }
    // The rows of the text, from the top.
    static std::vector<const CRGuiLRowDwgTree*> TreeRowsOf(const QString& text)
    {
        std::vector<const CRGuiLRowDwgTree*> rows;
        for (int i = 0; i < TreeRows(); ++i)
            if (Tree()->GetRow(i)->GetRowText() == text)
                rows.push_back(Tree()->GetRow(i));
        return rows;
    }
    // The row below the first row of the text.
    static const CRGuiLRowDwgTree* TreeRowAfter(const QString& text)
    {
        for (int i = 0; i + 1 < TreeRows(); ++i)
            if (Tree()->GetRow(i)->GetRowText() == text)
                return Tree()->GetRow(i + 1);
        return nullptr;
    }
    static void DoubleClick(const CRGuiLRowDwgTree* row)
    {
        const RECT r = row->GetRect();
        QTest::mouseDClick(row->m_pRoot, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    }
    // A bound project of the plan room: its remote ID and the launch's settings are stored;
    // autoSave: the drawings fetched are kept in the project.
    void StoreBinding(CSbvProjDBMgr& db, CSbvProj proj, bool autoSave = false)
    {
        proj.RemoteID = QStringLiteral("P9");
        proj.AutoSave = autoSave ? 1 : 0;
        QString error;
        ASSERT_TRUE(db.UpdateProj(proj, nullptr, error)) << error.toStdString();
        CSbvPntraMgr client;
        client.Version = 1;
        client.ProjectID = QStringLiteral("P9");
        client.ProjectUrl = m_server.Url(QStringLiteral("/p9"));
        client.AccessKey = QStringLiteral("K-7");
        QString info;
        client.Save(info);
        db.SetProjPref(m_projId, QStringLiteral("PntraInfcInfo"), info, false);
    }
    // The binding stored before the program opens the project, as a project of the plan room
    // is opened.
    void BindProject(bool autoSave = false)
    {
        ASSERT_TRUE(InitCTreeSession());
        CSbvProj proj;
        EXPECT_EQ(CSbvProjDBMgr::Get()->GetProj(m_projId, proj), 1);
        StoreBinding(*CSbvProjDBMgr::Get(), proj, autoSave);
        CSbvProjDBMgr::Release();
        EndCTreeSession();
    }
    static const CSbvDwgTag* ByRemote(const QString& id)
    {
        for (const auto& record : Mgr().GetDwgs())
            if (record->RemoteURL == id)
                return record.get();
        return nullptr;
    }

    QString m_projId;
    vrnotest::LocalHttpServer m_server;
};

}  // namespace

TEST_F(ProgramPanteraTest, ALaunchFileAtTheStartShowsThePlanroomsProjectAndItsStartDrawing)
{
    ASSERT_TRUE(StartProgram({Launch("<Version>1</Version>", m_server.Url(QStringLiteral("/p9")))}));
    Show();
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurProj().RemoteID == "P9" && Dwg(); }, 8000))
        << m_boxes->Texts().join("|").toStdString();
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    // No project carries the plan room's ID: a new one takes the plan room's information.
    EXPECT_FALSE(Mgr().IsProjOpen());
    const CSbvProj& proj = Mgr().GetCurProj();
    EXPECT_EQ(proj.Desc, "Dock Yard");
    EXPECT_EQ(proj.Customer, "Port Trust");
    EXPECT_EQ(proj.Location, "Pier 4");
    EXPECT_DOUBLE_EQ(proj.ProjSize, 40.0);
    ASSERT_EQ(Mgr().GetDwgs().size(), 2u);
    const CSbvDwgTag* start = ByRemote(QStringLiteral("a2"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurDwgRec() == start; }));
    EXPECT_EQ(start->Desc, "Level 2");
    EXPECT_EQ(start->Source, "Pantera");
    ASSERT_NE(start->GetSource(), nullptr);
    EXPECT_EQ(start->GetSource()->GetSubFolder(), "Arch");  // the folder ".." is no place of its own
    EXPECT_TRUE(GetPlanroomHooks().hasLabelMgr());
    EXPECT_TRUE(m_opened.isEmpty());
    // Nothing is stored yet: the tree is the plan room's folders alone, the panel's too.
    EXPECT_EQ(DwgTreePlaces(), (QStringList{"Planroom Folders/Arch/../Level 2", "Planroom Folders/Struct/Footings"}));
    ASSERT_TRUE(WaitFor([] { return TreeRow(QStringLiteral("Level 2")) != nullptr; }));
    EXPECT_EQ(Tree()->GetRow(0)->GetRowText(), "Planroom Folders");
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-pantera")));

    // Saved with the menu's key: the wizard makes the project, which keeps the plan room.
    WhenOver<CPShtPrjWz>([&](CPShtPrjWz* sheet) {
        QTest::mouseClick(sheet->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(sheet->button(QWizard::FinishButton), Qt::LeftButton);
    });
    Frame().activateWindow();
    ASSERT_TRUE(WaitFor([&] { return Frame().isActiveWindow(); }));
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg() && !Dwg()->GetID().isEmpty(); }, 5000))
        << m_boxes->Texts().join("|").toStdString();
    const QString saved = Mgr().GetCurProjId();
    EXPECT_EQ(Mgr().GetCurProj().Desc, "Dock Yard");
    // Every folder and drawing of the plan room is stored with the save, without a refresh:
    // each drawing once, in its folder.
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvLabelPtrArray labels;
    db->ListLabels(saved, labels);
    std::map<QString, QStringList> filed;
    for (const auto& label : labels) {
        QStringList ids;
        db->ListDwgsOfLabel(label->LabelID, ids);
        QStringList remotes;
        for (const QString& id : ids)
            if (const auto row = db->FetchDwgTag(id))
                remotes << row->RemoteURL;
        remotes.sort();
        filed[label->RemoteID] = remotes;
    }
    EXPECT_EQ(filed, (std::map<QString, QStringList>{{"Arch", {}}, {"Arch/..", {"a2"}}, {"Struct", {"s1"}}}));
    CSbvDwgTagArray rows;
    db->ListDwgTags(rows, saved, false, true);
    QStringList remotes;
    for (const auto& row : rows)
        remotes << row->RemoteURL;
    remotes.sort();
    EXPECT_EQ(remotes, (QStringList{"a2", "s1"}));
    // The reply's ".." folder stays out of the path: the file lands inside the project's folder.
    const QString file = Dwg()->GetVals().File;
    EXPECT_TRUE(file.startsWith(Mgr().GetCurProj().Folder + "/")) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));
    QString stored;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProjPref(saved, QStringLiteral("PntraInfcInfo"), stored, false));
    EXPECT_FALSE(stored.contains(QLatin1String("K-7"))) << stored.toStdString();
    CSbvPntraMgr kept;
    kept.Load(stored);
    EXPECT_EQ(kept.ProjectUrl, m_server.Url(QStringLiteral("/p9")));
    EXPECT_EQ(kept.AccessKey, "K-7");
    // The list read again after the save: the stored drawing takes the place of its plan-room
    // record in the folders, the drawing still at the plan room stays there.
    EXPECT_EQ(Mgr().GetDwgs().size(), 2u);
    EXPECT_EQ(DwgTreePlaces(), (QStringList{" Project Folder/Arch/Level 2", "Planroom Folders/Arch/../Level 2",
                                         "Planroom Folders/Struct/Footings"}));
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-pantera-saved")));
}

TEST_F(ProgramPanteraTest, ARefreshFromTheMenuFilesThePlanroomsDrawingsIntoTheProjectsFolders)
{
    ASSERT_NO_FATAL_FAILURE(BindProject());
    ASSERT_NE(StartProgramShown(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();

    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Refresh from Planroom"));
    ASSERT_TRUE(WaitFor([&] { return !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{"   2 New drawings were added to the planroom\n"});
    EXPECT_EQ(Mgr().GetCurProjId(), m_projId);
    CSbvLabelPtrArray labels;
    db->ListLabels(m_projId, labels);
    QStringList names;
    for (const auto& label : labels)
        names << label->RemoteID;
    names.sort();
    EXPECT_EQ(names, (QStringList{"Arch", "Arch/..", "Struct"}));
    const CSbvDwgTag* added = ByRemote(QStringLiteral("s1"));
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->DocID.isEmpty());
    EXPECT_EQ(added->ProjID, m_projId);
    // The stored settings keep the key out of the project.
    QString stored;
    ASSERT_TRUE(db->GetProjPref(m_projId, QStringLiteral("PntraInfcInfo"), stored, false));
    EXPECT_FALSE(stored.contains(QLatin1String("K-7"))) << stored.toStdString();

    // Nothing new at the plan room: a second refresh tells nothing.
    m_boxes->Clear();
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Refresh from Planroom"));
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    EXPECT_EQ(Mgr().GetDwgs().size(), 3u);

    // The plan room's folder of the tree: Pantera has no page to open, the folder toggles.
    ASSERT_TRUE(WaitFor([] { return TreeRow(QStringLiteral("Planroom Folders")) != nullptr; }));
    const int rows = TreeRows();
    const CRGuiLRowDwgTree* folder = TreeRow(QStringLiteral("Planroom Folders"));
    const RECT r = folder->GetRect();
    QTest::mouseDClick(folder->m_pRoot, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    EXPECT_TRUE(WaitFor([&] { return TreeRows() != rows; })) << rows;
    EXPECT_TRUE(m_opened.isEmpty()) << m_opened.join("|").toStdString();
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-pantera-refresh")));
}

TEST_F(ProgramPanteraTest, TheTreeShowsThePlanroomsFoldersWithTheirDrawingsAndOpensThem)
{
    // Level 2 is filed twice: in a folder of Arch and in Struct.
    const QByteArray files = m_server.Url(QStringLiteral("/files/")).toUtf8();
    const QByteArray level2Doc = "<File Identifier='a2' Description='Level 2' Filename='A201.tif'>" + files + "A201.tif</File>";
    m_server.Route("/p9", {200,
                           "<PanteraProject><Identifier>P9</Identifier><Description>Dock Yard</Description>"
                           "<Folder Name='Arch'><Folder Name='Floors'>" + level2Doc + "</Folder></Folder>"
                           "<Folder Name='Struct'><File Identifier='s1' Description='Footings' Filename='S101.tif'>" +
                               files + "S101.tif</File>" + level2Doc + "</Folder></PanteraProject>",
                           {}});
    ASSERT_NO_FATAL_FAILURE(BindProject(true));
    // The first bar shows the drawing tree alone: every row has room.
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("2"));
    ASSERT_NE(StartProgramShown(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Refresh from Planroom"));
    ASSERT_TRUE(WaitFor([&] { return !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{"   2 New drawings were added to the planroom\n"});
    QStringList places = {" Project Folder/Ground Floor", "Planroom Folders/Arch/Floors/Level 2",
                          "Planroom Folders/Struct/Footings", "Planroom Folders/Struct/Level 2"};
    EXPECT_EQ(DwgTreePlaces(), places);

    // The panel: the plan room's folder opens down to the drawing in the sub-folder.
    for (const QString& folder : {QStringLiteral("Planroom Folders"), QStringLiteral("Arch"), QStringLiteral("Floors")}) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(WaitFor([&] { return TreeRow(folder) != nullptr; }));
        const int rows = TreeRows();
        if (!TreeRow(folder)->m_bExpanded)
            DoubleClick(TreeRow(folder));
        ASSERT_TRUE(WaitFor([&] { return TreeRows() > rows; }));
    }
    const CRGuiLRowDwgTree* drawing = TreeRowAfter(QStringLiteral("Floors"));
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->GetRowText(), "Level 2");
    EXPECT_TRUE(TreeRow(QStringLiteral("Struct")) && !TreeRow(QStringLiteral("Struct"))->m_bExpanded);
    DoubleClick(drawing);
    ASSERT_TRUE(WaitFor([&] {
        const CSbvDwgTag* cur = Mgr().GetCurDwgRec();
        return cur && cur->RemoteURL == "a2" && Dwg() && Dwg()->GetID() == cur->DocID;
    }, 8000)) << m_boxes->Texts().join("|").toStdString();
    // Fetched into the project: it is one of the project's files as well.
    const CSbvDwgTag* level2 = Mgr().GetCurDwgRec();
    EXPECT_FALSE(level2->Temporary);
    const QString kept = QStringLiteral(" Project Folder") +
                         QFileInfo(level2->DocFile).absolutePath().mid(Mgr().GetCurProj().Folder.size()) +
                         QStringLiteral("/Level 2");
    places << kept;
    places.sort();
    EXPECT_EQ(DwgTreePlaces(), places);
    // Both places in the plan room's folders are opened to the open drawing.
    ASSERT_TRUE(WaitFor([] { return TreeRowsOf(QStringLiteral("Level 2")).size() == 3; }));
    for (const CRGuiLRowDwgTree* row : TreeRowsOf(QStringLiteral("Level 2")))
        EXPECT_TRUE(Tree()->IsCurrent(row->m_pItem));
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-pantera-tree")));

    // The tree picker shows the open drawing in its project folder.
    Frame().OnCommand(RCmd::DwgTree);
    CRDropContTree& cont = Mgr().GetPickers().GetTreeCont();
    ASSERT_TRUE(cont.isVisible());
    const QTreeWidgetItem* current = cont.GetTree()->currentItem();
    ASSERT_TRUE(current && current->parent());
    EXPECT_EQ(current->text(0), "Level 2");
    EXPECT_EQ(current->parent()->text(0), kept.section('/', -2, -2));
    Frame().OnCommand(RCmd::PickerCancel);

    // The list read again (Refresh All): the folders hold the records read, and a drawing not
    // fetched yet keeps its plan-room source, so that it still opens from its folder.
    m_boxes->Clear();
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Refresh All"));
    ASSERT_TRUE(WaitFor([] { return Mgr().GetCurDwgRec() && Mgr().GetCurDwgRec()->RemoteURL == "a2" && Dwg(); }));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    EXPECT_EQ(DwgTreePlaces(), places);
    // The open folders closed to make room for Struct's drawings.
    for (const QString& folder : {QStringLiteral(" Project Folder"), QStringLiteral("Arch")}) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(WaitFor([&] { return TreeRow(folder) && TreeRow(folder)->m_bExpanded; }));
        const int rows = TreeRows();
        DoubleClick(TreeRow(folder));
        ASSERT_TRUE(WaitFor([&] { return TreeRows() < rows; }));
    }
    const CRGuiLRowDwgTree* footings = TreeRowAfter(QStringLiteral("Struct"));
    ASSERT_TRUE(footings && footings->GetRowText() == "Footings");
    DoubleClick(footings);
    ASSERT_TRUE(WaitFor([] { return Mgr().GetCurDwgRec() && Mgr().GetCurDwgRec()->RemoteURL == "s1" && Dwg(); }, 8000))
        << m_boxes->Texts().join("|").toStdString();
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();

    // The plan room asked again: nothing new, the folders hold the same drawings.
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Refresh from Planroom"));
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    EXPECT_EQ(Mgr().GetDwgs().size(), 3u);
    EXPECT_EQ(DwgTreePlaces().filter(QStringLiteral("Planroom Folders/")),
              (QStringList{"Planroom Folders/Arch/Floors/Level 2", "Planroom Folders/Struct/Footings",
                           "Planroom Folders/Struct/Level 2"}));
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-pantera-tree-reloaded")));
}

TEST_F(ProgramPanteraTest, ALaunchOfAProjectThatIsStoredOpensItAndKeepsTheLaunchWithIt)
{
    const QString quay = AddProject(QString(), QStringLiteral("Quay"));
    ASSERT_NE(StartProgramShown(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvProj stored;
    ASSERT_EQ(db->GetProj(quay, stored), 1);
    stored.RemoteID = QStringLiteral("P9");
    QString error;
    ASSERT_TRUE(db->UpdateProj(stored, nullptr, error)) << error.toStdString();

    Frame().SetOpenPath(Launch("<Version>1</Version>", m_server.Url(QStringLiteral("/p9"))));
    Frame().OnCommand(RCmd::OpenLinkFile);
    EXPECT_EQ(m_boxes->Texts(), QStringList{"   2 New drawings were added to the planroom\n"});
    EXPECT_EQ(Mgr().GetCurProjId(), quay);
    EXPECT_EQ(Mgr().GetCurProj().Desc, "Dock Yard");
    CSbvLabelPtrArray labels;
    db->ListLabels(quay, labels);
    EXPECT_EQ(labels.size(), 3u);
    QString info;
    ASSERT_TRUE(db->GetProjPref(quay, QStringLiteral("PntraInfcInfo"), info, false));
    CSbvPntraMgr kept;
    kept.Load(info);
    EXPECT_EQ(kept.ProjectID, "P9");
    EXPECT_EQ(kept.AccessKey, "K-7");
    ASSERT_TRUE(WaitFor([] { return Mgr().GetCurDwgRec() && Mgr().GetCurDwgRec()->RemoteURL == "a2"; }));
}

namespace {

// A plan room whose synchroniser knows the project's page.
class RRoomWithPage : public CSbvLabelMgr {
public:
    bool SyncFolders(CSbvDwgTagArray&, QString&) override { return true; }
    void LoadProjPrefs() override {}
    void SaveProjPrefs() override {}
    bool GetProjUrl(QString& url) const override
    {
        url = QStringLiteral("https://room.invalid/project/P9");
        return true;
    }
};

}  // namespace

TEST_F(ProgramPanteraTest, ThePlanroomsFolderOfTheTreeOpensThePlanroomsPage)
{
    ASSERT_NO_FATAL_FAILURE(BindProject());
    ASSERT_NE(StartProgramShown(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Refresh from Planroom"));
    ASSERT_TRUE(WaitFor([] { return TreeRow(QStringLiteral("Planroom Folders")) != nullptr; }));
    auto room = std::make_unique<RRoomWithPage>();
    room->ProjID = m_projId;
    QString error;
    ASSERT_TRUE(Mgr().InstallLabelMgr(std::move(room), error)) << error.toStdString();
    ASSERT_TRUE(WaitFor([] { return TreeRow(QStringLiteral("Planroom Folders")) != nullptr; }));
    const CRGuiLRowDwgTree* folder = TreeRow(QStringLiteral("Planroom Folders"));
    const RECT r = folder->GetRect();
    QTest::mouseDClick(folder->m_pRoot, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    EXPECT_EQ(m_opened, QStringList{"https://room.invalid/project/P9"});
    // Another folder of the tree is only a folder.
    m_opened.clear();
    const CRGuiLRowDwgTree* project = TreeRow(QStringLiteral(" Project Folder"));
    ASSERT_NE(project, nullptr);
    const RECT p = project->GetRect();
    QTest::mouseDClick(project->m_pRoot, Qt::LeftButton, {}, QPoint(p.right - 10, (p.top + p.bottom) / 2));
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(ProgramPanteraTest, ALaunchThatCannotBeUsedIsAnsweredAndChangesNothing)
{
    struct Case {
        QByteArray version;
        QString url;
        QString message;
    };
    const QString missing = m_server.Url(QStringLiteral("/gone"));
    const Case cases[] = {
        {"<Version>2</Version>", m_server.Url(QStringLiteral("/p9")), "Software undate needed.  Data=2, Supported=1"},
        {"<Version>1</Version>", missing, "Unable to read URL:\n    " + missing},
        {"<Version>1</Version>", "http://pantera.invalid/p9", "Unable to read URL:\n    http://pantera.invalid/p9"},
    };
    ASSERT_NE(StartProgramShown(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        m_boxes->Clear();
        Frame().SetOpenPath(Launch(c.version, c.url));
        Frame().OnCommand(RCmd::OpenLinkFile);
        EXPECT_EQ(m_boxes->Texts(), QStringList{c.message});
        EXPECT_EQ(Mgr().GetCurProjId(), m_projId);
        EXPECT_EQ(Mgr().GetCurProj().Desc, "Harbour");
        EXPECT_FALSE(GetPlanroomHooks().hasLabelMgr());
    }
}

TEST_F(ProgramPanteraTest, AGoneDrawingIsCountedOnceAndARePostedOneKeepsItsPostDate)
{
    // An earlier visit of the plan room: both of its drawings were downloaded.
    const std::int64_t firstPost = 1772615100;  // 2026-03-04 09:05 UTC
    const QByteArray rePostText = "2026-05-06T14:30:00Z";
    const QString footings = AddDrawing(m_projId, QStringLiteral("Footings"));
    const QString level2 = AddDrawing(m_projId, QStringLiteral("Level 2"));
    ASSERT_TRUE(InitCTreeSession());
    {
        CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
        CSbvProj proj;
        ASSERT_EQ(db->GetProj(m_projId, proj), 1);
        ASSERT_NO_FATAL_FAILURE(StoreBinding(*db, proj));
        for (const auto& [id, remote] : {std::pair{footings, "s1"}, std::pair{level2, "a2"}}) {
            CSbvDwgTag tag;
            ASSERT_EQ(db->LoadDwgTag(id, tag), 1);
            tag.RemoteURL = QString::fromLatin1(remote);
            tag.Source = QStringLiteral("Pantera");
            tag.PostDate = firstPost;
            QString error;
            ASSERT_TRUE(db->UpdateDwgTag(tag, nullptr, error)) << error.toStdString();
        }
    }
    CSbvProjDBMgr::Release();
    EndCTreeSession();
    // Now the plan room has the second drawing posted again and no longer the first.
    const QByteArray files = m_server.Url(QStringLiteral("/files/")).toUtf8();
    m_server.Route("/p9", {200,
                           "<PanteraProject><Identifier>P9</Identifier><Description>Harbour</Description>"
                           "<Folder Name='Arch'><File Identifier='a2' Description='Level 2' Filename='A201.tif' PostDate='" +
                               rePostText + "'>" + files + "A201.tif</File></Folder></PanteraProject>",
                           {}});
    const auto refresh = [this] {
        m_boxes->Clear();
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Refresh from Planroom"));
    };
    const auto stored = [](const QString& id) {
        auto tag = std::make_unique<CSbvDwgTag>();
        EXPECT_EQ(CSbvProjDBMgr::Get()->LoadDwgTag(id, *tag), 1) << id.toStdString();
        return tag;
    };
    std::int64_t rePost = 0;
    ASSERT_TRUE(ParseIsoDateTime(QString::fromLatin1(rePostText), rePost, false));

    ASSERT_NE(StartProgramShown(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
    ASSERT_EQ(Mgr().GetCurProjId(), m_projId);
    refresh();
    ASSERT_TRUE(WaitFor([&] { return !m_boxes->Texts().isEmpty(); })) << "a summary";
    EXPECT_EQ(m_boxes->Texts(), QStringList{"   1 Drawings stored locally were DELETED from the planroom\n"
                                            "   1 Drawings stored locally were CHANGED in the planroom\n"
                                            "   0 Drawings stored locally were unchanged in the planroom\n"});
    const auto gone = stored(footings);
    EXPECT_EQ(gone->RemDelete, 1);
    EXPECT_FALSE(gone->DocFile.isEmpty()) << "the user's file stays";
    const auto posted = stored(level2);
    EXPECT_EQ(posted->PostDate, firstPost);
    EXPECT_EQ(posted->NewPostDate, rePost);
    EXPECT_EQ(posted->RemDelete, 0);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-pantera-sync")));

    // Read again with nothing new: the removed drawing is not counted again, nothing is said.
    refresh();
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    EXPECT_EQ(stored(footings)->RemDelete, 1);
    EXPECT_EQ(stored(level2)->PostDate, firstPost);
    EXPECT_EQ(stored(level2)->NewPostDate, rePost);
}

TEST_F(ProgramPanteraTest, OpeningADrawingFileOutsideTheProjectLeavesNoPlanroomBehind)
{
    // The user switched the hint of the file opener off.
    GetAppPrefs()->WriteInt(RPref::HintUse_OpenDwg, 0);
    const QString outside = vrnotest::MakeTempFolder() + QStringLiteral("/Outside.tif");
    WritePagesTiff(outside, 1);
    ASSERT_TRUE(StartProgram({Launch("<Version>1</Version>", m_server.Url(QStringLiteral("/p9")))}));
    Show();
    ASSERT_TRUE(WaitFor([] { return TreeRow(QStringLiteral("Level 2")) != nullptr; }, 8000))
        << m_boxes->Texts().join("|").toStdString();
    ASSERT_TRUE(GetPlanroomHooks().hasLabelMgr());

    // The drawing of no project closes the plan room's project, its synchroniser with it.
    vrnotest::AnswerFileDialog(outside);
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Open Drawing File..."));
    ASSERT_TRUE(WaitFor([&] { return Dwg() && Doc().GetPathName() == outside; }, 5000));
    EXPECT_FALSE(Mgr().IsProjOpen());
    EXPECT_FALSE(GetPlanroomHooks().hasLabelMgr());
    EXPECT_TRUE(Mgr().GetDwgs().empty());
    ASSERT_TRUE(WaitFor([] { return TreeRow(QStringLiteral("Planroom Folders")) == nullptr; }));
    EXPECT_EQ(TreeRow(QStringLiteral("Level 2")), nullptr);
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-pantera-closed")));
}
