// The work-breakdown XML document: its elements read at any depth, texts that do not start with
// a number, external entities never fetched, malformed text refused, and the step that takes
// its categories into the standards and its codes into the project's defaults, or nothing.
#include "model/records/BrkdnXmlDoc.h"

#include "foundation/MsgBox.h"
#include "model/records/BrkdnMgr.h"
#include "model/tests/MemStores.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>

namespace {

// Follows a breakdown document through its two stages: LoadXml turns the text into Cats and
// Values, and Apply then takes these through the manager into the stores. The standards come from
// the base fixture, while the project's defaults go to a small vector-backed store that SetUp
// installs and TearDown removes. Each fixture test starts with one standards category, 7 "Zone",
// and with the ID counter at 7, so the first category that Apply adds gets ID 8. Failures are
// checked on both sides: the error text, and the stores left as they were.
class RMemProjDflts : public CSbvBrkdnProjDflts {
public:
    // Writes the new ID into the caller's object before copying it, so the caller and the stored
    // row agree. It does not look for duplicates; a caller that wants none must ask FindProjDflt
    // first.
    bool AddProjDflt(CSbvBrkdnDflt& dflt, QString&) override
    {
        dflt.DfltID = QString::number(++m_last);
        Dflts.push_back(dflt);
        return true;
    }
    // A match needs the same project, category and value, with case compared as the caller asks.
    // dfltId may be null, and it is left untouched when nothing matches.
    bool FindProjDflt(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId) override
    {
        for (const CSbvBrkdnDflt& own : Dflts) {
            if (own.ProjID == dflt.ProjID && own.CatID == dflt.CatID &&
                own.Value.compare(dflt.Value, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
                if (dfltId)
                    *dfltId = own.DfltID;
                return true;
            }
        }
        return false;
    }
    // Appends copies and does not clear the array, so entries the caller already gathered stay in
    // it.
    void ListProjDflts(const QString& projId, const QString& catId, CSbvBrkdnDfltPtrArray& dflts) override
    {
        for (const CSbvBrkdnDflt& own : Dflts) {
            if (own.ProjID == projId && own.CatID == catId)
                dflts.push_back(std::make_unique<CSbvBrkdnDflt>(own));
        }
    }
    // Prefix, flag and limit are ignored here: the category's whole list is appended.
    void ListProjDfltsByPrefix(const QString& projId, const QString& catId, const QString&, bool,
                               CSbvBrkdnDfltPtrArray& dflts, int) override
    {
        ListProjDflts(projId, catId, dflts);
    }
    bool ChangeProjDflt(const CSbvBrkdnDflt&, const QString&, const QString&) override { return false; }

    // "category:value" of each stored default, in order.
    QStringList Stored() const
    {
        QStringList out;
        for (const CSbvBrkdnDflt& own : Dflts)
            out << own.CatID + QLatin1Char(':') + own.Value;
        return out;
    }
    std::vector<CSbvBrkdnDflt> Dflts;

private:
    int m_last = 0;
};

class BrkdnXmlDocTest : public ModelMemTest {
protected:
    void SetUp() override
    {
        ModelMemTest::SetUp();
        // The manager gets a bare pointer to a fixture member, so TearDown has to take it back
        // before the fixture is destroyed.
        CSbvBrkdnMgr::SetProjDflts(&m_projDflts);
        CSbvBrkdnCat zone;
        zone.ID = QStringLiteral("7");
        zone.Desc = QStringLiteral("Zone");
        zone.Guid = QStringLiteral("GUID-7");
        m_stds.Cats.push_back(zone);
        // Matches the ID of the category above, so that the next ID drawn is 8 and cannot collide
        // with it.
        m_stds.LastId = 7;
    }
    void TearDown() override
    {
        CSbvBrkdnMgr::SetProjDflts(nullptr);
        ModelMemTest::TearDown();
    }
    // The texts go in unescaped, which lets a test pass an entity reference such as "&ext;" as a
    // code. The arguments are filled in one after another, so a description holding a place marker
    // like "%4" would be replaced by a later one.
    static QString Category(int id, const QString& desc, int codeId, const QString& code)
    {
        return QStringLiteral("<Category><ID>%1</ID><Description>%2</Description><CodeID>%3</CodeID><Code>%4</Code>"
                              "</Category>")
            .arg(id)
            .arg(desc)
            .arg(codeId)
            .arg(code);
    }

    RMemProjDflts m_projDflts;
};

}  // namespace

TEST_F(BrkdnXmlDocTest, ElementsAreReadAtAnyDepthInDocumentOrderAndOthersArePassedOver)
{
    CSbvBrkdnXmlDoc doc;
    QString error;
    // The ID "12abc" reads as 12 and " 7" as 7, while the CodeID "x1" has no leading digits and
    // gives 0. The ID inside the nested WorkBreakdown still belongs to its Category, but nothing
    // below Other is read, neither category 99 nor the LvCntID "no".
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\"?><WorkBreakdown><ProjectStr>first</ProjectStr>"
        "<Category><ID>12abc</ID><Description>Level</Description><CodeID>3</CodeID><Code>L2</Code></Category>"
        "<Other><Category><ID>99</ID><Description>hidden</Description></Category><LvCntID>no</LvCntID></Other>"
        "<Category><WorkBreakdown><ID> 7</ID></WorkBreakdown><Description>Zone</Description><CodeID>x1</CodeID>"
        "<Code>North</Code></Category>"
        "<LvCntID>A-1</LvCntID><ProjectStr>second</ProjectStr></WorkBreakdown>"
        "<!-- a comment after the root -->");
    ASSERT_TRUE(doc.LoadXml(xml, error)) << qPrintable(error);
    EXPECT_EQ(doc.ProjectStr, QLatin1String("second")) << "the last one wins";
    EXPECT_EQ(doc.LvCntIDs, QStringList{QStringLiteral("A-1")});
    // Every Category element read gives one entry in Cats and one in Values, and the loop below
    // relies on both having the same index.
    ASSERT_EQ(doc.Cats.size(), 2u);
    ASSERT_EQ(doc.Values.size(), 2u);
    struct Row {
        int number;
        const char* desc;
        int codeId;
        const char* code;
    };
    const Row rows[] = {{12, "Level", 3, "L2"}, {7, "Zone", 0, "North"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc.Cats[i]->Number, rows[i].number);
        EXPECT_EQ(doc.Cats[i]->Desc, QLatin1String(rows[i].desc));
        EXPECT_EQ(doc.Values[i]->CatID, rows[i].number);
        EXPECT_EQ(doc.Values[i]->CodeID, rows[i].codeId);
        EXPECT_EQ(doc.Values[i]->Code, QLatin1String(rows[i].code));
    }
    // A sign and leading blanks are accepted, reading stops at the first character that is no
    // digit, text without a number gives 0, and a number too large for an int is held at INT_MAX.
    for (auto [text, number] : {std::pair{"-4x", -4}, {"  +15", 15}, {"abc", 0}, {"", 0}, {"99999999999", INT_MAX}})
        EXPECT_EQ(ReadLeadingInt(QString::fromLatin1(text)), number) << text;

    // Nesting beyond the limit is passed over, not followed down the stack.
    QString deep;
    for (int i = 0; i < 5000; ++i)
        deep += QStringLiteral("<WorkBreakdown>");
    deep += Category(1, QStringLiteral("Deep"), 1, QStringLiteral("D"));
    for (int i = 0; i < 5000; ++i)
        deep += QStringLiteral("</WorkBreakdown>");
    // Too deep a nesting is no error: the load succeeds, and the category at the bottom is simply
    // absent. The empty list also shows that the two categories of the first load were dropped.
    ASSERT_TRUE(doc.LoadXml(deep, error)) << qPrintable(error);
    EXPECT_TRUE(doc.Cats.empty());
}

TEST_F(BrkdnXmlDocTest, AnExternalEntityIsNeverFetchedAndMalformedTextIsRefusedWithTheLoadersError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A real, readable file, so that the missing text below proves the loader did not fetch it,
    // and not merely that the fetch failed.
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOP-SECRET");
    secret.close();
    CSbvBrkdnXmlDoc doc;
    QString error;
    // The brackets around the reference make it visible that the rest of the element's text
    // survives. Both arguments are given in one call, so a percent sign in the file's path cannot
    // be taken for a place marker.
    const QString xml = QStringLiteral("<!DOCTYPE WorkBreakdown [<!ENTITY ext SYSTEM \"file://%1\">]>"
                                       "<WorkBreakdown><ProjectStr>[&ext;]</ProjectStr>%2</WorkBreakdown>")
                            .arg(secret.fileName(), Category(7, QStringLiteral("Zone"), 1, QStringLiteral("&ext;")));
    // Read without the entity's text.
    ASSERT_TRUE(doc.LoadXml(xml, error)) << qPrintable(error);
    EXPECT_EQ(doc.ProjectStr, QLatin1String("[]"));
    ASSERT_EQ(doc.Values.size(), 1u);
    EXPECT_EQ(doc.Values[0]->Code, QString());

    // Fills the document first; otherwise the empty lists after the failed load would prove
    // nothing.
    ASSERT_TRUE(doc.LoadXml(QStringLiteral("<WorkBreakdown>") + Category(7, QStringLiteral("Zone"), 1, QStringLiteral("N")) +
                                QStringLiteral("</WorkBreakdown>"),
                            error));
    ASSERT_EQ(doc.Cats.size(), 1u);
    EXPECT_FALSE(doc.LoadXml(QStringLiteral("<WorkBreakdown><Category></WorkBreakdown>"), error));
    EXPECT_TRUE(error.startsWith(QLatin1String("Can't load text \"<WorkBreakdown>"))) << qPrintable(error);
    EXPECT_TRUE(doc.Cats.empty() && doc.Values.empty()) << "what an earlier text gave is gone";
}

TEST_F(BrkdnXmlDocTest, ApplyAddsTheCategoriesTheStandardsLackAndTheCodesAsProjectDefaultsOnce)
{
    CSbvBrkdnXmlDoc doc;
    QString error;
    // Four cases in one text: 7 is the standards' own Zone, 12 is new, 40 is known only by its
    // description in another case, and the second 12 differs from the first only in case, so it is
    // no conflict, and has no code to store.
    ASSERT_TRUE(doc.LoadXml(QStringLiteral("<WorkBreakdown>") + Category(7, QStringLiteral("Zone"), 1, QStringLiteral("North")) +
                                Category(12, QStringLiteral("Level"), 2, QStringLiteral("L2 ")) +
                                Category(40, QStringLiteral("zone"), 3, QStringLiteral("South")) +
                                Category(12, QStringLiteral("LEVEL"), 4, QString()) + QStringLiteral("</WorkBreakdown>"),
                            error));
    CSbvBrkdnXmlDoc::RApplied applied;
    ASSERT_TRUE(doc.Apply(QStringLiteral("5"), true, error, &applied)) << qPrintable(error);
    EXPECT_EQ(applied.catsAdded, 1);
    // North, "L2 " and South are stored, the second without its trailing blank; the empty code of
    // the last category is not counted.
    EXPECT_EQ(applied.codesAdded, 3);
    ASSERT_EQ(m_stds.Cats.size(), 2u);
    EXPECT_EQ(m_stds.Cats[1].Desc, QLatin1String("Level"));
    EXPECT_EQ(m_stds.Cats[1].ID, QLatin1String("8")) << "the standards give the new category its ID";
    // "zone" is the standards' Zone by its description.
    EXPECT_EQ(m_projDflts.Stored(), (QStringList{"7:North", "8:L2", "7:South"}));
    EXPECT_TRUE(m_stds.Dflts.empty()) << "codes go to the project, never to the standards";

    // Again: nothing new.
    ASSERT_TRUE(doc.Apply(QStringLiteral("5"), true, error, &applied));
    EXPECT_EQ(applied.catsAdded, 0);
    EXPECT_EQ(applied.codesAdded, 0);
    EXPECT_EQ(m_stds.Cats.size(), 2u);
    EXPECT_EQ(m_projDflts.Dflts.size(), 3u);
    // Without a project the categories are there and no code is stored.
    ASSERT_TRUE(doc.Apply(QString(), true, error, &applied));
    EXPECT_EQ(applied.codesAdded, 0);
}

TEST_F(BrkdnXmlDocTest, ADocumentThatCannotBeTakenInChangesNothing)
{
    struct Case {
        QString xml;
        bool mayAddCats;
        const char* error;
    };
    // This valid category stands ahead of the faulty one in most cases below. If Apply wrote as it
    // went, its code North would already be stored when the fault was found, so all checks have to
    // come before the first write.
    const QString zone = Category(7, QStringLiteral("Zone"), 1, QStringLiteral("North"));
    // Each row breaks one rule: no category at all, an ID of 0, a blank description, one ID with
    // two different names, and a new category where adding is not allowed.
    const Case cases[] = {
        {QStringLiteral("<Brkdn><Cat/></Brkdn>"), true, "The XML holds no work breakdown category."},
        {zone + Category(0, QStringLiteral("Level"), 1, QStringLiteral("L1")), true,
         "A work breakdown category lacks its ID or its description."},
        {zone + Category(12, QStringLiteral("  "), 1, QStringLiteral("L1")), true,
         "A work breakdown category lacks its ID or its description."},
        {zone + Category(7, QStringLiteral("Area"), 2, QStringLiteral("South")), true,
         "The work breakdown category 7 is named both \"Zone\" and \"Area\"."},
        {zone + Category(12, QStringLiteral("Level"), 1, QStringLiteral("L1")), false,
         "The standards are protected: the work breakdown category \"Level\" cannot be added."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        CSbvBrkdnXmlDoc doc;
        QString error;
        // Loading succeeds for every case; these refusals belong to Apply, which judges the
        // content and not the syntax.
        ASSERT_TRUE(doc.LoadXml(QStringLiteral("<WorkBreakdown>") + c.xml + QStringLiteral("</WorkBreakdown>"), error));
        EXPECT_FALSE(doc.Apply(QStringLiteral("5"), c.mayAddCats, error));
        EXPECT_EQ(error, QLatin1String(c.error));
        // The one category left is the Zone that SetUp put there.
        EXPECT_EQ(m_stds.Cats.size(), 1u);
        EXPECT_TRUE(m_projDflts.Dflts.empty());
    }
    // A store that refuses the new category: the manager tells the user, the import stops.
    m_stds.Refuse = QStringLiteral("The standards are locked");
    RMsgBoxRecorder boxes;
    CSbvBrkdnXmlDoc doc;
    QString error;
    ASSERT_TRUE(doc.LoadXml(QStringLiteral("<WorkBreakdown>") + Category(12, QStringLiteral("Level"), 1, QStringLiteral("L1")) +
                                QStringLiteral("</WorkBreakdown>"),
                            error));
    // The document passes every check this time, and the refusal comes from the store while the
    // category is being added. Codes are stored only after the categories, so none may be found
    // below.
    EXPECT_FALSE(doc.Apply(QStringLiteral("5"), true, error));
    EXPECT_EQ(boxes.Texts(), QStringList{m_stds.Refuse});
    EXPECT_TRUE(m_projDflts.Dflts.empty());
}
