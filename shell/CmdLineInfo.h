// The command line of the main program: the framework's plain-file argument and the program's
// own flags D (open a link or project file), G (grab a quantity for another program) and Q
// (go to an item or measurement); link and project files go to a running instance.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The framework's part: a plain file argument is opened as the document.
class RCommandLineInfo {
public:
    enum ShellCommand : int { FileNew, FileOpen };

    virtual ~RCommandLineInfo();
    // Called once per argument; a flag arrives without its leading "/" or "-".
    virtual void ParseParam(const QString& param, bool isFlag, bool isLast);

    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;

protected:
    void ParseParamNotFlag(const QString& param);
    void ParseLast(bool isLast);
};

// A flag begins with "-", or with "/" when it is one word that names no file (paths begin with
// the slash too).
bool IsFlagArgument(const QString& arg);
// Splits the arguments (without the program's name) into flags and plain arguments.
void ParseCommandLine(const QStringList& args, RCommandLineInfo& info);

class CCmdLineInfoSorbel : public RCommandLineInfo {
public:
    enum Mode : int { ModeNone = 0, ModeOpenFile = 1, ModeGrabQty = 2, ModeHandedOff = 4, ModeDrillDown = 5 };
    // Gives a link or project file to a running instance; true when one took it.
    using HandOff = std::function<bool(const QString& path)>;

    // Without a hand-off the file goes to the main window of a running instance, if any.
    explicit CCmdLineInfoSorbel(HandOff handOff = {});

    void ParseParam(const QString& param, bool isFlag, bool isLast) override;

    // The protocol's hand-off to the running instance's main window (code 33055).
    static bool HandOffToRunningInstance(const QString& path);
    // Whether a plain argument names a link or project file, by its extension in any case.
    static bool IsLinkOrProjectFile(const QString& path);

    int mode = ModeNone;
    int count = 0;
    long replyCode = 0;
    long requester = 0;
    QString path;
    QString grabText;
    QString key;

private:
    HandOff m_handOff;
};
