// The sample project, the second database, the project listing and the test readers and
// writers of breakdown categories and defaults.
#include "stores/xfer/tests/cases/XferEnv.h"

#include "data/DataLayer.h"
#include "foundation/PathFns.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"
#include "model/records/Trace.h"
#include "model/online/SbvIssue.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"
#include "model/search/PSrchPatDef.h"

#include <QDir>

// Texts for other items are dropped without a trace, so a test can compare the kept list as a
// whole.
void RTestProgress::SetItemText(int id, const QString& text)
{
    if (id == 1005)
        lines.append(text);
}

// The call counts itself before it decides, so the limit names the first poll that answers 0. With
// a limit of 3, polls 1 and 2 return 1, and poll 3 and those after it return 0. A negative limit,
// the default, keeps the answer at 1.
int RTestProgress::PumpMessages()
{
    ++polls;
    return m_cancelAt < 0 || polls < m_cancelAt ? 1 : 0;
}

namespace {

// The values of every row of a table whose first index field begins with the text.
QStringList Rows(CRDataSrc* table, const QString& prefix, const QStringList& fields)
{
    QStringList rows;
    // The filter column comes from the table's first index, not from a name, so the table must
    // have an index 0 with at least one segment.
    const CRDataFld* first = table->GetIndex(0)->Segments().front().field;
    // The walk goes through the whole index and skips rows that do not match instead of stopping
    // at them, so the result does not depend on where the matching rows stand. Anything but DataOk
    // ends it.
    for (int r = table->First(0, 0); r == DataOk; r = table->Next(0, 0)) {
        QString key;
        first->GetText(key);
        if (!key.startsWith(prefix))
            continue;
        QStringList values;
        // Values appear in the order the caller names the fields, each with its name in front, as
        // in "WBStdsCatID=C2 WBProjDfltID=7.55 DfltKey=Wall".
        for (const QString& f : fields) {
            QString text;
            table->FindField(f)->GetText(text);
            values << f + QLatin1Char('=') + text;
        }
        rows << values.join(QLatin1Char(' '));
    }
    return rows;
}

}  // namespace

// The hooks reach the database and the picked folder through this at the time they run, not when
// they are installed. A test may therefore set m_pickFolder later, and the same hooks serve the
// second database after SwitchDatabase.
void XferTest::SetUp()
{
    ProjDbTest::SetUp();
    m_outside = vrnotest::MakeTempFolder(QStringLiteral("outside"));
    // Breakdown categories and defaults belong to the model: these stand-ins write the
    // project's WBProjDflt rows and read them back into the receiving project.
    RProjXferHooks hooks;
    // The two categories are fixed and do not come from the database. C2 must be among them,
    // because the sample's default row belongs to it and readBrkdnDflt refuses a category it has
    // not met.
    hooks.writeBrkdnCats = [](CRStrmOut& out, CSbvStrmMgr&) {
        for (const char* id : {"C1", "C2"}) {
            out.BeginObject(QStringLiteral("BrkdnCat"));
            out.WriteStr(QStringLiteral("ID"), QLatin1String(id));
            out.EndObject();
        }
    };
    // The object is read to its end before anything is stored. A second object with the same ID
    // replaces the first in the map, and one without an ID is reported as a failure.
    hooks.readBrkdnCat = [](CRStrmIn& in, CSbvStrmMgrImp& mgr) {
        QString id;
        while (in.Next()) {
            if (in.GetName() == QLatin1String("ID"))
                id = in.GetStr();
        }
        auto cat = std::make_unique<CSbvBrkdnCat>();
        cat->ID = id;
        mgr.GetBrkdnCatMap()[id] = std::move(cat);
        return !id.isEmpty();
    };
    // Rows of other projects are passed over by comparing the whole owner ID, so project 7 does
    // not pick up rows of project 70.
    hooks.writeBrkdnDflts = [this](CRStrmOut& out, const QString& projId, CSbvStrmMgr&) {
        CRDataSrc* t = m_mgr->GetTable(CSbvProjDBMgr::WBProjDflt);
        for (int r = t->First(0, 0); r == DataOk; r = t->Next(0, 0)) {
            QString owner, cat, id, key;
            t->FindField(QStringLiteral("WBProjID"))->GetText(owner);
            if (owner != projId)
                continue;
            t->FindField(QStringLiteral("WBStdsCatID"))->GetText(cat);
            t->FindField(QStringLiteral("WBProjDfltID"))->GetText(id);
            t->FindField(QStringLiteral("DfltKey"))->GetText(key);
            out.BeginObject(QStringLiteral("BrkdnDflt"));
            out.WriteStr(QStringLiteral("Cat"), cat);
            out.WriteStr(QStringLiteral("ID"), id);
            out.WriteStr(QStringLiteral("Key"), key);
            out.EndObject();
        }
    };
    // The nested conditional picks the string to assign to: "Cat" and "ID" have their own, and any
    // other name lands in key.
    hooks.readBrkdnDflt = [this](CRStrmIn& in, CSbvStrmMgrImp& mgr) {
        QString cat, id, key;
        while (in.Next()) {
            const QString& name = in.GetName();
            (name == QLatin1String("Cat") ? cat : name == QLatin1String("ID") ? id : key) = in.GetStr();
        }
        // This makes the order in the stream matter: the categories must have been read into the
        // map before the first default that names them.
        if (!mgr.GetBrkdnCatMap().count(cat))
            return false;
        // The row is filed under the receiving project and its own ID goes through the manager's
        // mapping, while the category ID is kept as written, since it was looked up in the map
        // under that name.
        return AddRow(CSbvProjDBMgr::WBProjDflt, {{"WBProjID", mgr.GetProjId()}, {"WBStdsCatID", cat},
                                                   {"WBProjDfltID", mgr.MapId(id)}, {"DfltKey", key}}) == DataOk;
    };
    // Returning true stands for the user accepting the dialog; none of these cases cancels there.
    hooks.editImportedProject = [this](CSbvProj& proj) {
        if (!m_pickFolder.isEmpty())
            proj.Folder = m_pickFolder;
        return true;
    };
    SetProjXferHooks(hooks);
}

void XferTest::TearDown()
{
    // The hooks hold a pointer to this fixture, so they are emptied before it goes away. Left
    // installed, they would call into a destroyed object on the next transfer.
    SetProjXferHooks({});
    ProjDbTest::TearDown();
}

// The base class's steps are called by name on purpose. This class's own TearDown would empty the
// hooks, and its SetUp would replace m_outside, where the exported package lies.
void XferTest::SwitchDatabase(int nextProjId)
{
    ProjDbTest::TearDown();
    ProjDbTest::SetUp();
    QString id;
    // IDs are drawn and thrown away until the one before the wanted number has been given out: for
    // 22 the loop ends when it gets 21. A failed draw ends the helper through the assertion, not
    // the test that called it.
    while (id.toInt() < nextProjId - 1)
        ASSERT_TRUE(m_mgr->NextProjId(id));
}

// Objects are added before those that refer to them: the project first, then items from the
// container down, then drawings, and only then the issue, label and search that name a drawing. An
// assertion that fails here leaves this method only, so the caller goes on with a partial sample.
void XferTest::BuildSample()
{
    CSbvProj proj;
    proj.ProjID = QStringLiteral("7");
    proj.Desc = QStringLiteral("Tower");
    proj.Folder = m_sampleFolder = m_folder + QStringLiteral("/Tower");
    proj.Customer = QStringLiteral("Acme");
    proj.Location = QStringLiteral("Dock 4");
    proj.Scale = QStringLiteral("1/4 Inch = 1 Foot");
    proj.ProjType = QStringLiteral("Office");
    proj.ProjSize = 12000;
    proj.AutoSave = proj.AutoRef = 1;
    // After 2038: times are kept in 64 bits.
    proj.BidDate = 2524608000LL;
    // Creating the sub-folder creates the project folder above it too.
    QDir().mkpath(m_sampleFolder + QStringLiteral("/Arch"));
    QString error;
    ASSERT_EQ(m_mgr->AddProj(proj, &error), 1) << qPrintable(error);
    // The IDs below are written by hand and reach 7.55, so the counter is put past them at 60.
    ASSERT_TRUE(m_mgr->SetProjLastSpecId(QStringLiteral("7"), 60));

    // A failed assertion inside the lambda leaves only the lambda, and the following items are
    // still attempted.
    auto addItem = [&](const char* id, const char* cont, const char* code, int type, const char* fmla = "") {
        CSbvItemNode node;
        node.NodeID = QLatin1String(id);
        node.ContID = QLatin1String(cont);
        node.BrkdnCode = QLatin1String(code);
        node.Desc = QStringLiteral("Item ") + QLatin1String(code);
        node.DataType = type;
        node.Fmla = QLatin1String(fmla);
        node.DoxAsn = type == ItemTypeCount;
        node.BidCode = QStringLiteral("03-100");
        node.UomBase = 2;
        node.SetTraceText(QStringLiteral("1,2,3"));
        QString e;
        ASSERT_EQ(m_mgr->AddItemNode(QStringLiteral("7"), node, &e), 1) << qPrintable(e);
    };
    // Item 7.15 goes in ahead of 7.12 because the formula of 7.12 refers to it by its code, {05}.
    addItem("7.10", "7", "01", ItemTypeNone);
    addItem("7.11", "7.10", "02", ItemTypeCount);
    addItem("7.15", "7.10", "05", ItemTypeNumber);
    addItem("7.12", "7.11", "03", ItemTypeFormula, "Up.Count + {05}");
    {
        // Built by hand because addItem has no way to give a value, a cost book or a description
        // of its own.
        CSbvItemNode node;
        node.NodeID = QStringLiteral("7.13");
        node.ContID = QStringLiteral("7");
        node.BrkdnCode = QStringLiteral("09");
        // The text is 78 characters long, and the closing "end" shows in a listing whether a
        // transfer cut it short.
        node.Desc = QString(75, QLatin1Char('d')) + QStringLiteral("end");
        node.DataType = ItemTypeText;
        node.Value = QStringLiteral("by hand");
        node.CostBook = QStringLiteral("CB-1");
        ASSERT_EQ(m_mgr->AddItemNode(QStringLiteral("7"), node, &error), 1) << qPrintable(error);
    }

    const struct {
        const char* id;
        const char* file;
        const char* source;
        int rotation;
    } dwgs[] = {
        {"7.20", "A101.pdf", "", 90},
        {"7.21", "Arch/A102.tif", "planroom:abc/123", 0},
        {"7.22", "S1.pdf", "", 270},
    };
    // Each file holds its own drawing ID, such as "drawing 7.20", so a test can tell from the
    // bytes alone which drawing it got back.
    for (const auto& d : dwgs) {
        const QString file = m_sampleFolder + QLatin1Char('/') + QLatin1String(d.file);
        ASSERT_TRUE(vrnotest::WriteFile(file, QByteArray("drawing ") + d.id));
        CSbvDwgTag dwg;
        dwg.DocID = QLatin1String(d.id);
        dwg.ProjID = QStringLiteral("7");
        dwg.Desc = QStringLiteral("Sheet ") + QLatin1String(d.id);
        dwg.DocFile = file;
        dwg.DocType = QFileInfo(file).suffix().toUpper();
        dwg.Rotation = d.rotation;
        dwg.Source = QLatin1String(d.source);
        dwg.DrawingNum = QLatin1String(d.id).right(2);
        dwg.PostDate = 20000;
        // The rotation of 270 also serves as the mark for the hidden drawing, which makes 7.22 the
        // only one.
        dwg.Hidden = d.rotation == 270;
        ASSERT_EQ(m_mgr->AddDwgTag(dwg, nullptr, &error), 1) << qPrintable(error);
    }

    CSbvIssue issue;
    issue.SetID(QStringLiteral("7.30"));
    issue.Desc = QStringLiteral("Door swing?");
    issue.CreateName = QStringLiteral("Pat");
    issue.StatCurr = issue.StatOrig = 1;
    issue.PostTime = 2524608000LL;
    auto asn = std::make_unique<CSbvIssAsn>();
    asn->DocDoxID = QStringLiteral("7.20");
    asn->Kind = 2;
    asn->View = QStringLiteral("Level 2");
    // The assignment is made apart from the issue and has to be told its ID, so this must follow
    // SetID.
    asn->IssueID = issue.GetID();
    issue.Assignments.push_back(std::move(asn));
    // The activity is given the address of the local issue, which therefore stays in place until
    // AddIssue has run.
    auto act = std::make_unique<CSbvIssAct>(&issue);
    act->Guid = QStringLiteral("{5E0A1C2D-0000-4000-8000-000000000031}");
    act->Note = QStringLiteral("Swing out");
    act->AddTarget(QStringLiteral("7.20"));
    issue.Activities.push_back(std::move(act));
    ASSERT_EQ(m_mgr->AddIssue(QStringLiteral("7"), issue, &error), 1) << qPrintable(error);

    CSbvLabel arch;
    arch.LabelID = QStringLiteral("7.40");
    arch.ContID = QStringLiteral("7");
    arch.Name = QStringLiteral("Arch");
    arch.Sequence = 2;
    ASSERT_EQ(m_mgr->AddLabel(arch, &error), 1) << qPrintable(error);
    CSbvLabel sub;
    sub.LabelID = QStringLiteral("7.41");
    sub.ContID = QStringLiteral("7.40");
    sub.Name = QStringLiteral("Level 1");
    ASSERT_EQ(m_mgr->AddLabel(sub, &error), 1) << qPrintable(error);
    // The drawing hangs on the nested label, not the top one, so a transfer that loses the inner
    // level shows up in the listing.
    ASSERT_EQ(m_mgr->AddDwgLabelAsn(QStringLiteral("7.41"), QStringLiteral("7.21")), 1);

    // The three values differ in kind: a plain one, one with a semicolon inside, and one that is a
    // drawing ID. An import has to translate the last for the listings to agree.
    m_mgr->SetProjPref(QStringLiteral("7"), QStringLiteral("Dwg20/Snap"), QStringLiteral("1"), false);
    m_mgr->SetProjPref(QStringLiteral("7"), QStringLiteral("FtpSite"), QStringLiteral("ftp.example;/plans"), false);
    m_mgr->SetProjPref(QStringLiteral("7"), QStringLiteral("LastDwgID"), QStringLiteral("7.21"), true);

    CPSrchPatDef pattern;
    pattern.PatDefID = QStringLiteral("7.50");
    auto search = std::make_unique<CPSrchDwgSrch>();
    search->DwgSrchID = QStringLiteral("7.51");
    search->DrawingID = QStringLiteral("7.20");
    search->Page = 1;
    search->Status = 1;
    search->UserID = QStringLiteral("pat");
    search->AreaID = QStringLiteral("All");
    pattern.Searches.push_back(std::move(search));
    ASSERT_EQ(m_mgr->AddPatDef(QStringLiteral("7"), pattern, &error), 1) << qPrintable(error);

    ASSERT_EQ(AddRow(CSbvProjDBMgr::WBProjDflt, {{"WBProjID", QStringLiteral("7")}, {"WBStdsCatID", QStringLiteral("C2")},
                                                 {"WBProjDfltID", QStringLiteral("7.55")}, {"DfltKey", QStringLiteral("Wall")}}),
              DataOk);
    // The worksheet is computed as the program keeps it, so that an import computing the
    // imported items again meets the same values.
    m_mgr->RecalcItemTree(QStringLiteral("7"));
}

// Description and folder are left out of the project line, so a copy that had to take another
// folder name still compares equal. Lines keep the order the manager returns.
QStringList XferTest::Listing(const QString& projId)
{
    QStringList lines;
    // The bare project ID has no dot and is handled first. Otherwise the ID with its dot is
    // replaced wherever it occurs, so "7.21" in one database and "22.21" in the other both become
    // "P.21".
    auto norm = [&projId](QString text) {
        if (text == projId)
            return QStringLiteral("P");
        return text.replace(projId + QLatin1Char('.'), QStringLiteral("P."));
    };
    CSbvProj proj;
    if (!m_mgr->GetProj(projId, proj))
        return {QStringLiteral("no project")};
    lines << QStringLiteral("project %1|%2|%3|%4|%5|%6|%7|%8|%9")
                 .arg(proj.Customer, proj.Location, proj.Scale, proj.ProjType, QString::number(proj.ProjSize),
                      QString::number(proj.BidDate), QString::number(proj.AutoSave), QString::number(proj.AutoRef),
                      proj.Guid);
    // A std::function is used because the lambda calls itself. Each item is written before its
    // children, so the order of lines also shows the shape of the tree.
    std::function<void(const QString&, int)> items = [&](const QString& cont, int depth) {
        CSbvItemNodePtrArray nodes;
        m_mgr->ListChildNodes(cont, nodes);
        for (const auto& n : nodes) {
            QString trace;
            n->GetTrace().ToStr(trace);
            lines << QStringLiteral("item %1 in %2: %3|%4|%5|%6|%7|%8|%9")
                         .arg(norm(n->NodeID), norm(n->ContID), n->BrkdnCode, n->Desc, QString::number(n->DataType),
                              n->Fmla, n->Value, n->BidCode, n->ItemGuid)
                  + QStringLiteral("|%1|%2|%3").arg(n->CostBook, trace, QString::number(n->UomBase));
            // The limit ends the walk should an item contain itself through its children. Depth
            // starts at 0, so eleven levels are listed.
            if (depth < 10)
                items(n->NodeID, depth + 1);
        }
    };
    items(projId, 0);
    QStringList ids;
    m_mgr->ListProjDwgIdsWithFile(projId, ids);
    for (const QString& id : ids) {
        CSbvDwgTag d;
        m_mgr->LoadDwgTag(id, d);
        QString rel;
        MakeRelPath(proj.Folder, d.DocFile, rel);
        lines << QStringLiteral("drawing %1: %2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(norm(d.DocID), d.Desc, rel, d.DocType, QString::number(d.Rotation), d.Source, d.DrawingNum,
                          QString::number(d.PostDate), QString::number(d.Hidden));
    }
    CSbvIssuePtrArray issues;
    m_mgr->ListIssues(projId, issues);
    for (const auto& i : issues) {
        lines << QStringLiteral("issue %1: %2|%3|%4|%5|%6|%7")
                     .arg(norm(i->GetID()), i->Desc, i->CreateName, QString::number(i->StatCurr),
                          QString::number(i->PostTime), i->Guid, QString::number(i->Assignments.size()));
        for (const auto& a : i->Assignments)
            lines << QStringLiteral("  on %1 %2 %3").arg(norm(a->DocDoxID), a->GetKindCode(), a->View);
        for (const auto& a : i->Activities) {
            QStringList targets;
            for (const QString& t : a->Targets)
                targets << norm(t);
            lines << QStringLiteral("  act %1 %2 %3").arg(a->Guid, a->Note, targets.join(QLatin1Char(',')));
        }
    }
    CSbvLabelPtrArray labels;
    m_mgr->ListLabels(projId, labels);
    for (const auto& l : labels) {
        QStringList dwgIds;
        m_mgr->ListDwgsOfLabel(l->LabelID, dwgIds);
        for (QString& d : dwgIds)
            d = norm(d);
        lines << QStringLiteral("label %1 in %2: %3|%4|%5").arg(norm(l->LabelID), norm(l->ContID), l->Name,
                                                             QString::number(l->Sequence), dwgIds.join(QLatin1Char(',')));
    }
    // The settings are written by the program's own exporter into one string, so IDs inside keys
    // or values are normalized together.
    CRStrmStrOut prefs;
    m_mgr->ExportProjPrefs(prefs, projId, QStringLiteral("Pref"));
    lines << QStringLiteral("prefs ") + norm(QString::fromUtf8(prefs.GetBuffer()));
    CPSrchPatDefPtrArray patterns;
    m_mgr->ListPatDefs(projId, QString(), patterns);
    for (const auto& p : patterns) {
        lines << QStringLiteral("pattern ") + norm(p->PatDefID);
        for (const auto& s : p->Searches)
            lines << QStringLiteral("  search %1 on %2 page %3 status %4 %5 %6")
                         .arg(norm(s->DwgSrchID), norm(s->DrawingID), QString::number(s->Page),
                              QString::number(s->Status), s->UserID, s->AreaID);
    }
    for (const QString& row : Rows(m_mgr->GetTable(CSbvProjDBMgr::WBProjDflt), projId,
                                   {QStringLiteral("WBStdsCatID"), QStringLiteral("WBProjDfltID"), QStringLiteral("DfltKey")}))
        lines << QStringLiteral("default ") + norm(row);
    return lines;
}
