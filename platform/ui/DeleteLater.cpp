#include "platform/ui/DeleteLater.h"

#include <utility>

#include <QCoreApplication>
#include <QObject>

namespace platform::ui {

namespace {
// Carries the release into Qt's deferred deletion, which waits for the event loop that
// was running when it was asked, so a nested loop (a modal box) does not run it early.
class Releaser : public QObject {
public:
    explicit Releaser(std::function<void()> release) : release_(std::move(release)) {}
    ~Releaser() override { release_(); }

private:
    std::function<void()> release_;
};
}  // namespace

void ReleaseLater(std::function<void()> release) {
    if (QCoreApplication::instance() == nullptr) {
        release();
        return;
    }
    (new Releaser(std::move(release)))->deleteLater();
}

}  // namespace platform::ui
