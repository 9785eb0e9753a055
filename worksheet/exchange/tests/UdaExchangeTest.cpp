// The estimating-template exchange: the automation call's argument order, the spreadsheet
// wrapper's cell names, sheet choices and message rule, and the export and import of worksheet
// items through a real .xlsx file that an independent reader checks.
#include "worksheet/exchange/DispPtr.h"
#include "worksheet/exchange/Excel.h"
#include "worksheet/exchange/UdaExchange.h"
#include "worksheet/exchange/XlsxApp.h"
#include "worksheet/exchange/XlsxBook.h"

#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "platform/zip/Zip.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/exchange/tests/ExchangeDbTest.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Records the members asked for and the argument slots given.
class RRecordingDisp : public RDispatch {
public:
    // Gives the same id for whatever name is asked, so the lookup succeeds and the test can judge
    // the name by itself.
    DispResult GetIDsOfNames(const QString& name, DISPID& id) override
    {
        names << name;
        id = 7;
        return kDispOk;
    }
    // Copies the flags, the argument slots and the named ids, because the caller's vectors need
    // not outlive the call while the test reads them afterwards. The result slot is left
    // unwritten.
    DispResult Invoke(DISPID, int f, const std::vector<RDispVariant>& a, const std::vector<DISPID>& n,
                      RDispVariant*) override
    {
        flags = f;
        args = a;
        named = n;
        return kDispOk;
    }
    QStringList names;
    int flags = 0;
    std::vector<RDispVariant> args;
    std::vector<DISPID> named;
};

// The format "sDivbZ" is matched letter by letter with the arguments after it: s takes "A1", D
// takes 2.5, i takes 70000, v takes the CRVar, b takes 1 and Z takes the string to be written to.
// Six letters give six slots, and slot 0 holds the first argument, not the last.
TEST(InvokeDisp, FillsSlotsInTheOrderGivenWithTheFormatsTypes)
{
    auto* disp = new RRecordingDisp;
    disp->AddRef();  // kept past the holder
    {
        CRDispPtr holder(disp);
        CRVar v;
        v.SetStr(QStringLiteral("x"));
        QString byRef;
        ASSERT_EQ(InvokeDisp(&holder, kDispPropPut, nullptr, "Value", "sDivbZ", "A1", 2.5, 70000, &v, 1, &byRef),
                  kDispOk);
        EXPECT_EQ(disp->names, QStringList{QStringLiteral("Value")});
        EXPECT_EQ(disp->flags, kDispPropPut);
        // A property put has to mark which argument is the new value, and automation does that
        // with this one reserved named id.
        EXPECT_EQ(disp->named, std::vector<DISPID>{kDispIdPropertyPut});
        ASSERT_EQ(disp->args.size(), 6u);
        EXPECT_EQ(disp->args[0].Type(), VT_BSTR);
        EXPECT_EQ(disp->args[0].value.bstrVal, QLatin1String("A1"));
        EXPECT_EQ(disp->args[1].Type(), VT_R8);
        EXPECT_EQ(disp->args[2].Type(), VT_I2);
        // The i letter makes a 16-bit slot, so 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
        EXPECT_EQ(disp->args[2].value.iVal, std::int16_t(70000 & 0xFFFF));
        // The v slot takes on the type that the CRVar holds, here a string.
        EXPECT_EQ(disp->args[3].Type(), VT_BSTR);
        EXPECT_EQ(disp->args[4].Type(), VT_BOOL);
        EXPECT_EQ(disp->args[5].Type(), VT_BYREF | VT_BSTR);
        // The by-reference slot must carry the address of the caller's own string. With a copy,
        // text written by the called object would be lost.
        EXPECT_EQ(disp->args[5].byRefText, &byRef);
    }
    // The count reaches zero here only if the holder gave up its reference when the block ended,
    // leaving just the one added above.
    EXPECT_EQ(disp->Release(), 0);
    // An empty holder has no object to ask, so the call has to come back with its own error code
    // instead of going through a null pointer.
    CRDispPtr empty;
    EXPECT_EQ(InvokeDisp(&empty, kDispMethod, nullptr, "Open", ""), kDispPointer);
}

TEST(CRExcel, ColumnNamesRunToZZ)
{
    // The letters count in 26s without a zero digit: 27 = 1 * 26 + 1 gives "AA", 52 = 1 * 26 + 26
    // gives "AZ" and 702 = 26 * 26 + 26 gives "ZZ". Numbers outside 1 to 702 give an empty name.
    const std::pair<int, const char*> cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"},
                                                 {703, ""}, {0, ""}};
    for (const auto& [col, name] : cases)
        EXPECT_EQ(CRExcel::ColumnName(col), QLatin1String(name)) << col;
}

// A workbook of the sheets, each with its cells ("A1" -> text) as inline strings.
QString WriteBook(const QString& path, const std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>>& sheets)
{
    RZipWriter zip;
    QString error;
    EXPECT_TRUE(zip.Create(path, &error));
    // One default entry covers the parts, since all those whose type matters here end in .xml.
    QByteArray types = "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    QByteArray wb = "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Sheet i is known by the number i + 1 in three places that have to agree: the relation id in
    // the workbook, the same id in the relations part, and the file name. The first sheet is rId1
    // in both and lives in worksheets/sheet1.xml.
    for (size_t i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(int(i) + 1);
        wb += "<sheet name=\"" + sheets[i].first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Target=\"worksheets/sheet" + n + ".xml\" Type=\"x\"/>";
        QByteArray sheet = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        // The map sorts by row number, so rows are written in ascending order however the caller
        // listed the cells. Within a row the cells keep the caller's order, so list A2 before B2.
        QMap<int, QByteArray> rows;
        for (const auto& [cell, text] : sheets[i].second) {
            int c = 0, r = 0;
            // Only the row is needed from the name, to group the cells. The column travels inside
            // the cell's own r attribute.
            CRXlsxBook::ParseCellName(cell, c, r);
            rows[r] += "<c r=\"" + cell.toUtf8() + "\" t=\"inlineStr\"><is><t>" + text.toUtf8() + "</t></is></c>";
        }
        for (auto it = rows.begin(); it != rows.end(); ++it)
            sheet += "<row r=\"" + QByteArray::number(it.key()) + "\">" + it.value() + "</row>";
        sheet += "</sheetData></worksheet>";
        EXPECT_TRUE(zip.AddBytes(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheet, QString(), &error));
    }
    // The workbook and its relations are added after the loop because their lists of sheets are
    // complete only then.
    EXPECT_TRUE(zip.AddBytes(QStringLiteral("[Content_Types].xml"), types, QString(), &error));
    EXPECT_TRUE(zip.AddBytes(QStringLiteral("xl/workbook.xml"), wb + "</sheets></workbook>", QString(), &error));
    EXPECT_TRUE(zip.AddBytes(QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>", QString(), &error));
    // A zip file gets its directory when it is finished, so the book can't be opened from the path
    // before this succeeds.
    EXPECT_TRUE(zip.Close(&error)) << qPrintable(error);
    return path;
}

class ExcelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The spreadsheet application has to be in place before a test opens a CRExcel, which
        // works through it.
        InstallXlsxApplication();
        // Message boxes are answered here instead of being shown: the text is kept for the test
        // and m_answer is returned. The handler holds a pointer to this fixture, so the previous
        // one is kept to be put back.
        m_prev = SetMessageBoxResponder([this](const RMsgBoxRequest& r) {
            m_boxes << r.text;
            return m_answer;
        });
    }
    // Without this the handler would still point to the fixture after its end, and the next
    // message would reach a dead object.
    void TearDown() override { SetMessageBoxResponder(m_prev); }

    QStringList m_boxes;
    // No is the answer that turns further messages off, which the tests of the message rule count
    // on.
    int m_answer = IDNO;
    RMsgBoxHandler m_prev;
};

// A text names a sheet and perhaps a cell, while a number names a row alone. "Data!$B$7" gives row
// 7 with the dollar signs ignored, "Data!" gives no row, shown as -1, and 12 gives row 12.
TEST_F(ExcelTest, SheetSpecificationsChooseSheetAndRow)
{
    const QString path = WriteBook(vrnotest::MakeTempFolder() + QStringLiteral("/b.xlsx"),
                                   {{QStringLiteral("Cover"), {{QStringLiteral("A12"), QStringLiteral("twelve")}}},
                                    {QStringLiteral("Data"), {{QStringLiteral("B7"), QStringLiteral("seven")}}}});
    CRExcel excel;
    ASSERT_EQ(excel.Open(path), 1);
    struct Case {
        const char* text;
        double number;
        int row;
    };
    // The number comes last on purpose. Data is the current sheet by then, so the read of A12
    // below can show that a bare number goes back to the first sheet.
    for (const Case& c : {Case{"Data!$B$7", 0, 7}, Case{"Data!", 0, -1}, Case{nullptr, 12, 12}}) {
        CRVar spec;
        if (c.text)
            spec.SetStr(QLatin1String(c.text));
        else
            spec.SetDouble(c.number);
        EXPECT_EQ(excel.SelectSheet(spec, 0, nullptr), 1) << c.row;
        EXPECT_EQ(excel.GetCurRow(), c.row) << c.row;
    }
    CRVar value;
    // "twelve" stands on Cover alone, so this read fails if the number had left Data selected.
    ASSERT_EQ(excel.GetCellValue(1, 12, value), 1);
    EXPECT_EQ(value.GetStr(), QLatin1String("twelve"));
    EXPECT_TRUE(m_boxes.isEmpty());
    // Column 703 lies past ZZ and rows start at 1. Both give no cell and, unlike a failed sheet
    // choice, no message.
    EXPECT_FALSE(excel.GetCell(nullptr, 703, 1));
    EXPECT_FALSE(excel.GetCell(nullptr, 1, 0));
    EXPECT_TRUE(m_boxes.isEmpty());
}

// The question is put once for each CRExcel object. After No, the same object fails silently,
// while a new object asks again.
TEST_F(ExcelTest, FirstFailureAsksAboutFurtherMessagesAndNoSilencesTheRest)
{
    const QString path = WriteBook(vrnotest::MakeTempFolder() + QStringLiteral("/b.xlsx"), {{QStringLiteral("Data"), {}}});
    CRExcel excel;
    ASSERT_EQ(excel.Open(path), 1);
    CRVar spec;
    spec.SetStr(QStringLiteral("Nope!A1"));
    EXPECT_EQ(excel.SelectSheet(spec, 0, nullptr), 0);
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("Sheets.Item(\"Nope\") failed  Do you wish to see any further messages?")});
    // The book has one sheet, so index 5 fails too, but the No above keeps the count of messages
    // at one.
    EXPECT_EQ(excel.SelectSheetByIndex(5), 0);
    EXPECT_EQ(m_boxes.size(), 1);
    // A second object has not been answered yet, so its first failure must be heard.
    CRExcel other;
    EXPECT_EQ(other.Open(QStringLiteral("/nonexistent/x.xlsx")), 0);
    ASSERT_EQ(m_boxes.size(), 2);
    EXPECT_EQ(m_boxes[1], QStringLiteral("Workbooks.Open(\"/nonexistent/x.xlsx\") failed  Do you wish to see any further messages?"));
    other.Close(1);  // nothing open: nothing more said
    EXPECT_EQ(m_boxes.size(), 2);
}

// Row 3 is inserted as a copy of template row 2. What stood in row 3 moves to row 4, so "template"
// is read from A3 and "below" from A4.
TEST_F(ExcelTest, InsertedRowTakesTheTemplateRowAndSavedCellsReadBack)
{
    const QString path = WriteBook(vrnotest::MakeTempFolder() + QStringLiteral("/b.xlsx"),
                                   {{QStringLiteral("Data"),
                                     {{QStringLiteral("A2"), QStringLiteral("template")}, {QStringLiteral("A3"), QStringLiteral("below")}}}});
    {
        // The block ends the first object's hold on the file before another one opens it from
        // disk, so the values checked below come from the saved file and not from memory.
        CRExcel excel;
        ASSERT_EQ(excel.Open(path), 1);
        CRVar spec, tmpl;
        spec.SetStr(QStringLiteral("Data!A3"));
        tmpl.SetDouble(2);
        // The 1 asks for a new row at the chosen place, A3, and the last argument names row 2 as
        // the one to copy.
        ASSERT_EQ(excel.SelectSheet(spec, 1, &tmpl), 1);
        CRVar col, value;
        col.SetDouble(2);
        value.SetDouble(4.5);
        // The row isn't passed: the value goes to the current row, now 3, so column 2 means cell
        // B3.
        EXPECT_TRUE(excel.SetCellValue(col, value));
        // The argument 1 saves the book on closing, and the reads below depend on it.
        excel.Close(1);
    }
    CRExcel again;
    ASSERT_EQ(again.Open(path), 1);
    ASSERT_EQ(again.SelectSheetByIndex(1), 1);
    CRVar a3, b3, a4;
    again.GetCellValue(1, 3, a3);
    again.GetCellValue(2, 3, b3);
    again.GetCellValue(1, 4, a4);
    EXPECT_EQ(a3.GetStr(), QLatin1String("template"));
    EXPECT_DOUBLE_EQ(b3.GetDouble(), 4.5);
    EXPECT_EQ(a4.GetStr(), QLatin1String("below"));
}

// Gives each test a project called Mall and an install folder of its own with a copy of the export
// template. Tests may overwrite or delete that copy without touching the real one.
class UdaTest : public ExchangeDbTest {
protected:
    void SetUp() override
    {
        ExchangeDbTest::SetUp();
        InstallXlsxApplication();
        m_inst = vrnotest::MakeTempFolder(QStringLiteral("inst"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VRNO_UDA_TEMPLATE), m_inst + QStringLiteral("/UdaQWExpTmplt.xlsx")));
        // The exporter finds its template through the install folder in the registry. The value is
        // set before the preferences are freed, so that they are read again with the new folder.
        const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
        ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("InstDir"), m_inst)), ERROR_SUCCESS);
        FreeAppPrefs();
        m_proj = AddProj(QStringLiteral("Mall"));
    }
    // Stores one item below contId and returns its id, which serves as the contId of its children.
    // Items share the value 12.5, and the cost book is made from the code, so "W" gives "CB-W".
    QString AddItem(const QString& contId, const QString& code, const QString& desc, int type, int level, int unit = -1)
    {
        CSbvItemNode node;
        node.ContID = contId;
        node.BrkdnCode = code;
        node.Desc = desc;
        node.DataType = type;
        node.Level = level;
        node.Value = QStringLiteral("12.5");
        // Unit 0 is a real unit, Each, so "no unit" has to be a negative number and the test is
        // for zero or more.
        if (unit >= 0)
            node.SetBaseUnit(unit, QString());
        node.CostBook = QStringLiteral("CB-") + code;
        EXPECT_EQ(Db().AddItemNode(m_proj.ProjID, node), 1);
        return node.NodeID;
    }
    // Cells of a sheet as "A2=text" lines, read by Python's own zip and XML modules.
    static QString ReadWithPython(const QString& path, QString* sheetNames)
    {
        // Reading with another zip and XML implementation keeps a mistake shared by the program's
        // writer and reader from passing unseen. testzip also checks the stored checksums, and
        // inline strings and plain values are read in their different places.
        const char* script = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
wb = ET.fromstring(z.read('xl/workbook.xml'))
print('SHEETS=' + ','.join(s.get('name') for s in wb.find('m:sheets', ns)))
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for c in sheet.iter('{%s}c' % ns['m']):
    t = c.get('t')
    if t == 'inlineStr':
        v = ''.join(x.text or '' for x in c.iter('{%s}t' % ns['m']))
    else:
        e = c.find('m:v', ns)
        v = e.text if e is not None else ''
    print(c.get('r') + '=' + v)
)PY";
        QProcess py;
        // With -c the script text is an argument itself, so the path after it becomes sys.argv[1].
        py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
        // A failure or a wait of more than 20 seconds returns the error text in place of the
        // cells. The caller's checks then fail and print the reason, and sheetNames stays as it
        // was.
        if (!py.waitForFinished(20000) || py.exitCode() != 0)
            return QStringLiteral("python failed: ") + QString::fromUtf8(py.readAllStandardError());
        QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The first line carries the sheet names, not a cell. It is taken off the list, and mid(7)
        // drops the seven characters of "SHEETS=".
        if (!lines.isEmpty() && lines.front().startsWith(QLatin1String("SHEETS=")))
            *sheetNames = lines.takeFirst().mid(7);
        return lines.join(QLatin1Char('\n'));
    }

    CSbvProj m_proj;
    QString m_inst;
    // Another name for the fixture's list of messages, not a copy, so clearing it here clears what
    // is counted next.
    QStringList& m_boxes = m_asked;
};

// Five items go in and two rows come out: Walls and North. Site and Deep have no data type and get
// no row of their own, though Site still shows in the paths, and the item below Deep lies too far
// down.
TEST_F(UdaTest, ExportWritesGroupedPathsAndReimportRebuildsTheChain)
{
    const QString site = AddItem(m_proj.ProjID, QStringLiteral("S"), QStringLiteral("Site"), ItemTypeNone, 0);
    const QString walls = AddItem(site, QStringLiteral("W"), QStringLiteral("Walls"), ItemTypeArea, 1, 10);
    AddItem(walls, QStringLiteral("N"), QStringLiteral("North"), ItemTypeCount, 2, 0);
    // Children of a level-2 item are not exported.
    const QString deep = AddItem(walls, QStringLiteral("D"), QStringLiteral("Deep"), ItemTypeNone, 2);
    AddItem(deep, QStringLiteral("X"), QStringLiteral("Hidden"), ItemTypeCount, 3, 0);

    const QString target = m_proj.Folder + QStringLiteral("/out.xlsx");
    CSbvUdaExport exporter(nullptr);
    ASSERT_EQ(exporter.RunTo(m_proj, target), 1) << qPrintable(m_boxes.join(u'|'));
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("2 Rows Generated")});

    QString sheets;
    const QString cells = ReadWithPython(target, &sheets);
    EXPECT_EQ(sheets, QLatin1String("VeltranoData"));
    // The path in column A is joined from descriptions, not codes: "Site:Walls", not "S:W". Rows
    // start at 2 below the headers, and the -1 after the last row is the end mark.
    for (const char* expected : {"A1=Code", "A2=Site:Walls", "B2=Walls", "C2=0", "D2=12.5", "E2=Square Feet",
                                 "F2=CB-W", "A3=Site:Walls:North", "E3=Each", "A4=-1"})
        EXPECT_TRUE(cells.split(QLatin1Char('\n')).contains(QLatin1String(expected))) << expected << "\n"
                                                                                        << qPrintable(cells);
    EXPECT_FALSE(cells.contains(QLatin1String("Hidden")));

    // Into a fresh project the rows give the chain Site > Walls > North; the end mark is no item.
    const CSbvProj fresh = AddProj(QStringLiteral("Annex"));
    CSbvUdaImport importer(nullptr);
    ASSERT_EQ(importer.OpenTemplate(target), 1);
    CSbvItemNodeLink root;
    importer.ReadRows(fresh.ProjID, root);
    ASSERT_EQ(root.Children().size(), 1u);
    const CSbvItemNodeLink& a = *root.Children()[0];
    // The file holds no breakdown codes, so the imported code is the path segment: "Site" where
    // the source item had "S".
    EXPECT_EQ(a.GetNode()->BrkdnCode, QLatin1String("Site"));
    // Site exists only as the first part of a path and has no row, so measurements can't be
    // assigned to it. North, which has a row, gets 1.
    EXPECT_EQ(a.GetNode()->DoxAsn, 0);
    ASSERT_EQ(a.Children().size(), 1u);
    const CSbvItemNodeLink& b = *a.Children()[0];
    EXPECT_EQ(b.GetNode()->Level, 1);
    EXPECT_EQ(b.GetNode()->DataType, ItemTypeArea);  // "Square feet"
    EXPECT_EQ(b.GetNode()->UomBase, 10);
    EXPECT_EQ(b.GetNode()->CostBook, QLatin1String("CB-W"));
    ASSERT_EQ(b.Children().size(), 1u);
    const CSbvItemNode& c = *b.Children()[0]->GetNode();
    EXPECT_EQ(c.BrkdnCode, QLatin1String("North"));
    EXPECT_EQ(c.Level, 2);
    EXPECT_EQ(c.DoxAsn, 1);
    EXPECT_EQ(c.DataType, ItemTypeCount);
}

// A wrong template and a missing one fail at different points. The wrong one opens, so the wrapper
// reports the sheet and then the exporter adds its own message; the missing one is told by the
// exporter alone.
TEST_F(UdaTest, TemplateWithoutTheDataSheetIsToldAndNothingIsSaved)
{
    // One item that can be exported, so that the refusal is due to the template and not to an
    // empty project.
    AddItem(m_proj.ProjID, QStringLiteral("S"), QStringLiteral("Site"), ItemTypeArea, 0, 10);
    WriteBook(m_inst + QStringLiteral("/UdaQWExpTmplt.xlsx"), {{QStringLiteral("Other"), {}}});
    const QString target = m_proj.Folder + QStringLiteral("/out.xlsx");
    CSbvUdaExport exporter(nullptr);
    EXPECT_EQ(exporter.RunTo(m_proj, target), 0);
    ASSERT_EQ(m_boxes.size(), 2) << qPrintable(m_boxes.join(u'|'));
    EXPECT_EQ(m_boxes[0], QStringLiteral("Sheets.Item(\"VeltranoData\") failed  Do you wish to see any further messages?"));
    EXPECT_TRUE(m_boxes[1].startsWith(QLatin1String("The template has no sheet \"VeltranoData\"")));
    // A half-made file would look like a finished export, so a refusal must leave nothing at the
    // target.
    EXPECT_FALSE(QFileInfo::exists(target));

    QFile::remove(m_inst + QStringLiteral("/UdaQWExpTmplt.xlsx"));
    m_boxes.clear();
    EXPECT_EQ(exporter.RunTo(m_proj, target), 0);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].startsWith(QLatin1String("The Uda Export Template File doesn't Exist:\n    ")));
}

TEST_F(UdaTest, ImportRefusesWorkbooksWithoutTheFourHeaders)
{
    const QString dir = vrnotest::MakeTempFolder();
    // All four headers are there, but they start at M, the 13th column, which is too far right for
    // the import to accept.
    const QString late = WriteBook(dir + QStringLiteral("/late.xlsx"),
                                   {{QStringLiteral("S"),
                                     {{QStringLiteral("M1"), QStringLiteral("Code")}, {QStringLiteral("N1"), QStringLiteral("Units")},
                                      {QStringLiteral("O1"), QStringLiteral("Costbook ID")}, {QStringLiteral("P1"), QStringLiteral("Quote ID")}}}});
    CSbvUdaImport importer(nullptr);
    EXPECT_EQ(importer.OpenTemplate(late), 0);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0], QString::asprintf("File: %s\nis not a valid UDA/Veltrano Export File", qPrintable(late)));

    // Headers in any order and case are found; a long segment is cut for its code only.
    const QString ok = WriteBook(dir + QStringLiteral("/ok.xlsx"),
                                 {{QStringLiteral("S"),
                                   {{QStringLiteral("A1"), QStringLiteral("units")}, {QStringLiteral("B1"), QStringLiteral("CODE")},
                                    {QStringLiteral("C1"), QStringLiteral("Quote ID")}, {QStringLiteral("D1"), QStringLiteral("Costbook ID")},
                                    {QStringLiteral("A2"), QStringLiteral("sf")},
                                    {QStringLiteral("B2"), QString(45, QLatin1Char('x'))},
                                    {QStringLiteral("A3"), QStringLiteral("bags")},
                                    {QStringLiteral("B3"), QStringLiteral("Sand")}}}});
    m_boxes.clear();
    CSbvUdaImport second(nullptr);
    ASSERT_EQ(second.OpenTemplate(ok), 1);
    CSbvItemNodeLink root;
    second.ReadRows(m_proj.ProjID, root);
    EXPECT_TRUE(m_boxes.isEmpty());
    ASSERT_EQ(root.Children().size(), 2u);
    // The children don't come in the order of the rows: Sand stands in row 3 but is first here.
    const CSbvItemNode* sand = root.Children()[0]->GetNode();
    const CSbvItemNode* longer = root.Children()[1]->GetNode();
    // A unit that isn't known makes the item a count with unit 0.
    EXPECT_EQ(sand->DataType, ItemTypeCount);
    EXPECT_EQ(sand->UomBase, 0);
    // The code is cut from 45 to 39 characters, the same limit as in the item dialog, and the
    // description keeps all 45.
    EXPECT_EQ(longer->BrkdnCode.size(), 39);
    EXPECT_EQ(longer->Desc.size(), 45);
    EXPECT_EQ(longer->DataType, ItemTypeArea);
    // An area gets a solid fill in its trace.
    EXPECT_EQ(longer->GetTrace().FillStyle, CRTrace::FillSolid);
}

}  // namespace
