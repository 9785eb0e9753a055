// Tooltip texts.
#include "foundation/widgets/ToolTipText.h"

#include <QFontMetrics>
#include <QToolTip>

// Hands over a tooltip text, wrapping it in a fixed-width HTML table when its widest line exceeds
// maxWidth pixels; a maxWidth of 0 or less turns wrapping off.
BOOL FillToolTipText(QString* tip, const QString& text, int maxWidth)
{
    if (text.isEmpty())
        return FALSE;
    if (maxWidth > 0) {
        const QFontMetrics metrics(QToolTip::font());
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        if (widest > maxWidth) {
            // Escaping comes first, or the added <br> tags would be escaped too.
            QString body = text.toHtmlEscaped();
            body.replace(QLatin1Char('\n'), QLatin1String("<br>"));
            *tip = QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>").arg(maxWidth).arg(body);
            return TRUE;
        }
    }
    *tip = text;
    return TRUE;
}
