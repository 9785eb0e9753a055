// Log sets and the temporary files they are shown in.
#include "foundation/LogSet.h"

#include "foundation/DesktopOpen.h"
#include "foundation/PathFns.h"

#include <QDateTime>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdarg>
#include <memory>
#include <mutex>

namespace {

// Viewers open the file after Show returns (the desktop's opener does not wait), so the
// files stay until the program ends; the keeper removes them then.
class ShownFiles {
public:
    // Made on first use; its destruction at program exit destroys the QTemporaryFile objects, and
    // that deletes their files.
    static ShownFiles& Get()
    {
        static ShownFiles files;
        return files;
    }
    void Keep(std::unique_ptr<QTemporaryFile> file)
    {
        // One list serves all log sets, so additions are serialised.
        std::lock_guard hold(m_lock);
        m_files.push_back(std::move(file));
    }

private:
    std::mutex m_lock;
    std::vector<std::unique_ptr<QTemporaryFile>> m_files;
};

const char* KindPrefix(int kind)
{
    switch (kind) {
    case CRLogSet::Warning: return "Warning: ";
    case CRLogSet::Error: return "Error:   ";
    // An unknown kind looks like information: nine blanks keep the texts aligned.
    default: return "         ";
    }
}

}  // namespace

CRLogSet::~CRLogSet() = default;

void CRLogSet::Add(int kind, const QString& text)
{
    m_lines.push_back({kind, text, QDateTime::currentSecsSinceEpoch()});
}

void CRLogSet::AddInfoF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Formatted to a QString first, then stored by Add, which stamps the time; vasprintf reads %s
    // arguments as UTF-8.
    Add(Info, QString::vasprintf(format, args));
    va_end(args);
}

void CRLogSet::AddWarningF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Add(Warning, QString::vasprintf(format, args));
    va_end(args);
}

void CRLogSet::AddErrorF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Add(Error, QString::vasprintf(format, args));
    va_end(args);
}

int CRLogSet::CountErrors(int* warnings) const
{
    int errors = 0;
    int warned = 0;
    for (const CRLog& line : m_lines) {
        errors += line.kind == Error;
        warned += line.kind == Warning;
    }
    if (warnings)
        *warnings = warned;
    return errors;
}

QByteArray CRLogSet::Format(bool withTime) const
{
    // A warning "x" added at 09:05:07 gives "09:05:07 Warning: x" with the time and "Warning: x"
    // without. Line breaks inside a text are kept, and what follows them gets no prefix.
    QByteArray out;
    for (const CRLog& line : m_lines) {
        if (withTime)
            out += QDateTime::fromSecsSinceEpoch(line.time).toString(QStringLiteral("HH:mm:ss ")).toUtf8();
        out += KindPrefix(line.kind);
        out += line.text.toUtf8();
        out += '\n';
    }
    return out;
}

bool CRLogSet::Show(bool withTime)
{
    // Created exclusively and readable by the user alone, in the user's own folder.
    auto file = std::make_unique<QTemporaryFile>(GetUserTempFolder() + QStringLiteral("/PubXXXXXX.txt"));
    if (!file->open())
        return false;
    const QByteArray text = Format(withTime);
    // The flush brings out errors of the buffered write here, while they can still be reported.
    const bool written = file->write(text) == text.size() && file->flush();
    file->close();
    // Returning here destroys the file object and so removes the incomplete file.
    if (!written)
        return false;
    // Taken before the move, which leaves the local pointer null.
    const QString path = file->fileName();
    // Must come before the opening: without the keeper the file would vanish as Show returns,
    // perhaps before the viewer has read it.
    ShownFiles::Get().Keep(std::move(file));
    return OpenWithDesktop(QUrl::fromLocalFile(path));
}
