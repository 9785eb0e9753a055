#include "import/widgets/VrnoDlg.h"

#include "drawing/imaging/SorbelImg.h"
#include "import/session/VrnoImpMgr.h"
#include "import/widgets/ImpCmds.h"

#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>

#include <algorithm>

namespace {

class RImpPlacement : public QObject {
public:
    RImpPlacement(QWidget& window, const QString& key, double minW, double minH)
        : QObject(&window), m_window(window), m_key(key), m_minW(minW), m_minH(minH)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!m_initialised)
                Init();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (m_initialised && !m_key.isEmpty() && m_window.isVisible()) {
                if (CSbvPrefs* prefs = GetAppPrefs())
                    prefs->SaveWndPlace(m_key, &m_window);
            }
            break;
        default: break;
        }
        return false;
    }

private:
    void Init()
    {
        if (!m_key.isEmpty()) {
            if (CSbvPrefs* prefs = GetAppPrefs())
                prefs->RestoreWndPlace(m_key, &m_window, TRUE);
        }
        if (m_minW > 0 || m_minH > 0) {
            const SIZE min = InchesToScreenPx(m_minW, m_minH);
            m_window.setMinimumSize(int(min.cx), int(min.cy));
            if (m_window.width() < min.cx || m_window.height() < min.cy)
                m_window.resize(std::max<int>(m_window.width(), min.cx), std::max<int>(m_window.height(), min.cy));
        }
        m_initialised = true;
    }

    QWidget& m_window;
    const QString m_key;
    const double m_minW;
    const double m_minH;
    bool m_initialised = false;
};

}  // namespace

void KeepImpPlacement(QWidget& window, const QString& key, double minWidthInches, double minHeightInches)
{
    new RImpPlacement(window, key, minWidthInches, minHeightInches);
}

CVrnoDlg::CVrnoDlg(CVrnoImpMgr& mgr, int exitMode, QWidget* parent) : QDialog(parent), m_mgr(mgr), m_exitMode(exitMode) {}

void CVrnoDlg::keyPressEvent(QKeyEvent* event)
{
    if (IsEndingKey(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CVrnoDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // After the close event: the decision may destroy this window.
    QMetaObject::invokeMethod(this, [this] { m_mgr.ShowExit(m_exitMode); }, Qt::QueuedConnection);
}
