// The automation object as a client sees it through the dual interface: loading by GUID from
// the seeded database, the exchange text, the index checks with their error information, and
// the project operations.
#include "model/qty/VrnoQty.h"
#include "vrnoInfc/com/tests/InfcHost.h"

#include <QFile>

#include <functional>

namespace {

// Each case drives one automation object through pointers to its interface methods and compares
// the answers with the seeded rows. The base fixture creates the object before a case and releases
// it afterwards, while the database and the loaded library are shared by the whole process. A case
// usually loads a record and then reads it through the getters. Several loads run on the same
// object, so some later expectations rest on what an earlier load left. The scan methods keep
// their result in the object as well, and the matching load methods pick from the last scan.
class ComObjectTest : public InfcObjectTest {
protected:
    // TextOf turns a failed call into an empty text, so a comparison with non-empty text also
    // shows that the call succeeded.
    QString Text(HRESULT (IVrnoObject::*method)(BSTR*)) { return TextOf(method, m_obj); }
    // T follows from the getter's out parameter, so the caller names the method and no type. A
    // failed call is recorded without ending the case, and the result then starts from zero.
    template <class T>
    T Value(HRESULT (IVrnoObject::*method)(T*))
    {
        T v{};
        EXPECT_EQ((m_obj->*method)(&v), S_OK);
        return v;
    }
    VARIANT_BOOL Load(HRESULT (IVrnoObject::*method)(BSTR*, VARIANT_BOOL*), const QString& text)
    {
        // The wrapper's address operator gives the BSTR* the methods expect. It keeps ownership,
        // so the string lives through the call and is freed on return.
        RHostBstr in(text);
        // The start value is neither 0 nor 1, so a method that returns S_OK without writing its
        // result shows up. A direct call answers 1 for true, which is why the callers don't
        // compare with VARIANT_TRUE, that is -1.
        VARIANT_BOOL ok = -5;
        EXPECT_EQ((m_obj->*method)(&in, &ok), S_OK);
        return ok;
    }
};

TEST_F(ComObjectTest, ANewObjectGivesTheEmptyRecord)
{
    EXPECT_EQ(Value(&IVrnoObject::CountGet), 0);
    // An empty record still has a unit. The value 1 is the same one the seeded slab reports with
    // the names Ft and SqFt.
    EXPECT_EQ(Value(&IVrnoObject::UomGet), 1);
    EXPECT_EQ(Value(&IVrnoObject::ExtValCount), 0);
    EXPECT_EQ(Text(&IVrnoObject::DescGet), QString());
    EXPECT_EQ(Text(&IVrnoObject::ClipFormatNameGet), QStringLiteral("VeltranoClipQty"));
    EXPECT_EQ(Text(&IVrnoObject::ClipFormatMultiNameGet), QStringLiteral("SorbelDoxelID"));
    // The two clipboard formats need different numbers, otherwise a single measurement and a list
    // of identifiers couldn't be told apart.
    EXPECT_NE(Value(&IVrnoObject::ClipFormatGet), Value(&IVrnoObject::ClipFormatMultiGet));
    const QString version = Text(&IVrnoObject::GetVersion);
    EXPECT_FALSE(version.isEmpty());
    EXPECT_FALSE(version.contains(QLatin1Char(' ')) || version.contains(QLatin1Char(',')));
    EXPECT_EQ(version.count(QLatin1Char('.')), 3) << version.toStdString();
}

TEST_F(ComObjectTest, LoadFromGuidFillsTheGettersFromTheSeededMeasurement)
{
    ASSERT_EQ(Load(&IVrnoObject::LoadFromGuid, Seed().slabGuid), 1);
    // The seeded outline is a rectangle of 20 by 10, so the area is 200. The length follows the
    // points without the closing side, 20 + 10 + 20 = 50, and the perimeter adds the last 10 to
    // give 60. The count of 4 is the number of corner points.
    EXPECT_DOUBLE_EQ(Value(&IVrnoObject::AreaGet), 200.0);
    EXPECT_DOUBLE_EQ(Value(&IVrnoObject::LengthGet), 50.0);
    EXPECT_DOUBLE_EQ(Value(&IVrnoObject::PerimeterGet), 60.0);
    EXPECT_EQ(Value(&IVrnoObject::CountGet), 4);
    // The default dimension chooses which number DfltQtyGet returns. Here 4 selects the area,
    // hence 200 below, while the count item further down reports 1.
    EXPECT_EQ(Value(&IVrnoObject::DfltDimGet), 4);
    EXPECT_DOUBLE_EQ(Value(&IVrnoObject::DfltQtyGet), 200.0);
    EXPECT_EQ(Value(&IVrnoObject::HaveAllDimsGet), 1);
    EXPECT_EQ(Value(&IVrnoObject::ItemTypeGet), 0);
    EXPECT_EQ(Value(&IVrnoObject::UomGet), 1);
    EXPECT_EQ(Text(&IVrnoObject::UomNameGet), QStringLiteral("Ft"));
    EXPECT_EQ(Text(&IVrnoObject::UomNameAreaGet), QStringLiteral("SqFt"));
    EXPECT_EQ(Text(&IVrnoObject::DescGet), QStringLiteral("Slab"));
    EXPECT_EQ(Text(&IVrnoObject::TraceDescGet), QStringLiteral("Slab"));
    EXPECT_EQ(Text(&IVrnoObject::BidCodeGet), QStringLiteral("03-300"));
    EXPECT_EQ(Text(&IVrnoObject::CreatedByGet), QStringLiteral("estimator"));
    EXPECT_EQ(Text(&IVrnoObject::DwgDescGet), QStringLiteral("Ground floor"));
    EXPECT_EQ(Text(&IVrnoObject::DwgFilenameGet), QStringLiteral("/plans/ground.pdf"));
    EXPECT_EQ(Text(&IVrnoObject::GuidQtyGet), Seed().slabGuid);
    EXPECT_EQ(Text(&IVrnoObject::GuidProjGet), Seed().projGuid);
    EXPECT_EQ(Text(&IVrnoObject::DescProjGet), QStringLiteral("Mall"));
    // The message starts with old text to show that a valid measurement clears it. ProjExport
    // differs: on success it leaves the caller's message as it was.
    RHostBstr message(QStringLiteral("old"));
    VARIANT_BOOL valid = 0;
    ASSERT_EQ(m_obj->IsValid(&message, &valid), S_OK);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(message.Text(), QString());

    // A worksheet item loads by its GUID too.
    ASSERT_EQ(Load(&IVrnoObject::LoadFromGuid, Seed().itemGuid), 1);
    // The item's value is 3.7. The count drops the fraction and gives 3, not a rounded 4, while
    // ItemGet keeps the full value.
    EXPECT_EQ(Value(&IVrnoObject::CountGet), 3);
    EXPECT_DOUBLE_EQ(Value(&IVrnoObject::ItemGet), 3.7);
    EXPECT_EQ(Value(&IVrnoObject::DfltDimGet), 1);
    EXPECT_EQ(Value(&IVrnoObject::ItemTypeGet), 1);
    EXPECT_EQ(Value(&IVrnoObject::HaveAllDimsGet), 0);
    EXPECT_EQ(Text(&IVrnoObject::DescGet), QStringLiteral("Piers"));
    EXPECT_EQ(Text(&IVrnoObject::GuidProjGet), Seed().projGuid);
    // The slab loaded before had a drawing and the item has none. The path must be gone, so a load
    // by GUID may not leave fields of the previous record behind.
    EXPECT_EQ(Text(&IVrnoObject::DwgFilenameGet), QString());

    // A project GUID and an unknown GUID load nothing; the GUID is kept all the same.
    ASSERT_EQ(Load(&IVrnoObject::LoadFromGuid, Seed().projGuid), 0);
    ASSERT_EQ(Load(&IVrnoObject::LoadFromGuid, QStringLiteral("{0000-NO-GUID}")), 0);
    EXPECT_EQ(Text(&IVrnoObject::GuidQtyGet), QStringLiteral("{0000-NO-GUID}"));
    // After a load that answers 0, the description is still that of the item loaded before. The
    // GUID and the other getters can then speak of different records, so a client has to look at
    // the result first.
    EXPECT_EQ(Text(&IVrnoObject::DescGet), QStringLiteral("Piers"));
}

TEST_F(ComObjectTest, TheExchangeTextRoundTripsWithSixDecimalsAndKeepsWhatAnUnknownPropertyLeaves)
{
    CVrnoQty sent;
    // A negative selector points into the extension values: -1 is the first one. DfltQtyGet
    // therefore returns 2.75, taken from the quantity text of Height, and not the area or the
    // length.
    sent.Dim = -1;
    sent.UoM = 3;
    // The value has seven decimals and the text carries six, so 12.3456789 comes back as
    // 12.345679. The next load relies on this rounded value too.
    sent.Area = 12.3456789;
    sent.Len = 0.5;
    // The quotes in the description and the comma in the breakdown value below are characters the
    // text format could mistake for its own. Both have to come back unchanged.
    sent.Desc = QStringLiteral("Wall \"north\"");
    sent.IsValid = 0;
    CVrnoExtVal height;
    height.Type = CVrnoExtVal::Number;
    height.Name = QStringLiteral("Height");
    height.Desc = QStringLiteral("Wall height");
    height.QtyText = QStringLiteral("2.75");
    height.Uom = QStringLiteral("Mt");
    sent.XVals.push_back(height);
    sent.BrkdnNames = {QStringLiteral("Phase")};
    sent.BrkdnValues = {QStringLiteral("2, east")};
    ASSERT_EQ(Load(&IVrnoObject::LoadFromStrm, sent.ToText()), 1);
    EXPECT_DOUBLE_EQ(Value(&IVrnoObject::AreaGet), 12.345679);
    EXPECT_DOUBLE_EQ(Value(&IVrnoObject::DfltQtyGet), 2.75);
    EXPECT_EQ(Text(&IVrnoObject::UomNameAreaGet), QStringLiteral("SqMt"));
    EXPECT_EQ(Text(&IVrnoObject::DescGet), sent.Desc);
    EXPECT_EQ(Value(&IVrnoObject::ExtValCount), 1);
    // Each text result belongs to the caller and is freed before the variable is used again.
    // Extension and breakdown values count from 1, unlike the drawing list, which counts from 0.
    BSTR s = nullptr;
    ASSERT_EQ(m_obj->ExtValNameGet(1, &s), S_OK);
    EXPECT_EQ(QStringFromBstr(s), QStringLiteral("Height"));
    SysFreeString(s);
    ASSERT_EQ(m_obj->ExtValUomGet(1, &s), S_OK);
    EXPECT_EQ(QStringFromBstr(s), QStringLiteral("Mt"));
    SysFreeString(s);
    short type = 0;
    ASSERT_EQ(m_obj->ExtValTypeGet(1, &type), S_OK);
    EXPECT_EQ(type, CVrnoExtVal::Number);
    EXPECT_EQ(Value(&IVrnoObject::BrkdnValCount), 1);
    ASSERT_EQ(m_obj->BrkdnValValGet(1, &s), S_OK);
    EXPECT_EQ(QStringFromBstr(s), QStringLiteral("2, east"));
    SysFreeString(s);
    RHostBstr message;
    // The flag starts at 1, the opposite of the expected answer, so the 0 must have been written
    // by the call. It comes from the IsValid value that travelled in the text.
    VARIANT_BOOL valid = 1;
    ASSERT_EQ(m_obj->IsValid(&message, &valid), S_OK);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(message.Text(), QStringLiteral("Measurement's extension variables are incomplete"));

    // An unknown property gives false, yet every known one is stored.
    ASSERT_EQ(Load(&IVrnoObject::LoadFromStrm, QStringLiteral("VrnoQty{ Len(7.25) Colour(\"red\") Desc(\"Kerb\") }")), 0);
    EXPECT_DOUBLE_EQ(Value(&IVrnoObject::LengthGet), 7.25);
    EXPECT_EQ(Text(&IVrnoObject::DescGet), QStringLiteral("Kerb"));
    // The second text names no area, so the one from the first load stays. The extension values
    // are treated differently: the text has none, and the list is emptied.
    EXPECT_DOUBLE_EQ(Value(&IVrnoObject::AreaGet), 12.345679);
    EXPECT_EQ(Value(&IVrnoObject::ExtValCount), 0);
}

TEST_F(ComObjectTest, AnIndexOutsideItsRangeFailsWithTheInternalErrorAndLeavesTheResult)
{
    // The record has one extension value and no breakdown values. The selector -3 would need a
    // third extension value, yet the load accepts it. The failure comes later, when DfltQtyGet
    // uses the selector.
    ASSERT_EQ(Load(&IVrnoObject::LoadFromStrm, QStringLiteral("VrnoQty{ Dim(-3) XVal{ Name(\"A\") Qty(\"1\") Type(2) } }")), 1);
    struct Case {
        const char* what;
        std::function<HRESULT(BSTR*)> call;
    };
    // The cases step just outside each range. With one extension value, 0 is too low and 2 too
    // high. The breakdown and drawing lists are empty, so even their first positions, 1 and 0, are
    // out of range.
    const Case cases[] = {
        {"ExtValNameGet(0)", [&](BSTR* s) { return m_obj->ExtValNameGet(0, s); }},
        {"ExtValNameGet(count + 1)", [&](BSTR* s) { return m_obj->ExtValNameGet(2, s); }},
        {"BrkdnValNameGet(1)", [&](BSTR* s) { return m_obj->BrkdnValNameGet(1, s); }},
        {"DwgListGet(0)", [&](BSTR* s) { return m_obj->DwgListGet(0, s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The address is a marker that is compared and not read or freed. If it is still there
        // afterwards, the failing call didn't touch the caller's result.
        BSTR untouched = reinterpret_cast<BSTR>(0x1);
        EXPECT_EQ(c.call(&untouched), E_UNEXPECTED);
        EXPECT_EQ(untouched, reinterpret_cast<BSTR>(0x1));
        GUID guid;
        QString source;
        // Reading the error information also removes it from the thread. Each pass therefore sees
        // the error of its own call and not one left by the pass before.
        EXPECT_EQ(TakeErrorText(&guid, &source), QStringLiteral("Internal application error."));
        EXPECT_EQ(guid, IID_IVrnoObject);
        EXPECT_EQ(source, QStringLiteral("VrnoInfc"));
    }
    // A selector past the extension values.
    double qty = -1;
    EXPECT_EQ(m_obj->DfltQtyGet(&qty), E_UNEXPECTED);
    EXPECT_EQ(qty, -1);
    EXPECT_EQ(TakeErrorText(), QStringLiteral("Internal application error."));
    ISupportErrorInfo* errors = nullptr;
    ASSERT_EQ(m_obj->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&errors)), S_OK);
    // A client asks this before it relies on the thread's error information. The dual interface
    // answers yes, and IDispatch answers S_FALSE.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IVrnoObject), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    errors->Release();
}

TEST_F(ComObjectTest, ProjectScansListsAndTransfersWorkOnTheSeededProject)
{
    RHostBstr proj(Seed().projGuid);
    RHostBstr none;
    RHostBstr excl(Seed().countedGuid);
    short count = 0;
    ASSERT_EQ(m_obj->UnusedTkoScan(&proj, &none, &none, &count), S_OK);
    // Both seeded measurements are found, although Footing has an assignment count. What is left
    // out depends on the list the client passes: naming Footing there brings the count down to 1.
    EXPECT_EQ(count, 2);
    ASSERT_EQ(m_obj->UnusedTkoScan(&proj, &excl, &none, &count), S_OK);
    EXPECT_EQ(count, 1);
    // The position counts from 1 within the last scan. That scan excluded Footing, so position 1
    // is Slab.
    ASSERT_EQ(m_obj->UnusedTkoLoad(1), S_OK);
    EXPECT_EQ(Text(&IVrnoObject::DescGet), QStringLiteral("Slab"));
    // The third text filters by trace description. Footing matches one measurement and Column
    // matches none, which gives 1.
    RHostBstr traces(QStringLiteral("Footing;Column"));
    ASSERT_EQ(m_obj->UnusedTkoScan(&proj, &none, &traces, &count), S_OK);
    EXPECT_EQ(count, 1);
    RHostBstr item(Seed().itemGuid);
    // The item lies in the project, but its GUID isn't the project's. The scan succeeds and finds
    // nothing.
    ASSERT_EQ(m_obj->UnusedTkoScan(&item, &none, &none, &count), S_OK);
    EXPECT_EQ(count, 0);

    struct Drop {
        QString list;
        short count;
    };
    // The count is the number of pieces between the separators. Two identifiers with a double
    // semicolon make 3 because the empty piece in the middle counts, yet an empty list gives 0 and
    // not 1.
    for (const Drop& d : {Drop{Seed().slabId + QLatin1Char(';') + Seed().countedId, 2},
                          Drop{Seed().slabId + QStringLiteral(";;") + Seed().countedId, 3}, Drop{QString(), 0}}) {
        RHostBstr list(d.list);
        ASSERT_EQ(m_obj->MultiDropScan(&list, &count), S_OK);
        EXPECT_EQ(count, d.count) << d.list.toStdString();
    }
    // The last pass of the loop scanned an empty list, so the two identifiers are scanned again
    // before anything is loaded by position.
    RHostBstr two(Seed().slabId + QLatin1Char(';') + Seed().countedId);
    ASSERT_EQ(m_obj->MultiDropScan(&two, &count), S_OK);
    VARIANT_BOOL loaded = 0;
    ASSERT_EQ(m_obj->MultiDropLoad(2, &loaded), S_OK);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Text(&IVrnoObject::DescGet), QStringLiteral("Footing"));
    // A position outside the scan answers 0 with S_OK. The index getters fail with E_UNEXPECTED in
    // such a case.
    ASSERT_EQ(m_obj->MultiDropLoad(0, &loaded), S_OK);
    EXPECT_EQ(loaded, 0);

    // The drawings behind a measurement, each once.
    RHostBstr slab(Seed().slabGuid);
    ASSERT_EQ(m_obj->DwgListUpdate(&slab), S_OK);
    ASSERT_EQ(m_obj->DwgListUpdate(&slab), S_OK);
    ASSERT_EQ(m_obj->DwgListUpdate(&proj), S_OK);
    EXPECT_EQ(Value(&IVrnoObject::DwgListCount), 1);
    BSTR file = nullptr;
    ASSERT_EQ(m_obj->DwgListGet(0, &file), S_OK);
    EXPECT_EQ(QStringFromBstr(file), QStringLiteral("/plans/ground.pdf"));
    SysFreeString(file);
    ASSERT_EQ(m_obj->DwgListClear(), S_OK);
    EXPECT_EQ(Value(&IVrnoObject::DwgListCount), 0);

    EXPECT_EQ(Text(&IVrnoObject::ProjGuidDescGet), Seed().projGuid + QStringLiteral(";Mall"));

    RHostBstr plain(QStringLiteral("take;off"));
    RHostBstr key(QStringLiteral("client key"));
    BSTR hex = nullptr;
    // The flag gives the direction: 1 turns the plain text into upper case text, 0 turns that back
    // with the same key. The semicolon must survive the round trip.
    ASSERT_EQ(m_obj->RC4Encode(&plain, &key, 1, &hex), S_OK);
    const QString hexText = QStringFromBstr(hex);
    SysFreeString(hex);
    EXPECT_NE(hexText, QStringLiteral("take;off"));
    EXPECT_EQ(hexText, hexText.toUpper());
    RHostBstr back(hexText);
    BSTR again = nullptr;
    ASSERT_EQ(m_obj->RC4Encode(&back, &key, 0, &again), S_OK);
    EXPECT_EQ(QStringFromBstr(again), QStringLiteral("take;off"));
    SysFreeString(again);

    RHostBstr missing(InstallDir() + QStringLiteral("/none.tpx"));
    RHostBstr message;
    // A file that can't be opened isn't a failed call. The HRESULT stays S_OK, and the flag and
    // the message carry the outcome, so the flag starts at 1 to show that it was written.
    VARIANT_BOOL ok = 1;
    ASSERT_EQ(m_obj->ProjImport(&missing, &message, &ok), S_OK);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(message.Text(), QStringLiteral("Unable to open file \"%1\"").arg(InstallDir() + QStringLiteral("/none.tpx")));
    RHostBstr exportFile(InstallDir() + QStringLiteral("/mall.tpx"));
    // The identifier must be that of a project itself. A worksheet item is refused even though it
    // belongs to one.
    ASSERT_EQ(m_obj->ProjExport(&item, &exportFile, &message, &ok), S_OK);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(message.Text(), QStringLiteral("Identifier \"%1\" isn't associated with a project").arg(Seed().itemGuid));
    RHostBstr kept(QStringLiteral("kept"));
    ASSERT_EQ(m_obj->ProjExport(&proj, &exportFile, &kept, &ok), S_OK);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(kept.Text(), QStringLiteral("kept"));
    QFile exported(InstallDir() + QStringLiteral("/mall.tpx"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exported.readAll().contains("Mall"));
}

}  // namespace
