// Without a session bus, secrets live in a file of the user alone.
#include "platform/secrets/Secrets.h"

#include "platform/testing/TestEnv.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// Checks storing, replacing, reading and removing secrets through the private file, and the file's
// permissions. SetUp deletes the file, so each test starts with no secrets. Most tests need an
// environment that names no session bus; the last one names a bus that does not exist and takes
// the name out again at its end.
class SecretsTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(RSecrets::FallbackFile()); }
};

TEST_F(SecretsTest, TestsRunWithoutASecretService)
{
    EXPECT_FALSE(RSecrets::HasSecretService());
    // SetUp deletes this file, so it must lie under the test folder and not in the user's own
    // configuration.
    EXPECT_TRUE(RSecrets::FallbackFile().startsWith(vrnotest::TestRoot()));
}

TEST_F(SecretsTest, SecretsRoundTripAndReplaceEachOther)
{
    EXPECT_FALSE(RSecrets::Read("CTreeSrvr/Password").has_value());
    // The blank, the line break and the non-ASCII letter would upset a file of "key secret" lines
    // if they were not encoded in base64.
    const QString odd = "p@ss; w\\rd\nline two \xc3\xa9";
    QString error;
    ASSERT_TRUE(RSecrets::Write("CTreeSrvr/Password", odd, &error)) << error.toStdString();
    ASSERT_TRUE(RSecrets::Write("Ftp/Site 1", "ftp-secret", &error));
    EXPECT_EQ(RSecrets::Read("CTreeSrvr/Password").value_or("none"), odd);
    // An empty secret is still an entry: Read gives an empty string, where a missing key would
    // give "none".
    ASSERT_TRUE(RSecrets::Write("CTreeSrvr/Password", "", &error));
    EXPECT_EQ(RSecrets::Read("CTreeSrvr/Password").value_or("none"), "");
    EXPECT_EQ(RSecrets::Read("Ftp/Site 1").value_or("none"), "ftp-secret");
}

TEST_F(SecretsTest, TheFileIsTheUsersAloneAndHoldsNoSecretInTheClear)
{
    ASSERT_TRUE(RSecrets::Write("Key", "VerySecretValue"));
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(RSecrets::FallbackFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The folder is closed to others as well: SaveFile sets it to 0700 on each write.
    ASSERT_EQ(stat(QFile::encodeName(QFileInfo(RSecrets::FallbackFile()).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(vrnotest::ReadFile(RSecrets::FallbackFile()).contains("VerySecretValue"));
}

TEST_F(SecretsTest, RemovedSecretsAreGone)
{
    ASSERT_TRUE(RSecrets::Write("A", "1"));
    ASSERT_TRUE(RSecrets::Write("B", "2"));
    EXPECT_TRUE(RSecrets::Remove("A"));
    EXPECT_FALSE(RSecrets::Read("A").has_value());
    EXPECT_EQ(RSecrets::Read("B").value_or(""), "2");
    // Removing an unknown key counts as success, since the secret is gone either way.
    EXPECT_TRUE(RSecrets::Remove("never there"));
}

// The secret service's library is loaded by the first secret asked while a session bus is named;
// a bus that is not there leaves the secrets to the private file.
TEST_F(SecretsTest, ABusThatIsNotThereLeavesTheSecretsToTheFile)
{
    const auto loaded = [] {
        // RTLD_NOLOAD gives a handle only if the library is already mapped. That handle adds a
        // reference, which dlclose gives back.
        void* lib = dlopen("libplatform_secrets_keychain.so", RTLD_NOW | RTLD_NOLOAD);
        if (lib)
            dlclose(lib);
        return lib != nullptr;
    };
    EXPECT_FALSE(loaded());
    const QByteArray bus = "unix:path=" + QFile::encodeName(vrnotest::TestRoot()) + "/no-bus";
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    // HasSecretService only looks whether the variable is filled; that the bus is missing shows
    // when the job runs and answers NoService.
    ASSERT_TRUE(RSecrets::HasSecretService());
    QString error;
    EXPECT_TRUE(RSecrets::Write("Proxy/Password", "through the file", &error)) << error.toStdString();
    EXPECT_TRUE(loaded());
    EXPECT_EQ(RSecrets::Read("Proxy/Password").value_or("none"), "through the file");
    EXPECT_TRUE(RSecrets::Remove("Proxy/Password", &error)) << error.toStdString();
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // With no bus named, Read goes straight to the file, which proves that Remove took the entry
    // out there.
    EXPECT_FALSE(RSecrets::Read("Proxy/Password").has_value());
}

}  // namespace
