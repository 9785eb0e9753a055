/*
 * Keeps the end of an import dialog out of Qt's hands: ending keys are swallowed, and a close
 * request is refused and becomes a queued ShowExit call on the session, with the mode given at
 * construction.
 */
#include "import/widgets/VrnoDlg.h"

#include "drawing/imaging/SorbelImg.h"
#include "import/session/VrnoImpMgr.h"
#include "import/widgets/ImpCmds.h"

#include "foundation/SbvPrefs.h"
#include "foundation/widgets/WndPlacement.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>

#include <algorithm>


void KeepImpPlacement(QWidget& window, const QString& key, double minWidthInches, double minHeightInches)
{
    KeepWndPlacement(window, key, minWidthInches, minHeightInches);
}

CVrnoDlg::CVrnoDlg(CVrnoImpMgr& mgr, int exitMode, QWidget* parent) : QDialog(parent), m_mgr(mgr), m_exitMode(exitMode) {}

void CVrnoDlg::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Escape and click a default button on Enter.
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
