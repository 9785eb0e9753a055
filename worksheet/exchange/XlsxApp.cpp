// The workbook object model behind "Excel.Application".
#include "worksheet/exchange/XlsxApp.h"

#include "worksheet/exchange/DispPtr.h"
#include "worksheet/exchange/XlsxBook.h"

#include "foundation/Var.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Last column of a sheet, XFD. Entire rows and references such as "5:5" span columns 1 to this, a
// width that a put of Value refuses.
constexpr int kLastCol = 16384;

// Members by name, ignoring case as the automation does.
class RNamedDisp : public RDispatch {
public:
    // The order of the names fixes the ids: the first gets 1, the next 2. Derived classes test
    // those numbers in Invoke, so a name put in the middle would shift the ids after it.
    explicit RNamedDisp(std::vector<const char*> names) : m_names(std::move(names)) {}
    DispResult GetIDsOfNames(const QString& name, DISPID& id) override
    {
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (name.compare(QLatin1String(m_names[i]), Qt::CaseInsensitive) == 0) {
                id = DISPID(i + 1);
                return kDispOk;
            }
        }
        return kDispUnknownName;
    }

protected:
    // Parameter k (0 the first) of an argument array that holds them last first.
    static const RDispVariant* Param(const std::vector<RDispVariant>& args, size_t k)
    {
        // With three arguments, k = 0 reads args[2] and k = 2 reads args[0]. A k past the end
        // gives null, which callers treat as a missing argument.
        return k < args.size() ? &args[args.size() - 1 - k] : nullptr;
    }
    static DispResult ReturnObject(RDispVariant* result, RDispatch* disp)
    {
        if (!result) {
            // With no result to put it in, nobody takes the object over, so it is released here
            // instead of leaking.
            disp->Release();
            return kDispOk;
        }
        result->value = RVariant();
        result->value.vt = VT_DISPATCH;
        result->disp = disp;
        return kDispOk;
    }
    static DispResult ReturnInt(RDispVariant* result, int value)
    {
        if (result) {
            result->value = RVariant();
            result->value.vt = VT_I4;
            result->value.lVal = value;
        }
        return kDispOk;
    }

private:
    std::vector<const char*> m_names;
};

using RBookRef = std::shared_ptr<CRXlsxBook>;

// A rectangle of cells in one sheet, held as absolute columns and rows with both ends included.
// Row, Column and reading Value look at the top left cell only. Ranges share the book, so an edit
// through one is seen through the others.
class RRangeDisp : public RNamedDisp {
public:
    // Must follow the order of the names passed to RNamedDisp below.
    enum : DISPID { IdRange = 1, IdRow, IdColumn, IdEntireRow, IdInsert, IdCopy, IdValue };
    RRangeDisp(RBookRef book, int sheet, int c1, int r1, int c2, int r2)
        : RNamedDisp({"Range", "Row", "Column", "EntireRow", "Insert", "Copy", "Value"}), m_book(std::move(book)),
          m_sheet(sheet), m_c1(c1), m_r1(r1), m_c2(c2), m_r2(r2)
    {
    }

    // "B7", "A1:G3", "5:5" relative to the origin cell; false for any other text.
    static bool ParseRef(const QString& text, int& c1, int& r1, int& c2, int& r2)
    {
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() > 2 || parts.isEmpty())
            return false;
        // Both halves must be digits: "5:7" becomes columns 1 to 16384 of rows 5 to 7. Unlike cell
        // corners, rows in falling order are refused, so "7:5" gives false.
        static const QRegularExpression rowOnly(QStringLiteral("^[0-9]{1,7}$"));
        if (parts.size() == 2 && rowOnly.match(parts[0]).hasMatch() && rowOnly.match(parts[1]).hasMatch()) {
            c1 = 1;
            c2 = kLastCol;
            r1 = parts[0].toInt();
            r2 = parts[1].toInt();
            return r1 >= 1 && r2 >= r1;
        }
        if (!CRXlsxBook::ParseCellName(parts[0], c1, r1))
            return false;
        c2 = c1;
        r2 = r1;
        if (parts.size() == 2 && !CRXlsxBook::ParseCellName(parts[1], c2, r2))
            return false;
        // Corners may come in either order: "G3:A1" ends as columns 1 to 7 and rows 1 to 3.
        if (c2 < c1)
            std::swap(c1, c2);
        if (r2 < r1)
            std::swap(r1, r2);
        return true;
    }

    DispResult Invoke(DISPID id, int flags, const std::vector<RDispVariant>& args, const std::vector<DISPID>&,
                      RDispVariant* result) override
    {
        switch (id) {
        case IdRange: {
            const RDispVariant* ref = Param(args, 0);
            int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
            if (!ref || ref->Type() != VT_BSTR || !ParseRef(ref->value.bstrVal, c1, r1, c2, r2))
                return kDispException;
            // ParseRef counts from 1, hence the minus 1. Asked of a range that starts at C5, "B2"
            // gives column 3 + 2 - 1 = 4 and row 5 + 2 - 1 = 6, which is D6.
            return ReturnObject(result, new RRangeDisp(m_book, m_sheet, m_c1 + c1 - 1, m_r1 + r1 - 1,
                                                       m_c1 + c2 - 1, m_r1 + r2 - 1));
        }
        case IdRow: return ReturnInt(result, m_r1);
        case IdColumn: return ReturnInt(result, m_c1);
        case IdEntireRow: return ReturnObject(result, new RRangeDisp(m_book, m_sheet, 1, m_r1, kLastCol, m_r2));
        case IdInsert:
            // Inserts as many rows as the range is high: rows 4 to 6 push row 4 and those below
            // down by 3. Range objects keep their coordinates, so this one then covers the new
            // blank rows.
            return m_book->InsertRows(m_sheet, m_r1, m_r2 - m_r1 + 1) ? kDispOk : kDispException;
        case IdCopy: {
            const RDispVariant* dest = Param(args, 0);
            // The destination must be a range of this object model, in the same book and sheet,
            // because CopyRow works inside one sheet.
            auto* target = dest && dest->Type() == VT_DISPATCH ? dynamic_cast<RRangeDisp*>(dest->disp) : nullptr;
            if (!target || target->m_book != m_book || target->m_sheet != m_sheet)
                return kDispException;
            for (int r = m_r1; r <= m_r2; ++r) {
                if (!m_book->CopyRow(m_sheet, r, target->m_r1 + (r - m_r1)))
                    return kDispException;
            }
            return kDispOk;
        }
        case IdValue:
            if (flags & kDispPropPut) {
                const RDispVariant* v = Param(args, 0);
                if (!v)
                    return kDispBadParamCount;
                CRVar value;
                value.SetVariant(v->value);
                // A range of many cells takes the value in each; only cells are written here.
                if (m_c2 - m_c1 > 255 || m_r2 - m_r1 > 4095)
                    return kDispException;
                // The limits above let through 256 columns by 4096 rows and are checked before the
                // first write, so a range that is too large changes nothing.
                for (int r = m_r1; r <= m_r2; ++r)
                    for (int c = m_c1; c <= m_c2; ++c)
                        if (!m_book->SetCell(m_sheet, c, r, value))
                            return kDispException;
                return kDispOk;
            } else {
                // A read gives the top left cell, whatever the range's size. A cell that does not
                // exist reads as empty and still succeeds; a sheet that cannot be loaded fails.
                CRVar value;
                if (!m_book->GetCell(m_sheet, m_c1, m_r1, value))
                    return kDispException;
                if (result)
                    value.ToVariant(result->value);
                return kDispOk;
            }
        default: return kDispMemberNotFound;
        }
    }

private:
    RBookRef m_book;
    int m_sheet, m_c1, m_r1, m_c2, m_r2;
};

class RSheetDisp : public RNamedDisp {
public:
    RSheetDisp(RBookRef book, int sheet) : RNamedDisp({"Range", "Name"}), m_book(std::move(book)), m_sheet(sheet) {}
    DispResult Invoke(DISPID id, int, const std::vector<RDispVariant>& args, const std::vector<DISPID>&,
                      RDispVariant* result) override
    {
        if (id == 2) {
            if (result) {
                result->value = RVariant();
                result->value.vt = VT_BSTR;
                result->value.bstrVal = m_book->GetSheetName(m_sheet);
            }
            return kDispOk;
        }
        // Relative to A1 a reference keeps its own coordinates, so a temporary range there does
        // the parsing. The range it returns holds the book itself and outlives it.
        RRangeDisp origin(m_book, m_sheet, 1, 1, 1, 1);
        return origin.Invoke(RRangeDisp::IdRange, kDispPropGet, args, {}, result);
    }

private:
    RBookRef m_book;
    int m_sheet;
};

class RSheetsDisp : public RNamedDisp {
public:
    explicit RSheetsDisp(RBookRef book) : RNamedDisp({"Item", "Count"}), m_book(std::move(book)) {}
    DispResult Invoke(DISPID id, int, const std::vector<RDispVariant>& args, const std::vector<DISPID>&,
                      RDispVariant* result) override
    {
        if (id == 2)
            return ReturnInt(result, m_book->GetSheetCount());
        const RDispVariant* which = Param(args, 0);
        if (!which)
            return kDispBadParamCount;
        int index = -1;
        if (which->Type() == VT_BSTR) {
            index = m_book->FindSheet(which->value.bstrVal);
        } else {
            CRVar n;
            n.SetVariant(which->value);
            // Callers count sheets from 1 and the book from 0. An argument that is no number
            // leaves -1, which fails the check below.
            if (n.GetKind() == CRVar::Number)
                index = int(n.GetDouble()) - 1;
        }
        if (index < 0 || index >= m_book->GetSheetCount())
            return kDispException;
        return ReturnObject(result, new RSheetDisp(m_book, index));
    }

private:
    RBookRef m_book;
};

class RWorkbookDisp : public RNamedDisp {
public:
    explicit RWorkbookDisp(RBookRef book) : RNamedDisp({"Sheets", "Save", "Close", "Worksheets"}), m_book(std::move(book)) {}
    DispResult Invoke(DISPID id, int, const std::vector<RDispVariant>&, const std::vector<DISPID>&,
                      RDispVariant* result) override
    {
        switch (id) {
        case 1:
        case 4: return ReturnObject(result, new RSheetsDisp(m_book));
        case 2: return m_book->Save(nullptr) ? kDispOk : kDispException;
        // Writes nothing: edits reach the file through Save alone. The book is freed when the last
        // object sharing it goes.
        case 3: return kDispOk;
        default: return kDispMemberNotFound;
        }
    }

private:
    RBookRef m_book;
};

class RWorkbooksDisp : public RNamedDisp {
public:
    RWorkbooksDisp() : RNamedDisp({"Open"}) {}
    DispResult Invoke(DISPID, int, const std::vector<RDispVariant>& args, const std::vector<DISPID>&,
                      RDispVariant* result) override
    {
        const RDispVariant* path = Param(args, 0);
        if (!path || path->Type() != VT_BSTR)
            return kDispBadParamCount;
        // Two opens of one file give two separate books, and Copy between them is refused because
        // the pointers differ.
        auto book = std::make_shared<CRXlsxBook>();
        if (!book->Open(path->value.bstrVal, nullptr))
            return kDispException;
        return ReturnObject(result, new RWorkbookDisp(book));
    }
};

class RApplicationDisp : public RNamedDisp {
public:
    RApplicationDisp() : RNamedDisp({"Workbooks"}) {}
    DispResult Invoke(DISPID, int, const std::vector<RDispVariant>&, const std::vector<DISPID>&,
                      RDispVariant* result) override
    {
        return ReturnObject(result, new RWorkbooksDisp);
    }
};

}  // namespace

// Has to run before "Excel.Application" is first created. The lambda makes a new application
// object on each call, and that object keeps no state.
void InstallXlsxApplication()
{
    RegisterDispClass(QStringLiteral("Excel.Application"), [] { return new RApplicationDisp; });
}
