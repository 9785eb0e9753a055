// Collected errors of parsers and checks: the caller owns the set and decides what to show.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CRError {
public:
    enum : int { FlagError = 1, FlagMade = 2 };

    int code = 0;
    int flags = 0;
    QString message;
    QString context;
};

class CRErrorSet {
public:
    CRErrorSet();
    ~CRErrorSet();
    CRErrorSet(const CRErrorSet&) = delete;
    CRErrorSet& operator=(const CRErrorSet&) = delete;

    // Context strings describe where the work is (outermost first); every error made while
    // they are present records them, joined with ", ".
    void PushContext(const QString& context);
    void PopContext();

    // Returns the new error's number (the count before the append).
    int AddError(int code, const QString& message, int flags, const QString& extraContext = {});
    // printf-style; the message is cut to 1022 characters. Flags come before the context here.
    int AddErrorFmt(int code, int flags, const QString& extraContext, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;

    // The message of error n, or null when n is out of range (outs untouched then).
    const QString* GetError(int n, int* code = nullptr, int* flags = nullptr,
                            QString* context = nullptr) const;
    const CRError* GetErrorAt(int n) const;
    int GetCount() const { return int(m_errors.size()); }
    // Message text of error n, or empty.
    QString GetErrorText(int n) const;
    void Clear();

    QString JoinContext(const QString& extraContext) const;

private:
    QStringList m_context;
    std::vector<std::unique_ptr<CRError>> m_errors;
};

// Pushes a context string for the lifetime of the scope.
class CRErrorContext {
public:
    CRErrorContext(CRErrorSet& set, const QString& context) : m_set(set) { m_set.PushContext(context); }
    ~CRErrorContext() { m_set.PopContext(); }
    CRErrorContext(const CRErrorContext&) = delete;
    CRErrorContext& operator=(const CRErrorContext&) = delete;

private:
    CRErrorSet& m_set;
};
