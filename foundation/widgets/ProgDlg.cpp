// Progress dialog and its message pump.
#include "foundation/widgets/ProgDlg.h"

#include "foundation/widgets/WindowPlace.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QWidget* MainWindow()
{
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<const QMainWindow*>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

}  // namespace

CRProgDlg::CRProgDlg(int templateId, int progressId, const QString& caption, bool centre)
    : QDialog(nullptr), m_progressId(progressId), m_captionSet(!caption.isNull() ? 1 : 0), m_caption(caption)
{
    setObjectName(QStringLiteral("CRProgDlg%1").arg(templateId));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_texts = new QVBoxLayout;
    layout->addLayout(m_texts);
    if (m_progressId != 0) {
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("progress"));
        m_bar->setRange(0, 100);
        layout->addWidget(m_bar);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &CRProgDlg::reject);
    if (m_captionSet)
        setWindowTitle(m_caption);
    SetPercent(m_percent);
    // A quit asked for while the operation runs must end it.
    qApp->installEventFilter(this);
    adjustSize();
    show();
    // Once shown, so that the frame counts in the size.
    if (centre)
        CenterWindowOver(MainWindow(), this);
}

CRProgDlg::~CRProgDlg() = default;

void CRProgDlg::SetCaption(const QString& text)
{
    m_caption = text.isNull() ? QString(QLatin1String("")) : text;
    m_captionSet = 1;
    setWindowTitle(m_caption);
}

void CRProgDlg::SetPercent(int percent)
{
    m_percent = std::clamp(percent, 0, 100);
    if (m_bar)
        m_bar->setValue(m_percent);
}

void CRProgDlg::SetItemText(int id, const QString& text)
{
    auto it = m_items.find(id);
    if (it == m_items.end()) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("item%1").arg(id));
        // Lines stand in the order of their ids.
        const int at = int(std::distance(m_items.begin(), m_items.lower_bound(id)));
        m_texts->insertWidget(at, label);
        it = m_items.emplace(id, label).first;
    }
    it->second->setText(text);
}

int CRProgDlg::PumpMessages()
{
    if (!m_running)
        return 0;
    // A nested loop that ends once the waiting events are handled. When the program is
    // asked to quit, the request ends this loop first (and the main loop after it).
    QEventLoop loop;
    bool drained = false;
    QTimer::singleShot(0, &loop, [&] {
        drained = true;
        loop.quit();
    });
    loop.exec();
    if (!drained)
        m_running = 0;
    return m_running;
}

void CRProgDlg::reject()
{
    m_running = 0;
    hide();
}

bool CRProgDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::Quit)
        m_running = 0;
    return false;
}
