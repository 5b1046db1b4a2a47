#include "kit/svgicon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <map>
#include <memory>
#include <utility>

namespace talmor::art {

namespace {

class SvgIconEngine : public QIconEngine {
public:
    SvgIconEngine(QString resource, QList<QSize> sizes)
        : resource_(std::move(resource)), sizes_(std::move(sizes)) {}
    SvgIconEngine(const SvgIconEngine& other)
        : QIconEngine(other), resource_(other.resource_), sizes_(other.sizes_) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        if (size.isEmpty()) {
            return {};
        }
        QPixmap& drawn = drawn_[{size.width(), size.height()}];
        if (drawn.isNull()) {
            if (renderer_ == nullptr) {
                renderer_ = std::make_unique<QSvgRenderer>(resource_);
            }
            drawn = QPixmap(size);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer_->render(&painter);
        }
        if (mode == QIcon::Normal || mode == QIcon::Active || QApplication::style() == nullptr) {
            return drawn;
        }
        // Disabled and selected looks come from the style, as for any icon of pictures.
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, drawn, &option);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes_; }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SvgIconEngine(*this); }
    QString key() const override { return QStringLiteral("talmor-svg"); }

private:
    QString resource_;
    QList<QSize> sizes_;
    std::unique_ptr<QSvgRenderer> renderer_;
    std::map<std::pair<int, int>, QPixmap> drawn_;
};

} // namespace

QIcon SvgIcon(const QString& resource, const QList<QSize>& sizes) {
    return QIcon(new SvgIconEngine(resource, sizes));
}

} // namespace talmor::art
