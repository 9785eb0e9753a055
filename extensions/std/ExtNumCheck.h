// The number check of the extension dialogs' number fields: a blank, a text that is no plain
// decimal number and a value outside the variable's properties are refused with their message.
#pragma once

#include <QString>

class CSbvExtStdItem;

struct RExtNum {
    bool Valid = false;
    double Value = 0.0;
    QString Text;  // the number formatted with the variable's decimal places
    QString Message;
};

// Empty: "Blank numeric value"; a variable that is no numeric input is invalid without a
// message; not a decimal number (one '-', digits, one point, at most 9 significant decimals, no
// thousands commas): "Invalid numeric value"; then the variable's own check decides.
RExtNum CheckNum(const QString& text, const CSbvExtStdItem& var);

// The trimmed text as a plain decimal number and nothing else (no commas).
bool ReadExtDecimal(const QString& text, double& value);
