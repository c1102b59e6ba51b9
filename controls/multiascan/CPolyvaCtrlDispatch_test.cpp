// Record addresses and windows that a host passes to the multichannel control: only
// memory the platform layer lent is taken; a window number that names no window of the
// process is never used, and raises nothing.
#include <array>
#include <functional>
#include <vector>

#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "controls/ascan/engine/DacCurves.h"
#include "controls/multiascan/CPolyvaCtrl.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/com/LentMemory.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/HostArguments.h"

namespace controls::multiascan {
namespace {

namespace id = polyva::id;
using controls::ascan::DACPoint;
using platform::Args;
using platform::DispId;
using platform::LentMemory;
using platform::Variant;

// Each test gets a control sited in run mode with two channels, so index 1 is valid and 7 is not.
// Events are forwarded to onEvent_ whenever a test has set it.
class PolyvaHostArguments : public testing::Test {
protected:
    PolyvaHostArguments() {
        ctl_->SetSite(&site_);
        events_ = ctl_->Events()->Connect([this](DispId id, Args& args) {
            if (onEvent_) onEvent_(id, args);
        });
        ctl_->Put(id::ChannelsCount, std::int16_t{2});
    }
    // DBMM of channel 1, which stays 0 until a curve is taken.
    float Dbmm() { return ctl_->Get(id::DBMM, std::int16_t{1}).ToSingle(); }

    // Members are built in declaration order, so the registry and site exist before the control.
    // They are destroyed in reverse, so the control goes first.
    controls::ascan::testing_support::ScopedTempRegistry registry_;
    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    std::shared_ptr<CPolyvaCtrl> ctl_ = CPolyvaCtrl::Create();
    std::function<void(DispId, Args&)> onEvent_;
    platform::ConnectionPoint::Cookie events_ = 0;
};

// Each member with its address argument in place; a bad one raises whatever the channel.
TEST_F(PolyvaHostArguments, RecordAddressesMustNameLentBlocks) {
    std::vector<std::byte> list(40 * DACPoint::kBytes);
    // Lent only to be read, for use against AddDACPoint, which needs a writable block.
    const LentMemory readOnly{std::span<const std::byte>(list)};
    // Lent for 39 records, one short of the 40 each call claims.
    const LentMemory shortList{std::span<std::byte>(list).first(39 * DACPoint::kBytes)};
    struct Member {
        const char* name;
        std::function<void(const Variant&)> call;
    };
    const Member members[] = {
        {"SetCurveMileStones",
         [&](const Variant& at) { ctl_->Call(id::SetCurveMileStones, std::int16_t{1}, std::int16_t{0}, std::int16_t{40}, at); }},
        {"SetCurveMileStones on a missing channel",
         [&](const Variant& at) { ctl_->Call(id::SetCurveMileStones, std::int16_t{7}, std::int16_t{0}, std::int16_t{40}, at); }},
        {"AddDACPoint", [&](const Variant& at) { (void)ctl_->Call(id::AddDACPoint, std::int16_t{1}, 20.0f, at); }},
    };
    for (const Member& m : members) {
        auto cases = testsupport::UnlentAddresses();
        cases.emplace_back("39 records", shortList.Argument());
        // Only AddDACPoint gets the read-only case, because SetCurveMileStones only reads its
        // records.
        if (std::string(m.name) == "AddDACPoint") cases.emplace_back("a list lent only to be read", readOnly.Argument());
        for (const auto& [what, address] : cases) {
            SCOPED_TRACE(std::string(m.name) + " with " + what);
            // Every case must raise InvalidCall, including the call on the missing channel 7.
            EXPECT_EQ(testsupport::AutomationErrorOf([&, address = address] { m.call(address); }), platform::err::InvalidCall);
        }
    }
    // After all the failed calls, channel 1 still has no dB/mm value.
    EXPECT_EQ(Dbmm(), 0.0f) << "no curve was taken";

    // The control still reads a good list: 40 points with a negative gain are a dB/mm curve.
    for (int i = 0; i < 40; ++i) DACPoint{i * 1.0f, 7, -0.25f}.WriteTo(list.data() + i * DACPoint::kBytes);
    const LentMemory whole{std::span<const std::byte>(list)};
    ctl_->Call(id::SetCurveMileStones, std::int16_t{1}, std::int16_t{0}, std::int16_t{40}, whole.Argument());
    // The -0.25 gain in every record comes back as 0.25 dB/mm.
    EXPECT_FLOAT_EQ(Dbmm(), 0.25f);
}

TEST_F(PolyvaHostArguments, AnAnswerToDbmmChangeThatNamesNoLentListGetsNothing) {
    std::array<std::byte, 40 * DACPoint::kBytes> host{};
    testsupport::ExpectDbmmPointsOnlyInALentList(
        host, {[&](const Variant& answer) {
                   // The handler writes the chosen answer into argument 2 of each DBMMChange
                   // event.
                   onEvent_ = [&, answer](DispId id, Args& args) {
                       if (id == polyva::event::DBMMChange) args[2].Assign(answer);
                   };
               },
               [&](float v) { ctl_->Put(id::DBMM, std::int16_t{1}, v); }, [&] { return Dbmm() == 0.5f; },
               [&] { return DACPoint::ReadFrom(host.data()).amplitude; }});
}

// Outside the spectrum display a measurement is ignored, whatever window it names.
TEST_F(PolyvaHostArguments, StartVisualFFTOutsideTheSpectrumIgnoresAnyWindow) {
    int measures = 0;
    // Counts NewFFTMeasure events; the bool adds 1 or 0.
    onEvent_ = [&](DispId id, Args&) { measures += id == polyva::event::NewFFTMeasure; };
    QWidget picture;
    testsupport::ExpectVisualFFTTakesAnyWindow(
        [&](std::int16_t mode, const Variant& window) { ctl_->Call(id::StartVisualFFT, mode, window); },
        platform::ui::WindowHandle(&picture));
    // No window, real or not, may lead to a measurement event.
    EXPECT_EQ(measures, 0);
}

}  // namespace
}  // namespace controls::multiascan
