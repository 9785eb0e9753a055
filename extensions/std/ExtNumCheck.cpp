// The number check of the extension number fields.
#include "extensions/std/ExtNumCheck.h"

#include "foundation/FeetInch.h"
#include "model/extensions/SbvExtStd.h"

// Turns the text of a number field into a checked value in two steps: ReadExtDecimal reads a plain
// decimal, then CheckNum puts it to the variable's own check. The output value is written on
// success only; "-5" passes, "5-" does not.
bool ReadExtDecimal(const QString& text, double& value)
{
    const QString trimmed = text.trimmed();
    // ParseDecimal takes a '-' anywhere; a plain number has it in front only.
    if (trimmed.isEmpty() || trimmed.indexOf(u'-', 1) > 0)
        return false;
    double read = 0.0;
    if (!ParseDecimalText(trimmed, read, 9, false))
        return false;
    value = read;
    return true;
}

RExtNum CheckNum(const QString& text, const CSbvExtStdItem& var)
{
    RExtNum result;
    // The untrimmed text is tested, so a number field holding only spaces gets "Invalid numeric
    // value" instead.
    if (text.isEmpty()) {
        result.Message = QStringLiteral("Blank numeric value");
        return result;
    }
    if (var.Type != CSbvExtStdItem::Number)
        return result;
    double value = 0.0;
    if (!ReadExtDecimal(text, value)) {
        result.Message = QStringLiteral("Invalid numeric value");
        return result;
    }
    const QString trimmed = text.trimmed();
    // CheckValue fills the message itself; Valid stays false.
    if (!var.CheckValue(trimmed, result.Message))
        return result;
    result.Valid = true;
    result.Value = value;
    var.FormatValue(result.Text, value);
    return result;
}
