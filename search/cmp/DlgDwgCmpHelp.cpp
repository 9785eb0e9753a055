/*
 * Shows a modal reminder before an alignment and sends the user on to the alignment's help topic
 * on request. The static entry point reads the stored skip setting, runs the window, then acts on
 * the check box first and on the button last.
 */
#include "search/cmp/DlgDwgCmpHelp.h"

#include "foundation/HelpTopic.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kAlignHelpId = 230;

}  // namespace

CDlgDwgCmpHelp::CDlgDwgCmpHelp(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Help with Alignment"));
    setObjectName(QStringLiteral("DlgDwgCmpHelp"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("If you are not familiar with the alignment process, we strongly recommend you press "
                                           "the Help button on this window or press the F1 key in the alignment window to "
                                           "learn more."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_show = new QCheckBox(QStringLiteral("Show this window before each alignment"), this);
    m_show->setChecked(true);
    layout->addWidget(m_show);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_help = new QPushButton(QStringLiteral("Help"), this);
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_help);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // done() closes the window with 9, which differs from QDialog's own 0 for Rejected and 1 for
    // Accepted, so the caller can tell the Help button from OK or Escape.
    connect(m_help, &QPushButton::clicked, this, [this] { done(ResultHelp); });
    resize(380, sizeHint().height());
}

void CDlgDwgCmpHelp::RunUnlessSkipped(QWidget* parent)
{
    CSbvPrefs* prefs = GetAppPrefs();
    int skip = 0;
    if (prefs)
        prefs->ReadInt(QString(RPref::DwgCmp_HelpSkip), skip);
    if (skip != 0)
        return;
    CDlgDwgCmpHelp dlg(parent);
    const int result = dlg.exec();
    // The box counts however the window was closed, Escape included. Without preferences nothing
    // is stored, and since skip then stays 0 the window comes up again next time.
    if (!dlg.m_show->isChecked() && prefs)
        prefs->WriteInt(QString(RPref::DwgCmp_HelpSkip), 1);
    if (result == ResultHelp)
        ShowHelpTopic(kAlignHelpId);
}
