// A button that shows one drawn picture when up and another while pressed, as the
// kit's owner-drawn dialog buttons do.
//   auto* b = new PictureButton(normal.ToImage(), pressed.ToImage(), dialog);
//   QObject::connect(b, &QAbstractButton::clicked, [&] { OnStartLeft(); });
#pragma once

#include <QAbstractButton>

#include "platform/gfx/IndexedCanvas.h"
#include "platform/ui/EventBoundary.h"

namespace controls::scanimage::kit {

class PictureButton : public platform::ui::EventBoundary<QAbstractButton> {
public:
    PictureButton(platform::gfx::IndexedImage normal, platform::gfx::IndexedImage pressed, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::gfx::IndexedImage normal_;
    platform::gfx::IndexedImage pressed_;
};

}  // namespace controls::scanimage::kit
