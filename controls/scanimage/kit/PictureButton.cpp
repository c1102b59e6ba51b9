/*
 * A button that takes its fixed size from the normal picture and paints the pressed picture
 * whenever Qt reports it down.
 */
#include "controls/scanimage/kit/PictureButton.h"

#include <QPainter>

#include "platform/gfx/IndexedImageQt.h"

namespace controls::scanimage::kit {

PictureButton::PictureButton(platform::gfx::IndexedImage normal, platform::gfx::IndexedImage pressed, QWidget* parent)
    : EventBoundary(parent), normal_(std::move(normal)), pressed_(std::move(pressed)) {
    setFixedSize(normal_.width, normal_.height);
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, platform::gfx::ToQImage(isDown() ? pressed_ : normal_));
}

}  // namespace controls::scanimage::kit
