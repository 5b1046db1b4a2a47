#pragma once

#include <QElapsedTimer>
#include <QListView>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <utility>

namespace talmor {

// The owner-drawn list of the contact pane (control 1034). It tells its dialog which row the
// operator clicked, double-clicked, right-clicked or moved over (-1 outside the rows), and
// which contact row a call of the processing list was dropped on.
class COutListCtrl : public QListView {
    Q_OBJECT
public:
    static constexpr int kControlId = 1034;

    explicit COutListCtrl(QWidget* parent = nullptr);

    // The row at `pos` (viewport coordinates), or -1.
    int rowAt(const QPoint& pos) const;
    // The top of `row` in the list, as the quick-action bar places itself by it.
    // The row's rectangle on the screen.
    QRect rowOnScreen(int row) const;

    // Changed rows repaint at most once per frame of this many milliseconds: a burst of
    // presence changes costs one paint, not one per change.
    static constexpr int kFrameMs = 16;
    // Whether changed rows on screen wait for the next frame to repaint.
    bool repaintPending() const { return frame_.isActive(); }

    // Each of these also forgets which rows are on screen.
    void setModel(QAbstractItemModel* model) override;
    void doItemsLayout() override;
    void reset() override;

signals:
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    void rowRightClicked(int row, const QPoint& globalPos);
    void rowHovered(int row, const QRect& rowOnScreen);
    void callDropped(uint32_t callId, int row);

protected:
    // Rows that change off screen cost no repaint; those on screen wait for the next frame.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    // What may move the rows on screen: the rows on screen are worked out again after it.
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The contact row under a drop, or -1 when the data is no call or the row no contact.
    int dropRow(const QDropEvent& event) const;
    // The first and last row on screen (first -1 while no row is at the top). Worked out once
    // until the view scrolls, resizes or lays its rows out again, not once per changed row: a
    // burst of presence changes asks for it with every change.
    std::pair<int, int> shownRows() const;
    // Repaints the rows changed since the last frame.
    void paintFrame();

    mutable std::optional<std::pair<int, int>> shown_;
    QTimer frame_;
    QElapsedTimer sinceFrame_;
    // The span of changed rows waiting for the frame, or -1.
    int changedFirst_ = -1;
    int changedLast_ = -1;
};

// The call id a dragged call carries (decimal ASCII), or 0 when the data is not one.
uint32_t DroppedCallId(const QByteArray& data);

} // namespace talmor
