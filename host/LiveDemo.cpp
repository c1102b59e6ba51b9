/*
 * Builds the live view by ProgID, then sets up and starts the control. Failures are kept as text
 * for Failure(), and End undoes whatever was built.
 */
#include "host/LiveDemo.h"

#include "controls/ascan/ids/VistelIds.h"
#include "host/ControlSetup.h"
#include "platform/com/server/CreateObject.h"

namespace host {

LiveDemo::LiveDemo(platform::com::ControlSite& site) {
    control_ = std::dynamic_pointer_cast<platform::com::Control>(platform::com::CreateObject(vistel::kVistelProgId));
    // On an early return, control_ may already be set. End then still detaches the site, and the
    // destructor does the same.
    if (!control_) {
        failure_ = std::string(vistel::kVistelProgId) + " is not a control";
        return;
    }
    control_->SetSite(&site);
    window_ = std::make_unique<DemoWindow>(control_);
    if (!window_->HasControl()) {
        failure_ = "the control did not create its window";
        return;
    }
    try {
        ControlSetup::Apply(*control_);
        ControlSetup::AnswerGateDrags(*control_);
        control_->Call(vistel::id::StartOperation);
    } catch (...) {
        // A constructor that throws never runs the destructor, so End runs here before the error
        // is passed on.
        End();
        throw;
    }
}

LiveDemo::~LiveDemo() { End(); }

void LiveDemo::Stop() { control_->Call(vistel::id::StopOperation); }

void LiveDemo::End() {
    // Makes End safe to repeat and a no-op when the ProgID gave no control.
    if (!control_) return;
    control_->DestroyControlWindow();
    window_.reset();
    control_->SetSite(nullptr);
    control_.reset();
}

}  // namespace host
