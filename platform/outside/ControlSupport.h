// Helpers shared by the outside controls: a widget that is also an automation object
// lives both in a shared_ptr (a Variant holds it) and under its Qt parent, and events
// fired from Qt's input handlers must not let an error escape into Qt.
//   auto button = MakeSharedWidget<ParamControl>(form);
//   FireGuarded([&] { StepUp.Emit(); events_.Raise(1); });
#pragma once

#include <memory>
#include <utility>

#include <QPointer>
#include <QWidget>

#include "platform/base/FireGuarded.h"

namespace platform::outside {

// The widget is deleted by its Qt parent while it has one, else when the last shared
// reference goes.
template <class W, class... Args>
std::shared_ptr<W> MakeSharedWidget(QWidget* parent, Args&&... args) {
    W* widget = new W(parent, std::forward<Args>(args)...);
    QPointer<W> guard(widget);
    return std::shared_ptr<W>(widget, [guard](W*) {
        if (guard && guard->parent() == nullptr) delete guard.data();
    });
}

using ::platform::FireGuarded;

}  // namespace platform::outside
