#include "widgets/skinbutton.h"

#include <QPainter>

namespace talmor {

namespace {
std::size_t Index(SkinButton::Skin skin) {
    return static_cast<std::size_t>(skin);
}
} // namespace

SkinButton::SkinButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void SkinButton::setSkinPainter(QSize size, SkinPainter paint) {
    paint_ = std::move(paint);
    pictures_ = {};
    size_ = size;
    setFixedSize(size_);
    update();
}

const QPixmap& SkinButton::picture(Skin skin) {
    QPixmap& picture = pictures_[Index(skin)];
    if (picture.isNull() && paint_) {
        picture = paint_(skin);
    }
    return picture;
}

QSize SkinButton::sizeHint() const {
    return size_.isEmpty() ? QSize(16, 16) : size_;
}

void SkinButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SkinButton::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SkinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    const Skin skin = !isEnabled()              ? Skin::Grey
                      : isDown() || isChecked() ? Skin::Pressed
                      : hover_                  ? Skin::Hovered
                                                : Skin::Normal;
    const QPixmap& shown = picture(skin);
    if (!shown.isNull()) {
        painter.drawPixmap(area, shown);
    } else if (skin == Skin::Grey) {
        painter.setOpacity(0.4);
        painter.drawPixmap(area, picture(Skin::Normal));
    } else {
        painter.drawPixmap(area, picture(Skin::Normal));
    }
    if (!text().isEmpty()) {
        painter.setOpacity(1.0);
        painter.setPen(isEnabled() ? captionColor_ : QColor(150, 150, 150));
        painter.setFont(font());
        const QRect textArea = isDown() ? area.translated(1, 1) : area;
        painter.drawText(textArea, Qt::AlignCenter, text());
    }
}

} // namespace talmor
