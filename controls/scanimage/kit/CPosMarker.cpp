#include "controls/scanimage/kit/CPosMarker.h"

#include <QPainter>
#include <QWidget>

#include "platform/base/Rounding.h"
#include "platform/gfx/IndexedImageQt.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/ModalDialog.h"

namespace controls::scanimage::kit {

namespace {

using platform::gfx::IndexedCanvas;
using platform::gfx::RgbEntry;

// The icons mark the probe at their left edge + 4: a 9-pixel triangle or dot.
constexpr int kMark = 9;

// A red triangle kMark wide, its base on row `base` and its tip `step` rows away per row.
void Triangle(IndexedCanvas& c, int x, int base, int step) {
    for (int i = 0; i <= kMark / 2; ++i)
        c.DrawLine(x + i, base + i * step, x + kMark - 1 - i, base + i * step, CPosMarker::kRed);
}

void DrawIcon(IndexedCanvas& c, int x, int state) {
    switch (state) {
        case CPosMarker::kBehind:  // red triangle pointing down, top left of the icon
            Triangle(c, x, 0, 1);
            break;
        case CPosMarker::kOn:  // blue dot
            for (int dy = -4; dy <= 4; ++dy) {
                const int reach = dy * dy <= 4 ? 4 : dy * dy <= 9 ? 3 : 2;
                c.DrawLine(x + 4 - reach, 3 + 4 + dy, x + 4 + reach, 3 + 4 + dy, CPosMarker::kBlue);
            }
            break;
        case CPosMarker::kAhead:  // red triangle pointing up, its tip on row 11
            Triangle(c, x, 11 + kMark / 2, -1);
            break;
        default: break;
    }
}

class PosMarkerView : public platform::ui::EventBoundary<QWidget> {
public:
    PosMarkerView(const CPosMarker& owner, QWidget* parent) : EventBoundary(parent), owner_(owner) {
        setWindowTitle(QStringLiteral("PosMarker"));
        platform::ui::SetControlId(*this, CPosMarker::kControlId);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const platform::gfx::IndexedImage image = owner_.Shown().ToImage();
        QPainter(this).drawImage(0, 0, platform::gfx::ToQImage(image));
    }

private:
    const CPosMarker& owner_;
};

}  // namespace

CPosMarker::CPosMarker() = default;

CPosMarker::~CPosMarker() = default;

bool CPosMarker::Create(QWidget* parent) {
    window_.Destroy();
    platform::gfx::Palette palette{};
    palette[kStrip] = RgbEntry(192, 255, 255);
    palette[kTrack] = RgbEntry(224, 224, 0);
    palette[kRed] = RgbEntry(255, 0, 0);
    palette[kBlue] = RgbEntry(0, 0, 255);
    if (!plain_.Create(kWidth, kHeight, &palette) || !shown_.Create(kWidth, kHeight, &palette)) {
        plain_.Destroy();
        shown_.Destroy();
        return false;
    }
    plain_.FillRect({0, 0, kWidth, kHeight}, kStrip);
    plain_.FillRect({6, 3, 406, 12}, kTrack);
    plain_.CopyTo(shown_, 0, 0, 0, 0, kWidth, kHeight);
    auto* view = new PosMarkerView(*this, parent);
    window_.Adopt(view, [this] {
        plain_.Destroy();
        shown_.Destroy();
    });
    view->setGeometry(6, 2, kWidth, kHeight);
    view->hide();
    return true;
}

void CPosMarker::ShowPosition(float offset, int state) {
    if (!shown_.IsCreated()) return;
    plain_.CopyTo(shown_, 0, 0, 0, 0, kWidth, kHeight);
    // A view length of 0 would put the marker nowhere; it shows none.
    if (offset >= 0 && viewLength_ > 0) {
        const int x = platform::RoundHalfAway(static_cast<double>(offset) / viewLength_ * 399) + 2;
        DrawIcon(shown_, x, state);
    }
    if (window_) window_->repaint();
}

}  // namespace controls::scanimage::kit
