// Collected errors of parsers and checks.
#include "foundation/ErrorSet.h"

#include <cstdarg>
#include <cstdio>

CRErrorSet::CRErrorSet() = default;

CRErrorSet::~CRErrorSet() = default;

void CRErrorSet::PushContext(const QString& context) { m_context.append(context); }

// Popping with no context present does nothing.
void CRErrorSet::PopContext()
{
    if (!m_context.isEmpty())
        m_context.removeLast();
}

QString CRErrorSet::JoinContext(const QString& extraContext) const
{
    // With "Sheet 2" and "Row 5" pushed and "Width" as the extra, the result is "Sheet 2, Row 5,
    // Width". The last pushed string gets a separator only when an extra follows.
    QString joined;
    const bool hasExtra = !extraContext.isEmpty();
    for (qsizetype i = 0; i < m_context.size(); ++i) {
        joined += m_context[i];
        if (i + 1 < m_context.size() || hasExtra)
            joined += QLatin1String(", ");
    }
    if (hasExtra)
        joined += extraContext;
    return joined;
}

int CRErrorSet::AddError(int code, const QString& message, int flags, const QString& extraContext)
{
    auto error = std::make_unique<CRError>();
    error->code = code;
    error->flags = flags | CRError::FlagMade;
    error->message = message;
    // The joined text is stored with the error, so later pushes and pops do not change it.
    error->context = JoinContext(extraContext);
    // Taken before the append, so the first error is number 0 and the number works as the index
    // for GetErrorAt.
    const int number = GetCount();
    m_errors.push_back(std::move(error));
    return number;
}

int CRErrorSet::AddErrorFmt(int code, int flags, const QString& extraContext, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    QString message = QString::vasprintf(format, args);
    va_end(args);
    if (message.size() > 1022)
        message.truncate(1022);
    return AddError(code, message, flags, extraContext);
}

const QString* CRErrorSet::GetError(int n, int* code, int* flags, QString* context) const
{
    const CRError* error = GetErrorAt(n);
    if (!error)
        return nullptr;
    if (code)
        *code = error->code;
    if (flags)
        *flags = error->flags;
    if (context)
        *context = error->context;
    // The pointer leads into the set. Each error is allocated by itself, so adding more does not
    // move it, but Clear or the set's destruction ends it.
    return &error->message;
}

const CRError* CRErrorSet::GetErrorAt(int n) const
{
    if (n < 0 || n >= GetCount())
        return nullptr;
    return m_errors[size_t(n)].get();
}

QString CRErrorSet::GetErrorText(int n) const
{
    const QString* text = GetError(n);
    return text ? *text : QString();
}

// The pushed contexts stay, and numbering starts at 0 again.
void CRErrorSet::Clear() { m_errors.clear(); }
