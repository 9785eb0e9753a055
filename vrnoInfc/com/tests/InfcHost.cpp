// The host's install folder, seeded database and loaded library.
#include "vrnoInfc/com/tests/InfcHost.h"

// One library instance lives in a function static, so the fixtures of a process share it along
// with the seeded data. The suite set-up fills both, and the helpers create objects and turn their
// strings into QString, freeing what the calls hand out.
RComServerLib& InfcHostTest::Lib()
{
    static RComServerLib lib;
    return lib;
}

void InfcHostTest::SetUpTestSuite()
{
    // This runs once for each fixture class. The check keeps a second suite from seeding again.
    if (Lib().IsLoaded())
        return;
    SeedHost(s_seed, s_installDir);
    if (::testing::Test::HasFatalFailure())
        return;
    QString error;
    ASSERT_TRUE(Lib().Load(QStringLiteral(VRNO_INFC_LIB), &error)) << qPrintable(error);
}

void InfcHostTest::TearDownTestSuite() {}

IVrnoObject* InfcHostTest::NewObject()
{
    IVrnoObject* object = nullptr;
    const HRESULT hr = Lib().CreateInstance(CLSID_VrnoObject, IID_IVrnoObject, reinterpret_cast<void**>(&object));
    EXPECT_EQ(hr, S_OK);
    return object;
}

QString InfcHostTest::TextOf(HRESULT (IVrnoObject::*method)(BSTR*), IVrnoObject* object)
{
    BSTR s = nullptr;
    if (FAILED((object->*method)(&s)))
        return {};
    const QString text = QStringFromBstr(s);
    SysFreeString(s);
    return text;
}

QString InfcHostTest::TakeErrorText(GUID* guid, QString* source)
{
    IErrorInfo* info = nullptr;
    // GetErrorInfo hands over the thread's error object and clears it, so a second call finds
    // nothing until another method fails.
    if (GetErrorInfo(0, &info) != S_OK)
        return {};
    BSTR text = nullptr;
    info->GetDescription(&text);
    if (guid)
        info->GetGUID(guid);
    if (source) {
        BSTR s = nullptr;
        info->GetSource(&s);
        *source = QStringFromBstr(s);
        SysFreeString(s);
    }
    info->Release();
    const QString description = QStringFromBstr(text);
    SysFreeString(text);
    return description;
}
