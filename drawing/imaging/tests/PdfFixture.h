// PDF files written as small hand-made text, optionally with the standard RC4 encryption, for
// the tests and the benchmarks.
#pragma once

#include <QByteArray>

#include <vector>

namespace imgtest {

// A small PDF file built object by object.
class PdfBuilder {
public:
    // Reserves an object number for forward references.
    int Reserve();
    void Set(int num, const QByteArray& body);
    int Add(const QByteArray& body);
    // A stream object: the dictionary's inside (without /Length) and the bytes.
    void SetStream(int num, const QByteArray& dict, const QByteArray& data);
    int AddStream(const QByteArray& dict, const QByteArray& data);

    struct Encryption {
        QByteArray userPassword;
        QByteArray ownerPassword = "owner";
        qint32 permissions = -4;
    };
    // The file text. Streams are encrypted when asked (strings are not: fixtures that encrypt
    // keep their texts out of the document).
    QByteArray Build(int root, const Encryption* encryption = nullptr) const;

private:
    struct Object {
        QByteArray body;
        QByteArray streamDict;
        QByteArray streamData;
        bool isStream = false;
    };
    std::vector<Object> m_objects;
};

// A one-page document of the given size with the given content stream and resources text.
QByteArray OnePagePdf(double width, double height, const QByteArray& content, const QByteArray& resources = "<< >>",
                      const PdfBuilder::Encryption* encryption = nullptr);
// A document of one page of the given size for each content stream.
QByteArray PagesPdf(double width, double height, const std::vector<QByteArray>& contents,
                    const QByteArray& resources = "<< >>", const PdfBuilder::Encryption* encryption = nullptr);

// The zlib stream of bytes (FlateDecode data).
QByteArray Deflate(const QByteArray& data);

}  // namespace imgtest
