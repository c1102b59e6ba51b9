/*
 * Loads each form's design into a real control and checks what the form would see. For every case,
 * a fresh control, sited in run mode under a temporary registry, loads the bag and creates its
 * window inside a plain widget. It must then report the stored MultiMode and LargeMulti, two
 * channels and the window size that view gives. It drops its window before the next case starts.
 */
#include "controls/multiascan/design/PolyvaDesign.h"

#include <memory>

#include <QSize>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/multiascan/CPolyvaCtrl.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/com/control/AmbientSite.h"
#include "testsupport/TempRegistry.h"

namespace controls::multiascan {
namespace {

namespace id = polyva::id;

// Each form's design reaches the real control whole: its view at load and the size that
// view gives the control.
TEST(PolyvaDesignTest, TheControlOpensInTheViewItsFormStored) {
    struct Case {
        const char* form;
        StartView start;
        MultiView multi;
        QSize size;
    };
    const Case cases[] = {
        {"instrument window", StartView::Single, MultiView::Large, {400, 210}},
        {"small window", StartView::Multi, MultiView::Grid, {400, 160}},
        {"zero calibration", StartView::Multi, MultiView::Large, {400, 420}},
    };
    // One registry and one run-mode site serve all three cases, while each case builds its own
    // control and host widget.
    testsupport::TempRegistry registry;
    platform::com::AmbientSite site{platform::com::UserMode::Run};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        QWidget form;
        auto control = CPolyvaCtrl::Create();
        control->SetSite(&site);
        control->Load(PolyvaDesign(c.start, c.multi));
        ASSERT_NE(control->CreateControlWindow(&form), nullptr);
        EXPECT_EQ(control->Get(id::MultiMode).ToBool(), c.start == StartView::Multi);
        EXPECT_EQ(control->Get(id::LargeMulti).ToBool(), c.multi == MultiView::Large);
        EXPECT_EQ(control->Get(id::ChannelsCount).ToInt16(), 2);
        EXPECT_EQ(control->Window()->size(), c.size);
        control->DestroyControlWindow();
    }
}

}  // namespace
}  // namespace controls::multiascan
