// A DGS setup dialog that keeps the place its channel asked for, in twips, for tests of
// where the flow puts it.
//   testsupport::DGSPlaceRecorded* shown = testsupport::RecordDGSPlaces(policy);
//   ... RunDGSSetup(); EXPECT_EQ(shown->asked, ...);
#pragma once

#include <memory>
#include <utility>

#include "dialogs/views/DGSSetupView.h"
#include "engine/ChannelPolicy.h"

namespace testsupport {

struct DGSPlaceRecorded : dialogs::DGSSetupView {
    void Move(float left, float top) override {
        asked = {left, top};
        DGSSetupView::Move(left, top);
    }
    std::pair<float, float> asked;
};

// Has `policy` make recording dialogs; `*shown` is the last one made (nullptr until then).
inline void RecordDGSPlaces(engine::ChannelPolicy& policy, DGSPlaceRecorded*& shown) {
    dialogs::DGSSetupView::SupplyTo(policy);
    policy.newDGSDialog = [&shown] {
        auto dialog = std::make_unique<DGSPlaceRecorded>();
        shown = dialog.get();
        return dialog;
    };
}

}  // namespace testsupport
