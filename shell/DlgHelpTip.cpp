// The tip of the day.
#include "shell/DlgHelpTip.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Strm.h"
#include "shell/HelpTopics.h"
#include "shell/WndHelpTip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CDlgHelpTip::CDlgHelpTip(std::vector<CSbvHelpTip> tips, QWidget* parent)
    : QDialog(parent), m_tips(std::move(tips)), m_titles(new QComboBox(this)), m_tipWnd(new CWndHelpTip(this)),
      m_atStartup(new QCheckBox(QStringLiteral("Show tips at startup"), this)),
      m_showMe(new QPushButton(QStringLiteral("Show Me"), this)), m_nextBtn(new QPushButton(QStringLiteral("Next Tip"), this))
{
    setObjectName(QString::number(Idd));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    setSizeGripEnabled(true);
    m_titles->setObjectName(QString::number(IdcTitles));
    m_atStartup->setObjectName(QString::number(IdcAtStartup));
    m_showMe->setObjectName(QString::number(IdcShowMe));
    m_nextBtn->setObjectName(QString::number(IdcNextTip));
    m_nextBtn->setAutoDefault(false);
    m_showMe->setAutoDefault(false);
    QFont comboFont(QStringLiteral("Arial"));
    comboFont.setPointSize(10);
    m_titles->setFont(comboFont);
    // The tip's index goes along as item data, which is what the activated handler hands to
    // ShowTip.
    for (int i = 0; i < int(m_tips.size()); ++i)
        m_titles->addItem(m_tips[size_t(i)].title, i);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setDefault(true);
    // The Close button has the reject role, so its signal is rejected; it is wired to accept, and
    // the dialog's result carries no meaning here.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_atStartup);
    bottom->addStretch(1);
    bottom->addWidget(m_showMe);
    bottom->addWidget(m_nextBtn);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titles);
    layout->addWidget(m_tipWnd, 1);
    layout->addLayout(bottom);
    resize(520, 330);

    connect(m_nextBtn, &QPushButton::clicked, this, [this] { OnNextTip(); });
    // activated fires for the user's choice and not for setCurrentIndex, so ShowTip can set the
    // combo without being called again. A tip picked here leaves m_next alone: with 3 up next,
    // picking 10 and then Next Tip shows 3.
    connect(m_titles, &QComboBox::activated, this, [this](int item) { ShowTip(m_titles->itemData(item).toInt()); });
    connect(m_showMe, &QPushButton::clicked, this, [this] {
        if (m_shown >= 0 && m_shown < int(m_tips.size()))
            ShowHelpFile(m_tips[size_t(m_shown)].demo);
    });
    // The choice is kept at once, whether or not the dialog is closed afterwards.
    connect(m_atStartup, &QCheckBox::toggled, this, [](bool on) {
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->WriteInt(RPref::HelpTip_AtStartup, on ? 1 : 0);
    });

    CSbvPrefs* prefs = GetAppPrefs();
    // The stored index is the tip after the last one shown, so it is where this opening starts.
    if (prefs)
        prefs->ReadInt(RPref::HelpTip_LastIdx, m_next);
    // Shows the first tip and moves the index on, so closing at once still brings the following
    // tip next time.
    OnNextTip();
    int atStartup = 1;
    if (prefs)
        prefs->ReadBool(RPref::HelpTip_AtStartup, atStartup);
    // Setting the box from the preference would otherwise fire toggled and write the value
    // straight back.
    const QSignalBlocker quiet(m_atStartup);
    m_atStartup->setChecked(atStartup != 0);
}

CDlgHelpTip::~CDlgHelpTip()
{
    // Written however the dialog was closed. Of three tips with 2 stored, tip 2 is shown, the
    // index wraps, and 0 is written.
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::HelpTip_LastIdx, m_next);
}

void CDlgHelpTip::OnNextTip()
{
    if (m_tips.empty())
        return;
    // The stored index can lie outside the tips when the script has become shorter: with 7 stored
    // and five tips, tip 0 is shown and 1 comes next.
    if (m_next < 0 || m_next >= int(m_tips.size()))
        m_next = 0;
    ShowTip(m_next);
    if (++m_next >= int(m_tips.size()))
        m_next = 0;
}

void CDlgHelpTip::ShowTip(int index)
{
    if (index < 0 || index >= int(m_tips.size()))
        return;
    // Show Me reads this index; it stays -1 while no tip has been shown, which the handler's range
    // check catches.
    m_shown = index;
    const CSbvHelpTip& tip = m_tips[size_t(index)];
    m_titles->setCurrentIndex(m_titles->findText(tip.title, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_showMe->setEnabled(!tip.demo.isEmpty());
    // The pointer leads into m_tips, so that vector must not be changed after the constructor.
    m_tipWnd->SetTip(&tip);
}

void ShowTipOfTheDay(QWidget* parent)
{
    const QString name = QString::fromLatin1(kHelpTipsScript);
    CSbvPrefs* prefs = GetAppPrefs();
    // Missing preferences end in the same "not found" message as a missing script.
    std::unique_ptr<CRStrmIn> script = prefs ? prefs->OpenScriptStream(name) : nullptr;
    if (!script) {
        RMessageBox(QString::asprintf("Script \"%s\" not found", kHelpTipsScript), MB_OK, {}, parent);
        return;
    }
    std::vector<CSbvHelpTip> tips;
    LoadTips(*script, tips);
    // The tips are loaded by now, so the stream is let go before the dialog's modal loop, which
    // may run for long.
    script.reset();
    CDlgHelpTip dialog(std::move(tips), parent);
    dialog.exec();
}
