// Pantera launch files by their version, and the stored settings without the access key.
#include "online/pntra/PntraMgr.h"

#include "platform/testing/TestEnv.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Checks that launch files are accepted or refused by their Version element, and that saved
// settings come back complete although the text leaves the access key out. Launch writes a small
// file into a temporary folder, with the caller's version element spliced in, and returns its
// path. The first test runs a table of versions and then a malformed file; the second parses,
// saves and loads into another object.
QString Launch(const QByteArray& version)
{
    const QString path = QDir(vrnotest::MakeTempFolder()).filePath(QStringLiteral("p.vnxptr"));
    EXPECT_TRUE(vrnotest::WriteFile(path, "<PanteraLaunch>" + version +
                                              "<Identifier>P9</Identifier><AccessKey>K-1</AccessKey>"
                                              "<URL>https://pantera.invalid/p9.xml</URL><InitFile>A101</InitFile>"
                                              "<Other>x</Other></PanteraLaunch>"));
    return path;
}

}  // namespace

TEST(PntraMgrTest, LaunchFilesAreReadByTheirVersion)
{
    struct Case {
        QByteArray version;
        bool ok;
        const char* error;
        int stored;
    };
    // The row with empty text has no Version element: parsing succeeds and Version stays 0.
    // Refused rows also expect 0, because the reader assigns Version only after both checks pass.
    const Case cases[] = {
        {"<Version>1</Version>", true, "", 1},
        {"", true, "", 0},
        {"<Version>0</Version>", false, "Invalid version attribute \"0\"", 0},
        {"<Version>-3</Version>", false, "Invalid version attribute \"-3\"", 0},
        {"<Version>one</Version>", false, "Invalid version attribute \"one\"", 0},
        {"<Version>2</Version>", false, "Software undate needed.  Data=2, Supported=1", 0},
    };
    for (const Case& c : cases) {
        // A fresh client for each row keeps a version stored by one case from showing up in the
        // next.
        CSbvPntraMgr client;
        QString error;
        EXPECT_EQ(client.ParseLaunchFile(Launch(c.version), error), c.ok) << c.version.constData();
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_EQ(client.Version, c.stored);
        if (c.ok) {
            EXPECT_EQ(client.ProjectID, "P9");
            EXPECT_EQ(client.ProjectUrl, "https://pantera.invalid/p9.xml");
            EXPECT_EQ(client.StartFile, "A101");
        }
    }
    CSbvPntraMgr client;
    QString error;
    const QString bad = QDir(vrnotest::MakeTempFolder()).filePath(QStringLiteral("bad.vnxptr"));
    // The element is not closed, so loading fails before any walk and the error is the loader's
    // text, not a version message.
    vrnotest::WriteFile(bad, "<PanteraLaunch>");
    EXPECT_FALSE(client.ParseLaunchFile(bad, error));
    EXPECT_EQ(error, QStringLiteral("Can't load file \"%1\"").arg(bad));
}

TEST(PntraMgrTest, TheStoredTextGivesTheSameValuesWithoutTheKey)
{
    CSbvPntraMgr client;
    QString error;
    ASSERT_TRUE(client.ParseLaunchFile(Launch("<Version>1</Version>"), error));
    // The semicolon shows that the value comes back as one field; ProjectID is stored after it and
    // would be wrong if the text were split there.
    client.StartFolder = QStringLiteral("Plans;Arch");
    QString text;
    client.Save(text);
    EXPECT_FALSE(text.contains("K-1")) << text.toStdString();
    CSbvPntraMgr back;
    back.Load(text);
    EXPECT_EQ(back.Version, 1);
    // The saved text has no key, so this value comes from the secret store, looked up under the P9
    // that Load reads first.
    EXPECT_EQ(back.AccessKey, "K-1");
    EXPECT_EQ(back.ProjectUrl, client.ProjectUrl);
    EXPECT_EQ(back.StartFile, "A101");
    EXPECT_EQ(back.StartFolder, "Plans;Arch");
    EXPECT_EQ(back.ProjectID, "P9");
}
