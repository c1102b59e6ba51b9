#include "platform/ui/DeleteLater.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/base/Signal.h"

namespace platform::ui {
namespace {

// A form whose Close button ends it from inside the button's click.
struct Form {
    explicit Form(bool* gone) : gone(gone) {}
    ~Form() { *gone = true; }
    Signal<> Close;
    bool* gone;
};

TEST(DeleteLater, AFormEndedInsideItsOwnEventLivesUntilControlIsBackInTheEventLoop) {
    bool gone = false;
    bool goneInModalBox = true;
    bool goneAfterClick = true;
    auto* form = new Form(&gone);
    (void)form->Close.Connect([&, form] {
        DeleteLater(form);
        // A modal box's loop inside the click does not end the form either.
        QEventLoop modal;
        QTimer::singleShot(0, &modal, &QEventLoop::quit);
        modal.exec();
        goneInModalBox = gone;
    });
    // The click arrives from the application's event loop, as a real one does.
    QEventLoop application;
    QTimer::singleShot(0, &application, [&] {
        form->Close.Emit();  // the signal tidies its handlers after the click: the form must be there
        goneAfterClick = gone;
        application.quit();
    });
    application.exec();
    EXPECT_FALSE(goneInModalBox);
    EXPECT_FALSE(goneAfterClick);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace platform::ui
