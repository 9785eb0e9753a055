// "Download Drawing Properties": one queued drawing's values, read-only.
#pragma once

#include <QDialog>

class CSbvDnldDoc;

// The queue status as the queue names it ("Empty" ... "Downloaded").
QString DnldStatusName(int status);
// The address with its password and every query value masked: session IDs, download tokens and
// sign-in tokens travel there and are never shown.
QString MaskUrlSecrets(const QString& url);

class CDlgDocProp : public QDialog {
public:
    CDlgDocProp(const CSbvDnldDoc& doc, QWidget* parent = nullptr);
};
