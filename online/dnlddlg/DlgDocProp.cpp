// The queued drawing's properties.
#include "online/dnlddlg/DlgDocProp.h"

#include "online/dnld/DnldDoc.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

// Shows one download document as read-only text. The constructor copies the values into line edits
// and keeps no reference to the document, so later changes to it do not appear in an open dialog.
// The status number and the URL pass through the two helpers here before they are shown.
QString DnldStatusName(int status)
{
    static const char* const names[] = {"Empty", "Queued", "Reuse", "In Progress", "Error", "Downloaded"};
    // Out-of-range values are clamped: -1 reads "Empty" and 9 reads "Downloaded". The bound 5 is
    // the last index and must grow with the array.
    return QString::fromLatin1(names[qBound(0, status, 5)]);
}

QString MaskUrlSecrets(const QString& text)
{
    QUrl url(text);
    if (!url.isValid() || url.scheme().isEmpty())
        return text;
    if (!url.password().isEmpty())
        url.setPassword(QStringLiteral("***"));
    if (url.hasQuery()) {
        QUrlQuery query(url);
        // queryItems() returns a copy, so the masked list has to be put back into the query and
        // the query into the URL. Keys and empty values stay readable: "id=7&x=" becomes
        // "id=***&x=".
        QList<QPair<QString, QString>> items = query.queryItems();
        for (auto& item : items) {
            if (!item.second.isEmpty())
                item.second = QStringLiteral("***");
        }
        query.setQueryItems(items);
        url.setQuery(query);
    }
    return url.toString();
}

CDlgDocProp::CDlgDocProp(const CSbvDnldDoc& doc, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Download Drawing Properties"));
    setSizeGripEnabled(true);
    auto* form = new QFormLayout;
    const auto field = [&](const char* label, const char* name, const QString& value) {
        auto* edit = new QLineEdit(value, this);
        edit->setReadOnly(true);
        edit->setObjectName(QString::fromLatin1(name));
        // A line edit puts its cursor at the end of its text, which would scroll a long URL to its
        // tail.
        edit->setCursorPosition(0);
        form->addRow(QString::fromLatin1(label), edit);
    };
    // A time of 0 counts as unknown and gives an empty field instead of a date in 1970.
    const QDateTime when = doc.Time ? QDateTime::fromSecsSinceEpoch(doc.Time).toLocalTime() : QDateTime();
    field("Filename :", "fileName", doc.FileName);
    field("Folder :", "folder", doc.LocalFolder);
    field("URL :", "url", MaskUrlSecrets(doc.GetShownUrl()));
    field("Error :", "error", doc.ErrorText);
    field("Status :", "status", DnldStatusName(doc.QueueStat));
    field("Size :", "size", QString::number(doc.Size));
    field("Last Modified :", "modified",
          when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    field("File Identifier :", "fileId", doc.RemoteFileID);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(520, sizeHint().height());
}
