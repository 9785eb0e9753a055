// The message builder of the project database.
#include "stores/SbvProjMsg.h"

QString FormatMsg(const char* pattern, const QStringList& args)
{
    const QString text = QString::fromUtf8(pattern);
    QString out;
    out.reserve(text.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A '%' at the very end has no kind after it and is copied as text; this test also keeps
        // text[i + 1] below in range.
        if (c != QLatin1Char('%') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar k = text[i + 1];
        if (k == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype length = 0;
        if (k == QLatin1Char('s') || k == QLatin1Char('d'))
            length = 2;
        else if (k == QLatin1Char('l') && i + 2 < text.size() && text[i + 2] == QLatin1Char('d'))
            length = 3;
        // The '%' alone is copied here and its letters follow as plain text in the next rounds, so
        // "%d of %s" with the single argument 3 gives "3 of %s".
        if (length == 0 || next >= args.size()) {
            out += c;
            continue;
        }
        out += args[next++];
        // The loop's own ++i takes the last character, so "%ld" with length 3 adds 2 here.
        i += length - 1;
    }
    return out;
}

QString FormatMsg(const char* pattern, std::initializer_list<RMsgArg> args)
{
    QStringList texts;
    texts.reserve(qsizetype(args.size()));
    for (const RMsgArg& arg : args)
        texts.append(arg.Text);
    return FormatMsg(pattern, texts);
}

QString BusyText(const QString& deletedText)
{
    // Each ending includes its leading blank, so cutting it off leaves the bare name: "Project
    // already deleted" becomes "Project is being changed by another user".
    static const QLatin1String suffixes[] = {QLatin1String(" has been deleted by another user"),
                                             QLatin1String(" has be deleted by another user"),
                                             QLatin1String(" already deleted"), QLatin1String(" not found")};
    for (const QLatin1String& suffix : suffixes)
        if (deletedText.endsWith(suffix))
            return deletedText.left(deletedText.size() - suffix.size()) +
                   QLatin1String(" is being changed by another user");
    return QStringLiteral("The record is being changed by another user");
}
