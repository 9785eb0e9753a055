// Parsing the command line and handing link and project files to a running instance.
#include "shell/CmdLineInfo.h"

#include "foundation/CNum.h"
#include "platform/ipc/IpcChannel.h"
#include "shell/ShellIds.h"

#include <QFileInfo>

namespace {

// The running instance answers at once; a program that does not is taken for none.
constexpr int kHandOffTimeoutMs = 5000;

const char* const kHandedOffExts[] = {".vnxxml", ".vnxftp", ".mhctl", ".osx", ".plnlnk",
                                      ".pnllnk", ".vnxptr", ".tpx", ".tpxzip"};

}  // namespace

RCommandLineInfo::~RCommandLineInfo() = default;

void RCommandLineInfo::ParseParam(const QString& param, bool isFlag, bool isLast)
{
    // The framework's own flags (embedding, registration, printing) are not served here.
    if (!isFlag)
        ParseParamNotFlag(param);
    ParseLast(isLast);
}

void RCommandLineInfo::ParseParamNotFlag(const QString& param)
{
    if (m_strFileName.isEmpty())
        m_strFileName = param;
}

void RCommandLineInfo::ParseLast(bool isLast)
{
    if (isLast && m_nShellCommand == FileNew && !m_strFileName.isEmpty())
        m_nShellCommand = FileOpen;
}

bool IsFlagArgument(const QString& arg)
{
    if (arg.size() < 2)
        return false;
    if (arg[0] == QLatin1Char('-'))
        return true;
    // Absolute paths begin with the slash too: a slash flag is one word that names no file.
    return arg[0] == QLatin1Char('/') && arg.indexOf(QLatin1Char('/'), 1) < 0 && !QFileInfo::exists(arg);
}

void ParseCommandLine(const QStringList& args, RCommandLineInfo& info)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool isFlag = IsFlagArgument(arg);
        info.ParseParam(isFlag ? arg.mid(1) : arg, isFlag, i + 1 == args.size());
    }
}

CCmdLineInfoSorbel::CCmdLineInfoSorbel(HandOff handOff)
    : m_handOff(handOff ? std::move(handOff) : HandOff(&CCmdLineInfoSorbel::HandOffToRunningInstance))
{
}

bool CCmdLineInfoSorbel::IsLinkOrProjectFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString ext = name.mid(dot);
    for (const char* known : kHandedOffExts) {
        if (ext.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool CCmdLineInfoSorbel::HandOffToRunningInstance(const QString& path)
{
    RIpcClient client;
    if (!client.Connect(QStringLiteral("VeltranoMainWnd"), 500))
        return false;
    // The running program has another working folder: the path goes over whole.
    return client.Send(RCmd::OpenLinkFile, QFileInfo(path).absoluteFilePath().toUtf8(), kHandOffTimeoutMs);
}

void CCmdLineInfoSorbel::ParseParam(const QString& param, bool isFlag, bool isLast)
{
    if (isFlag) {
        const QString first = param.left(1).toUpper();
        if (first == QLatin1String("D"))
            mode = ModeOpenFile;
        else if (first == QLatin1String("G"))
            mode = ModeGrabQty;
        else if (first == QLatin1String("Q"))
            mode = ModeDrillDown;
        else
            RCommandLineInfo::ParseParam(param, isFlag, isLast);
        return;
    }
    if (mode == ModeNone && IsLinkOrProjectFile(param)) {
        if (m_handOff(param)) {
            mode = ModeHandedOff;
            return;
        }
        mode = ModeOpenFile;
    }
    switch (mode) {
    case ModeOpenFile:
        path = param;
        break;
    case ModeGrabQty:
        if (count == 0)
            requester = RAtoL(param.toLatin1().constData());
        else if (count == 1)
            replyCode = RAtoL(param.toLatin1().constData());
        else
            grabText = param;
        break;
    case ModeDrillDown:
        key = param;
        break;
    default:
        RCommandLineInfo::ParseParam(param, isFlag, isLast);
        break;
    }
    ++count;
}
