// Selection trees and the path tree.
#include "guikit/GuiXTree.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Keeps trees of paths in which files and folders can be switched on, off or partly on, and a
// plain tree that shows one path as nested folders. FillFromPaths builds the selection tree, a
// press on the icon goes through HitIcon to ClickItem, SetSelRecursive carries the new state down,
// UpdateParents combines it upwards, and GetSelPaths reads the result. The image number stored at
// each item is the state itself, so changes go through SetItemImage, which keeps number and icon
// together. Images should be set before a tree is filled.
const int kImageRole = Qt::UserRole + 10;
const int kCheckRole = Qt::UserRole + 11;

// Returns the index of the last slash in the shared beginning, or -1. For "/a/b/c" and "/a/b/d" it
// is 4. Cutting at a slash keeps "/ab" and "/ac" from sharing a folder "/a": there the result is
// 0.
int CommonFolderLen(const QString& a, const QString& b)
{
    int n = 0;
    int lastSep = -1;
    while (n < a.size() && n < b.size() && a[n] == b[n]) {
        if (a[n] == QLatin1Char('/'))
            lastSep = n;
        ++n;
    }
    return lastSep;
}

}  // namespace

CRXTreeSel::CRXTreeSel(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
}

void CRXTreeSel::SetImages(const RImageList& images)
{
    // Existing items keep the icon they were given; the new list counts from the next SetItemImage
    // on.
    m_images = images;
}

RImageList CRXTreeSel::StateImages()
{
    RImageList images;
    // The order of this loop is the order of the list, and SetItemImage uses the image number as
    // its index.
    for (int state = LeafOff; state <= Special; ++state) {
        QPixmap pic(16, 16);
        pic.fill(Qt::transparent);
        QPainter dc(&pic);
        const bool folder = state == FolderOff || state == FolderOn;
        const bool fixed = state == Fixed || state == Special;
        const int on = StateOfImage(state);
        if (folder)
            dc.fillRect(2, 1, 6, 3, QColor(230, 190, 90));
        dc.setPen(fixed ? QColor(150, 150, 150) : QColor(60, 60, 60));
        dc.setBrush(fixed ? QColor(225, 225, 225) : folder ? QColor(255, 236, 170) : Qt::white);
        dc.drawRect(2, 3, 11, 11);
        dc.setPen(QPen(fixed ? QColor(120, 120, 120) : Qt::black, 2));
        if (on == 1 || state == Special) {
            dc.drawLine(4, 8, 7, 11);
            dc.drawLine(7, 11, 11, 5);
        } else if (state == Partly) {
            dc.fillRect(5, 6, 6, 6, QColor(60, 60, 60));
        } else if (state == Fixed) {
            dc.drawLine(5, 6, 10, 11);
            dc.drawLine(10, 6, 5, 11);
        }
        images << pic;
    }
    return images;
}

void CRXTreeSel::SetItemImage(QTreeWidgetItem* item, int image)
{
    // The number is stored even when the list has no such picture, so the selection works without
    // icons.
    item->setData(0, kImageRole, image);
    item->setIcon(0, image >= 0 && image < m_images.size() ? QIcon(m_images[image]) : QIcon());
}

int CRXTreeSel::GetItemImage(const QTreeWidgetItem* item) const
{
    return item->data(0, kImageRole).toInt();
}

// Folds the folder and second leaf pictures to plain 0 and 1, so that states compare across kinds
// of items; the other numbers stand for themselves.
int CRXTreeSel::StateOfImage(int image)
{
    switch (image) {
    case FolderOff:
    case Leaf2Off:
        return 0;
    case FolderOn:
    case Leaf2On:
        return 1;
    default:
        return image;
    }
}

bool CRXTreeSel::HitIcon(const QPoint& at, QTreeWidgetItem** item) const
{
    QTreeWidgetItem* it = itemAt(at);
    if (!it)
        return false;
    const QRect r = visualItemRect(it);
    // An unset icon size reads as -1 and counts as 16. With an item starting at x = 40, positions
    // 40 to 59 hit.
    const int icon = iconSize().width() > 0 ? iconSize().width() : 16;
    if (at.x() < r.left() || at.x() >= r.left() + icon + 4)
        return false;
    *item = it;
    return true;
}

void CRXTreeSel::mousePressEvent(QMouseEvent* e)
{
    // The base class goes first, so the hit is tested against the tree as its handling left it.
    QTreeWidget::mousePressEvent(e);
    QTreeWidgetItem* item = nullptr;
    if (e->button() == Qt::LeftButton && HitIcon(e->position().toPoint(), &item))
        ClickItem(item);
}

void CRXTreeSel::ClickItem(QTreeWidgetItem* item)
{
    int s = GetSelState(item);
    // A fixed folder does not change itself, but a click on it can still switch what lies below.
    // The first child that is not fixed tells the present state; with no such child the click does
    // nothing.
    if (s == Fixed) {
        if (item->childCount() == 0)
            return;
        s = -1;
        for (int i = 0; i < item->childCount() && s < 0; ++i) {
            if (GetSelState(item->child(i)) != Fixed)
                s = GetSelState(item->child(i));
        }
        if (s < 0)
            return;
    }
    if (s == Special) {
        SetSelRecursive(item, Special, false);
        return;
    }
    // Only a state of 1 turns off; a partly selected folder turns fully on.
    SetSelRecursive(item, s == 1 ? 0 : 1, true);
    // The parents come after the subtree, because they are worked out from the children's new
    // states.
    if (item->parent())
        UpdateParents(item->parent());
}

// Sets one item, and with subtree its descendants, while keeping the item's kind of picture. Fixed
// items hold their image, and a special item ends the walk at itself.
void CRXTreeSel::SetSelRecursive(QTreeWidgetItem* item, int v, bool subtree)
{
    const int image = GetItemImage(item);
    if (image == Leaf2Off || image == Leaf2On) {
        // These leaves have two pictures, so a nonzero state of whatever kind shows as on.
        SetItemImage(item, v ? Leaf2On : Leaf2Off);
    } else if (image == Special) {
        return;
    } else if (GetSelState(item) != Fixed) {
        // A childless item counts as a leaf unless its picture says folder; an emptied folder thus
        // stays a folder. For a leaf the state serves directly as the image number.
        if (item->childCount() == 0 && image != FolderOff && image != FolderOn && image != Partly)
            SetItemImage(item, v);
        else
            SetItemImage(item, v == 0 ? FolderOff : v == 1 ? FolderOn : v);
    }
    if (!subtree)
        return;
    for (int i = 0; i < item->childCount(); ++i) {
        // A fixed child is passed over together with what lies below it.
        if (GetSelState(item->child(i)) != Fixed)
            SetSelRecursive(item->child(i), v, true);
    }
}

// Walks towards the root and combines the children at each level: 1, fixed and 1 give 1, while 1
// and 0 give Partly. It stops at a fixed folder or where the result is unchanged, since the levels
// above then have nothing new to combine.
void CRXTreeSel::UpdateParents(QTreeWidgetItem* item)
{
    while (item && GetSelState(item) != Fixed) {
        int result = -1;
        for (int i = 0; i < item->childCount(); ++i) {
            int s = GetSelState(item->child(i));
            if (s == Fixed)
                continue;
            // A special child counts as selected.
            if (s == Special)
                s = 1;
            if (result < 0)
                result = s;
            else if (s != result || s == Partly)
                result = Partly;
            if (s == Partly)
                result = Partly;
        }
        // A folder whose children are all fixed has nothing to combine: it stays as it is.
        if (result < 0 || result == GetSelState(item))
            return;
        // Without the subtree flag, or the combined state would overwrite the children it came
        // from.
        SetSelRecursive(item, result, false);
        item = item->parent();
    }
}

void CRXTreeSel::FillFromPaths(const QStringList& paths, bool selected)
{
    clear();
    if (paths.isEmpty())
        return;
    // Comparing the first and last path is enough only for a sorted list, where the paths between
    // them share the same beginning. For "/a/b/c" and "/a/b/d" the root reads "/a/b" and the rest
    // starts at index 5.
    const int common = CommonFolderLen(paths.first(), paths.last());
    const QString rootText = common > 0 ? paths.first().left(common) : QString();
    auto* root = new QTreeWidgetItem(this, QStringList{rootText});
    SetItemImage(root, selected ? FolderOn : FolderOff);
    for (const QString& path : paths) {
        const QStringList parts = path.mid(common + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QTreeWidgetItem* parent = root;
        for (int i = 0; i + 1 < parts.size(); ++i) {
            QTreeWidgetItem* folder = nullptr;
            const int n = parent->childCount();
            // Looks at the last child alone, so the paths of one folder must follow each other;
            // otherwise the folder appears twice. The child count keeps a leaf of the same name
            // from being taken for the folder.
            if (n > 0 && parent->child(n - 1)->text(0) == parts[i] && parent->child(n - 1)->childCount() > 0)
                folder = parent->child(n - 1);
            if (!folder) {
                folder = new QTreeWidgetItem(parent, QStringList{parts[i]});
                SetItemImage(folder, selected ? FolderOn : FolderOff);
            }
            parent = folder;
        }
        if (parts.isEmpty())
            continue;
        QString leaf = parts.last();
        int image = selected ? LeafOn : LeafOff;
        // A path ending in "|X" becomes a fixed leaf, shown without the two characters.
        if (leaf.endsWith(QStringLiteral("|X"), Qt::CaseInsensitive)) {
            leaf.chop(2);
            image = Fixed;
        }
        SetItemImage(new QTreeWidgetItem(parent, QStringList{leaf}), image);
    }
    // Runs after the last path, once the folders have their full set of children.
    FixFoldersOfFixedLeaves(root);
    root->setExpanded(true);
}

bool CRXTreeSel::FixFoldersOfFixedLeaves(QTreeWidgetItem* item)
{
    if (item->childCount() == 0)
        return GetItemImage(item) == Fixed;
    bool allFixed = true;
    // The &= does not cut the evaluation short: children after an unfixed one are still visited,
    // so their own folders get fixed too.
    for (int i = 0; i < item->childCount(); ++i)
        allFixed &= FixFoldersOfFixedLeaves(item->child(i));
    // Nothing below can be chosen: neither can the folder.
    if (allFixed)
        SetItemImage(item, Fixed);
    return allFixed;
}

namespace {

// Joins the item texts from the root down and adds the leaves that are switched on. Children in
// state 0 are cut off with their whole subtree; partly selected folders are entered.
void CollectPaths(const CRXTreeSel& tree, const QTreeWidgetItem* item, const QString& prefix, QStringList& out)
{
    const QString path = prefix + item->text(0);
    if (item->childCount() > 0) {
        for (int i = 0; i < item->childCount(); ++i) {
            const int s = tree.GetSelState(item->child(i));
            if (s != 0 && s != CRXTreeSel::Fixed)
                CollectPaths(tree, item->child(i), path + QLatin1Char('/'), out);
        }
    } else if (tree.GetSelState(item) != CRXTreeSel::Fixed) {
        out << path;
    }
}

}  // namespace

QStringList CRXTreeSel::GetSelPaths() const
{
    QStringList out;
    // Reads the first top-level item alone, the single root FillFromPaths makes.
    if (topLevelItemCount() == 0 || GetSelState(topLevelItem(0)) == 0)
        return out;
    CollectPaths(*this, topLevelItem(0), {}, out);
    return out;
}

// Maps image numbers to check box states, several to one: image 5 gives 2, which SetItemImage
// shows as checked. Results other than 2 and 3 show as unchecked, though the item data still tells
// them apart.
int CRXTreeSelChk::StateImageOf(int image)
{
    switch (image) {
    case 0: case 4: case 6: return 1;
    case 1: case 5: case 7: return 2;
    case 2: return 3;
    case 3: return 4;
    case 8: return 5;
    default: return 0;
    }
}

void CRXTreeSelChk::SetItemImage(QTreeWidgetItem* item, int image)
{
    CRXTreeSel::SetItemImage(item, image);
    item->setData(0, kCheckRole, StateImageOf(image));
    const int s = StateImageOf(image);
    item->setCheckState(0, s == 2 ? Qt::Checked : s == 3 ? Qt::PartiallyChecked : Qt::Unchecked);
}

bool CRXTreeSelChk::HitIcon(const QPoint& at, QTreeWidgetItem** item) const
{
    QTreeWidgetItem* it = itemAt(at);
    if (!it)
        return false;
    const QRect r = visualItemRect(it);
    // Here the check box is the target, so its width comes from the style instead of the icon
    // size.
    const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
    if (at.x() < r.left() || at.x() >= r.left() + box)
        return false;
    *item = it;
    return true;
}

CRXTreeDir::CRXTreeDir(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
}

void CRXTreeDir::CreateImageList(const RImageList& images, int driveImage, int folderImage)
{
    m_images = images;
    m_nDriveImage = driveImage;
    m_nFolderImage = folderImage;
}

// A null parent searches the top level. Case is ignored, so "Docs" finds "docs".
QTreeWidgetItem* CRXTreeDir::FindChild(const QString& name, QTreeWidgetItem* parent) const
{
    const int n = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* it = parent ? parent->child(i) : topLevelItem(i);
        if (it->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return it;
    }
    return nullptr;
}

QString CRXTreeDir::GetShownPath() const
{
    QStringList parts;
    // Follows the first child at each level, so of several branches only the first is read.
    for (const QTreeWidgetItem* item = topLevelItemCount() ? topLevelItem(0) : nullptr; item;
         item = item->childCount() ? item->child(0) : nullptr)
        parts << item->text(0);
    QString path = parts.join(QLatin1Char('/'));
    // The file system's root is an item of its own.
    if (path.startsWith(QLatin1String("//")))
        path.remove(0, 1);
    return path;
}

// With keep, existing items along the path are reused and just the missing ones are added.
// "/home/x" becomes the three levels "/", "home" and "x"; an empty path without keep leaves the
// tree empty.
void CRXTreeDir::ShowPath(const QString& path, bool keep)
{
    if (!keep)
        clear();
    // The file system's root stands where a drive would.
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (path.startsWith(QLatin1Char('/')))
        parts.prepend(QStringLiteral("/"));
    QTreeWidgetItem* parent = nullptr;
    for (int i = 0; i < parts.size(); ++i) {
        QTreeWidgetItem* it = keep ? FindChild(parts[i], parent) : nullptr;
        if (!it) {
            it = parent ? new QTreeWidgetItem(parent, QStringList{parts[i]}) : new QTreeWidgetItem(this, QStringList{parts[i]});
            const int image = parts[i] == QLatin1String("/") ? m_nDriveImage : m_nFolderImage;
            if (image >= 0 && image < m_images.size())
                it->setIcon(0, QIcon(m_images[image]));
            it->setData(0, Qt::UserRole, image);
        }
        // Expanded once the child exists, so the path is open down to its last item, which itself
        // stays closed.
        if (parent)
            parent->setExpanded(true);
        scrollToItem(it);
        parent = it;
    }
}
