// Record addresses and windows that a host passes: only memory the platform layer lent
// is taken, any other address raises and leaves the control as it was; a window number
// that names no window of the process is never used, and raises nothing.
#include "controls/ascan/CVistelCtrlDispatch.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/CVistelCtrl.h"
#include "controls/ascan/engine/AcquisitionTestSupport.h"
#include "platform/com/LentMemory.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/ui/WindowHandles.h"
#include "testsupport/HostArguments.h"

namespace controls::ascan {
namespace {

namespace id = vistel::id;
using platform::Args;
using platform::Array;
using platform::DispId;
using platform::LentMemory;
using platform::Variant;
using platform::VarType;

// Lays out three 8-byte mark records at offsets 0, 8 and 16, each a float frequency followed by x
// = 100 + m and y = 50 as int16. That is 24 bytes in all, so first(23) leaves the third record one
// byte short.
std::array<std::byte, 24> MarkRecords(float f0, float f1, float f2) {
    std::array<std::byte, 24> records{};
    const float freqs[3] = {f0, f1, f2};
    for (int m = 0; m < 3; ++m) {
        const std::int16_t x = static_cast<std::int16_t>(100 + m), y = 50;
        std::memcpy(records.data() + 8 * m, &freqs[m], 4);
        std::memcpy(records.data() + 8 * m + 4, &x, 2);
        std::memcpy(records.data() + 8 * m + 6, &y, 2);
    }
    return records;
}

// Writes count DACPoint records back to back, record i holding 10*(i+1), 400 - 100*i and 20. With
// count 2 the first record carries 400, the value the curve test expects in column 0 of the DAC
// array.
std::vector<std::byte> DacRecords(int count) {
    std::vector<std::byte> bytes(static_cast<std::size_t>(count) * DACPoint::kBytes);
    for (int i = 0; i < count; ++i)
        DACPoint{10.0f * static_cast<float>(i + 1), static_cast<std::int16_t>(400 - 100 * i), 20.0f}.WriteTo(
            bytes.data() + i * DACPoint::kBytes);
    return bytes;
}

// Both builds of the A-scan control, at run time without a window.
class VistelHostArguments : public testing::TestWithParam<BoardKind> {
protected:
    // The site is attached before any test body runs a member, and every event goes through
    // onEvent_. A test can therefore install or replace its handler at any point, and an empty
    // handler drops the event.
    VistelHostArguments() {
        ctl_->SetSite(&site_);
        events_ = ctl_->Events()->Connect([this](DispId id, Args& args) {
            if (onEvent_) onEvent_(id, args);
        });
    }
    // GetFFTMark fills all three references, but only the frequency is returned, since that is
    // what the mark tests compare.
    float Mark(std::int16_t m) {
        float freq = 0;
        std::int16_t x = 0, y = 0;
        ctl_->Call(id::GetFFTMark, m, Variant::Ref(freq), Variant::Ref(x), Variant::Ref(y));
        return freq;
    }
    // GetDACArray copies back as many values as the 400-element array holds, and the test reads
    // one column of it.
    std::int16_t DacColumn(int column) {
        Array out(VarType::Int16, 400);
        ctl_->Call(id::GetDACArray, Variant::Ref(out));
        return out.Get(column).ToInt16();
    }

    // Members are initialized in declaration order, so the temporary registry exists before the
    // control is created and is destroyed after ctl_.
    testing_support::ScopedTempRegistry registry_;
    platform::com::AmbientSite site_{platform::com::UserMode::Run};
    std::shared_ptr<CVistelCtrl> ctl_ = CVistelCtrl::Create(GetParam());
    std::function<void(DispId, Args&)> onEvent_;
    platform::ConnectionPoint::Cookie events_ = 0;
};

TEST_P(VistelHostArguments, SetFFTMarksTakesOnlyLentRecords) {
    const auto shown = MarkRecords(2.5f, 3.5f, -1.0f);
    const LentMemory lent{std::span<const std::byte>(shown)};
    ctl_->Call(id::SetFFTMarks, lent.Argument());
    ASSERT_EQ(Mark(0), 2.5f);

    const auto other = MarkRecords(7.0f, 7.0f, 7.0f);
    const LentMemory tooShort{std::span<const std::byte>(other).first(23)};
    // Every unlent address, plus a lent block one byte short, must raise InvalidCall and leave all
    // three marks as the first call set them.
    auto cases = testsupport::UnlentAddresses();
    cases.emplace_back("23 of 24 bytes", tooShort.Argument());
    for (const auto& [what, address] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(testsupport::AutomationErrorOf([&, address = address] { ctl_->Call(id::SetFFTMarks, address); }), platform::err::InvalidCall);
        EXPECT_EQ(Mark(0), 2.5f) << "the marks stay";
        EXPECT_EQ(Mark(2), -1.0f);
    }
    ctl_->Call(id::SetFFTMarks, std::int32_t{0});  // none: nothing happens
    EXPECT_EQ(Mark(1), 3.5f);
    const auto hide = MarkRecords(-0.5f, 0.0f, 4.0f);
    const LentMemory lentHide{std::span<const std::byte>(hide)};
    ctl_->Call(id::SetFFTMarks, lentHide.Argument());
    EXPECT_EQ(Mark(0), -1.0f) << "the control still takes good records";
    EXPECT_EQ(Mark(1), 0.0f);
    EXPECT_EQ(Mark(2), 4.0f);
}

TEST_P(VistelHostArguments, CurveRecordsAreReadOnlyFromALentBlockLargeEnough) {
    ctl_->Put(id::USVelocity, 5920.0f);
    const auto two = DacRecords(2);
    const LentMemory lentTwo{std::span<const std::byte>(two)};
    ctl_->Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{2}, lentTwo.Argument());
    const std::int16_t loaded = DacColumn(0);
    ASSERT_EQ(loaded, 400);

    const auto three = DacRecords(3);
    const LentMemory lentThree{std::span<const std::byte>(three)};
    auto cases = testsupport::UnlentAddresses();
    // Asking three records of a two-record block fails exactly as an unlent address does.
    cases.emplace_back("three records asked of two", lentTwo.Argument());
    for (const auto& [what, address] : cases) {
        SCOPED_TRACE(what);
        // The unlent cases ask for two records, so the address alone is what fails.
        const std::int16_t count = what.starts_with("three") ? 3 : 2;
        EXPECT_EQ(testsupport::AutomationErrorOf([&, address = address] { ctl_->Call(id::SetCurveMileStones, std::int16_t{0}, count, address); }),
                  platform::err::InvalidCall);
        // A failed load leaves the two points from before.
        EXPECT_EQ(ctl_->DACPoints().size(), 2u);
    }
    ctl_->Call(id::SetCurveMileStones, std::int16_t{0}, std::int16_t{3}, lentThree.Argument());
    EXPECT_EQ(ctl_->DACPoints().size(), 3u);
}

TEST_P(VistelHostArguments, AddDACPointWritesOnlyIntoAWritableLentList) {
    ctl_->Put(id::DACMode, 3);
    // One 40-record buffer backs three lendings: read-only, writable but only 39 records, and
    // later writable in full.
    std::vector<std::byte> list(40 * DACPoint::kBytes);
    const LentMemory readOnly{std::span<const std::byte>(list)};
    const LentMemory shortList{std::span<std::byte>(list).first(39 * DACPoint::kBytes)};
    auto cases = testsupport::UnlentAddresses();
    cases.emplace_back("a list lent only to be read", readOnly.Argument());
    cases.emplace_back("39 records", shortList.Argument());
    for (const auto& [what, address] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(testsupport::AutomationErrorOf([&, address = address] { (void)ctl_->Call(id::AddDACPoint, 20.0f, address); }), platform::err::InvalidCall);
    }
    const LentMemory writable{std::span<std::byte>(list)};
    // The full writable list passes the address check; false then comes from the control itself,
    // which is not acquiring.
    EXPECT_FALSE(ctl_->Call(id::AddDACPoint, 20.0f, writable.Argument()).ToBool()) << "not acquiring: refused as usual";
}

TEST_P(VistelHostArguments, AnAnswerToDbmmChangeThatNamesNoLentListGetsNothing) {
    std::array<std::byte, 40 * DACPoint::kBytes> host{};
    // The helper hands each answer to install. The handler answers only DBMMChange events whose
    // first argument is 40, by assigning the answer to the second, by-reference argument.
    testsupport::ExpectDbmmPointsOnlyInALentList(
        host, {[&](const Variant& answer) {
                   onEvent_ = [&, answer](DispId id, Args& args) {
                       if (id == vistel::event::DBMMChange && args[0].ToInt16() == 40) args[1].Assign(answer);
                   };
               },
               [&](float v) { ctl_->Put(id::DBMM, v); }, [&] { return ctl_->DACPoints().size() == 40u; },
               [&] { return DACPoint::ReadFrom(host.data()).amplitude; }});
}

// Outside the spectrum display a measurement is ignored, whatever window it names.
TEST_P(VistelHostArguments, StartVisualFFTOutsideTheSpectrumIgnoresAnyWindow) {
    int measures = 0;
    // A bool adds as 0 or 1, so measures counts NewFFTMeasure events only.
    onEvent_ = [&](DispId id, Args&) { measures += id == vistel::event::NewFFTMeasure; };
    QWidget picture;
    testsupport::ExpectVisualFFTTakesAnyWindow(
        [&](std::int16_t mode, const Variant& window) { ctl_->Call(id::StartVisualFFT, mode, window); },
        platform::ui::WindowHandle(&picture));
    // No spectrum measurement was raised, whatever window each call named.
    EXPECT_EQ(measures, 0);
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, VistelHostArguments, testing::Values(BoardKind::Vistel, BoardKind::Monela),
                         [](const testing::TestParamInfo<BoardKind>& info) {
                             // Names each instantiation after its board kind so test output tells
                             // the two builds apart.
                             return info.param == BoardKind::Vistel ? std::string("Vistel") : std::string("Monela");
                         });

}  // namespace
}  // namespace controls::ascan
