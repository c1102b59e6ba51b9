// The forms' places in twips, converted once to pixels at the design's 15 twips per
// pixel, and the hosting of a control by its ProgID with its stored design properties.
//   widget->setGeometry(FormLayout::Rect(120, 495, 6000, 3150));   // 8, 33, 400 x 210
//   auto hosted = FormLayout::HostControl(kProgId, bag, form, site, &error);
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QRect>

#include "platform/com/control/Control.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/ui/Twips.h"

class QWidget;

namespace window {

class FormLayout {
public:
    static constexpr double kTwipsPerPixel = platform::ui::kTwipsPerPixel;

    static int Px(double twips) { return platform::ui::TwipsPx(twips); }
    static double Twips(int pixels) { return platform::ui::PxTwips(pixels); }
    static QRect Rect(double left, double top, double width, double height) {
        return platform::ui::TwipsRect(left, top, width, height);
    }

    // Makes a control of a ProgID: by its registration, or as a test gives it.
    using ControlSource = std::function<platform::DispatchPtr(const char* progId)>;
    static platform::DispatchPtr ByRegistration(const char* progId);

    // Creates the control, loads `bag` and makes its window under `form`; null with the
    // reason in `error` when the class is not registered or refuses to start.
    static std::shared_ptr<platform::com::Control> HostControl(const ControlSource& source, const char* progId,
                                                               const platform::com::PropertyBag* bag, QWidget* form,
                                                               platform::com::ControlSite* site, std::string* error);
};

}  // namespace window
