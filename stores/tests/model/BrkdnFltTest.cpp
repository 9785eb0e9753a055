// Breakdown values of measurements, the breakdown filter and the data of the breakdown panel.
#include "foundation/StrmTxt.h"
#include "model/records/BrkdnFlt.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PnlBrkdn.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <gtest/gtest.h>

namespace {

// Builds a list from pairs of category and code, in the order given. Every value gets the code ID
// -1, so a test that looks at CodeID has to set it itself.
CSbvTkoBrkdnArray Values(std::initializer_list<std::pair<int, const char*>> values)
{
    CSbvTkoBrkdnArray list;
    for (const auto& [cat, code] : values)
        list.push_back(std::make_unique<CSbvTkoBrkdn>(cat, -1, QString::fromLatin1(code)));
    return list;
}

// Writes each value as category=code, such as 1=North, in list order, so that one comparison
// covers contents and order. The code IDs are left out.
QStringList Codes(const CSbvTkoBrkdnArray& list)
{
    QStringList codes;
    for (const auto& v : list)
        codes << QStringLiteral("%1=%2").arg(v->CatID).arg(v->Code);
    return codes;
}

}  // namespace

TEST(TkoBrkdn, SettingValuesKeepsOnePerCategory)
{
    CSbvTkoBrkdnArray list = Values({{1, "North"}, {2, "L1"}});
    SetTkoBrkdn(list, 3, 7, QString());
    EXPECT_EQ(Codes(list), (QStringList{QStringLiteral("1=North"), QStringLiteral("2=L1")}))
        << "an empty code for a category the list lacks changes nothing";
    // Category 3 is new and goes to the end; category 1 is there already, so the next call
    // replaces its code and code ID in place.
    SetTkoBrkdn(list, 3, 7, QStringLiteral("Roof"));
    SetTkoBrkdn(list, 1, 4, QStringLiteral("South"));
    EXPECT_EQ(list[0]->CodeID, 4);
    // An empty code removes the value of a category the list has, which leaves 1=South and 3=Roof.
    SetTkoBrkdn(list, 2, -1, QString());
    EXPECT_EQ(Codes(list), (QStringList{QStringLiteral("1=South"), QStringLiteral("3=Roof")}));
    CSbvTkoBrkdnArray copy = Values({{9, "x"}});
    // Copying appends and does not replace: 9=x stays in front, so list[0] ends up as copy[1].
    CopyTkoBrkdns(copy, list);
    EXPECT_EQ(Codes(copy), (QStringList{QStringLiteral("9=x"), QStringLiteral("1=South"), QStringLiteral("3=Roof")}));
    list[0]->Code = QStringLiteral("changed");
    EXPECT_EQ(copy[1]->Code, QStringLiteral("South")) << "copies are deep";
    ClearTkoBrkdns(copy);
    EXPECT_TRUE(copy.empty());
}

TEST(TkoBrkdn, StreamFormCutsTrailingBlanks)
{
    const CSbvTkoBrkdn value(12, 5, QStringLiteral("A-1  "));
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("Brkdn"));
    value.Write(out);
    out.EndObject();
    // Writing keeps the two blanks; they are cut when the value is read back, so "A-1  " returns
    // as "A-1".
    EXPECT_EQ(out.GetBuffer(), QByteArray("Brkdn{ CatID(12) CodeID(5) Code(\"A-1  \") } "));
    CRStrmStrIn in(out.GetBuffer());
    // Next has to step onto the object before Read can take its fields.
    ASSERT_TRUE(in.Next());
    CSbvTkoBrkdn read;
    read.Read(in);
    EXPECT_EQ(read.CatID, 12);
    EXPECT_EQ(read.CodeID, 5);
    EXPECT_EQ(read.Code, QStringLiteral("A-1"));
    EXPECT_EQ(read.FormatCatID(), QStringLiteral("12"));
}

TEST(BrkdnFlt, MatchAsATable)
{
    const CSbvTkoBrkdnArray none;
    const CSbvTkoBrkdnArray cat3 = Values({{3, "Roof"}, {1, "North"}});
    const CSbvTkoBrkdnArray cat3Case = Values({{3, "roof"}});
    const CSbvTkoBrkdnArray cat2 = Values({{2, "L1"}, {3, "Roof"}});
    // Each row sets up one filter and one measurement. A null values pointer stands for an
    // annotation, which is a different thing from a measurement with an empty value list.
    struct Case {
        const char* what;
        int mode;
        bool useMode;
        int required;  // category of the required "Roof", 0 for none
        int excluded;  // 0 for none
        int noCreator;
        const char* creatorWanted;
        const char* creator;
        const CSbvTkoBrkdnArray* values;  // null for an annotation
        bool match;
    };
    // With useMode, mode 0 accepts everything, mode 1 wants the criteria met, and mode 2 turns the
    // whole result round, the creator included. In the last row the Roof code fits but bob is not
    // ann, so the criteria fail and mode 2 gives a match. An annotation has no values: it fails a
    // required code but passes an exclusion.
    const Case cases[] = {
        {"mode 0 takes all", 0, true, 3, 0, 0, "", "", &none, true},
        {"criteria alone ignore mode 0", 0, false, 3, 0, 0, "", "", &none, false},
        {"no value of the required category", 1, true, 3, 0, 0, "", "", &none, false},
        {"the required code", 1, true, 3, 0, 0, "", "", &cat3, true},
        {"case matters", 1, true, 3, 0, 0, "", "", &cat3Case, false},
        {"an excluded category", 1, true, 0, 2, 0, "", "", &cat2, false},
        {"an excluded category absent", 1, true, 0, 2, 0, "", "", &cat3, true},
        {"no criteria", 1, true, 0, 0, 0, "", "", &none, true},
        {"annotation and a required code", 1, true, 3, 0, 0, "", "", nullptr, false},
        {"annotation in mode 2", 2, true, 3, 0, 0, "", "", nullptr, true},
        {"annotation and an exclusion", 1, true, 0, 2, 0, "", "", nullptr, true},
        {"mode 2 inverts", 2, true, 3, 0, 0, "", "", &cat3, false},
        {"creator wanted", 1, true, 0, 0, 0, "ann", "ann", nullptr, true},
        {"other creator", 1, true, 0, 0, 0, "ann", "bob", &cat3, false},
        {"only without creator", 1, true, 0, 0, 1, "", "bob", &cat3, false},
        {"without creator", 1, true, 3, 0, 1, "", "", &cat3, true},
        {"other creator in mode 2", 2, true, 3, 0, 0, "ann", "bob", &cat3, true},
    };
    for (const Case& c : cases) {
        CSbvBrkdnFlt filter;
        filter.Mode = c.mode;
        // A category of 0 leaves the criterion unset; calling the setter with 0 would add a
        // criterion for category 0.
        if (c.required)
            filter.SetRequired(c.required, QStringLiteral("Roof"));
        if (c.excluded)
            filter.SetExcluded(c.excluded);
        filter.NoCreator = c.noCreator;
        filter.Creator = QString::fromLatin1(c.creatorWanted);
        EXPECT_EQ(filter.Match(QString::fromLatin1(c.creator), c.values, c.useMode), c.match) << c.what;
    }
}

TEST(BrkdnFlt, CriteriaAndTheirClearing)
{
    CSbvBrkdnFlt filter;
    EXPECT_FALSE(filter.IsActive());
    filter.Mode = 2;
    filter.SetRequired(4, QStringLiteral("A"));
    filter.SetExcluded(5);
    QString code;
    EXPECT_TRUE(filter.GetRequired(4, code));
    EXPECT_EQ(code, QStringLiteral("A"));
    // Excluding a category does not make it a required one, so asking for its code fails.
    EXPECT_FALSE(filter.GetRequired(5, code));
    EXPECT_TRUE(filter.IsExcluded(5));
    EXPECT_TRUE(filter.IsActive());
    const CSbvBrkdnFlt copy = filter;
    filter.Clear();
    // The mode is still 2 here, so a mode alone does not make the filter active; only criteria do.
    EXPECT_FALSE(filter.IsActive());
    EXPECT_EQ(filter.Mode, 2) << "the mode stays";
    EXPECT_TRUE(copy.IsExcluded(5));
    CSbvBrkdnFlt byCreator;
    // Wanting no creator counts as a criterion of its own, without any category.
    byCreator.NoCreator = 1;
    EXPECT_TRUE(byCreator.IsActive());
}

class PnlBrkdnTest : public ModelDbTest {
protected:
    // Returns the new category's ID, or an empty text on failure, which toInt turns into 0. With
    // newProj 0 the category is not used in a project that has no stored list of used ones.
    QString AddCategory(const QString& desc, int newProj = 1)
    {
        CSbvBrkdnCat cat;
        cat.Desc = desc;
        cat.NewProj = newProj;
        const CSbvBrkdnCat* added = CSbvBrkdnMgr::Get().AddCat(cat);
        EXPECT_TRUE(added);
        return added ? added->ID : QString();
    }
};

TEST_F(PnlBrkdnTest, ThePanelOffersTheCodesOfThePageAndEveryCreator)
{
    // Categories carry their ID as text but measurements refer to them by number, hence the
    // conversion.
    const int zone = AddCategory(QStringLiteral("Zone")).toInt();
    const int level = AddCategory(QStringLiteral("Level")).toInt();
    // By name Alpha would be listed first, so the positions checked below would also show if it
    // slipped in.
    const int unused = AddCategory(QStringLiteral("Alpha"), 0).toInt();
    CSbvBrkdnMgr::Get().SetProject(QStringLiteral("4"));
    CPnlBrkdnSet panel;
    panel.SetProject(QStringLiteral("4"));
    ASSERT_EQ(panel.Cats().size(), 2u) << "categories not used in the project are not shown";
    EXPECT_EQ(panel.Cats()[0]->Desc, QStringLiteral("Level"));
    EXPECT_EQ(panel.Cats()[1]->Desc, QStringLiteral("Zone"));
    EXPECT_EQ(panel.FindCat(unused), nullptr);
    // The doxels below hold pointers to these lists, which therefore have to outlive both Refresh
    // calls that read them.
    const CSbvTkoBrkdnArray a = Values({{zone, "North"}, {level, "L2"}});
    const CSbvTkoBrkdnArray b = Values({{zone, "North"}, {level, "L1"}, {unused, "x"}});
    const CSbvTkoBrkdnArray other = Values({{zone, "South"}});
    const std::vector<RPnlBrkdnDox> doxels = {
        {QStringLiteral("bob"), &a, true},
        {QStringLiteral("ann"), &b, true},
        {QStringLiteral("zed"), &other, false},  // on another page
        {QStringLiteral("ann"), nullptr, true},  // an annotation
        {QString(), &a, true},
    };
    // Creators are gathered from all pages, sorted, without repeats and without the empty one, so
    // zed appears although his page is not shown. Codes come only from the current page: North
    // occurs three times there but is listed once, and South is left out.
    panel.Refresh(true, &doxels);
    EXPECT_EQ(panel.Creators(), (QStringList{QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("zed")}));
    const CPnlBrkdnCat* zoneCat = panel.FindCat(zone);
    ASSERT_TRUE(zoneCat);
    ASSERT_EQ(zoneCat->Codes().size(), 1u) << "one code for two measurements, none from other pages";
    EXPECT_EQ(zoneCat->Codes()[0]->Code, QStringLiteral("North"));
    const CPnlBrkdnCat* levelCat = panel.FindCat(level);
    ASSERT_EQ(levelCat->Codes().size(), 2u);
    EXPECT_EQ(levelCat->Codes()[0]->Code, QStringLiteral("L1"));
    EXPECT_EQ(levelCat->Codes()[1]->Code, QStringLiteral("L2"));
    // Without an open drawing only the creators go.
    panel.Refresh(false, nullptr);
    EXPECT_TRUE(panel.Creators().isEmpty());
    // The codes of the last refresh stay listed, so code reading them without an open drawing sees
    // the old ones.
    EXPECT_EQ(panel.FindCat(level)->Codes().size(), 2u);
    // Refreshing with the same doxels must not add the codes a second time: the level still has L1
    // and L2, not four entries.
    panel.Refresh(true, &doxels);
    EXPECT_EQ(panel.FindCat(level)->Codes().size(), 2u);
}

TEST_F(PnlBrkdnTest, ValuesOfUnknownCategoriesAreNoCategory)
{
    const int zone = AddCategory(QStringLiteral("Zone")).toInt();
    EXPECT_TRUE(CSbvTkoBrkdn(zone, 1, QStringLiteral("x")).HasCat());
    // No category was given the ID zone + 100, so the value keeps its number and code but has no
    // category behind it.
    EXPECT_FALSE(CSbvTkoBrkdn(zone + 100, 1, QStringLiteral("x")).HasCat());
    CSbvProjBrkdnCatList used;
    used.Fill(QStringLiteral("4"));
    EXPECT_EQ(used.Filled, 1);
    ASSERT_EQ(used.GetCount(), 1);
    EXPECT_EQ(used.GetAt(0)->Number, zone);
    // With one entry only index 0 is valid. An index past the end or below zero gives null, so
    // callers can test the result instead of the range.
    EXPECT_EQ(used.GetAt(1), nullptr);
    EXPECT_EQ(used.GetAt(-1), nullptr);
}
