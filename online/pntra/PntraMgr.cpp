// The Pantera launch and its stored settings.
#include "online/pntra/PntraMgr.h"

#include "foundation/Scramble.h"
#include "foundation/ValueList.h"
#include "online/xml/SbvXmlNode.h"
#include "platform/secrets/Secrets.h"

namespace {

// The scrambler key of the Pantera settings, for texts an earlier program stored.
constexpr char kPntraKey[] = "PanteraInfcKey";

// The project identifier is part of the secret's name, so projects keep separate access keys. Save
// and Load find the same entry only while ProjectID is the same.
QString SecretKey(const QString& projectId) { return QStringLiteral("Pantera/") + projectId; }

// Copies the elements of a launch file into the CSbvPntraMgr. The outer reader meets PanteraLaunch
// and starts a second reader over its children, both writing to the same client. A refused version
// stops the walk, but values assigned before it stay in the client.
class CPntraNodeLaunch : public CSbvXmlNode {
public:
    CPntraNodeLaunch(CSbvPntraMgr& client, const RXmlDomNode& node = {}) : CSbvXmlNode(0, 1, node), m_client(client) {}

    void OnItem(const QString& name, const QString*, const RXmlDomNode* node) override
    {
        // Items without a node carry nothing used here, and items that still arrive after Fail has
        // called Stop must not change the client.
        if (!node || IsStopped())
            return;
        if (name == QLatin1String("PanteraLaunch")) {
            CPntraNodeLaunch launch(m_client, *node);
            launch.Walk();
            // The nested reader keeps its own Error, which has to be copied up because
            // ParseLaunchFile looks only at the outermost reader.
            if (launch.Error) {
                Error = 1;
                ErrorText = launch.ErrorText;
            }
            return;
        }
        const QString text = ReadChildText(*node);
        if (name == QLatin1String("Version")) {
            bool number = false;
            // For "one" toInt clears the flag, "-3" parses but is not positive, and 2 is above the
            // supported 1. A file with no Version element skips these checks and leaves Version as
            // it was.
            const int version = text.trimmed().toInt(&number);
            if (!number || version <= 0)
                Fail(QString::asprintf("Invalid version attribute \"%s\"", text.toUtf8().constData()));
            else if (version > 1)
                Fail(QString::asprintf("Software undate needed.  Data=%d, Supported=%d", version, 1));
            else
                m_client.Version = 1;
        } else if (name == QLatin1String("Identifier"))
            m_client.ProjectID = text;
        else if (name == QLatin1String("AccessKey"))
            m_client.AccessKey = text;
        else if (name == QLatin1String("URL"))
            m_client.ProjectUrl = text;
        else if (name == QLatin1String("DrillUp"))
            m_client.DrillUp = text;
        else if (name == QLatin1String("InitFile"))
            m_client.StartFile = text;
        else if (name == QLatin1String("InitFolder"))
            m_client.StartFolder = text;
    }

    int Error = 0;
    QString ErrorText;

private:
    void Fail(const QString& text)
    {
        Error = 1;
        ErrorText = text;
        Stop();
    }

    CSbvPntraMgr& m_client;
};

}  // namespace

bool CSbvPntraMgr::ParseLaunchFile(const QString& path, QString& error)
{
    // Nothing is reset before the walk, so a member whose element is absent keeps its earlier
    // value.
    CPntraNodeLaunch launch(*this);
    if (!launch.LoadFile(path, error))
        return false;
    launch.Walk();
    if (launch.Error) {
        error = launch.ErrorText;
        return false;
    }
    return true;
}

void CSbvPntraMgr::Save(QString& text) const
{
    text.clear();
    AppendListInt(text, Version);
    // Load reads the fields by position, so the order here is the format. This empty field holds
    // the place where an older text has its scrambled key.
    AppendListStr(text, QString());
    AppendListStr(text, ProjectUrl);
    AppendListStr(text, DrillUp);
    AppendListStr(text, StartFile);
    AppendListStr(text, StartFolder);
    AppendListStr(text, ProjectID);
    // An empty key removes the entry; otherwise the next Load for this project would bring the old
    // key back.
    if (AccessKey.isEmpty())
        RSecrets::Remove(SecretKey(ProjectID));
    else
        RSecrets::Write(SecretKey(ProjectID), AccessKey);
}

void CSbvPntraMgr::Load(const QString& text)
{
    qsizetype pos = 0;
    Version = ReadListInt(text, pos);
    const QString scrambled = ReadListStr(text, pos);
    ProjectUrl = ReadListStr(text, pos);
    DrillUp = ReadListStr(text, pos);
    StartFile = ReadListStr(text, pos);
    StartFolder = ReadListStr(text, pos);
    ProjectID = ReadListStr(text, pos);
    // ProjectID must be read before this line because it names the secret. A scrambled key in the
    // text takes precedence over the secret store, and a project with no stored secret gets an
    // empty key.
    AccessKey = scrambled.isEmpty() ? RSecrets::Read(SecretKey(ProjectID)).value_or(QString())
                                    : ScrambleText(scrambled, QString::fromLatin1(kPntraKey), ScrHexIn);
}
