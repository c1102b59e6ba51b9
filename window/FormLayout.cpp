/*
 * Creates controls for the forms by ProgID and hosts them. The source makes the object, which must
 * be a platform::com::Control. It is then sited, loaded from the bag or initialised new, and asked
 * to create its window under the form. Each failure returns null with a message in *error, so
 * `error` must not be null.
 */
#include "window/FormLayout.h"

#include "platform/com/AutomationError.h"
#include "platform/com/server/CreateObject.h"

namespace window {

platform::DispatchPtr FormLayout::ByRegistration(const char* progId) { return platform::com::CreateObject(progId); }

std::shared_ptr<platform::com::Control> FormLayout::HostControl(const ControlSource& source, const char* progId,
                                                                const platform::com::PropertyBag* bag, QWidget* form,
                                                                platform::com::ControlSite* site, std::string* error) {
    try {
        // A source may return an object that is not a Control; the cast then gives null, and that
        // is reported as an error rather than thrown.
        auto control = std::dynamic_pointer_cast<platform::com::Control>(source(progId));
        if (!control) {
            *error = std::string(progId) + " is not a control";
            return nullptr;
        }
        control->SetSite(site);
        if (bag) {
            control->Load(*bag);
        } else {
            control->InitNew();
        }
        if (!control->CreateControlWindow(form)) {
            // The site set above is cleared when window creation fails, so the discarded control
            // is not left pointing at it.
            control->SetSite(nullptr);
            *error = std::string(progId) + " did not create its window";
            return nullptr;
        }
        return control;
    } catch (const platform::AutomationError& e) {
        *error = std::string(progId) + ": " + e.what();
        return nullptr;
    }
}

}  // namespace window
