// The dispatch holder, the format-driven call and the class registry.
#include "worksheet/exchange/DispPtr.h"

#include "foundation/Var.h"

#include <QHash>

#include <cstdarg>

namespace {

// Late-bound calls go through a holder that owns one reference to one object. Creating an instance
// finds the ProgID's factory in a process-wide table, so the class has to be registered
// beforehand, and the holder keeps what the factory returns. InvokeDisp then turns a member name
// into an id, builds the argument array from format letters and invokes the object. An object that
// comes back as a result changes owner through TakeDisp, which lets a property's object become a
// new holder.
QHash<QString, RDispFactory>& Classes()
{
    // Built on first use, so a registration made during another file's static initialisation still
    // finds a ready table.
    static QHash<QString, RDispFactory> classes;
    return classes;
}

}  // namespace

RDispatch::~RDispatch() = default;

int RDispatch::Release()
{
    // The count starts at 1 for the creator. It is copied here because the member is gone once the
    // object deletes itself.
    const int left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// Registering a ProgID again replaces its earlier factory.
void RegisterDispClass(const QString& progId, RDispFactory factory) { Classes().insert(progId, std::move(factory)); }

void UnregisterDispClass(const QString& progId) { Classes().remove(progId); }

RDispatch* CRDispPtr::Detach()
{
    RDispatch* disp = m_disp;
    m_disp = nullptr;
    return disp;
}

int CRDispPtr::Release()
{
    if (!m_disp)
        return 0;
    // The holder is emptied before the release, so code run by the object's destructor already
    // sees it empty, and a second Release returns 0.
    RDispatch* disp = Detach();
    return disp->Release();
}

DispResult CRDispPtr::CreateInstance(const QString& progId)
{
    // The old object goes first, so a failed creation leaves the holder empty and not with its
    // former object.
    Release();
    const auto it = Classes().constFind(progId);
    if (it == Classes().constEnd())
        return kDispInvalidProgId;
    m_disp = (*it)();
    return m_disp ? kDispOk : kDispClassNotReg;
}

std::unique_ptr<CRDispPtr> CRDispPtr::GetObjectProp(const char* name)
{
    RDispVariant result;
    if (!DispSucceeded(InvokeDisp(this, kDispPropGet, &result, name, "")))
        return nullptr;
    // The result's reference passes to the new holder without an AddRef. A value that is no object
    // gives null, just like a failed call.
    RDispatch* disp = TakeDisp(result);
    return disp ? std::make_unique<CRDispPtr>(disp) : nullptr;
}

RDispatch* TakeDisp(RDispVariant& result)
{
    RDispatch* disp = result.value.vt == VT_DISPATCH ? result.disp : nullptr;
    // Clearing the result makes a second call return null, so one reference cannot be handed out
    // twice.
    result.disp = nullptr;
    result.value.vt = VT_EMPTY;
    return disp;
}

DispResult InvokeDisp(CRDispPtr* holder, int flags, RDispVariant* result, const char* name, const char* format, ...)
{
    if (!holder || holder->IsEmpty())
        return kDispPointer;
    RDispatch* disp = holder->Get();
    DISPID id = 0;
    const DispResult found = disp->GetIDsOfNames(QString::fromLatin1(name), id);
    if (!DispSucceeded(found))
        return found;
    std::vector<RDispVariant> args;
    va_list list;
    // Each va_arg type must match what the caller passed, since a mismatch is undefined behaviour
    // and upsets the arguments after it.
    va_start(list, format);
    for (const char* f = format; f && *f; ++f) {
        RDispVariant arg;
        switch (*f) {
        case 'B': case 'b':
            arg.value.vt = VT_BOOL;
            // Only the low 16 bits are kept: -1 stays -1, the automation value for true, and 1
            // stays 1.
            arg.value.boolVal = std::int16_t(va_arg(list, int) & 0xFFFF);
            break;
        case 'D': case 'd':
            arg.value.vt = VT_R8;
            arg.value.dblVal = va_arg(list, double);
            break;
        case 'I': case 'i':
            arg.value.vt = VT_I2;
            arg.value.iVal = std::int16_t(va_arg(list, int) & 0xFFFF);
            break;
        case 'L': case 'l':
            arg.value.vt = VT_I4;
            arg.value.lVal = std::int32_t(va_arg(list, long));
            break;
        case 'S': case 's':
            arg.value.vt = VT_BSTR;
            arg.value.bstrVal = QString::fromLocal8Bit(va_arg(list, const char*));
            break;
        case 'V': case 'v':
            // A null pointer still fills a slot, so later arguments keep their positions.
            if (const CRVar* v = va_arg(list, const CRVar*))
                v->ToVariant(arg.value);
            break;
        case 'X': case 'x':
            if (CRDispPtr* other = va_arg(list, CRDispPtr*)) {
                arg.value.vt = VT_DISPATCH;
                // The reference is borrowed, so the other holder must keep its object until Invoke
                // returns.
                arg.disp = other->Get();
            }
            break;
        case 'Z': case 'z':
            arg.value.vt = VT_BYREF | VT_BSTR;
            arg.byRefText = va_arg(list, QString*);
            break;
        default:
            va_end(list);
            return kDispTypeMismatch;
        }
        args.push_back(std::move(arg));
    }
    va_end(list);
    std::vector<DISPID> named;
    // A property put has to name its new value with this reserved id.
    if (flags & kDispPropPut)
        named.push_back(kDispIdPropertyPut);
    // Invoke reads its array last argument first, while slot 0 holds the first one given.
    RDispVariant local;
    const DispResult r = disp->Invoke(id, flags, args, named, result ? result : &local);
    // With no result wanted, a returned object lands in the local and is released here, or its
    // reference would leak. Otherwise the local is still empty.
    if (RDispatch* unused = TakeDisp(local))
        unused->Release();
    return r;
}
