// Pieces of the extension dialogs.
#include "extensions/std/ExtDlgParts.h"

#include "foundation/SbvPrefs.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

void RestoreModalPlace(const QString& key, QWidget* dialog)
{
    CSbvPrefs* prefs = GetAppPrefs();
    WINDOWPLACEMENT place;
    if (!prefs || !dialog || !prefs->ReadWndPlace(key, place, TRUE))
        return;
    const RECT& r = place.rcNormalPosition;
    if (r.right > r.left && r.bottom > r.top)
        dialog->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (place.showCmd == SW_SHOWMAXIMIZED)
        dialog->setWindowState(Qt::WindowMaximized);
}

QPushButton* ExtDlgButton(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

void AddHelpLine(QBoxLayout* layout, QWidget* parent)
{
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), parent);
    help->setObjectName(QStringLiteral("1462"));
    layout->addWidget(help, 0, Qt::AlignLeft | Qt::AlignBottom);
}
