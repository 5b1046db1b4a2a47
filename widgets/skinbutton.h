#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <array>
#include <functional>

namespace talmor {

// A button drawn from pictures: one for each of normal, hovered and pressed, and a grey one
// while disabled. It takes the size of its normal picture and shows the hand cursor. A caption,
// when set, is drawn centred on the picture.
class SkinButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Skin { Normal, Hovered, Pressed, Grey };
    using SkinPainter = std::function<QPixmap(Skin)>;

    explicit SkinButton(QWidget* parent = nullptr);

    // The pictures of a button of `size` drawn by `paint`, each when the button first shows
    // in that state: a window that is never shown, or a state never reached, draws nothing.
    // A null grey picture draws a disabled button as its normal picture faded.
    void setSkinPainter(QSize size, SkinPainter paint);
    void setCaptionColor(const QColor& color) { captionColor_ = color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const QPixmap& picture(Skin skin);

    std::array<QPixmap, 4> pictures_;
    SkinPainter paint_;
    QSize size_;
    QColor captionColor_{Qt::white};
    bool hover_ = false;
};

} // namespace talmor
