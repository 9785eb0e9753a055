// The conversion progress window.
#include "data/widgets/DlgDCvtProgress.h"

#include "data/DCvt.h"
#include "data/DbEnv.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <memory>

// Shows how far a database conversion has come, in a modeless window driven by the conversion's
// own calls. RDbCvtProgressWindow receives those calls, creates the window at Open, passes texts
// and positions on to it and destroys it at Close. Open and SetTableLine handle the waiting events
// themselves; SetPos does not, so its caller uses PumpMessages.
CDlgDCvtProgress::CDlgDCvtProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("752"));
    setWindowTitle(QStringLiteral("Veltrano Database Conversion"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("3020"));
    m_table = new QLabel(this);
    m_table->setObjectName(QStringLiteral("3021"));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    layout->addWidget(m_file);
    layout->addWidget(m_table);
    layout->addWidget(m_bar);
    setMinimumWidth(360);
}

void CDlgDCvtProgress::Open(const QString& firstLine)
{
    m_file->setText(firstLine);
    m_table->clear();
    m_bar->setValue(0);
    show();
    raise();
    // The window is not run by exec, so without this it might not be painted before the copying
    // begins.
    PumpMessages();
}

void CDlgDCvtProgress::SetTableLine(const QString& line)
{
    m_table->setText(line);
    m_bar->setValue(0);
    PumpMessages();
}

void CDlgDCvtProgress::SetPos(int pos) { m_bar->setValue(pos); }

void CDlgDCvtProgress::PumpMessages() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

QString CDlgDCvtProgress::GetFileLine() const { return m_file->text(); }

QString CDlgDCvtProgress::GetTableLine() const { return m_table->text(); }

int CDlgDCvtProgress::GetPos() const { return m_bar->value(); }

namespace {

// The window exists only while a file converts, so none outlives the application object.
class RDbCvtProgressWindow final : public CRDCvtProgress {
public:
    void Open(const QString& firstLine) override
    {
        // A second Open without a Close replaces the earlier window.
        m_window = std::make_unique<CDlgDCvtProgress>(QApplication::activeWindow());
        m_window->Open(firstLine);
    }
    void SetTableLine(const QString& line) override
    {
        // Calls made before Open or after Close have no window and do nothing.
        if (m_window)
            m_window->SetTableLine(line);
    }
    void SetPos(int pos) override
    {
        if (m_window)
            m_window->SetPos(pos);
    }
    void PumpMessages() override
    {
        if (m_window)
            m_window->PumpMessages();
    }
    void Close() override { m_window.reset(); }
    // Override cursors are stacked, so each BeginWait needs its own EndWait.
    void BeginWait() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void EndWait() override { QApplication::restoreOverrideCursor(); }

private:
    std::unique_ptr<CDlgDCvtProgress> m_window;
};

}  // namespace

void InstallDbConvertProgress()
{
    // Static because SetDbConvertProgress is given only its address, which is used after this
    // function has returned.
    static RDbCvtProgressWindow progress;
    SetDbConvertProgress(&progress);
}
