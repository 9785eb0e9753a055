// The automation object's methods over its quantity record.
#include "vrnoInfc/com/VrnoObject.h"

#include "foundation/SysUtil.h"
#include "model/doxels/DoxClip.h"
#include "stores/SbvProjDBMgr.h"
#include "vrnoInfc/qty/VrnoExtRefresh.h"
#include "vrnoInfc/qty/VrnoMainLink.h"
#include "vrnoInfc/qty/VrnoQtyDb.h"
#include "vrnoInfc/qty/VrnoQtyProj.h"
#include "platform/ipc/IpcChannel.h"

#include <QHash>
#include <QMutex>

#include <new>
#include <stdexcept>

namespace {

// The texts of the library's string table.
constexpr char kMemoryText[] = "Insufficient memory to perform operation.";
constexpr char kInternalText[] = "Internal application error.";

// Meant for bodies that run inside Run, whose catch-all answers E_UNEXPECTED with the internal
// error text; the words given here do not reach the client.
[[noreturn]] void InvalidArgument() { throw std::invalid_argument("argument out of range"); }

// A null string is turned into bad_alloc so that Run can answer E_OUTOFMEMORY. The caller owns the
// string returned.
BSTR NewBstr(const QString& text)
{
    BSTR s = BstrFromQString(text);
    if (!s)
        throw std::bad_alloc();
    return s;
}

// A parameter that was not given reads as empty text. The caller keeps its string.
QString Text(BSTR* in) { return in ? QStringFromBstr(*in) : QString(); }

// A message parameter receives a new string in place of the one it held.
void SetMessage(BSTR* param, const QString& text)
{
    // Null means that the caller does not want the message, which is no error, unlike a null
    // result pointer in Put.
    if (!param)
        return;
    // The new string is made before the old one is freed: if the allocation throws, the caller's
    // parameter still holds a valid string.
    BSTR s = NewBstr(text);
    SysFreeString(*param);
    *param = s;
}

template <class T>
void Put(T* out, T value)
{
    if (!out)
        InvalidArgument();
    *out = value;
}

// The pointer is checked before the string is made, so a null pointer leaks nothing. What the
// result held before is overwritten and not freed, unlike in SetMessage, because it is purely an
// out parameter.
void PutText(BSTR* out, const QString& text)
{
    if (!out)
        InvalidArgument();
    *out = NewBstr(text);
}
// Every nonzero value is folded to 1 before the narrowing to 16 bits; a plain cast would turn
// 65536 into 0, that is, false.
void PutBool(VARIANT_BOOL* out, int value) { Put(out, VARIANT_BOOL(value ? 1 : 0)); }

// Open on first use; none when the project database cannot be opened.
CSbvProjDBMgr* Db()
{
    // A manager that exists but is not open is treated like none, so callers test one pointer and
    // then choose their own fallback, such as false, an empty text or no action.
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

// Identifiers of clipboard formats, registered by name for the life of the process.
LONG ClipFormatId(const QString& name)
{
    // The table is shared by all objects of the process, so lookup and insertion happen under one
    // lock; otherwise two threads could give the same number to different names.
    static QMutex lock;
    static QHash<QString, LONG> ids;
    QMutexLocker hold(&lock);
    auto it = ids.find(name);
    // The size is taken before the insertion: the first name asked for gets 0xC000, the second
    // 0xC001. The numbers therefore depend on the order of the first requests and should not be
    // stored beyond the process.
    if (it == ids.end())
        it = ids.insert(name, LONG(0xC000 + ids.size()));
    return *it;
}

}  // namespace

HRESULT VrnoSetError(HRESULT hr, const QString& description)
{
    // When the error object cannot be made, that failure is returned in place of hr.
    ICreateErrorInfo* create = nullptr;
    if (const HRESULT made = CreateErrorInfo(&create); FAILED(made))
        return made;
    // The setters take non-const text, hence the local copies, which stay alive until the calls
    // are done.
    std::u16string text = description.toStdU16String();
    std::u16string source = QString::fromLatin1(CVrnoObject::AppName()).toStdU16String();
    create->SetDescription(text.data());
    create->SetSource(source.data());
    // This is the interface that InterfaceSupportsErrorInfo confirms, so a client that asks there
    // first will accept the description.
    create->SetGUID(IID_IVrnoObject);
    IErrorInfo* info = nullptr;
    // The thread's slot takes its own reference, so both references held here are released. If the
    // interface is not given, only the description is lost and hr is still returned.
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
        SetErrorInfo(0, info);
        info->Release();
    }
    create->Release();
    return hr;
}

CVrnoObject::CVrnoObject() { ++s_live; }

CVrnoObject::~CVrnoObject() { --s_live; }

// An exception must not cross the COM boundary, because the client may be written in another
// language. Each method therefore does its throwing work inside the body passed here, argument
// conversion and allocation included.
HRESULT CVrnoObject::Run(const std::function<void()>& body)
{
    try {
        body();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return VrnoSetError(E_OUTOFMEMORY, QString::fromLatin1(kMemoryText));
    } catch (...) {
        // This also catches what InvalidArgument throws, so a bad index and an unforeseen failure
        // look the same to the client.
        return VrnoSetError(E_UNEXPECTED, QString::fromLatin1(kInternalText));
    }
}

// Clients count from 1: with three values, 1 to 3 read elements 0 to 2, while 0 and 4 raise an
// error. The test for less than 1 comes first, so a negative index is never converted to a huge
// unsigned one. It throws, so call it only inside Run.
const CVrnoExtVal& CVrnoObject::ExtVal(short index) const
{
    if (index < 1 || size_t(index) > m_qty.XVals.size())
        InvalidArgument();
    return m_qty.XVals[size_t(index - 1)];
}

HRESULT CVrnoObject::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    // Both base interfaces carry an IUnknown of their own. IUnknown is always answered through the
    // IVrnoObject side, since COM clients compare that pointer to tell whether two interfaces
    // belong to one object.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_VrnoObject || iid == IID_IVrnoObject)
        *out = static_cast<IVrnoObject*>(this);
    else if (iid == IID_ISupportErrorInfo)
        *out = static_cast<ISupportErrorInfo*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The pointer handed out carries its own reference, which the client must release.
    AddRef();
    return S_OK;
}

// The count starts at 1, so whoever creates the object already owns a reference and must release
// it once.
ULONG CVrnoObject::AddRef() { return ++m_refs; }

ULONG CVrnoObject::Release()
{
    // The new count is kept in a local because the object, and m_refs with it, may be gone by the
    // return. The atomic decrement lets just one thread see 0.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CVrnoObject::InterfaceSupportsErrorInfo(const IID& iid) { return iid == IID_IVrnoObject ? S_OK : S_FALSE; }

// The plain getters read m_qty alone and do not load anything, so they describe the record as the
// last load left it.
HRESULT CVrnoObject::AreaGet(double* r) { return Run([&] { Put(r, m_qty.Area); }); }
HRESULT CVrnoObject::ClipFormatGet(LONG* r) { return Run([&] { Put(r, ClipFormatId(GetVrnoClipQtyFormat())); }); }
HRESULT CVrnoObject::ClipFormatNameGet(BSTR* r) { return Run([&] { PutText(r, GetVrnoClipQtyFormat()); }); }
HRESULT CVrnoObject::CountGet(LONG* r) { return Run([&] { Put(r, LONG(m_qty.Pts)); }); }
HRESULT CVrnoObject::DescGet(BSTR* r) { return Run([&] { PutText(r, m_qty.Desc); }); }
HRESULT CVrnoObject::DfltDimGet(short* r) { return Run([&] { Put(r, short(m_qty.Dim)); }); }

HRESULT CVrnoObject::DfltQtyGet(double* r)
{
    // A record without a default quantity raises an error instead of answering 0, which would look
    // like a real amount.
    return Run([&] {
        const std::optional<double> qty = m_qty.GetDfltQty();
        if (!qty)
            InvalidArgument();
        Put(r, *qty);
    });
}

HRESULT CVrnoObject::DrillDown(BSTR* guid)
{
    // The text is not looked up or checked here; it goes to the main program as the client gave
    // it.
    return Run([&] { SbvMainSendCmd(CopyDataDrillDown, QLatin1Char('Q'), Text(guid)); });
}

HRESULT CVrnoObject::DwgFilenameGet(BSTR* r) { return Run([&] { PutText(r, m_qty.DFile); }); }
HRESULT CVrnoObject::DwgListClear() { return Run([&] { m_qty.DwgListClear(); }); }
HRESULT CVrnoObject::DwgListCount(short* r) { return Run([&] { Put(r, short(m_qty.DwgList.size())); }); }

HRESULT CVrnoObject::DwgListGet(short index, BSTR* r)
{
    return Run([&] {
        // This list is counted from 0, unlike the extension and breakdown values: with two
        // drawings, 0 and 1 are valid and 2 raises an error.
        if (index < 0 || index >= m_qty.DwgList.size())
            InvalidArgument();
        PutText(r, m_qty.DwgList[index]);
    });
}

HRESULT CVrnoObject::DwgListUpdate(BSTR* guid)
{
    return Run([&] {
        // Without a database the drawing list stays as it is and the client still gets S_OK.
        if (CSbvProjDBMgr* db = Db())
            AddDwgsOfGuid(*db, Text(guid), m_qty);
    });
}

HRESULT CVrnoObject::GrabQtyInit(LONG wnd, LONG code, BSTR* projGuid)
{
    return Run([&] {
        // Without an install folder the program cannot be started.
        if (SbvMainProgramPath().isEmpty() && !SbvMainFindWnd())
            InvalidArgument();
        // Both numbers travel as decimal text, so a window value of 1234 is sent as the characters
        // 1234.
        SbvMainSendCmd(CopyDataGrabQty, QLatin1Char('G'), QString::asprintf("%ld", long(wnd)),
                       QString::asprintf("%ld", long(code)), Text(projGuid));
    });
}

HRESULT CVrnoObject::GuidProjGet(BSTR* r) { return Run([&] { PutText(r, m_qty.PGuid); }); }
HRESULT CVrnoObject::GuidQtyGet(BSTR* r) { return Run([&] { PutText(r, m_qty.QGuid); }); }
HRESULT CVrnoObject::HaveAllDimsGet(VARIANT_BOOL* r) { return Run([&] { PutBool(r, m_qty.All); }); }
HRESULT CVrnoObject::ItemGet(double* r) { return Run([&] { Put(r, m_qty.Item); }); }
HRESULT CVrnoObject::ItemTypeGet(short* r) { return Run([&] { Put(r, short(m_qty.ItemType)); }); }
HRESULT CVrnoObject::LengthGet(double* r) { return Run([&] { Put(r, m_qty.Len); }); }

HRESULT CVrnoObject::LoadFromClip(VARIANT_BOOL* r)
{
    return Run([&] {
        // Templates are refreshed before the record is filled. The other LoadFrom methods and both
        // scans keep this order; UnusedTkoLoad and MultiDropLoad do not refresh, so they work with
        // what the scan before them set up.
        RefreshExtTemplates(false);
        PutBool(r, m_qty.LoadFromClip());
    });
}

HRESULT CVrnoObject::LoadFromGuid(BSTR* guid, VARIANT_BOOL* r)
{
    return Run([&] {
        RefreshExtTemplates(false);
        CSbvProjDBMgr* db = Db();
        // With no database the result is false, but the record still takes the requested GUID, so
        // GuidQtyGet returns it. The other fields keep what an earlier load put there.
        if (!db)
            m_qty.QGuid = Text(guid);
        PutBool(r, db ? LoadQtyByGuid(*db, Text(guid), m_qty) : 0);
    });
}

HRESULT CVrnoObject::LoadFromStrm(BSTR* strm, VARIANT_BOOL* r)
{
    return Run([&] {
        RefreshExtTemplates(false);
        PutBool(r, m_qty.LoadFromStrm(Text(strm)));
    });
}

HRESULT CVrnoObject::PerimeterGet(double* r) { return Run([&] { Put(r, m_qty.Per); }); }

HRESULT CVrnoObject::ProjExport(BSTR* projGuid, BSTR* file, BSTR* errMsg, VARIANT_BOOL* r)
{
    return Run([&] {
        QString message;
        CSbvProjDBMgr* db = Db();
        // The leading colons reach the free function; without them the method's own name would
        // hide it.
        const int done = db ? ::ProjExport(*db, Text(projGuid), Text(file), message) : 0;
        if (!db)
            message = QStringLiteral("Project \"%1\" doesn't exist").arg(Text(projGuid));
        // The caller's message is replaced only on failure; after a successful export it keeps its
        // old text.
        if (!done)
            SetMessage(errMsg, message);
        PutBool(r, done);
    });
}

HRESULT CVrnoObject::ProjImport(BSTR* file, BSTR* msg, VARIANT_BOOL* r)
{
    return Run([&] {
        QString message;
        const int done = ::ProjImport(Text(file), message);
        // Unlike in the export, the message is replaced after success too, so the client should
        // not take a text here as a sign of failure.
        SetMessage(msg, message);
        PutBool(r, done);
    });
}

HRESULT CVrnoObject::UomGet(short* r) { return Run([&] { Put(r, short(m_qty.UoM)); }); }
HRESULT CVrnoObject::UomNameGet(BSTR* r) { return Run([&] { PutText(r, m_qty.UName); }); }
HRESULT CVrnoObject::ExtValCount(short* r) { return Run([&] { Put(r, short(m_qty.XVals.size())); }); }
HRESULT CVrnoObject::ExtValDescGet(short i, BSTR* r) { return Run([&] { PutText(r, ExtVal(i).Desc); }); }
HRESULT CVrnoObject::ExtValNameGet(short i, BSTR* r) { return Run([&] { PutText(r, ExtVal(i).Name); }); }
HRESULT CVrnoObject::ExtValQtyGet(short i, double* r) { return Run([&] { Put(r, ExtVal(i).Qty); }); }
HRESULT CVrnoObject::BidCodeGet(BSTR* r) { return Run([&] { PutText(r, m_qty.BdCd); }); }
HRESULT CVrnoObject::TraceDescGet(BSTR* r) { return Run([&] { PutText(r, m_qty.Trace); }); }
HRESULT CVrnoObject::DwgDescGet(BSTR* r) { return Run([&] { PutText(r, m_qty.DDesc); }); }
HRESULT CVrnoObject::UomNameAreaGet(BSTR* r) { return Run([&] { PutText(r, m_qty.GetUomNameArea()); }); }
HRESULT CVrnoObject::ExtValQtyTextGet(short i, BSTR* r) { return Run([&] { PutText(r, ExtVal(i).QtyText); }); }
HRESULT CVrnoObject::ExtValUomGet(short i, BSTR* r) { return Run([&] { PutText(r, ExtVal(i).Uom); }); }
HRESULT CVrnoObject::ExtValTypeGet(short i, short* r) { return Run([&] { Put(r, short(ExtVal(i).Type)); }); }
HRESULT CVrnoObject::DescProjGet(BSTR* r) { return Run([&] { PutText(r, m_qty.PDesc); }); }

HRESULT CVrnoObject::UnusedTkoScan(BSTR* projGuid, BSTR* exclGuids, BSTR* traceDescs, short* r)
{
    return Run([&] {
        RefreshExtTemplates(false);
        CSbvProjDBMgr* db = Db();
        // Empties the result of an earlier scan, so that a count of 0 does not leave old entries
        // in the record.
        if (!db)
            m_qty.UnusedTkos.clear();
        Put(r, short(db ? ::UnusedTkoScan(*db, m_qty, Text(projGuid), Text(exclGuids), Text(traceDescs)) : 0));
    });
}

HRESULT CVrnoObject::UnusedTkoLoad(short index)
{
    return Run([&] {
        // The index is handed on unchanged, while MultiDropLoad first takes 1 off. Without a
        // database the record is left alone and the method succeeds.
        if (CSbvProjDBMgr* db = Db())
            ::UnusedTkoLoad(*db, m_qty, index);
    });
}

HRESULT CVrnoObject::ClipFormatMultiGet(LONG* r) { return Run([&] { Put(r, ClipFormatId(GetDoxelIDClipFmt())); }); }
HRESULT CVrnoObject::ClipFormatMultiNameGet(BSTR* r) { return Run([&] { PutText(r, GetDoxelIDClipFmt()); }); }

HRESULT CVrnoObject::MultiDropLoad(short index, VARIANT_BOOL* r)
{
    return Run([&] {
        CSbvProjDBMgr* db = Db();
        // Clients count from 1 and the function called counts from 0, so index 1 loads entry 0. No
        // database gives false.
        PutBool(r, db ? ::MultiDropLoad(*db, m_qty, index - 1) : 0);
    });
}

HRESULT CVrnoObject::MultiDropScan(BSTR* idList, short* r)
{
    return Run([&] {
        RefreshExtTemplates(false);
        Put(r, short(::MultiDropScan(m_qty, Text(idList))));
    });
}

HRESULT CVrnoObject::ProjGuidDescGet(BSTR* r)
{
    return Run([&] {
        CSbvProjDBMgr* db = Db();
        // No database gives an empty text and not an error.
        PutText(r, db ? ListProjGuidDescs(*db) : QString());
    });
}

HRESULT CVrnoObject::RC4Encode(BSTR* text, BSTR* key, short hexOut, BSTR* r)
{
    // The flag is off at 0 and on for any other value, including the -1 that Basic clients pass
    // for True.
    return Run([&] { PutText(r, ::RC4Encode(Text(text), Text(key), hexOut != 0)); });
}

HRESULT CVrnoObject::TkoEstAsnCntSet(BSTR* guid, short count, short absolute)
{
    // Both variables live outside the body because the outcome is judged after Run has returned.
    QString error;
    int stored = 0;
    const HRESULT hr = Run([&] {
        CSbvProjDBMgr* db = Db();
        // The main program is looked up anew for each notice; when it is not running the notice is
        // dropped and the stored count is unaffected.
        auto notify = [](const QString& text) {
            if (std::unique_ptr<RIpcClient> wnd = SbvMainFindWnd())
                SbvMainSendCopyData(*wnd, CopyDataAsnCnt, text, false);
        };
        // No database gives -1, which is kept apart from 0: only 0 becomes E_FAIL with the text in
        // error, so a client without a database gets S_OK.
        stored = db ? ::TkoEstAsnCntSet(*db, Text(guid), count, absolute != 0, notify, &error) : -1;
    });
    // A count that could not be stored is the client's to know; an unknown measurement is not.
    if (SUCCEEDED(hr) && stored == 0)
        return VrnoSetError(E_FAIL, error);
    // If the body threw, Run has already set the description that belongs to hr, and it must not
    // be overwritten with the text in error.
    return hr;
}

HRESULT CVrnoObject::IsValid(BSTR* errMsg, VARIANT_BOOL* r)
{
    return Run([&] {
        QString message;
        // The message parameter is replaced whatever the outcome, so a text from an earlier check
        // does not survive a valid record.
        const int valid = m_qty.GetIsValid(&message);
        SetMessage(errMsg, message);
        PutBool(r, valid);
    });
}

HRESULT CVrnoObject::TkoEstAsnCntClear(BSTR* projGuid)
{
    return Run([&] {
        if (CSbvProjDBMgr* db = Db())
            ::TkoEstAsnCntClear(*db, Text(projGuid));
    });
}

HRESULT CVrnoObject::ProjectRefresh(BSTR* projGuid)
{
    return Run([&] {
        // Only a main program that is already running is told; this method does not start one.
        if (std::unique_ptr<RIpcClient> wnd = SbvMainFindWnd())
            SbvMainSendCopyData(*wnd, CopyDataProjRefresh, Text(projGuid), false);
    });
}

HRESULT CVrnoObject::BrkdnValCount(short* r) { return Run([&] { Put(r, short(m_qty.BrkdnNames.size())); }); }

HRESULT CVrnoObject::BrkdnValNameGet(short index, BSTR* r)
{
    return Run([&] {
        // Clients count from 1, so index 1 asks for entry 0. There is no range check here: an
        // empty optional means no such entry and becomes an error, so that it differs from an
        // entry whose name is empty.
        const std::optional<QString> name = m_qty.GetBrkdnName(index - 1);
        if (!name)
            InvalidArgument();
        PutText(r, *name);
    });
}

HRESULT CVrnoObject::BrkdnValValGet(short index, BSTR* r)
{
    return Run([&] {
        const std::optional<QString> value = m_qty.GetBrkdnVal(index - 1);
        if (!value)
            InvalidArgument();
        PutText(r, *value);
    });
}

HRESULT CVrnoObject::GetVersion(BSTR* r)
{
    return Run([&] {
        QString version;
        if (GetVersionResText(&version))
            version = version.remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.'));
        PutText(r, version);
    });
}

HRESULT CVrnoObject::CreatedByGet(BSTR* r) { return Run([&] { PutText(r, m_qty.CrBy); }); }

HRESULT CVrnoObject::IsAssignmentExisting(BSTR* projGuid, VARIANT_BOOL* r)
{
    return Run([&] {
        CSbvProjDBMgr* db = Db();
        // False can also mean that the database could not be opened.
        PutBool(r, db ? ::IsAssignmentExisting(*db, Text(projGuid)) : 0);
    });
}
