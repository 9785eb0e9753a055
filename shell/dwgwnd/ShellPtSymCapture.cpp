// Capturing a new point symbol from the main drawing window: the drag tool, the hint whose
// Cancel ends it, the page's pixels at the threshold, the capture editor and the frame's command
// that reopens the point-symbol list.
#include "shell/dwgwnd/ShellDwgWnd.h"

#include "drawing/hints/DlgHint.h"
#include "drawing/window/WndDwg.h"
#include "editing/tools/MsMgr.h"
#include "foundation/PrefNames.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/PtSymLib.h"
#include "model/search/PSrchBitmap.h"
#include "shell/MainFrame.h"
#include "shell/ViewNotify.h"
#include "standards/dialogs/DlgPtSymDragEdit.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

// The host carries out the steps of a capture for CSbvPtSymLib, which decides when they run. It
// keeps no state but the hint; the drawing window and the frame are looked up at each step.
// EditDragMask gives its dialog a callback into GrabImgRect, so the same image rectangle can be
// read again at another threshold. Cancel in the hint finds its way back to the library through
// OnCaptureMsg.
constexpr int kHintTemplate = 497;
constexpr UINT kCaptureMsg = 1136;

class RShellPtSymCapture : public CSbvPtSymCaptureHost {
public:
    bool CanCapture() const override
    {
        const CRWndDwg* wnd = GetMainDwgWnd();
        return wnd && wnd->GetDwg();
    }

    void SetDlgOpen(bool set, int bits) override
    {
        if (CSbvViewNotify* notify = CSbvViewNotify::GetHead())
            notify->SetDlgOpen(set, WORD(bits));
    }

    void PushDragTool() override
    {
        if (CRWndDwg* wnd = GetMainDwgWnd())
            wnd->PushMsMgr(CSbvMsMgr::TypePtSymDrag);
    }

    void PopTool() override
    {
        if (CRWndDwg* wnd = GetMainDwgWnd())
            wnd->PopMsMgr();
    }

    void ShowHint(const QString& text) override
    {
        // m_hint holds a single hint, so an earlier one is closed before its pointer is
        // overwritten; otherwise it would stay on screen with nothing left to close it.
        CloseHint();
        CRWndDwg* wnd = GetMainDwgWnd();
        // Cancel is message 1136 with code 1, handled once the hint has gone.
        const RHintOwner owner = [](UINT, UINT code) {
            QTimer::singleShot(0, qApp, [code] { CSbvPtSymLib::Get().OnCaptureMsg(int(code)); });
        };
        // The leading :: picks the free function; without it the name would find this method.
        m_hint = ::ShowHint(owner, kHintTemplate, RPref::HintUse_PtSym, GetMainFrame(), kCaptureMsg,
                            CSbvPtSymLib::CaptureCancel, CSbvPtSymLib::CaptureCancel, true, text);
        if (wnd) {
            wnd->activateWindow();
            wnd->setFocus();
        }
    }

    void CloseHint() override
    {
        if (m_hint) {
            // Hiding takes the hint off the screen at once, while deleteLater leaves the deletion
            // to the event loop, in case one of the hint's own handlers is still running.
            m_hint->hide();
            m_hint->deleteLater();
        }
        m_hint = nullptr;
    }

    bool GrabImgRect(const RECT& rect, int threshold, CPSrchBitmap& mask) override
    {
        const CRWndDwg* wnd = GetMainDwgWnd();
        CSorbelDwg* dwg = wnd ? wnd->GetDwg() : nullptr;
        if (!dwg)
            return false;
        dwg->GrabImgRect(rect, mask, threshold, nullptr);
        // A mask without width or height counts as a failed grab.
        return mask.GetWidth() > 0 && mask.GetHeight() > 0;
    }

    bool EditDragMask(CPSrchBitmap& mask, const RECT& rect) override
    {
        CDlgPtSymDragEdit dlg(
            rect, [this, rect](int threshold, CPSrchBitmap& grabbed) { return GrabImgRect(rect, threshold, grabbed); },
            GetMainFrame());
        dlg.SetMask(mask);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // Accepting replaces the caller's mask even if the result is then false because no pixel
        // is on; cancelling leaves it untouched.
        mask = dlg.GetMask();
        return mask.CountOn() > 0;
    }

    void PostCommand(int command) override
    {
        if (CMainFrame* frame = GetMainFrame())
            frame->PostCommand(UINT(command));
    }

private:
    // Turns null by itself when the hint is deleted elsewhere, so CloseHint does not touch a dead
    // object.
    QPointer<CDlgHint> m_hint;
};

}  // namespace

void InstallPtSymCapture()
{
    // Static because the library is given just the address, which must stay valid after this call
    // returns.
    static RShellPtSymCapture host;
    CSbvPtSymLib::SetCaptureHost(&host);
}
