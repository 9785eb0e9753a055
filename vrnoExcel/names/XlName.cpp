// Defined names of the spreadsheet host and the add-in's hidden names.
#include "vrnoExcel/names/XlName.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace vrnoxl {

// Reads, defines and deletes names in the spreadsheet host and reads or sets the cells they refer
// to, with CallHost as the common way to the host. A CRXlName remembers from its last Refresh or
// Define whether the name exists and which cells it means; the SetCell calls rely on that memory,
// while the GetValue calls evaluate the name anew. Hidden names are also copied into CRXlNameMap,
// whose Purge drops those that no longer evaluate and whose Clear deletes them all from the host.
// MakeUniqueXlName supplies a name where none is given.
CRXlOper Text(const QString& text) { return CRXlOper(reinterpret_cast<const XCHAR*>(text.utf16())); }

bool TextOf(const CRXlOper& value, QString& text)
{
    text.clear();
    // The two memory flags can be set beside the type, so they are masked out before the
    // comparison.
    if ((value.GetType() & ~(xlbitXLFree | xlbitDLLFree)) != xltypeStr)
        return false;
    XCHAR* wide = value.ToWideText();
    if (!wide)
        return false;
    text = QString::fromUtf16(wide);
    // The wide text is a separate buffer that belongs to this function, so it is freed once
    // copied.
    std::free(wide);
    return true;
}

int CallHost(int xlfn, CRXlOper* result, std::vector<CRXlOper*> args)
{
    // Takes the result when the caller wants none, since the call is made on an operand object.
    CRXlOper dropped;
    const int rc = (result ? result : &dropped)->Excel(xlfn, int(args.size()), args.data());
    return rc < 0 ? xlretInvCount : rc;
}

}  // namespace vrnoxl

using vrnoxl::CallHost;

CRXlName::CRXlName(const QString& name) : m_name(name), m_command(name.contains(QLatin1Char('!')))
{
    // A name with '!' is a command's name and stays out of the map, which is for hidden names.
    if (Refresh() && !m_command)
        CRXlNameMap::Insert(*this);
}

CRXlName::CRXlName(const CRXlName& other) = default;

CRXlName& CRXlName::operator=(const CRXlName& other) = default;

bool CRXlName::Refresh()
{
    CRXlOper name = vrnoxl::Text(m_name);
    CRXlOper value;
    // An unknown name comes back as a successful call holding the name error. Other errors, such
    // as a lost reference, still mean that the name exists.
    m_defined = CallHost(xlfEvaluate, &value, {&name}) == xlretSuccess && !value.IsError(xlerrName);
    m_cells = m_defined && value.IsType(xltypeRef | xltypeSRef);
    // Only a reference is kept. A constant is evaluated again when it is read.
    m_value = m_cells ? value : CRXlOper();
    return m_defined;
}

bool CRXlName::Define(const CRXlOper& value, bool hidden)
{
    // Any earlier definition goes first. Delete also resets the state, so a failed definition
    // leaves the object undefined.
    Delete();
    CRXlOper name = vrnoxl::Text(m_name);
    CRXlOper given(value);
    CRXlOper result;
    if (CallHost(hidden ? xlfSetName : xlcDefineName, &result, {&name, &given}) != xlretSuccess ||
        result.IsError())
        return false;
    m_defined = true;
    m_command = !hidden;
    m_cells = given.IsType(xltypeRef | xltypeSRef);
    m_value = m_cells ? given : CRXlOper();
    if (hidden)
        CRXlNameMap::Insert(*this);
    return true;
}

bool CRXlName::DefineText(const QString& name, const CRXlOper& value, bool hidden)
{
    if (name.isEmpty())
        return false;
    m_name = name;
    return Define(value, hidden);
}

void CRXlName::Delete()
{
    if (Refresh()) {
        CRXlOper name = vrnoxl::Text(m_name);
        // Setting a hidden name without giving a value removes it. Names made by commands need the
        // delete command instead.
        CallHost(m_command ? xlcDeleteName : xlfSetName, nullptr, {&name});
    }
    Reset();
}

// Ties the name to the calling cell, so it works only from a worksheet formula.
bool CRXlName::DefineHidden(const QString& name)
{
    CRXlOper caller;
    if (CallHost(xlfCaller, &caller, {}) != xlretSuccess || !caller.IsType(xltypeRef | xltypeSRef))
        return false;
    return DefineText(name.isEmpty() ? MakeUniqueXlName() : name, caller, true);
}

bool CRXlName::FromCaller()
{
    CRXlOper caller;
    if (CallHost(xlfCaller, &caller, {}) != xlretSuccess || !caller.IsType(xltypeRef | xltypeSRef)) {
        Reset();
        return false;
    }
    return FromRef(caller);
}

bool CRXlName::FromRef(const CRXlOper& ref)
{
    Reset();
    CRXlOper given(ref);
    // False asks for row and column style, the form in which the host looks up a name by its
    // definition below.
    CRXlOper a1(false);
    CRXlOper refText, sheet, name;
    QString text;
    if (CallHost(xlfReftext, &refText, {&given, &a1}) != xlretSuccess || !refText.IsType(xltypeStr) ||
        CallHost(xlSheetNm, &sheet, {&given}) != xlretSuccess || !sheet.IsType(xltypeStr) ||
        CallHost(xlfGetDef, &name, {&refText, &sheet}) != xlretSuccess || !vrnoxl::TextOf(name, text))
        return false;
    // The prefix marks the name as one of the active sheet and makes Delete use the command form.
    m_name = QLatin1Char('!') + text;
    m_command = true;
    return Refresh();
}

bool CRXlName::SetCell(int value) { return SetCell(CRXlOper(value)); }
bool CRXlName::SetCell(short value) { return SetCell(CRXlOper(int(value))); }
bool CRXlName::SetCell(double value) { return SetCell(CRXlOper(value)); }
bool CRXlName::SetCell(bool value) { return SetCell(CRXlOper(value)); }
bool CRXlName::SetCell(const char* text) { return SetCell(CRXlOper(text)); }
bool CRXlName::SetCell(const QString& text) { return SetCell(vrnoxl::Text(text)); }
bool CRXlName::SetCell(const XLOPER* value) { return value && SetCell(CRXlOper(value, true)); }
bool CRXlName::SetCell(const XLOPER12* value) { return value && SetCell(CRXlOper(value, true)); }

bool CRXlName::SetCell(const double* numbers, int rows, int columns)
{
    if (!numbers || rows < 1 || columns < 1)
        return false;
    return SetCell(CRXlOper(rows, columns, numbers));
}

bool CRXlName::SetCell(const CRXlOper& value)
{
    // The target is the reference remembered by the last Refresh or Define. A name that stands for
    // a constant has no cells to set.
    if (!m_defined || !m_cells)
        return false;
    CRXlOper cells(m_value);
    CRXlOper given(value);
    return CallHost(xlSet, nullptr, {&cells, &given}) == xlretSuccess;
}

bool CRXlName::SetCellFormula(const QString& formula)
{
    if (!m_defined || !m_cells)
        return false;
    CRXlOper text = vrnoxl::Text(formula);
    CRXlOper cells(m_value);
    CRXlOper result;
    return CallHost(xlcCellFormula, &result, {&text, &cells}) == xlretSuccess && !result.IsError();
}

bool CRXlName::AddToCell(double x)
{
    double number = 0;
    // The cell test comes first, so a constant is not touched. A cell with 5 and x = 2.5 becomes
    // 7.5; a cell that does not convert to a number stays as it is.
    return m_cells && GetValue(number) && SetCell(number + x);
}

bool CRXlName::Evaluate(CRXlOper& value) const
{
    if (m_name.isEmpty())
        return false;
    CRXlOper name = vrnoxl::Text(m_name);
    return CallHost(xlfEvaluate, &value, {&name}) == xlretSuccess && !value.IsError();
}

// Lets the host convert the value to one of the types in the mask. The type is tested again
// afterwards, because the conversion can hand back an error value.
bool CRXlName::Coerced(DWORD type, CRXlOper& value) const
{
    CRXlOper evaluated;
    if (!Evaluate(evaluated))
        return false;
    CRXlOper kind(static_cast<int>(type));
    return CallHost(xlCoerce, &value, {&evaluated, &kind}) == xlretSuccess && value.IsType(type);
}

bool CRXlName::GetValue(double& number) const
{
    CRXlOper value;
    if (!Coerced(xltypeNum, value))
        return false;
    number = value.ToDouble();
    return true;
}

bool CRXlName::GetValue(int& number) const
{
    CRXlOper value;
    if (!Coerced(xltypeInt, value))
        return false;
    number = value.ToInt();
    return true;
}

bool CRXlName::GetValue(bool& flag) const
{
    CRXlOper value;
    if (!Coerced(xltypeBool, value))
        return false;
    flag = value.IsTrue();
    return true;
}

bool CRXlName::GetValue(QByteArray& text) const
{
    CRXlOper value;
    char* narrow = Coerced(xltypeStr, value) ? value.ToText() : nullptr;
    if (!narrow)
        return false;
    text = QByteArray(narrow);
    std::free(narrow);
    return true;
}

bool CRXlName::GetValue(QString& text) const
{
    CRXlOper value;
    return Coerced(xltypeStr, value) && vrnoxl::TextOf(value, text);
}

bool CRXlName::GetValue(CRXlOper& value) const
{
    CRXlOper evaluated;
    if (!Evaluate(evaluated))
        return false;
    // A reference is given as the values of its cells.
    if (evaluated.IsType(xltypeRef | xltypeSRef))
        return Coerced(xltypeNum | xltypeStr | xltypeBool | xltypeNil | xltypeMulti, value);
    value = evaluated;
    return true;
}

bool CRXlName::GetArraySize(int& rows, int& columns) const
{
    CRXlOper value;
    return Coerced(xltypeMulti, value) && value.GetArraySize(rows, columns);
}

int CRXlName::GetValue(double* numbers, int count) const
{
    CRXlOper value;
    int elements = 0;
    if (!numbers || count < 0 || !Coerced(xltypeMulti, value) || !value.GetElemCount(elements))
        return -1;
    // The smaller number wins: room for 10 and 4 elements copies 4 and returns 4. If an element is
    // not a number the result is -1, though the elements before it are already written.
    const int n = std::min(count, elements);
    for (int i = 0; i < n; ++i)
        if (!value.GetElemDouble(i, numbers[i]))
            return -1;
    return n;
}

bool CRXlName::GetDefText(QString& text)
{
    CRXlOper name = vrnoxl::Text(m_name);
    CRXlOper definition;
    if (CallHost(xlfGetName, &definition, {&name}) != xlretSuccess || !vrnoxl::TextOf(definition, text))
        return false;
    // The definition starts with '=', which the conversion from text to reference does not take. A
    // definition that is no reference still returns true, with m_cells false.
    CRXlOper refText = vrnoxl::Text(text.startsWith(QLatin1Char('=')) ? text.mid(1) : text);
    CRXlOper a1(false);
    CRXlOper ref;
    m_cells = CallHost(xlfTextref, &ref, {&refText, &a1}) == xlretSuccess && ref.IsType(xltypeRef | xltypeSRef);
    return true;
}

bool CRXlName::GetCellText(QString& text) const
{
    text.clear();
    if (!m_defined || !m_cells)
        return false;
    CRXlOper cells(m_value);
    CRXlOper result;
    return CallHost(xlcCellFormula, &result, {&cells}) == xlretSuccess && vrnoxl::TextOf(result, text);
}

// Name and kind are kept, so Define can go on with the same name after Delete.
void CRXlName::Reset()
{
    m_defined = false;
    m_cells = false;
    m_value = CRXlOper();
}

std::map<QByteArray, std::unique_ptr<CRXlName>>& CRXlNameMap::Names()
{
    static std::map<QByteArray, std::unique_ptr<CRXlName>> names;
    return names;
}

bool CRXlNameMap::Insert(const CRXlName& name)
{
    // Purging first keeps an outdated entry with the same key from blocking the new one.
    Purge();
    auto& names = Names();
    const QByteArray key = name.GetNameText().toUtf8();
    if (names.count(key))
        return false;
    // This copies the object. The constructor from text would register the name and come back
    // here.
    names.emplace(key, std::make_unique<CRXlName>(name));
    return true;
}

void CRXlNameMap::Purge()
{
    auto& names = Names();
    for (auto it = names.begin(); it != names.end();) {
        if (it->second->Refresh()) {
            ++it;
            continue;
        }
        it->second->Delete();
        // Erasing returns the next entry, so the loop advances without touching the removed one.
        it = names.erase(it);
    }
}

void CRXlNameMap::Clear()
{
    auto& names = Names();
    // The names are deleted in the host before the map forgets them; afterwards nothing here would
    // know them.
    for (auto& [key, name] : names)
        name->Delete();
    names.clear();
}

int CRXlNameMap::Count() { return int(Names().size()); }

bool XlNameWrite(const QString& name, const QString& value)
{
    CRXlName xlName(name);
    return xlName.Define(vrnoxl::Text(value), false);
}

long ScanTimeValue(const std::tm& local)
{
    // For tm_year 124 the product is 45384 and its remainder 84, so tm_yday 9 gives day 93. At
    // 00:01:05 the result is 93 * 86400 + 65 = 8035265. The highest values stay near 40 million
    // and fit a 32-bit long.
    const long days = local.tm_yday + (long(local.tm_year) * 366) % 100;
    return local.tm_sec + 60 * (local.tm_min + 60 * (local.tm_hour + 24 * days));
}

long ScanTimeValue()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ScanTimeValue(local);
}

QString MakeUniqueXlName(long timeValue)
{
    static std::mutex guard;
    static long lastTime = -1;
    static long made = 0;
    long n = 0;
    {
        // Comparing the time and counting must happen under one lock, or two threads could get the
        // same number.
        std::lock_guard<std::mutex> lock(guard);
        if (timeValue != lastTime) {
            lastTime = timeValue;
            made = 0;
        }
        n = ++made;
    }
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString name = QStringLiteral("x%1.").arg(n);
    unsigned long rest = static_cast<unsigned long>(timeValue);
    // Digits come lowest first: time value 125 is 2 * 62 + 1, so the first name made for it is
    // "x1.12". The loop runs at least once, which gives "0" for zero.
    do {
        name += QLatin1Char(digits[rest % 62]);
        rest /= 62;
    } while (rest);
    return name;
}

QString MakeUniqueXlName() { return MakeUniqueXlName(ScanTimeValue()); }
