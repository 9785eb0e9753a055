// Build tool: compiles brace-text stream files into a stream library file.
// Usage: strmlibc <output> <stream file>... ; each stream is named after its file's base name.
#include "foundation/StrmLib.h"
#include "foundation/StrmTxt.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

// Builds the library under the output name plus ".part" and gives it the final name only after
// each source was parsed and added. A source that can't be opened or parsed therefore ends the run
// with an earlier output still in place. Exit code 2 stands for missing arguments, 1 for a
// failure.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: strmlibc <output> <stream file>...\n");
        return 2;
    }
    const QString output = args[1];
    const QString partial = output + QStringLiteral(".part");
    QString error;
    {
        // The block ends the library object's life before the file it was created on is renamed.
        CRStrmLib lib;
        if (!lib.Create(partial, &error)) {
            std::fprintf(stderr, "strmlibc: %s\n", qPrintable(error));
            return 1;
        }
        for (int i = 2; i < args.size(); ++i) {
            const QString source = args[i];
            CRStrmTxtIn in;
            if (!in.Open(source)) {
                std::fprintf(stderr, "strmlibc: can't open \"%s\"\n", qPrintable(source));
                QFile::remove(partial);
                return 1;
            }
            // Only the last suffix is cut: "a.b.txt" becomes stream "a.b".
            if (!lib.AddStream(QFileInfo(source).completeBaseName(), in, &error)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(error));
                lib.Close();
                QFile::remove(partial);
                return 1;
            }
        }
    }
    // QFile::rename doesn't overwrite, so an existing output has to go first.
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        std::fprintf(stderr, "strmlibc: can't write \"%s\"\n", qPrintable(output));
        return 1;
    }
    return 0;
}
