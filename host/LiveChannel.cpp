/*
 * Runs one engine channel live on its own. PreferOffscreen and Wait set up and pump Qt.
 * RunLiveChannel builds the A-scan control in run mode inside a hidden form. It starts the
 * control, fires the channel through a MultichannelView, hands the channel to `work`, then stops
 * firing. The control is always taken down at the end, including after an AutomationError.
 */
#include "host/LiveChannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <iostream>

#include "controls/ascan/CVistelCtrl.h"
#include "controls/ascan/ids/VistelIds.h"
#include "engine/Kovra.h"
#include "host/MultichannelView.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/AmbientSite.h"

namespace host {

void PreferOffscreen() {
    // Offscreen is forced only when no platform was chosen and neither an X nor a Wayland display
    // is named, so a chosen platform is never overridden.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void Wait(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // Each pass handles events for at most 10 ms and then sleeps 5 ms. The deadline is checked
    // only between passes, so the wait can run up to about one pass past `milliseconds`.
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

int RunLiveChannel(const char* key, const char* what, const std::function<void(engine::Kovra&)>& setUp, int settleMs,
                   const std::function<int(const std::shared_ptr<engine::Kovra>&)>& work) {
    int status = 0;
    auto control = controls::ascan::CVistelCtrl::Create(controls::ascan::BoardKind::Vistel);
    platform::com::AmbientSite site(platform::com::UserMode::Run);
    control->SetSite(&site);
    QWidget form;
    control->CreateControlWindow(&form);
    try {
        auto channel = std::make_shared<engine::Kovra>();
        channel->Initialize(platform::Variant(key), platform::Variant::Missing(), platform::Variant::Missing());
        channel->AScan(std::make_shared<MultichannelView>(control));
        setUp(*channel);
        // The control is started before the channel fires, so the first shots reach a running
        // view.
        control->Call(vistel::id::StartOperation);
        channel->Fire(true);
        Wait(settleMs);
        status = work(channel);
        // Firing stops before the view is detached, so no shot is drawn into a control that has
        // lost its channel.
        channel->Fire(false);
        channel->AScan(nullptr);
    } catch (const platform::AutomationError& e) {
        // For example, with `what` "report" this prints "report failed: error N" and gives status
        // 1.
        std::cerr << what << " failed: error " << e.Number() << "\n";
        status = 1;
    }
    // Both the normal path and the AutomationError path reach this teardown: stop, window, then
    // site, in that order.
    control->Call(vistel::id::StopOperation);
    control->DestroyControlWindow();
    control->SetSite(nullptr);
    return status;
}

}  // namespace host
