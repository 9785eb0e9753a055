// Transfer files damaged or cut short, and values that do not fit where they are stored: each
// import says what is wrong and where, and leaves neither rows nor files behind.
#include "stores/xfer/tests/cases/XferEnv.h"

#include "foundation/MsgBox.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvItemNode.h"
#include "stores/xfer/SbvProjXfer.h"

namespace {

// The line of the file a byte offset lies on, counted from 1.
int LineAt(const QByteArray& text, qsizetype offset)
{
    return int(text.left(offset).count('\n')) + 1;
}

}  // namespace

// Takes a real export, cuts it at four offsets found by searching its text, and imports what is
// left. A cut within a line and a cut after a finished line give different messages, so the
// expected text is worked out from the offset of the cut.
TEST_P(XferTest, AFileCutShortSaysSoAndWhereAndLeavesNothing)
{
    BuildSample();
    const QString path = Outside() + QStringLiteral("/Tower.tpx");
    QString error;
    ASSERT_EQ(CreateExportFile(QStringLiteral("7"), nullptr, path, nullptr, error), 1) << qPrintable(error);
    const QByteArray text = vrnotest::ReadFile(path);
    // The sample project stays behind in the first database; the row counts of zero below need one
    // that holds no projects.
    SwitchDatabase(22);

    // sizeof counts the literal's closing null, hence the minus 1. The offset lies just after the
    // line break, so the cut text ends with a complete "ItemNode {" line.
    const qsizetype node = text.indexOf("ItemNode {\n") + qsizetype(sizeof("ItemNode {\n")) - 1;
    // Eight characters into the match the cut leaves Desc("To, a value without its closing quote.
    const qsizetype value = text.indexOf("Desc(\"Tower\")") + 8;
    // The match starts at the line break before BrkdnCat, so that break is cut off too. The tree's
    // brace is there, but its line is unfinished, and the message expected is the one for a file
    // ending inside a line.
    const qsizetype afterTree = text.indexOf("\nBrkdnCat {");
    const qsizetype document = text.indexOf("Document {\n") + qsizetype(sizeof("Document {\n")) - 1;
    ASSERT_GT(node, 0);
    ASSERT_GT(value, 0);
    ASSERT_GT(afterTree, 0);
    ASSERT_GT(document, afterTree);
    auto inside = [&](qsizetype at) {
        return QStringLiteral("Invalid file, damaged or cut short: it ends inside its line %1").arg(LineAt(text, at));
    };
    auto open = [&](const char* object, qsizetype at) {
        return QStringLiteral("Invalid file, damaged or cut short in the \"%1\" information (Line %2): open bracket "
                              "has no closing bracket")
            .arg(QLatin1String(object))
            .arg(LineAt(text, at) - 1);
    };
    const struct {
        const char* what;
        qsizetype cut;
        QString message;
    } cases[] = {
        {"inside a value of the heading", value, inside(value)},
        {"at the end of a line in an item", node, open("ItemTree", node)},
        {"right after the item tree's last brace", afterTree, inside(afterTree)},
        {"at the end of a line in a drawing", document, open("Document", document)},
    };
    // The cut files are written under Outside(), so they do not show in this listing of m_folder;
    // a difference after an import comes from the import.
    const QStringList before = vrnotest::ListTree(m_folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString cut = Outside() + QStringLiteral("/cut.tpx");
        ASSERT_TRUE(vrnotest::WriteFile(cut, text.left(c.cut)));
        // A new recorder for each case keeps the count of one message from including those of
        // earlier cases.
        RMsgBoxRecorder box;
        CSbvProjImpExp importer;
        QString projId, guid;
        EXPECT_FALSE(ImportExportFile(importer, cut, QString(), projId, guid, 0));
        // Must be an ASSERT, since first() on an empty list is not allowed.
        ASSERT_EQ(box.Texts().size(), 1) << qPrintable(box.Texts().join('|'));
        EXPECT_EQ(box.Texts().first(), c.message) << qPrintable(box.Texts().first());
        EXPECT_EQ(CountRows(CSbvProjDBMgr::Projects, QString()), 0);
        EXPECT_EQ(CountRows(CSbvProjDBMgr::ItemNode, QString()), 0);
        EXPECT_EQ(vrnotest::ListTree(m_folder), before);
    }
}

// An item of a file without its ID, or with one seen before, would make the new project's IDs
// collide: the file is damaged, and the message says so and where.
TEST_P(XferTest, AnItemWithoutItsIdOrSeenTwiceIsADamagedFile)
{
    const struct {
        const char* what;
        QByteArray text;
        const char* message;
    } cases[] = {
        {"seen twice",
         "Project{ Desc(\"Twice\") }\nItemTree{\nINodeLink{ ItemNode{ NodeID(\"3.1\") BrkdnCode(\"A\") } }\n"
         "INodeLink{ ItemNode{ NodeID(\"3.1\") BrkdnCode(\"B\") } }\n}\n",
         "Invalid file, damaged: the item node \"3.1\" appears twice (Line 4)"},
        {"without its ID",
         "Project{ Desc(\"NoId\") }\nItemTree{\nINodeLink{ ItemNode{ BrkdnCode(\"A\") } }\n"
         "INodeLink{ ItemNode{ NodeID(\"3.1\") BrkdnCode(\"B\") } }\n}\n",
         "Invalid file, damaged: item \"A\" has no \"NodeID\" (Line 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = Outside() + QStringLiteral("/damaged.tpx");
        ASSERT_TRUE(vrnotest::WriteFile(file, c.text));
        RMsgBoxRecorder box;
        CSbvProjImpExp importer;
        QString projId, guid;
        EXPECT_FALSE(ImportExportFile(importer, file, QString(), projId, guid, 0));
        ASSERT_EQ(box.Texts().size(), 1) << qPrintable(box.Texts().join('|'));
        EXPECT_EQ(box.Texts().first(), QString::fromLatin1(c.message)) << qPrintable(box.Texts().first());
        EXPECT_EQ(CountRows(CSbvProjDBMgr::Projects, QString()), 0);
        // In the "seen twice" case the first item is sound in itself, so a count of zero shows
        // that it was not kept either.
        EXPECT_EQ(CountRows(CSbvProjDBMgr::ItemNode, QString()), 0);
    }
}

// A description longer than its column is kept whole (the rest travels in the item's stream);
// any other value that does not fit is refused with its field named, never stored cut.
TEST_P(XferTest, AValueThatDoesNotFitIsRefusedWithItsFieldOrKeptWhole)
{
    const QByteArray longText(500, 'x');
    // 300 characters but 600 bytes in UTF-8, so a limit or a cut counted in bytes would show here.
    const QByteArray wide = QString(300, QChar(0x00e9)).toUtf8();
    auto item = [](const QByteArray& props) {
        return "Project{ Desc(\"Long\") }\nItemTree{ INodeLink{ ItemNode{ NodeID(\"3.1\") " + props + " } } }\n";
    };
    // A message names the field differently from the key in the file: Cust is reported as
    // "Customer", DwgNum as "DrawingNum". The texts end in a line break, since a file that stops
    // within a line is reported as cut short, as the test above shows.
    const struct {
        const char* what;
        QByteArray text;
        const char* message;  // null: imported whole, with this description
        QByteArray desc;
    } cases[] = {
        {"a long description", item("BrkdnCode(\"03\") Desc(\"" + longText + "\")"), nullptr, longText},
        {"a long description of wide characters", item("BrkdnCode(\"03\") Desc(\"" + wide + "\")"), nullptr, wide},
        {"a long breakdown code", item("BrkdnCode(\"" + longText + "\")"),
         "Invalid file, item \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" cannot be stored whole: the value of "
         "\"BrkdnCode\" is 500 characters long; the project database keeps at most 40", {}},
        {"a long customer", "Project{ Desc(\"Long\") Cust(\"" + longText + "\") }\nItemTree{ }\n",
         "Invalid file, the project \"Long\" cannot be stored whole: the value of \"Customer\" is 500 characters long; "
         "the project database keeps at most 60", {}},
        {"a long drawing number",
         "Project{ Desc(\"Long\") }\nItemTree{ }\nDocument{ ID(\"3.5\") Desc(\"A\") DwgNum(\"" + longText + "\") }\n",
         "Invalid file, the \"Document\" information cannot be stored whole: the value of \"DrawingNum\" is 500 "
         "characters long; the project database keeps at most 39", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so that a refused import is compared with the state just
        // before it and not with what earlier imports and deletions left.
        const QStringList before = vrnotest::ListTree(m_folder);
        const QString file = Outside() + QStringLiteral("/long.tpx");
        ASSERT_TRUE(vrnotest::WriteFile(file, c.text));
        RMsgBoxRecorder box;
        CSbvProjImpExp importer;
        QString projId, guid;
        const bool added = ImportExportFile(importer, file, QString(), projId, guid, 0);
        if (!c.message) {
            ASSERT_TRUE(added) << qPrintable(box.Texts().join('|'));
            // A long description is no reason for a message: the import must succeed without a
            // single box.
            EXPECT_TRUE(box.Texts().isEmpty()) << qPrintable(box.Texts().join('|'));
            CSbvItemNode node;
            ASSERT_TRUE(m_mgr->GetItemNode(projId + QStringLiteral(".1"), 0, &node));
            // Compared as UTF-8 bytes, the form in which the case holds its text; all 500 or 300
            // characters must come back.
            EXPECT_EQ(node.Desc.toUtf8(), c.desc);
            QString error;
            // The project has to go before the next case, because the refused ones expect no rows
            // in Projects at all.
            ASSERT_TRUE(m_mgr->DeleteProj(projId, error)) << qPrintable(error);
            continue;
        }
        EXPECT_FALSE(added);
        ASSERT_EQ(box.Texts().size(), 1) << qPrintable(box.Texts().join('|'));
        EXPECT_EQ(box.Texts().first(), QString::fromUtf8(c.message)) << qPrintable(box.Texts().first());
        // In the drawing case the Project block before the Document is sound, so this also shows
        // that a project is not left behind when a later part is refused.
        EXPECT_EQ(CountRows(CSbvProjDBMgr::Projects, QString()), 0);
        EXPECT_EQ(vrnotest::ListTree(m_folder), before);
    }
}
