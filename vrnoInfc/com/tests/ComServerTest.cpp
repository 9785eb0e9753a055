// The library as an in-process server: the class factory and its refusals, the unload answer
// while objects live, registration, and late binding by name and DISPID.
#include "platform/registry/Registry.h"
#include "vrnoInfc/com/tests/InfcHost.h"

namespace {

// The cases reach the library through its server entry points and follow the path of a COM client:
// class object, factory, object, further interfaces. Live objects and server locks decide the
// unload answer, and the library stays loaded for the whole process, so each case has to release
// what it takes or a later unload check would fail. Registration is written and removed within one
// case. The late binding case first fixes the number of each name and then calls methods by those
// numbers, passing values in variants.
class ComServerTest : public InfcHostTest {};

TEST_F(ComServerTest, TheFactoryServesOnlyItsClassAndObjectsKeepTheLibraryLoaded)
{
    ASSERT_TRUE(Lib().IsLoaded());
    // The pointer starts non-null because a refused request has to set it to null, so that a
    // caller can't go on to use a leftover address.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(Lib().GetClassObject(IID_IDispatch, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(Lib().GetClassObject(CLSID_VrnoObject, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // The factory merely serves as some non-null outer object. Aggregation is refused as soon as
    // one is given.
    IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);

    // The factory is still held here and the answer is S_OK all the same, so a reference to the
    // factory doesn't keep the library loaded. Objects and LockServer do.
    EXPECT_EQ(Lib().CanUnloadNow(), S_OK);
    IDispatch* object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, DIID_VrnoObject, reinterpret_cast<void**>(&object)), S_OK);
    EXPECT_EQ(Lib().CanUnloadNow(), S_FALSE);
    IVrnoObject* dual = nullptr;
    // This adds a second reference to the same object. Releasing the first changes nothing in the
    // unload answer, and the object goes away with the last one.
    ASSERT_EQ(object->QueryInterface(IID_IVrnoObject, reinterpret_cast<void**>(&dual)), S_OK);
    object->Release();
    EXPECT_EQ(Lib().CanUnloadNow(), S_FALSE);
    dual->Release();
    EXPECT_EQ(Lib().CanUnloadNow(), S_OK);
    // A locked server stays.
    factory->LockServer(TRUE);
    EXPECT_EQ(Lib().CanUnloadNow(), S_FALSE);
    factory->LockServer(FALSE);
    EXPECT_EQ(Lib().CanUnloadNow(), S_OK);
    factory->Release();
}

TEST_F(ComServerTest, RegistrationNamesTheLibraryAndUnregistrationLeavesNothing)
{
    const RRegKey classes = HKEY_CURRENT_USER.Sub(QStringLiteral("Software\\Classes"));
    const RRegKey progId = classes.Sub(QStringLiteral("VrnoInfc.VrnoObject2"));
    const RRegKey clsid = classes.Sub(QStringLiteral("CLSID\\{DCD128E3-7F8B-4A8E-9412-EE2D7DC6A473}"));
    ASSERT_EQ(Lib().RegisterServer(), S_OK);
    // An empty value name reads the default value of the key.
    const auto mapped = RReg::Query(progId.Sub(QStringLiteral("CLSID")), QString());
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->Text(), QStringLiteral("{DCD128E3-7F8B-4A8E-9412-EE2D7DC6A473}"));
    const auto path = RReg::Query(clsid.Sub(QStringLiteral("InprocServer32")), QString());
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->Text().endsWith(QStringLiteral("VrnoInfc.so"))) << path->Text().toStdString();
    ASSERT_EQ(Lib().UnregisterServer(), S_OK);
    EXPECT_FALSE(RReg::KeyExists(progId));
    EXPECT_FALSE(RReg::KeyExists(clsid));
    // Removing the registration twice succeeds, so missing keys don't count as an error.
    EXPECT_EQ(Lib().UnregisterServer(), S_OK);
}

TEST_F(ComServerTest, LateBindingFindsTheFiftyEightMethodsInDispidOrder)
{
    // The position in this list plus one is the DISPID: AreaGet is 1, ExtValNameGet 31 and IsValid
    // 50. Clients may store these numbers, so a new method belongs at the end and existing ones
    // keep their places.
    static const char* const kNames[] = {
        "AreaGet", "ClipFormatGet", "ClipFormatNameGet", "CountGet", "DescGet", "DfltDimGet", "DfltQtyGet",
        "DrillDown", "DwgFilenameGet", "DwgListClear", "DwgListCount", "DwgListGet", "DwgListUpdate", "GrabQtyInit",
        "GuidProjGet", "GuidQtyGet", "HaveAllDimsGet", "ItemGet", "ItemTypeGet", "LengthGet", "LoadFromClip",
        "LoadFromGuid", "LoadFromStrm", "PerimeterGet", "ProjExport", "ProjImport", "UomGet", "UomNameGet",
        "ExtValCount", "ExtValDescGet", "ExtValNameGet", "ExtValQtyGet", "BidCodeGet", "TraceDescGet", "DwgDescGet",
        "UomNameAreaGet", "ExtValQtyTextGet", "ExtValUomGet", "ExtValTypeGet", "DescProjGet", "UnusedTkoScan",
        "UnusedTkoLoad", "ClipFormatMultiGet", "ClipFormatMultiNameGet", "MultiDropLoad", "MultiDropScan",
        "ProjGuidDescGet", "RC4Encode", "TkoEstAsnCntSet", "IsValid", "TkoEstAsnCntClear", "ProjectRefresh",
        "BrkdnValCount", "BrkdnValNameGet", "BrkdnValValGet", "GetVersion", "CreatedByGet", "IsAssignmentExisting"};
    static_assert(std::size(kNames) == 58);
    IDispatch* disp = nullptr;
    ASSERT_EQ(Lib().CreateInstance(CLSID_VrnoObject, IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
    // The object offers no type information. A late binding client has to find its methods through
    // GetIDsOfNames.
    UINT infos = 9;
    EXPECT_EQ(disp->GetTypeInfoCount(&infos), S_OK);
    EXPECT_EQ(infos, 0u);
    // The lookup needs a writable, null-terminated UTF-16 string, so the name is copied first. A
    // failed lookup gives DISPID_UNKNOWN.
    auto idOf = [&](const QString& name) {
        std::u16string text = name.toStdU16String();
        LPOLESTR names[] = {text.data()};
        DISPID id = 0;
        const HRESULT hr = disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        return hr == S_OK ? id : DISPID_UNKNOWN;
    };
    for (int i = 0; i < 58; ++i)
        EXPECT_EQ(idOf(QLatin1String(kNames[i])), i + 1) << kNames[i];
    EXPECT_EQ(idOf(QStringLiteral("areaget")), 1);
    EXPECT_EQ(idOf(QStringLiteral("Refresh")), DISPID_UNKNOWN);

    // A string by value in, a BOOL out as VT_BOOL.
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = BstrFromQString(QStringLiteral("VrnoQty{ Area(4.5) IsValid(0) }"));
    // The parameters point at arg and don't copy it. The later calls change arg and pass the same
    // structure again.
    DISPPARAMS params{&arg, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    // The method's second parameter is its result and comes back in the result variant, so one
    // argument is passed. The 1 of a direct call appears here as VARIANT_TRUE.
    ASSERT_EQ(disp->Invoke(idOf(QStringLiteral("LoadFromStrm")), IID_NULL, 0, DISPATCH_METHOD, &params, &result,
                           nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);
    // The variant owns the string passed in. It is cleared before arg gets another type, or the
    // string would leak.
    VariantClear(&arg);
    DISPPARAMS noArgs;
    ASSERT_EQ(disp->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &noArgs, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_R8);
    EXPECT_DOUBLE_EQ(result.dblVal, 4.5);
    // A message parameter by reference receives the text.
    BSTR message = nullptr;
    arg.vt = VT_BSTR | VT_BYREF;
    // With VT_BYREF the variant refers to the host's variable and doesn't own the string. The host
    // frees the message itself.
    arg.pbstrVal = &message;
    ASSERT_EQ(disp->Invoke(50, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);
    EXPECT_EQ(QStringFromBstr(message), QStringLiteral("Measurement's extension variables are incomplete"));
    SysFreeString(message);
    // A number where a text belongs, a wrong count, a failure inside the method.
    arg.vt = VT_I4;
    arg.lVal = 3;
    EXPECT_EQ(disp->Invoke(50, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(disp->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
    arg.vt = VT_I2;
    arg.iVal = 0;
    EXCEPINFO excep;
    // Index 0 is below the range of ExtValNameGet. Invoke itself reports DISP_E_EXCEPTION, and the
    // method's own HRESULT and error text arrive in the exception record.
    ASSERT_EQ(disp->Invoke(31, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &excep, nullptr), DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, E_UNEXPECTED);
    EXPECT_EQ(QStringFromBstr(excep.bstrDescription), QStringLiteral("Internal application error."));
    EXPECT_EQ(QStringFromBstr(excep.bstrSource), QStringLiteral("VrnoInfc"));
    // The strings of the exception record pass to the caller. Freeing a null string is allowed, so
    // the help file needs no check.
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrHelpFile);
    EXPECT_EQ(disp->Invoke(59, IID_NULL, 0, DISPATCH_METHOD, &noArgs, &result, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    disp->Release();
}

}  // namespace
