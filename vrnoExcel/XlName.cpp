// Defined names of the spreadsheet host and the add-in's hidden names.
#include "vrnoExcel/XlName.h"

#include "vrnoExcel/XlFrame.h"

// Asks the host about defined names, writes or deletes them, and remembers the hidden ones so that
// Clear can remove them at closing. Refresh sets a name's state from the host's answer, and Define
// and Delete build on it. A defined name without '!' enters CRXlNameMap on construction or after a
// hidden Define; each Insert first purges names the host has lost.
CRXlName::CRXlName(const QString& name) : m_name(name), m_command(name.contains(QLatin1Char('!')))
{
    if (Refresh() && !m_command)
        CRXlNameMap::Insert(*this);
}

CRXlName::CRXlName(const CRXlName& other) = default;

CRXlName& CRXlName::operator=(const CRXlName& other) = default;

bool CRXlName::Refresh()
{
    CRXlOper name = vrnoxl::Text(m_name);
    CRXlOper value;
    m_defined = vrnoxl::Call(xlfEvaluate, &value, {&name}) == xlretSuccess && !value.IsError(xlerrName);
    m_cells = m_defined && value.IsType(xltypeRef | xltypeSRef);
    m_value = m_cells ? value : CRXlOper();
    return m_defined;
}

bool CRXlName::Define(const CRXlOper& value, bool hidden)
{
    // Runs while m_command still describes the old definition, so that one is removed with the
    // matching call.
    Delete();
    CRXlOper name = vrnoxl::Text(m_name);
    // A copy, because the host call takes pointers to non-const values.
    CRXlOper given(value);
    CRXlOper result;
    if (vrnoxl::Call(hidden ? xlfSetName : xlcDefineName, &result, {&name, &given}) != xlretSuccess ||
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
        // xlfSetName without a value deletes the hidden name.
        vrnoxl::Call(m_command ? xlcDeleteName : xlfSetName, nullptr, {&name});
    }
    Reset();
}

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
    Purge();
    auto& names = Names();
    const QByteArray key = name.GetNameText().toUtf8();
    if (names.count(key))
        return false;
    // The copy constructor does not ask the host; the constructor from a text would call Insert
    // again.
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
        // erase returns the next entry, so the loop advances only in the other branch.
        it = names.erase(it);
    }
}

void CRXlNameMap::Clear()
{
    auto& names = Names();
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
