// The About box.
#include "shell/AboutDlg.h"

#include "foundation/SbvPrefs.h"
#include "shell/ProgramVersion.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shows the product name, version line, licence notices and data folder in one dialog. The
// constructor reads everything once through the static helpers, so a change in the settings
// appears only in a dialog built afterwards. FolderLabel and DataFolder each test the preferences
// for client-server mode, and the two tests must agree or the caption would describe another
// folder than the tree shows.
const char kNotices[] =
    "Veltrano Corvada, quantity takeoff on construction drawings.\n\n"
    "Built on:\n"
    "  Qt 6, under the GNU Lesser General Public License version 3.\n"
    "  MuPDF, under the GNU Affero General Public License version 3.\n"
    "  libtiff, libjpeg, libpng, libmng, OpenJPEG and zlib, under their own permissive licences.\n"
    "  SQLite, in the public domain.\n"
    "  PostgreSQL client library libpq, under the PostgreSQL licence.\n"
    "  libcurl, under the curl licence; libzip, under the BSD licence.\n"
    "  SANE, under the GNU General Public License with its exception for back ends.\n"
    "  QtKeychain, under the BSD licence.\n";

}  // namespace

QString CAboutDlg::VersionLine()
{
    // The arguments pass through C varargs unchecked, so the version fields must stay int, or
    // types that promote to it, to match %d.
    return QString::asprintf("Corvada Version %d.%d-%d", kProgramVersion.major, kProgramVersion.minor,
                             kProgramVersion.build);
}

QString CAboutDlg::FolderLabel()
{
    // Missing preferences give the local caption; DataFolder then returns an empty string and the
    // tree has no items.
    const CSbvPrefs* prefs = GetAppPrefs();
    return prefs && prefs->IsClientServer() ? QStringLiteral("Corvada Data Folder ON SERVER")
                                            : QStringLiteral("Corvada Database Folder:");
}

QString CAboutDlg::DataFolder()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return {};
    if (prefs->IsClientServer())
        return prefs->GetLogin().Folder;
    QString folder;
    prefs->ReadLegacyValue(QStringLiteral("ProjectDir"), folder);
    return folder;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Veltrano Corvada"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* product = new QLabel(QStringLiteral("<b>Veltrano Corvada</b>"), this);
    layout->addWidget(product);
    layout->addWidget(new QLabel(VersionLine(), this));
    auto* notices = new QPlainTextEdit(QString::fromUtf8(kNotices), this);
    notices->setReadOnly(true);
    layout->addWidget(notices, 1);
    layout->addWidget(new QLabel(FolderLabel(), this));
    // The folder as a tree, one item per part of the path.
    auto* tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    QTreeWidgetItem* level = nullptr;
    // Only forward slashes separate, and empty parts are dropped: "//srv/jobs/data" gives srv,
    // then jobs inside it, then data inside jobs.
    for (const QString& part : DataFolder().split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        auto* item = level ? new QTreeWidgetItem(level, {part}) : new QTreeWidgetItem(tree, {part});
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        level = item;
    }
    // Expansion acts on items already present, so it follows the loop.
    tree->expandAll();
    tree->setMaximumHeight(120);
    layout->addWidget(tree);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(520, 460);
}
