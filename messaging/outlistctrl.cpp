#include "messaging/outlistctrl.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

#include "kit/eventroutes.h"
#include "messaging/contactrowdelegate.h"
#include "messaging/contactrowmodel.h"

namespace talmor {

COutListCtrl::COutListCtrl(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("list1034"));
    setItemDelegate(new ContactRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    viewport()->setAcceptDrops(true);
    frame_.setSingleShot(true);
    frame_.setTimerType(Qt::PreciseTimer);
    connect(&frame_, &QTimer::timeout, this, &COutListCtrl::paintFrame);
}

int COutListCtrl::rowAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

QRect COutListCtrl::rowOnScreen(int row) const {
    if (model() == nullptr) {
        return QRect();
    }
    const QRect rect = visualRect(model()->index(row, 0));
    return QRect(viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

std::pair<int, int> COutListCtrl::shownRows() const {
    if (shown_) {
        return *shown_;
    }
    const QRect shown = viewport()->rect();
    const int first = rowAt(shown.topLeft());
    int last = rowAt(QPoint(0, shown.bottom()));
    if (last < 0 && model() != nullptr) {
        last = model()->rowCount() - 1; // the rows end above the bottom
    }
    shown_ = std::pair{first, last};
    return *shown_;
}

void COutListCtrl::setModel(QAbstractItemModel* model) {
    shown_.reset();
    QListView::setModel(model);
}

void COutListCtrl::doItemsLayout() {
    QListView::doItemsLayout();
    // Also forgets rows worked out while the layout was under way.
    shown_.reset();
}

void COutListCtrl::reset() {
    shown_.reset();
    QListView::reset();
}

void COutListCtrl::rowsInserted(const QModelIndex& parent, int start, int end) {
    shown_.reset();
    QListView::rowsInserted(parent, start, end);
}

void COutListCtrl::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    shown_.reset();
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

void COutListCtrl::scrollContentsBy(int dx, int dy) {
    shown_.reset();
    QListView::scrollContentsBy(dx, dy);
}

void COutListCtrl::resizeEvent(QResizeEvent* event) {
    shown_.reset();
    QListView::resizeEvent(event);
}

void COutListCtrl::updateGeometries() {
    shown_.reset();
    QListView::updateGeometries();
}

void COutListCtrl::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>&) {
    const auto [first, last] = shownRows();
    if (first >= 0 && (topLeft.row() > last || bottomRight.row() < first)) {
        return;
    }
    // What changed on screen shows at the next frame, all its roles at once.
    changedFirst_ = changedFirst_ < 0 ? topLeft.row() : std::min(changedFirst_, topLeft.row());
    changedLast_ = std::max(changedLast_, bottomRight.row());
    if (!frame_.isActive()) {
        const qint64 since = sinceFrame_.isValid() ? sinceFrame_.elapsed() : kFrameMs;
        frame_.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)));
    }
}

void COutListCtrl::paintFrame() {
    sinceFrame_.start();
    // Only the rows on screen now, and whatever layout the view has pending: the changed rows
    // must show even when the view meant to lay out and repaint them later.
    const auto [shownFirst, shownLast] = shownRows();
    const int first = std::max(changedFirst_, shownFirst);
    const int last = std::min(changedLast_, shownLast);
    changedFirst_ = -1;
    changedLast_ = -1;
    if (first >= 0 && first <= last) {
        viewport()->update(
            visualRect(model()->index(first, 0)).united(visualRect(model()->index(last, 0))));
    }
}

void COutListCtrl::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        emit rowClicked(row);
    } else if (event->button() == Qt::RightButton) {
        emit rowRightClicked(row, event->globalPosition().toPoint());
    }
    event->accept();
}

void COutListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit rowDoubleClicked(rowAt(event->position().toPoint()));
    }
    event->accept();
}

void COutListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void COutListCtrl::mouseMoveEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (row >= 0) {
        emit rowHovered(row, rowOnScreen(row));
    }
    event->accept();
}

void COutListCtrl::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(QString::fromLatin1(kCallMimeType))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void COutListCtrl::dragMoveEvent(QDragMoveEvent* event) {
    if (dropRow(*event) >= 0) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void COutListCtrl::dropEvent(QDropEvent* event) {
    const int row = dropRow(*event);
    if (row < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit callDropped(DroppedCallId(event->mimeData()->data(QString::fromLatin1(kCallMimeType))),
                     row);
}

int COutListCtrl::dropRow(const QDropEvent& event) const {
    const QMimeData* mime = event.mimeData();
    const QString format = QString::fromLatin1(kCallMimeType);
    if (mime == nullptr || !mime->hasFormat(format) || DroppedCallId(mime->data(format)) == 0) {
        return -1;
    }
    const int row = rowAt(event.position().toPoint());
    if (row < 0 || model()->index(row, 0).data(ContactRowModel::HeaderRole).toBool()) {
        return -1;
    }
    return row;
}

uint32_t DroppedCallId(const QByteArray& data) {
    if (data.isEmpty() || data.size() > 10) {
        return 0;
    }
    for (char c : data) {
        if (c < '0' || c > '9') {
            return 0;
        }
    }
    bool ok = false;
    const qulonglong id = data.toULongLong(&ok);
    return ok && id <= 0xFFFFFFFFull ? static_cast<uint32_t>(id) : 0;
}

} // namespace talmor
