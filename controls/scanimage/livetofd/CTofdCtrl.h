// The live TOFD control "TERVASK.TofdCtrl.1": the automation shell over the TOFD
// engine and its picture, with its properties, persistence, registry settings and window.
//   auto tofd = CTofdCtrl::Create();
//   tofd->Call(tervask::tofd::kInitialize, 0, 60.0f, 2.0f, 40.0f, 1024, 1.0f, 5920.0f, std::int16_t{300});
//   tofd->Call(tervask::tofd::kStartScan);  tofd->Call(tervask::tofd::kSetAScan, 12.5f, Variant::Ref(samples));
#pragma once

#include <memory>
#include <span>
#include <string>

#include "controls/scanimage/livetofd/engine/TofdEngine.h"
#include "controls/scanimage/kit/ScrollArrows.h"
#include "controls/scanimage/kit/CPosMarker.h"
#include "platform/com/control/Control.h"
#include "platform/gfx/Canvas.h"

namespace controls::scanimage {

// Most property getters read straight from tofd_, so a value set here and one loaded or recorded
// by the engine are one and the same state.
class CTofdCtrl final : public platform::com::Control {
public:
    // Stamped on every save; in the tests, stores marked 1.1 load with TOFD logic and range back
    // at 0, and stores marked 1.0 also without the discrete mode.
    static constexpr platform::com::ExchangeVersion kVersion{1, 2};
    static constexpr platform::com::Extent kSize{427, 455};

    static std::shared_ptr<CTofdCtrl> Create();
    CTofdCtrl();
    ~CTofdCtrl() override;

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    const TofdSetup& Setup() const { return tofd_.Setup(); }
    std::int16_t ColorMode() const { return tofd_.ColorMode(); }
    void SetColorMode(std::int16_t mode);
    // True once a column has been recorded since the last Initialize; a failed Initialize or the
    // window's end clears it again.
    bool Dirty() const { return tofd_.Dirty(); }
    const std::string& Date() const { return tofd_.Common().date; }
    std::int16_t Time() const { return tofd_.Common().time; }
    void SetTime(std::int16_t v);
    std::int16_t Averaging() const { return tofd_.Averaging(); }
    void SetAveraging(std::int16_t v) { tofd_.SetAveraging(v); }
    const std::string& Comments() const { return tofd_.Common().comments; }
    void SetComments(std::string v);
    std::int16_t TimeOut() const { return tofd_.Common().timeOut; }
    void SetTimeOut(std::int16_t v);
    const std::string& EncoderName() const { return tofd_.Common().encoderName; }
    void SetEncoderName(std::string v);
    std::int32_t CommentsCharset() const { return tofd_.Common().commentsCharset; }
    void SetCommentsCharset(std::int32_t v);
    float Instrument(std::int16_t index) const;
    void SetInstrument(std::int16_t index, float value);
    // True only when the engine positions by discrete A-scans.
    bool Discrete() const { return tofd_.Mode() == Positioning::Discrete; }
    void SetDiscrete(bool on);
    std::int16_t TOFDLogic() const { return tofd_.TOFDLogic(); }
    void SetTOFDLogic(std::int16_t logic);
    std::int16_t TOFDRange() const { return tofd_.TOFDRange(); }
    void SetTOFDRange(std::int16_t range);
    // Held by the control, not the engine; the tests show each new window turning it off.
    bool Mode08() const { return mode08_; }
    void SetMode08(bool on) { mode08_ = on; }

    // A refused setup returns false and still drops any scan, slots and picture held before.
    bool Initialize(const TofdSetup& setup);
    void StartScan();
    void StopScan();
    void SetAScan(float position, std::span<const std::int16_t> samples);
    void SetDiscreteAScan(float position, float xDeviation, std::span<const std::int16_t> samples);
    void SaveToFile(const std::string& fileName);
    // 0 resets, 1 reads the machine's settings, 2 the user's; others do nothing.
    void ReadTOFDSettings(std::int16_t source);
    void OnHScroll(std::int32_t code);

    const TofdEngine& Engine() const { return tofd_; }
    // After a failed Initialize this equals the picture of a control never initialised, as the
    // tests check.
    const platform::gfx::Canvas& Picture() const { return picture_; }
    const ScrollArrows& Arrows() const { return arrows_; }
    const kit::CPosMarker& MarkerStrip() const { return marker_; }

protected:
    void DoPropExchange(platform::com::PropExchange& px) override;
    // Whatever extent the container asks for is replaced with kSize, so the control stays 427 by
    // 455.
    void OnSetExtent(platform::com::Extent& extent) override { extent = kSize; }
    void OnDraw(QPainter& painter, const QRect& bounds) override;
    int OnCreate() override;
    void OnDestroy() override;

private:
    void Redraw();
    // The arrows and, in discrete mode while scanning, the marker strip.
    void ShowWindowState();

    // Holds the setup, common properties, palette, slots and image that most accessors here read.
    TofdEngine tofd_;
    bool mode08_ = false;
    platform::gfx::Canvas picture_;
    ScrollArrows arrows_;
    kit::CPosMarker marker_;
};

}  // namespace controls::scanimage
