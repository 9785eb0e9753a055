// The variables of extension templates: comparing, copying, evaluating, checking and
// validating each type, and the name rules.
#include "model/extensions/SbvExtStd.h"

#include "data/LkupLst.h"
#include "data/formula/Fmla.h"
#include "foundation/ErrorSet.h"
#include "foundation/FeetInch.h"
#include "foundation/MsgBox.h"
#include "foundation/Var.h"
#include "model/extensions/ExtStdNouns.h"
#include "model/extensions/SbvExtMgr.h"

namespace {

// FillLookup shows this text as the first row and SetDfltText compares a chosen text with it as a
// whole, so both must use this constant, leading blank included.
const QString kNoDefault = QStringLiteral(" <no default>");

// The decimal number at the start of the text (after blanks): an optional sign, digits, a
// point and digits; 0 when the text starts with none.
double LeadingDecimal(const QString& text)
{
    // Reading stops at the first character that doesn't fit and the rest is ignored: "12.5 ft"
    // gives 12.5, "1,234" gives 1 and "1e3" gives 1.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool digits = false;
    // isDigit also accepts digits of other scripts, which the conversion below isn't meant to see,
    // so the code is limited to ASCII.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // A lone sign or point has no digits and counts as 0.
    return digits ? text.mid(start, i - start).toDouble() : 0.0;
}

// Only the first character decides: "yes", "True" and "10" are set, while "no", "2" and an empty
// text are not.
bool FlagOfText(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text[0].toUpper();
    return c == QLatin1Char('1') || c == QLatin1Char('T') || c == QLatin1Char('Y');
}

QString YesNo(bool flag) { return QString::fromLatin1(flag ? CRVar::kYes : CRVar::kNo); }

}  // namespace

// The inner call builds the format itself: 2 places give "%4.2lf", so 3.14159 becomes "3.14". The
// width is places + 2, the length of a digit, the point and the decimals, so ordinary numbers are
// not padded. Below 1 place the value is rounded to a whole number, 2.6 becoming "3".
QString FormatExtNum(double value, int places)
{
    if (places >= 1)
        return QString::asprintf(QString::asprintf("%%%d.%dlf", places + 2, places).toLatin1().constData(), value);
    return QString::asprintf("%1.lf", value);
}

// The checks run in a fixed order and the first failure sets the message; a valid name leaves the
// message as it was. The test for an empty name must come first because the next one reads
// name[0].
bool ValidateVarName(const QString& name, QString& message)
{
    if (name.isEmpty()) {
        message = QStringLiteral("Name may not be blank");
        return false;
    }
    if (name[0].isDigit()) {
        message = QStringLiteral("Name must start with a letter on an underscore(_)");
        return false;
    }
    constexpr int kMaxName = 32;
    // A name of 32 characters passes and one of 33 fails.
    if (name.size() > kMaxName) {
        message = QString::asprintf("Names must be %d characters long or less", kMaxName);
        return false;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) {
            // The position is reported counting from 1: "Wall-2" names character 5.
            message = QString::asprintf("Character %d isn't a letter, number or underscore", int(i + 1));
            return false;
        }
    }
    return true;
}

// Desc receives the text of GetListText, so it may hold the notes or the name of the item. Item is
// a plain pointer to the source: the info doesn't own it and must not be used through it once the
// item is gone.
void CSbvExtVarInfo::SetFromItem(const CSbvExtStdItem& item)
{
    Reset();
    MPTko = item.MPTko;
    Uom = item.Uom;
    ClrHide = item.ClrHide;
    IsCombo = item.Type == CSbvExtStdItem::Combo;
    Hide = item.Hide;
    HideUnused = item.HideUnused;
    HideZero = item.HideZero;
    Type = item.Type;
    HideVar = item.HideVar;
    Name = item.Name;
    Desc = item.GetListText();
    Item = &item;
}

// Variable base.

CSbvExtStdItem::~CSbvExtStdItem() = default;

// The one place that maps a type number to its class. An unknown number gives null, which Clone
// hands on to its caller.
std::unique_ptr<CSbvExtStdItem> CSbvExtStdItem::New(int type)
{
    switch (type) {
    case CheckBox: return std::make_unique<CSbvExtStdItemChk>();
    case Formula: return std::make_unique<CSbvExtStdItemFmla>();
    case Number: return std::make_unique<CSbvExtStdItemNum>();
    case Combo: return std::make_unique<CSbvExtStdItemCmb>();
    case Text: return std::make_unique<CSbvExtStdItemTxt>();
    default: return nullptr;
    }
}

// Loose comparison stops after type, name, units and QtyTxt; display settings, texts and the
// remaining flags count only in the strict one. The types must be compared here, because the
// overrides cast the other item to their own class once this has returned true.
bool CSbvExtStdItem::IsSame(const CSbvExtStdItem& o, bool loose) const
{
    if (Type != o.Type || Uom != o.Uom || QtyTxt != o.QtyTxt || Name != o.Name || UomText != o.UomText)
        return false;
    if (loose)
        return true;
    return MPTko == o.MPTko && ClrHide == o.ClrHide && Hide == o.Hide && HideUnused == o.HideUnused &&
           HideZero == o.HideZero && LCol == o.LCol && LColTot == o.LColTot && ProjDflt == o.ProjDflt &&
           Req == o.Req && HideVar == o.HideVar && Desc == o.Desc && Notes == o.Notes;
}

// Type is a precondition and isn't copied: a target of another type is left untouched and false is
// returned. The overrides depend on that result before they cast the target.
bool CSbvExtStdItem::CopyTo(CSbvExtStdItem& d) const
{
    if (d.Type != Type)
        return false;
    d.MPTko = MPTko;
    d.Uom = Uom;
    d.ClrHide = ClrHide;
    d.Hide = Hide;
    d.HideUnused = HideUnused;
    d.HideZero = HideZero;
    d.LCol = LCol;
    d.LColTot = LColTot;
    d.ProjDflt = ProjDflt;
    d.QtyTxt = QtyTxt;
    d.Req = Req;
    d.Desc = Desc;
    d.HideVar = HideVar;
    d.Name = Name;
    d.Notes = Notes;
    d.UomText = UomText;
    return true;
}

// The target is created from the same type number, so the type check in CopyTo is met.
std::unique_ptr<CSbvExtStdItem> CSbvExtStdItem::Clone() const
{
    std::unique_ptr<CSbvExtStdItem> copy = New(Type);
    if (copy)
        CopyTo(*copy);
    return copy;
}

void CSbvExtStdItem::GetDfltText(QString& text) const { text.clear(); }

// The base accepts no value and gives no message; types that take input supply their own check.
bool CSbvExtStdItem::CheckValue(const QString&, QString&) const { return false; }

// On failure field tells which entry is at fault: 0 for the name, 1 for the description; the
// overrides use 3 for their own data. Success here leaves both message and field alone.
bool CSbvExtStdItem::Validate(const CSbvExtItemList&, const QStringList&, int, QString& message, int& field) const
{
    if (Name.isEmpty()) {
        message = QStringLiteral("Name must be specified");
        field = 0;
        return false;
    }
    if (Desc.isEmpty()) {
        message = QStringLiteral("Description must be specified");
        field = 1;
        return false;
    }
    return true;
}

// The free text is kept only with a negative unit number. Any number from 0 up clears it, so a
// text never stays behind next to a numbered unit.
void CSbvExtStdItem::SetUom(int uom, const QString& text)
{
    Uom = uom;
    if (uom >= 0)
        UomText.clear();
    else
        UomText = text;
}

int CSbvExtStdItem::GetUom(QString* text) const
{
    if (text)
        *text = UomText;
    return Uom;
}

// The first text that isn't empty wins, in the order notes, description, name.
QString CSbvExtStdItem::GetListText() const
{
    if (!Notes.isEmpty())
        return Notes;
    return Desc.isEmpty() ? Name : Desc;
}

// The kind of empty value follows the type, so number variables start as 0 and check boxes as off.
// Drop-down lists and text inputs share the empty string of the default case.
void CSbvExtStdItem::SetEmptyValue(CRVar& value) const
{
    switch (Type) {
    case CheckBox: value.SetBool(0); break;
    case Formula: value.Clear(); break;
    case Number: value.SetDouble(0.0); break;
    default: value.SetStr(QString()); break;
    }
}

void CSbvExtStdItem::FormatValue(QString& text, double value) const { text = FormatExtNum(value, GetDec()); }

// Call it for one variable after another with the same map, which starts out empty and collects
// the names seen so far. Keys are upper case, so "Width" and "WIDTH" clash.
bool CSbvExtStdItem::CheckNameUnique(std::map<QString, int>& names, QString& message) const
{
    enum { Variable = 1, Computed = 2 };
    // The computed names are put in only when the map is empty, so a map the caller has already
    // filled doesn't receive them.
    if (names.empty()) {
        for (const char* n : {"AREA", "COUNT", "LENGTH", "PERIM", "PERIMETER", "GROUPCOUNT", "SEGMENTLEN1", "SEGMENTLEN2"})
            names[QString::fromLatin1(n)] = Computed;
    }
    const QString upper = Name.toUpper();
    const auto found = names.find(upper);
    if (found != names.end()) {
        if (found->second == Variable)
            message = QStringLiteral("You have duplicate variables named \"%1\"").arg(Name);
        else
            message = QStringLiteral("You have a variable named \"%1\".\nYou can't have a variable with the same name as a "
                                     "computed value")
                          .arg(Name);
        return false;
    }
    names[upper] = Variable;
    return true;
}

// Must be called in list order with one map, as a variable may only depend on one listed before
// it. If A hides on B and B comes later or is gone, the user is told and the setting of A is
// cleared.
void CSbvExtStdItem::CheckHideVar(std::map<QString, int>& names)
{
    if (!HideVar.isEmpty() && !names.count(HideVar)) {
        RMessageBox(QStringLiteral("Varible \"%1\" is to be hidden if varible \"%2\" is zero\nbut varible \"%2\" has been "
                                   "moved or deleted.\n\nThe Hide if Zero setting for \"%1\" is being cleared.")
                        .arg(Name, HideVar),
                    MB_OK | MB_ICONEXCLAMATION);
        HideVar.clear();
    }
    // Added after the check, so a variable can't refer to itself. The name is stored as written,
    // unlike the upper-case keys of CheckNameUnique.
    names[Name] = 1;
}

// Carriage returns are dropped and each line feed becomes a pair, so "a\nb" and "a\r\nb" both end
// as "a\r\nb" and a second run changes nothing.
void CSbvExtStdItem::ConvertNotesLineEnds()
{
    QString text;
    for (const QChar c : Notes) {
        if (c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('\n'))
            text += QLatin1String("\r\n");
        else
            text += c;
    }
    Notes = text;
}

// The Evaluate methods use the text only when this returns true. What an empty text means then
// differs by type: lists and numbers fall back to their own default, check boxes and texts take it
// as it is.
bool CSbvExtStdItem::ProjDfltText(QString& text) const { return CSbvExtMgr::Get().GetItemProjDflt(*this, text); }

// Check box.

bool CSbvExtStdItemChk::IsSame(const CSbvExtStdItem& other, bool loose) const
{
    // The cast relies on the base comparison to its left having found equal types.
    return CSbvExtStdItem::IsSame(other, loose) && Dflt == static_cast<const CSbvExtStdItemChk&>(other).Dflt;
}

bool CSbvExtStdItemChk::CopyTo(CSbvExtStdItem& dst) const
{
    if (!CSbvExtStdItem::CopyTo(dst))
        return false;
    static_cast<CSbvExtStdItemChk&>(dst).Dflt = Dflt;
    return true;
}

// With fromText the text is input and stays as entered; otherwise the project default, if there is
// one, replaces Dflt and the text is written to match. It never fails.
bool CSbvExtStdItemChk::Evaluate(bool fromText, QString& text, CRVar& value, CRFmlaNounFactory*) const
{
    bool flag = Dflt != 0;
    if (fromText) {
        flag = FlagOfText(text);
    } else {
        QString dflt;
        // An empty project default reads as off here, even if Dflt is on.
        if (ProjDfltText(dflt))
            flag = FlagOfText(dflt);
        text = YesNo(flag);
    }
    value.SetBool(flag ? 1 : 0);
    return true;
}

void CSbvExtStdItemChk::GetDfltText(QString& text) const { text = YesNo(Dflt != 0); }

bool CSbvExtStdItemChk::CheckValue(const QString& text, QString& message) const
{
    // Stricter than ParseValue: only the exact texts that YesNo produces pass, with case compared.
    if (text == YesNo(true) || text == YesNo(false))
        return true;
    message = QStringLiteral("Invalid checkbox value");
    return false;
}

void CSbvExtStdItemChk::ParseValue(const QString& text, CRVar& value) const { value.SetBool(FlagOfText(text) ? 1 : 0); }

// Drop-down list.

bool CSbvExtStdItemCmb::IsSame(const CSbvExtStdItem& other, bool loose) const
{
    if (!CSbvExtStdItem::IsSame(other, loose))
        return false;
    const auto& o = static_cast<const CSbvExtStdItemCmb&>(other);
    // These are compared in the loose mode too, since they decide what the list can yield. The
    // order of the rows counts.
    return Dflt == o.Dflt && Dec == o.Dec && Rows == o.Rows;
}

bool CSbvExtStdItemCmb::CopyTo(CSbvExtStdItem& dst) const
{
    if (!CSbvExtStdItem::CopyTo(dst))
        return false;
    auto& d = static_cast<CSbvExtStdItemCmb&>(dst);
    d.Dec = Dec;
    d.Dflt = Dflt;
    d.Rows = Rows;
    return true;
}

// Matches the visible text of a row exactly, case included, and the first of several equal rows
// wins. On -1 the value is left untouched, which ParseValue relies on.
int CSbvExtStdItemCmb::FindRow(const QString& text, QString* value) const
{
    for (size_t i = 0; i < Rows.size(); ++i) {
        if (Rows[i].Desc == text) {
            if (value)
                *value = Rows[i].Val;
            return int(i);
        }
    }
    return -1;
}

// The text is what the user sees and the value is what the row stands for: with a row of Desc "2
// foot" and Val "2", picking "2 foot" gives the string "2". Without a pick, or with one that isn't
// in the list, it returns false and changes neither text nor value.
bool CSbvExtStdItemCmb::Evaluate(bool fromText, QString& text, CRVar& value, CRFmlaNounFactory*) const
{
    QString pick;
    if (fromText) {
        pick = text;
    } else {
        QString dflt;
        if (ProjDfltText(dflt) && !dflt.isEmpty())
            pick = dflt;
        else if (!Dflt.isEmpty())
            pick = Dflt;
        else
            return false;
    }
    QString rowValue;
    if (FindRow(pick, &rowValue) < 0)
        return false;
    text = pick;
    value.SetStr(rowValue);
    return true;
}

bool CSbvExtStdItemCmb::CheckValue(const QString& text, QString& message) const
{
    // An empty text means nothing chosen and is accepted.
    if (text.isEmpty() || FindRow(text) >= 0)
        return true;
    message = QStringLiteral("Default value not in list");
    return false;
}

bool CSbvExtStdItemCmb::Validate(const CSbvExtItemList& vars, const QStringList& extra, int index, QString& message,
                                 int& field) const
{
    if (!CSbvExtStdItem::Validate(vars, extra, index, message, field))
        return false;
    // Set ahead of the checks, so it reads 3 after success as well; callers should look at it only
    // on failure.
    field = 3;
    if (Rows.empty()) {
        message = QStringLiteral("List rows must be specified");
        return false;
    }
    if (!Dflt.isEmpty() && FindRow(Dflt) < 0) {
        message = QStringLiteral("Default value not in list");
        return false;
    }
    return true;
}

// A text not in the list gives an empty string, not the text itself.
void CSbvExtStdItemCmb::ParseValue(const QString& text, CRVar& value) const
{
    QString rowValue;
    FindRow(text, &rowValue);
    value.SetStr(rowValue);
}

void CSbvExtStdItemCmb::SetDfltText(const QString& text) { Dflt = text == kNoDefault ? QString() : text; }

// The extra first row is added only if the caller asks for a selection. It shifts the rows by one:
// a default at row 1 is selection 2, while no default, or one no longer in the list, selects 0.
void CSbvExtStdItemCmb::FillLookup(CRLkupLst& list, int* selection) const
{
    list.Clear();
    if (selection) {
        list.AddItem(QString(), &kNoDefault);
        const int row = Dflt.isEmpty() ? -1 : FindRow(Dflt);
        *selection = row < 0 ? 0 : row + 1;
    }
    // The stored value and the visible text go in as a pair, in the order that FindRow indexes.
    for (const CRComboRow& row : Rows)
        list.AddItem(row.Val, &row.Desc);
}

// Formula.

bool CSbvExtStdItemFmla::IsSame(const CSbvExtStdItem& other, bool loose) const
{
    if (!CSbvExtStdItem::IsSame(other, loose))
        return false;
    const auto& o = static_cast<const CSbvExtStdItemFmla&>(other);
    return Dec == o.Dec && Fmla == o.Fmla;
}

bool CSbvExtStdItemFmla::CopyTo(CSbvExtStdItem& dst) const
{
    if (!CSbvExtStdItem::CopyTo(dst))
        return false;
    auto& d = static_cast<CSbvExtStdItemFmla&>(dst);
    d.Dec = Dec;
    d.Fmla = Fmla;
    return true;
}

// The formula is parsed anew on each call, with the factory resolving its names, so without a
// factory there is no result. A formula that doesn't parse leaves the value alone, while a failed
// or empty evaluation clears it; in neither case is the text changed.
bool CSbvExtStdItemFmla::Evaluate(bool, QString& text, CRVar& value, CRFmlaNounFactory* nouns) const
{
    if (!nouns)
        return false;
    CRFmla fmla(nouns);
    CRErrorSet errors;
    if (!fmla.Parse(Fmla, errors))
        return false;
    CRVar result;
    const int ok = fmla.Evaluate(result);
    if (!ok || fmla.GetEmptyValue()) {
        value.Clear();
        return false;
    }
    value = result;
    switch (value.GetKind()) {
    case CRVar::Empty: text.clear(); break;
    // The state of a flag is read through GetDate, as FormatVarValue does too.
    case CRVar::Flag: text = YesNo(value.GetDate() != 0); break;
    case CRVar::Number: text = FormatExtNum(value.GetDouble(), Dec); break;
    default: {
        // ChangeType converts in place, so the text is made from a copy and the value keeps its
        // kind.
        CRVar copy = value;
        copy.ChangeType(CRVar::Text);
        text = copy.GetStr();
        break;
    }
    }
    return true;
}

// Only parses the formula, against the variables, this one's index and the extra names; no values
// are needed. The first parse error becomes the message, with a general text if there is none or
// it is blank.
bool CSbvExtStdItemFmla::Validate(const CSbvExtItemList& vars, const QStringList& extra, int index, QString& message,
                                  int& field) const
{
    if (!CSbvExtStdItem::Validate(vars, extra, index, message, field))
        return false;
    field = 3;
    if (Fmla.isEmpty()) {
        message = QStringLiteral("Formula must be specified");
        return false;
    }
    CRFmlaNFactExtStd nouns(vars, index, &extra);
    CRFmla fmla(&nouns);
    CRErrorSet errors;
    if (!fmla.Parse(Fmla, errors)) {
        message = errors.GetCount() > 0 ? errors.GetErrorText(0) : QStringLiteral("Invalid formula");
        if (message.isEmpty())
            message = QStringLiteral("Invalid formula");
        return false;
    }
    return true;
}

// Numeric input.

bool CSbvExtStdItemNum::IsSame(const CSbvExtStdItem& other, bool loose) const
{
    if (!CSbvExtStdItem::IsSame(other, loose))
        return false;
    const auto& o = static_cast<const CSbvExtStdItemNum&>(other);
    // Defaults and limits are compared as text, so "1" and "1.00" differ. The increment doesn't
    // matter in the loose mode.
    return Dec == o.Dec && Dflt == o.Dflt && Min == o.Min && Max == o.Max && (loose || Incr == o.Incr);
}

bool CSbvExtStdItemNum::CopyTo(CSbvExtStdItem& dst) const
{
    if (!CSbvExtStdItem::CopyTo(dst))
        return false;
    auto& d = static_cast<CSbvExtStdItemNum&>(dst);
    d.Dec = Dec;
    d.Incr = Incr;
    d.Dflt = Dflt;
    d.Max = Max;
    d.Min = Min;
    return true;
}

// Entered text always yields a number, 0 if it starts with none, and isn't reformatted. Otherwise
// a project default that isn't empty goes before Dflt, and the text is rewritten with the item's
// decimals.
bool CSbvExtStdItemNum::Evaluate(bool fromText, QString& text, CRVar& value, CRFmlaNounFactory*) const
{
    if (fromText) {
        value.SetDouble(LeadingDecimal(text));
        return true;
    }
    QString from;
    if (!(ProjDfltText(from) && !from.isEmpty()))
        from = Dflt;
    // No default at all is different from 0: it returns false and leaves the value as it was.
    if (from.isEmpty()) {
        text.clear();
        return false;
    }
    const double number = LeadingDecimal(from);
    value.SetDouble(number);
    FormatValue(text, number);
    return true;
}

// Checks run from form to range: number of decimals, leftover characters, then limits. The limits
// are inclusive and an empty one doesn't apply: with "0.00" and "96.00", both 0 and 96 pass and
// 96.5 fails.
bool CSbvExtStdItemNum::CheckValue(const QString& text, QString& message) const
{
    qsizetype pos = 0;
    double value = 0.0;
    if (!ParseDecimal(text, pos, value, Dec, false)) {
        message = QString::asprintf("Exceeds maximum of %d decimal places", Dec);
        return false;
    }
    // Starts where the number ended; blanks may follow, and the message quotes everything from the
    // first other character on.
    for (qsizetype i = pos; i < text.size(); ++i) {
        if (!text[i].isSpace()) {
            message = QStringLiteral("Invalid Characters: %1").arg(text.mid(i));
            return false;
        }
    }
    if (!Min.isEmpty() && LeadingDecimal(Min) > value) {
        message = QStringLiteral("Less than minimum of \"%1\"").arg(Min);
        return false;
    }
    if (!Max.isEmpty() && value > LeadingDecimal(Max)) {
        message = QStringLiteral("More than maximum of \"%1\"").arg(Max);
        return false;
    }
    return true;
}

bool CSbvExtStdItemNum::Validate(const CSbvExtItemList& vars, const QStringList& extra, int index, QString& message,
                                 int& field) const
{
    if (!CSbvExtStdItem::Validate(vars, extra, index, message, field))
        return false;
    // A default may be missing, but one that is given must pass the same check as entered text,
    // whose message is handed on.
    if (!Dflt.isEmpty() && !CheckValue(Dflt, message)) {
        field = 3;
        return false;
    }
    return true;
}

void CSbvExtStdItemNum::ParseValue(const QString& text, CRVar& value) const { value.SetDouble(LeadingDecimal(text)); }

// Text input.

bool CSbvExtStdItemTxt::IsSame(const CSbvExtStdItem& other, bool loose) const
{
    return CSbvExtStdItem::IsSame(other, loose) && Dflt == static_cast<const CSbvExtStdItemTxt&>(other).Dflt;
}

bool CSbvExtStdItemTxt::CopyTo(CSbvExtStdItem& dst) const
{
    if (!CSbvExtStdItem::CopyTo(dst))
        return false;
    static_cast<CSbvExtStdItemTxt&>(dst).Dflt = Dflt;
    return true;
}

bool CSbvExtStdItemTxt::Evaluate(bool fromText, QString& text, CRVar& value, CRFmlaNounFactory*) const
{
    if (!fromText) {
        QString dflt;
        // A project default wins even when it is empty, so it can blank out Dflt.
        text = ProjDfltText(dflt) ? dflt : Dflt;
    }
    value.SetStr(text);
    return true;
}

void CSbvExtStdItemTxt::ParseValue(const QString& text, CRVar& value) const { value.SetStr(text); }
