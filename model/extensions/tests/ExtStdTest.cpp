// Templates and the manager: variable names refused with their messages, the stream form with
// a mode this program does not know, the database's refusals kept out of memory, the project
// defaults with their stored keys and the older setting converted once, and the list columns.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/extensions/tests/ExtTestKit.h"

#include <gtest/gtest.h>

#include <map>

TEST(ExtStd, VariableNamesThatAreNotValidOrNotUniqueAreRefusedWithTheirMessages)
{
    struct Case {
        QString name;
        QString message;
    } const invalid[] = {
        {QString(), QStringLiteral("Name may not be blank")},
        {QStringLiteral("2x4"), QStringLiteral("Name must start with a letter on an underscore(_)")},
        {QString(33, QLatin1Char('a')), QStringLiteral("Names must be 32 characters long or less")},
        {QStringLiteral("Wall.Height"), QStringLiteral("Character 5 isn't a letter, number or underscore")},
        {QStringLiteral("a/b"), QStringLiteral("Character 2 isn't a letter, number or underscore")},
    };
    // The limits are tried from both sides: 33 characters are refused here and 32 accepted below.
    // The position in a message counts from 1, so the dot in "Wall.Height" is character 5.
    for (const Case& c : invalid) {
        QString message;
        EXPECT_FALSE(ValidateVarName(c.name, message)) << qPrintable(c.name);
        EXPECT_EQ(message, c.message);
    }
    QString message;
    EXPECT_TRUE(ValidateVarName(QStringLiteral("_Studs_2"), message));
    EXPECT_TRUE(ValidateVarName(QString(32, QLatin1Char('a')), message));

    // The map collects the accepted names over the calls, so one map has to serve all variables of
    // a template. Names that differ only in case are the same, and the message shows the name as
    // the later variable has it.
    std::map<QString, int> names;
    CSbvExtStdItemNum studs, again, area;
    studs.Name = QStringLiteral("Studs");
    again.Name = QStringLiteral("STUDS");
    area.Name = QStringLiteral("area");
    EXPECT_TRUE(studs.CheckNameUnique(names, message));
    EXPECT_FALSE(again.CheckNameUnique(names, message));
    EXPECT_EQ(message, QStringLiteral("You have duplicate variables named \"STUDS\""));
    // This name isn't in the map yet. It is refused because a computed value already has it,
    // whatever the other variables are called.
    EXPECT_FALSE(area.CheckNameUnique(names, message));
    EXPECT_EQ(message, QStringLiteral("You have a variable named \"area\".\nYou can't have a variable with the same name "
                                      "as a computed value"));
}

TEST(ExtStd, AModeThisProgramDoesNotKnowIsReadWithTheRestAndMarksTheTemplate)
{
    RExtStoreScope scope;
    CSbvExtStdJoist std;
    std.Desc = QStringLiteral("Joists");
    std.ID = QStringLiteral("7");
    std.AddBuiltinVars();
    // The header is written inside an object of its own, which is the form ReadStdFromText takes.
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("StdExt"));
    std.WriteHdr(out);
    out.EndObject();
    QByteArray text = out.GetBuffer();
    std::unique_ptr<CSbvExtStd> back = CSbvExtMgr::ReadStdFromText(text);
    ASSERT_TRUE(back);
    // The unchanged text must come back equal and without the mark first, so that the mark further
    // down can only be due to the changed mode.
    EXPECT_TRUE(back->IsSame(std));
    EXPECT_FALSE(back->ReadErrors);

    // The first variable's mode from a later program.
    const int at = text.indexOf("MPTko(\"Pg\")");
    ASSERT_GE(at, 0);
    // The 11 characters of MPTko("Pg") are exchanged. Only the first place found is changed, so
    // the variables after it keep a mode that can be read.
    text.replace(at, 11, "MPTko(\"PgLater\")");
    back = CSbvExtMgr::ReadStdFromText(text);
    ASSERT_TRUE(back) << text.constData();
    EXPECT_TRUE(back->ReadErrors);
    const auto& fmla = static_cast<const CSbvExtStdFmla&>(*back);
    ASSERT_EQ(fmla.GetItemCount(), 4) << "the variables after it are read";
    EXPECT_EQ(fmla.GetItem(3)->Name, QLatin1String("Width"));
    // The next variable still has its own mode: the unknown one affected neither its neighbour nor
    // the place where reading went on.
    EXPECT_EQ(fmla.GetItem(1)->MPTko, CSbvExtStdItem::MPPage);

    // Stored, it is never written back: not by an edit, nor by a project default.
    scope.Store.Stds.push_back(back->Copy());
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    CSbvExtStd* loaded = mgr.FindStd(QStringLiteral("7"));
    ASSERT_TRUE(loaded && loaded->ReadErrors);
    std::unique_ptr<CSbvExtStd> edited = loaded->Copy();
    edited->Desc = QStringLiteral("Edited");
    QString message;
    EXPECT_FALSE(mgr.UpdateStd(*edited, &message));
    EXPECT_FALSE(message.isEmpty());
    // A project default is a mark on the variable in the template's row, so setting it would mean
    // writing the row. It is refused for the same reason as the edit.
    EXPECT_FALSE(mgr.SetVarProjDflt(QStringLiteral("7"), QStringLiteral("Spacing"), true));
    // The template in memory must not have the mark either, or it would differ from the row in the
    // store.
    EXPECT_FALSE(static_cast<CSbvExtStdFmla*>(loaded)->FindItem(QStringLiteral("Spacing"))->ProjDflt);
    EXPECT_EQ(scope.Store.Writes, 0);
    EXPECT_EQ(mgr.FindStd(QStringLiteral("7"))->Desc, QLatin1String("Joists"));
}

TEST(ExtStd, WhatTheDatabaseRefusesIsNotKeptInMemory)
{
    RExtStoreScope scope;
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    CSbvExtStdFmla std;
    std.Desc = QStringLiteral("Studs");
    AddNum(std, QStringLiteral("Spacing"), QStringLiteral("16"));
    // The template goes in without an ID. The manager's copy gets one together with a GUID, while
    // the local object stays as it was, which is why its ID is set by hand further down.
    const int at = mgr.AddStd(std);
    ASSERT_GE(at, 0);
    const QString id = mgr.GetStd(at)->ID;
    EXPECT_FALSE(id.isEmpty());
    EXPECT_FALSE(mgr.GetStd(at)->Guid.isEmpty());

    // Edits are made on a copy and handed over with UpdateStd. Changing the manager's own template
    // would leave the new text in memory even when the store refuses it.
    std::unique_ptr<CSbvExtStd> edited = mgr.GetStd(at)->Copy();
    edited->Desc = QStringLiteral("Wall studs");
    ASSERT_TRUE(mgr.UpdateStd(*edited));
    EXPECT_EQ(mgr.FindStd(id)->Desc, QLatin1String("Wall studs"));
    EXPECT_EQ(scope.Store.Find(id)->Desc, QLatin1String("Wall studs"));

    // From here the store turns the update down. The manager has to pass on the store's message
    // and go on showing the last description that was saved.
    scope.Store.RefuseUpdates = 1;
    edited->Desc = QStringLiteral("Refused");
    QString message;
    EXPECT_FALSE(mgr.UpdateStd(*edited, &message));
    EXPECT_EQ(message, QLatin1String("Changed by another user"));
    EXPECT_EQ(mgr.FindStd(id)->Desc, QLatin1String("Wall studs"));

    // With an ID that is already taken, AddStd returns -1 and the number of templates stays at
    // one.
    std.ID = id;
    EXPECT_EQ(mgr.AddStd(std, &message), -1);
    EXPECT_EQ(mgr.GetStdCount(), 1);
    EXPECT_TRUE(mgr.DeleteStd(id));
    EXPECT_FALSE(mgr.FindStd(id));
    // Deleting an ID that is no longer there returns false.
    EXPECT_FALSE(mgr.DeleteStd(id));

    // An imported template takes a new ID, stays out of the database until kept, and is
    // found again by its GUID.
    CSbvExtStdFmla foreign;
    // The ID comes from another database and says nothing about the templates here, so only the
    // GUID can tell that two imports are the same template.
    foreign.ID = QStringLiteral("5");
    foreign.Desc = QStringLiteral("Foreign");
    foreign.NewGuid(true);
    CSbvExtStd* imported = mgr.ImportStd(foreign);
    ASSERT_TRUE(imported);
    EXPECT_NE(imported->ID, QLatin1String("5"));
    EXPECT_TRUE(imported->New);
    // The second import returns the very same object and doesn't make another template with yet
    // another ID.
    EXPECT_EQ(mgr.ImportStd(foreign), imported);
    EXPECT_FALSE(scope.Store.Find(imported->ID));
    mgr.SaveNewStds();
    EXPECT_TRUE(scope.Store.Find(imported->ID));
    EXPECT_FALSE(imported->New);
}

namespace {

// The open project's settings, as the project database keeps them.
struct RProjPrefs {
    // The hooks are shared by the whole program and keep a pointer to this object, so it must stay
    // where it is and live as long as they are set. Project and key are joined with a bar, as in
    // "P1|ExtProjDflt/12.Height".
    RProjPrefs()
    {
        RExtHooks& hooks = GetExtHooks();
        hooks.projPref = [this](const QString& proj, const QString& key, QString& value) {
            const auto found = prefs.find(proj + QLatin1Char('|') + key);
            if (found == prefs.end())
                return false;
            value = found->second;
            return true;
        };
        hooks.setProjPref = [this](const QString& proj, const QString& key, const QString& value) {
            prefs[proj + QLatin1Char('|') + key] = value;
        };
    }
    ~RProjPrefs()
    {
        // The hooks have to go with the object, or the next test would call into a map that no
        // longer exists.
        GetExtHooks().projPref.Reset();
        GetExtHooks().setProjPref.Reset();
    }
    std::map<QString, QString> prefs;
};

}  // namespace

TEST(ExtStd, AProjectDefaultIsUsedByInstancesWithoutTheirOwnValueAndKeptPerProject)
{
    RExtStoreScope scope;
    RProjPrefs project;
    // The older setting is emptied so that the defaults come only from the template's mark and the
    // project's values.
    GetAppPrefs()->WriteStr(RPref::ExtProjDflts, QString());
    CSbvExtStdFmla wall;
    wall.ID = QStringLiteral("12");
    AddNum(wall, QStringLiteral("Height"), QStringLiteral("8")).ProjDflt = 1;
    AddFmla(wall, QStringLiteral("Face"), QStringLiteral("Height * Length"));
    scope.Store.Stds.push_back(wall.Copy());
    // The key is made of the template's ID, a dot and the variable's name. Here the project has 10
    // where the template says 8.
    project.prefs[QStringLiteral("P1|ExtProjDflt/12.Height")] = QStringLiteral("10");

    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    // The project's defaults are loaded before the instances are made, since MakeInst calculates
    // them at once.
    mgr.LoadProjDflts(QStringLiteral("P1"));
    RTestMeas meas({{{0, 0}, {30, 0}}});
    auto plain = MakeInst<CSbvExtInstFmla>(QStringLiteral("12"), meas);
    auto own = MakeInst<CSbvExtInstFmla>(QStringLiteral("12"), meas);
    own->SetVarNum(QStringLiteral("Height"), QStringLiteral("9"), 9);
    own->Recalc();
    EXPECT_EQ(Num(*plain, QStringLiteral("Height")), 10) << "the project's default";
    // The default goes on into the formula: 10 x 30 = 300. With the template's 8 it would be 240.
    EXPECT_EQ(Num(*plain, QStringLiteral("Face")), 300);
    EXPECT_EQ(Num(*own, QStringLiteral("Height")), 9) << "an own value stays";

    // Changed and saved under the template's ID and the variable's name.
    mgr.FindProjDflt(QStringLiteral("Height"))->Value = QStringLiteral("11");
    mgr.SaveProjDflts();
    EXPECT_EQ(project.prefs[QStringLiteral("P1|ExtProjDflt/12.Height")], QLatin1String("11"));
    // Another project without a value: the template's default.
    mgr.LoadProjDflts(QStringLiteral("P2"));
    auto other = MakeInst<CSbvExtInstFmla>(QStringLiteral("12"), meas);
    EXPECT_EQ(Num(*other, QStringLiteral("Height")), 8);
    // Loading a second project replaces the list and doesn't add to it: there is still one entry,
    // now without the value from P1.
    ASSERT_EQ(mgr.GetProjDfltList().size(), 1u);

    // A name that is no valid name takes no default: its key could meet another one's.
    CSbvExtStdFmla odd;
    odd.ID = QStringLiteral("13");
    // A dot separates the ID from the name in the key, so a name with a dot of its own would make
    // the key ambiguous.
    AddNum(odd, QStringLiteral("A.B"), QStringLiteral("1")).ProjDflt = 1;
    scope.Store.Stds.push_back(odd.Copy());
    // The second template was put in the store behind the manager's back. Releasing the manager
    // makes the next Get start afresh and load it.
    CSbvExtMgr::Release();
    CSbvExtMgr::Get().LoadProjDflts(QStringLiteral("P1"));
    EXPECT_EQ(CSbvExtMgr::Get().GetProjDfltList().size(), 1u);
    EXPECT_FALSE(CSbvExtMgr::Get().FindProjDflt(QStringLiteral("A.B")));
}

TEST(ExtStd, TheOlderProjectDefaultSettingIsConvertedOnce)
{
    RExtStoreScope scope;
    CSbvExtStdFmla cost;
    cost.ID = QStringLiteral("12");
    AddNum(cost, QStringLiteral("Cost"), QStringLiteral("1"));
    scope.Store.Stds.push_back(cost.Copy());
    CSbvPrefs* prefs = GetAppPrefs();
    // The older setting holds pairs of a variable name and a template ID, here Cost in template
    // 12.
    prefs->WriteStr(RPref::ExtProjDflts, QStringLiteral("Cost;12;"));
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    // Looking up a default doesn't convert anything. That happens only in EnsureProjDflts.
    EXPECT_TRUE(mgr.FindProjDflt(QStringLiteral("Cost")) == nullptr);
    mgr.EnsureProjDflts();
    EXPECT_TRUE(mgr.FindProjDflt(QStringLiteral("Cost")));
    EXPECT_TRUE(static_cast<CSbvExtStdFmla*>(scope.Store.Find(QStringLiteral("12")))->FindItem(QStringLiteral("Cost"))->ProjDflt)
        << "the template's row is rewritten with the mark";
    QString text;
    // The old text is kept under another name and the setting itself is emptied, which leaves
    // nothing to convert the next time.
    ASSERT_TRUE(prefs->ReadStr(RPref::ExtProjDfltsOld, text));
    EXPECT_EQ(text, QLatin1String("Cost;12;"));
    ASSERT_TRUE(prefs->ReadStr(RPref::ExtProjDflts, text));
    EXPECT_TRUE(text.isEmpty());
    const int writes = scope.Store.Writes;
    // A new manager has no memory of the conversion, so the unchanged number of writes shows that
    // the stored settings alone prevent a second one.
    CSbvExtMgr::Release();
    CSbvExtMgr::Get().EnsureProjDflts();
    EXPECT_EQ(scope.Store.Writes, writes) << "converted once";
}

TEST(ExtStd, ListColumnsAreSharedByNameWithTheirTotals)
{
    RExtStoreScope scope;
    CSbvPrefs* prefs = GetAppPrefs();
    // The older form is a list of names only. The columns come back in order of name, not in the
    // order they were stored.
    prefs->WriteStr(RPref::ExtListCol, QStringLiteral("Studs;Area2;"));
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    QStringList names;
    std::vector<int> flags;
    mgr.GetListCols(names, flags);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Area2"), QStringLiteral("Studs")}));
    EXPECT_EQ(flags, (std::vector<int>{0, 0})) << "the older setting has no totals";
    // The first change writes all columns in the newer form, in which each name is followed by its
    // totals flag, so Area2 is carried over with 0.
    mgr.SetListCol(QStringLiteral("Studs"), true, 1);
    QString text;
    ASSERT_TRUE(prefs->ReadStr(RPref::ExtListCol2, text));
    EXPECT_EQ(text, QLatin1String("Area2;0;Studs;1"));

    CSbvExtStdFmla wall;
    wall.ID = QStringLiteral("1");
    AddNum(wall, QStringLiteral("Studs"), QStringLiteral("4"), 0);
    AddTemplate(wall);
    RTestMeas meas({{{0, 0}, {30, 0}}});
    auto a = MakeInst<CSbvExtInstFmla>(QStringLiteral("1"), meas);
    auto b = MakeInst<CSbvExtInstFmla>(QStringLiteral("1"), meas);
    b->SetVarNum(QStringLiteral("Studs"), QStringLiteral("6"), 6);
    CSbvExtListColValMap va, vb, totals;
    a->CollectListValues(va);
    b->CollectListValues(vb);
    // Two columns are chosen but the template has no variable Area2, so only Studs gives a value.
    ASSERT_EQ(va.size(), 1u);
    EXPECT_EQ(va[QStringLiteral("Studs")]->Tot, 1);
    // The last argument adds when true and takes away when false: 4 + 6 = 10 here, and back to 0
    // below. One instance can so be removed from the totals without going through the others.
    AddListTotals(totals, va, true);
    AddListTotals(totals, vb, true);
    EXPECT_EQ(totals[QStringLiteral("Studs")]->Num, 10);
    AddListTotals(totals, va, false);
    AddListTotals(totals, vb, false);
    ASSERT_EQ(totals.count(QStringLiteral("Studs")), 1u) << "taken out again, the entry stays";
    EXPECT_EQ(totals[QStringLiteral("Studs")]->Num, 0);
}
