// Text fields that take no more than the database column behind them holds, and say so at
// once when typing or pasting is cut off there.
#pragma once

class QLineEdit;
class QPlainTextEdit;
class QString;

// Columns count UTF-8 bytes; 0 or less: no column (no database open), only maxChars counts.
// maxChars (0: none) is a smaller limit of the field's own. Typing or pasting beyond the limit
// keeps only what fits (a line edit refuses a paste whose letters overfill the column), and
// TextLimitMessage shows beside the edit with a beep.
void LimitTextField(QLineEdit* edit, int columnBytes, int maxChars = 0);
void LimitTextField(QPlainTextEdit* edit, int columnBytes, int maxChars = 0);

// "This field holds at most %d characters"
QString TextLimitMessage(int limit);
