// ZIP archives: entries written and read back, AES and traditional passwords, cancelling at
// an entry's start, links and folders in the listing, safe names for entries, and entries refused.
#include "platform/zip/Zip.h"

#include "platform/testing/RawZip.h"
#include "platform/testing/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <malloc.h>
#include <sys/stat.h>
#include <zip.h>

using RRawZip = vrnotest::RawZip;

// Checks RZipWriter and RZipReader against each other and against archives built with RRawZip,
// which can make entries the writer is not asked for here: links, folders, traditional encryption
// and a huge run of zeros. The tests that touch the disk work in a folder from MakeTempFolder. A
// writer goes through Create, then AddBytes or AddFile, then Close, and the archive is opened by a
// reader only after that. The reader addresses entries by index in the order they were added, and
// its results are told apart as Ok, PasswordRequired and Failed.
TEST(Zip, EntriesRoundTripInTheirOrder)
{
    const QString dir = vrnotest::MakeTempFolder(QStringLiteral("zip"));
    const QString drawing = dir + QStringLiteral("/A101.pdf");
    QByteArray big;
    // The value wraps at 256 and 7 is odd, so all 256 byte values occur before the pattern
    // repeats. A lost or shifted byte then shows in the comparison with the extracted file.
    for (int i = 0; i < 200000; ++i)
        big.append(char(i * 7));
    ASSERT_TRUE(vrnotest::WriteFile(drawing, big));
    const QString path = dir + QStringLiteral("/Tower.tpxzip");
    RZipWriter writer;
    QString error;
    ASSERT_TRUE(writer.Create(path, &error)) << qPrintable(error);
    ASSERT_TRUE(writer.AddBytes(QStringLiteral("Tower.tpx"), QByteArrayLiteral("Project{ }"), {}, &error));
    ASSERT_TRUE(writer.AddFile(QStringLiteral("A101.pdf"), drawing, {}, &error));
    // The name outside ASCII checks that entry names keep their characters on the way in and out.
    ASSERT_TRUE(writer.AddBytes(QStringLiteral("Ñame.txt"), QByteArrayLiteral("x"), {}, &error));
    ASSERT_TRUE(writer.Close(&error)) << qPrintable(error);

    RZipReader reader;
    ASSERT_TRUE(reader.Open(path, &error)) << qPrintable(error);
    ASSERT_EQ(reader.GetCount(), 3);
    EXPECT_EQ(reader.GetEntry(0).name, QStringLiteral("Tower.tpx"));
    EXPECT_EQ(reader.GetEntry(1).name, QStringLiteral("A101.pdf"));
    EXPECT_EQ(reader.GetEntry(1).size, big.size());
    EXPECT_EQ(reader.GetEntry(2).name, QStringLiteral("Ñame.txt"));
    EXPECT_FALSE(reader.GetEntry(1).encrypted);
    QByteArray bytes;
    // Read unpacks into memory and Extract into a file; both take the entry's index, the password
    // and the error text.
    ASSERT_EQ(reader.Read(0, {}, bytes, &error), RZipRead::Ok);
    EXPECT_EQ(bytes, QByteArrayLiteral("Project{ }"));
    const QString out = dir + QStringLiteral("/out.pdf");
    ASSERT_EQ(reader.Extract(1, {}, out, &error), RZipRead::Ok) << qPrintable(error);
    EXPECT_EQ(vrnotest::ReadFile(out), big);
    // The archive has entries 0 to 2, so index 7 has to come back as Failed rather than read past
    // the listing.
    EXPECT_EQ(reader.Read(7, {}, bytes, &error), RZipRead::Failed);
    // An extraction writes new files only: not over a file, not through a link.
    EXPECT_EQ(reader.Extract(0, {}, out, &error), RZipRead::Failed);
    // A refused extraction must also leave the existing file's content alone, not merely report
    // the failure.
    EXPECT_EQ(vrnotest::ReadFile(out), big);
    const QString target = dir + QStringLiteral("/elsewhere.txt");
    // The link points to a file that does not exist. A plain existence check follows the link and
    // finds nothing, so a write could still create the target; the check on the target below rules
    // that out.
    ASSERT_TRUE(QFile::link(target, dir + QStringLiteral("/dangling.pdf")));
    EXPECT_EQ(reader.Extract(0, {}, dir + QStringLiteral("/dangling.pdf"), &error), RZipRead::Failed);
    EXPECT_FALSE(QFile::exists(target));
}

TEST(Zip, PasswordsProtectEntries)
{
    const QString dir = vrnotest::MakeTempFolder(QStringLiteral("zip"));
    const QString path = dir + QStringLiteral("/locked.zip");
    {
        // The error pointer is optional in these calls, so tests that need no message pass null.
        RZipWriter writer;
        ASSERT_TRUE(writer.Create(path, nullptr));
        ASSERT_TRUE(writer.AddBytes(QStringLiteral("aes.txt"), QByteArrayLiteral("secret"), QStringLiteral("pw"), nullptr));
        ASSERT_TRUE(writer.Close(nullptr));
    }
    const QString trad = dir + QStringLiteral("/trad.zip");
    {
        // The traditional encryption is set through libzip on the index that Add returned, which
        // gives the reader an older kind of entry to open.
        RRawZip raw(trad);
        const zip_int64_t i = raw.Add("old.txt", QByteArrayLiteral("older secret"));
        raw.Encrypt(i, ZIP_EM_TRAD_PKWARE, "pw");
        ASSERT_TRUE(raw.Close());
    }
    // One row is one attempt on the first entry of an archive; bytes counts only where the result
    // is Ok. A missing password and a wrong one share the result PasswordRequired, so a caller can
    // ask again in both cases.
    struct Case {
        QString archive;
        QString password;
        RZipRead result;
        QByteArray bytes;
    } const cases[] = {
        {path, {}, RZipRead::PasswordRequired, {}},
        {path, QStringLiteral("wrong"), RZipRead::PasswordRequired, {}},
        {path, QStringLiteral("pw"), RZipRead::Ok, QByteArrayLiteral("secret")},
        {trad, {}, RZipRead::PasswordRequired, {}},
        {trad, QStringLiteral("pw"), RZipRead::Ok, QByteArrayLiteral("older secret")},
    };
    for (const Case& c : cases) {
        RZipReader reader;
        ASSERT_TRUE(reader.Open(c.archive, nullptr));
        // The listing tells that an entry is encrypted before a password has been given.
        EXPECT_TRUE(reader.GetEntry(0).encrypted);
        QByteArray bytes = QByteArrayLiteral("untouched");
        QString error;
        // This read comes before SetPassword, so it depends on the password argument alone.
        EXPECT_EQ(reader.Read(0, c.password, bytes, &error), c.result) << qPrintable(c.password);
        if (c.result == RZipRead::Ok)
            EXPECT_EQ(bytes, c.bytes);
        else
            EXPECT_EQ(error, QStringLiteral("password required"));
        // Set for the archive, the password serves the calls that give none.
        reader.SetPassword(c.password);
        // With no password in the call the one set on the reader is used: the rows with "pw" must
        // now read Ok, while the rows with none or "wrong" still ask for one.
        EXPECT_EQ(reader.Read(0, {}, bytes, &error), c.result) << qPrintable(c.password);
        // Trying the password gives the same answer without unpacking the entry.
        EXPECT_EQ(reader.TryPassword(0, {}, &error), c.result) << qPrintable(c.password);
    }
}

TEST(Zip, CancellingAtAnEntryLeavesNoArchive)
{
    const QString dir = vrnotest::MakeTempFolder(QStringLiteral("zip"));
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << dir + QStringLiteral("/d%1.tif").arg(i);
        ASSERT_TRUE(vrnotest::WriteFile(files.last(), QByteArray(1000, char('a' + i))));
    }
    const QString path = dir + QStringLiteral("/out.zip");
    RZipWriter writer;
    std::vector<int> started;
    // The callback gets the entry's index in the archive; returning true lets the work go on and
    // false cancels it.
    writer.SetEntryStart([&started](int entry) {
        started.push_back(entry);
        return entry < 2;  // the second drawing is entry 2
    });
    ASSERT_TRUE(writer.Create(path, nullptr));
    // This entry from memory takes index 0, so the three drawings are entries 1, 2 and 3.
    ASSERT_TRUE(writer.AddBytes(QStringLiteral("out.tpx"), QByteArrayLiteral("P"), {}, nullptr));
    for (const QString& f : files)
        ASSERT_TRUE(writer.AddFile(QFileInfo(f).fileName(), f, {}, nullptr));
    QString error;
    // The entries were accepted without complaint; the callback's false for entry 2 surfaces here,
    // as a failed Close.
    EXPECT_FALSE(writer.Close(&error));
    // Close returns false for a cancel and for an error alike, and this flag is what tells them
    // apart.
    EXPECT_TRUE(writer.WasCancelled());
    EXPECT_FALSE(QFile::exists(path));
    // Entry 0 came from memory and is not reported, yet it counts in the numbering. Entry 3 is
    // missing because nothing is started after the cancel.
    EXPECT_EQ(started, (std::vector<int>{1, 2})) << "entries from files report their start";
    // The three files are the drawings d0.tif to d2.tif that the test wrote itself.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 3) << "no temporary file stays behind";
}

TEST(Zip, AMissingFileFailsTheArchive)
{
    const QString dir = vrnotest::MakeTempFolder(QStringLiteral("zip"));
    RZipWriter writer;
    ASSERT_TRUE(writer.Create(dir + QStringLiteral("/out.zip"), nullptr));
    // Adding a file that does not exist succeeds, since the failure only comes out in Close.
    // Callers must therefore check Close and not rely on AddFile.
    ASSERT_TRUE(writer.AddFile(QStringLiteral("gone.pdf"), dir + QStringLiteral("/gone.pdf"), {}, nullptr));
    QString error;
    EXPECT_FALSE(writer.Close(&error));
    // A real failure must not look like a cancel by the user.
    EXPECT_FALSE(writer.WasCancelled());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/out.zip")));
    RZipReader reader;
    EXPECT_FALSE(reader.Open(dir + QStringLiteral("/out.zip"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Zip, ListingShowsLinksAndFolders)
{
    const QString path = vrnotest::MakeTempFolder(QStringLiteral("zip")) + QStringLiteral("/odd.zip");
    {
        RRawZip raw(path);
        // The data of a link entry is the path it points to. Add returns the entry's index, which
        // Link needs to mark it.
        raw.Link(raw.Add("link.pdf", QByteArrayLiteral("/etc/passwd")));
        raw.Add("plain.pdf", QByteArrayLiteral("%PDF"));
        // The trailing slash in the name is what makes this entry a folder. A negative index would
        // mean that the entry was not added.
        ASSERT_GE(raw.Add("folder/", QByteArray()), 0);
        ASSERT_TRUE(raw.Close());
    }
    RZipReader reader;
    ASSERT_TRUE(reader.Open(path, nullptr));
    ASSERT_EQ(reader.GetCount(), 3);
    EXPECT_TRUE(reader.GetEntry(0).isLink);
    EXPECT_FALSE(reader.GetEntry(1).isLink);
    EXPECT_TRUE(reader.GetEntry(2).isDir);
}

TEST(Zip, SafeFileNamesOfEntries)
{
    // An entry name and the file name expected from it, where an empty name means that the entry
    // is refused. Both slashes separate folders, and ordinary folders are dropped. A ".." part
    // refuses the whole name instead of being resolved, as do a leading slash, a server path and a
    // drive letter, even in "C:x.pdf". "..pdf" stays, because only a part that is exactly ".."
    // counts.
    struct Case {
        const char* entry;
        const char* name;
    } const cases[] = {
        {"A101.pdf", "A101.pdf"},
        {"Arch/Level 1/A101.pdf", "A101.pdf"},
        {"Arch\\A101.pdf", "A101.pdf"},
        {"../A101.pdf", ""},
        {"Arch/../../A101.pdf", ""},
        {"/etc/passwd", ""},
        {"\\\\server\\share\\x.pdf", ""},
        {"C:\\x.pdf", ""},
        {"C:x.pdf", ""},
        {"folder/", ""},
        {".", ""},
        {"", ""},
        {"..pdf", "..pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZipEntryFileName(QString::fromUtf8(c.entry)), QString::fromUtf8(c.name)) << c.entry;
}

TEST(Zip, EntriesOverTheCapOrFarBeyondTheirPackedSizeAreRefusedBeforeAnythingIsWritten)
{
    const QString dir = vrnotest::MakeTempFolder(QStringLiteral("zip"));
    const QString path = dir + QStringLiteral("/bomb.zip");
    // The i / 13 term shifts the 256-byte cycle of i * 7919, so this entry does not pack as
    // tightly as a run of zeros and can serve as the ordinary one.
    QByteArray noise(5000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + i / 13) & 0xff);
    {
        RRawZip raw(path);
        // 64 MiB of zeros pack into well under 1 MB.
        raw.Add("bomb.tif", QByteArray(qsizetype(64) << 20, '\0'));
        raw.Add("noise.pdf", noise);
        ASSERT_TRUE(raw.Close());
    }
    // Confirms the setup: 64 MiB from an archive below 1 MiB means that the first entry unpacks to
    // more than 64 times its packed size.
    ASSERT_LT(QFileInfo(path).size(), 1 << 20);
    RZipReader reader;
    ASSERT_TRUE(reader.Open(path, nullptr));

    QString error;
    const QString bomb = dir + QStringLiteral("/bomb.tif");
    EXPECT_EQ(reader.Extract(0, {}, bomb, &error), RZipRead::Failed);
    // The message names the entry, so a user can tell which one of an archive was refused.
    EXPECT_TRUE(error.contains(QLatin1String("bomb.tif"))) << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(bomb)) << "nothing is written for a refused entry";
    QByteArray bytes;
    // Reading into memory is held to the same limits as extracting to a file.
    EXPECT_EQ(reader.Read(0, {}, bytes, &error), RZipRead::Failed);
    EXPECT_TRUE(bytes.isEmpty());

    // Under the cap an entry comes out whole; over it, it is refused with the cap named.
    const QString file = dir + QStringLiteral("/noise.pdf");
    ASSERT_EQ(reader.Extract(1, {}, file, &error), RZipRead::Ok) << qPrintable(error);
    EXPECT_EQ(vrnotest::ReadFile(file), noise);
    // One byte below the entry's 5000, to test the edge of the cap. The cap can be changed on a
    // reader that is already open.
    reader.SetMaxEntrySize(4999);
    // A new path is needed here: noise.pdf exists by now, and extracting over it would fail for
    // that reason instead of the cap.
    const QString capped = dir + QStringLiteral("/capped.pdf");
    EXPECT_EQ(reader.Extract(1, {}, capped, &error), RZipRead::Failed);
    EXPECT_TRUE(error.contains(QLatin1String("4999"))) << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(capped));
    EXPECT_EQ(reader.Read(1, {}, bytes, &error), RZipRead::Failed);
    // A cap equal to the size lets the entry through, so the limit is inclusive, and the earlier
    // refusal does not stick to the reader.
    reader.SetMaxEntrySize(5000);
    EXPECT_EQ(reader.Read(1, {}, bytes, &error), RZipRead::Ok) << qPrintable(error);
    EXPECT_EQ(bytes, noise);
}

// An entry whose encryption libzip cannot undo is refused with that reason, as often as it is
// asked for, and costs no memory: libzip keeps some of every failed open of such an entry.
TEST(Zip, AnEntryOfAnUnknownEncryptionIsRefusedWithoutOpeningIt)
{
    const QString dir = vrnotest::MakeTempFolder(QStringLiteral("zip"));
    const QString path = dir + QStringLiteral("/strong.zip");
    {
        RRawZip raw(path);
        const zip_int64_t i = raw.Add("plan.pdf", QByteArrayLiteral("%PDF-1.4 not really"));
        // A regular encrypted entry is the starting point, so that only the flag changed below
        // makes it unreadable.
        raw.Encrypt(i, ZIP_EM_TRAD_PKWARE, "pw");
        ASSERT_TRUE(raw.Close());
    }
    // The strong-encryption flag in the local and the central header: a method libzip lacks.
    QByteArray bytes = vrnotest::ReadFile(path);
    // The length is given explicitly for the four signature bytes that begin each header.
    const qsizetype local = bytes.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    // The patch below writes at fixed offsets from these positions, so both headers must have been
    // found; indexOf gives -1 for a missing one.
    ASSERT_EQ(local, 0);
    ASSERT_GT(central, 0);
    // The flags start at byte 6 of the local header and at byte 8 of the central one. Or-ing keeps
    // the bits already set, so 0x01 would become 0x41, and changing both keeps the headers in
    // agreement.
    bytes[local + 6] = char(bytes[local + 6] | 0x40);
    bytes[central + 8] = char(bytes[central + 8] | 0x40);
    ASSERT_TRUE(vrnotest::WriteFile(path, bytes));

    RZipReader reader;
    ASSERT_TRUE(reader.Open(path, nullptr));
    ASSERT_TRUE(reader.GetEntry(0).encrypted);
    // The bytes malloc has handed out and not got back, as glibc counts them.
    const auto inUse = [] { return mallinfo2().uordblks; };
    // Two passwords a round make 800 reads, and the limit below is 800 * 64 = 51200 bytes. A loss
    // of 300 bytes a read would come to 240000 and stand out clearly.
    const int kTries = 400;
    // The count is unsigned and may also fall during the loop; the std::min in the check below
    // keeps the difference from wrapping round to a huge number.
    const size_t before = inUse();
    for (int i = 0; i < kTries; ++i) {
        // The right password changes nothing: the answer has to be Failed and not
        // PasswordRequired, or a user would be asked again and again in vain.
        for (const QString& password : {QString(), QStringLiteral("pw")}) {
            QByteArray out = QByteArrayLiteral("untouched");
            QString error;
            ASSERT_EQ(reader.Read(0, password, out, &error), RZipRead::Failed);
            ASSERT_EQ(error, QStringLiteral("Encryption method not supported"));
            ASSERT_EQ(out, QByteArrayLiteral("untouched"));
        }
    }
    // Each failed open in libzip keeps some hundreds of bytes; a few bytes a try is noise.
    EXPECT_LT(inUse() - std::min(before, inUse()), size_t(kTries) * 2 * 64);
    const QString file = dir + QStringLiteral("/plan.pdf");
    QString error;
    // Extract has to refuse for the same reason and must not leave an empty file behind.
    EXPECT_EQ(reader.Extract(0, QStringLiteral("pw"), file, &error), RZipRead::Failed);
    EXPECT_EQ(error, QStringLiteral("Encryption method not supported"));
    EXPECT_FALSE(QFileInfo::exists(file));
}
