// The live scan map control "TERVASK.FMapCtrl.1": the automation shell over the map
// engine and its picture, with its properties, persistence, events and window.
//   auto map = CFMapCtrl::Create();
//   map->Call(tervask::fmap::kInitialize, 0, 1000, 25.0f, false, 512);
//   map->Call(tervask::fmap::kStartScan);  map->Call(tervask::fmap::kSetAScan, 10.0f, Variant::Ref(samples));
#pragma once

#include <memory>
#include <span>
#include <string>

#include "controls/scanimage/livemap/engine/FMapEngine.h"
#include "controls/scanimage/kit/ScrollArrows.h"
#include "platform/com/control/Control.h"
#include "platform/gfx/Canvas.h"

namespace controls::scanimage {

class CFMapCtrl final : public platform::com::Control {
public:
    static constexpr platform::com::ExchangeVersion kVersion{1, 2};
    static constexpr platform::com::Extent kSize{427, 455};

    static std::shared_ptr<CFMapCtrl> Create();
    CFMapCtrl();
    ~CFMapCtrl() override;

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    std::int32_t ColorMode() const { return map_.ColorMode(); }
    void SetColorMode(std::int32_t mode);
    std::int16_t Time() const { return map_.Common().time; }
    void SetTime(std::int16_t v);
    std::int16_t TimeOut() const { return map_.Common().timeOut; }
    void SetTimeOut(std::int16_t v);
    const std::string& EncoderName() const { return map_.Common().encoderName; }
    void SetEncoderName(std::string v);
    const std::string& Comments() const { return map_.Common().comments; }
    void SetComments(std::string v);
    std::int32_t CommentsCharset() const { return map_.Common().commentsCharset; }
    void SetCommentsCharset(std::int32_t v);
    bool Dirty() const { return map_.Dirty(); }
    float Instrument(std::int16_t index) const;
    void SetInstrument(std::int16_t index, float value);
    bool DACNormalize() const { return map_.DACNormalize(); }
    void SetDACNormalize(bool on);
    bool Mode08() const { return mode08_; }
    // Read only by SaveToFile, at once: no member's work depends on it.
    void SetMode08(bool on) { mode08_ = on; }

    bool Initialize(std::int32_t measUnit, std::int32_t regionLength, float regionWidth, bool rfMode,
                    std::int32_t rangePoints);
    void StartScan();
    void StopScan();
    void SetAScan(float position, std::span<const std::int16_t> samples);
    void SaveToFile(const std::string& fileName);
    // The scroll buttons' messages (codes 0 to 3).
    void OnHScroll(std::int32_t code);

    const FMapEngine& Engine() const { return map_; }
    // The run-time picture as the window shows it.
    const platform::gfx::Canvas& Picture() const { return picture_; }
    const ScrollArrows& Arrows() const { return arrows_; }

protected:
    void DoPropExchange(platform::com::PropExchange& px) override;
    void OnSetExtent(platform::com::Extent& extent) override { extent = kSize; }
    void OnDraw(QPainter& painter, const QRect& bounds) override;
    int OnCreate() override;
    void OnDestroy() override;
    // The map's count of changes (FMapEngine::Changes): the curve request answers no once
    // its handler changed what Initialize reads afterwards.
    std::uint64_t WorkLife() const override { return map_.Changes(); }

private:
    void Redraw();

    FMapEngine map_;
    bool mode08_ = false;
    platform::gfx::Canvas picture_;
    ScrollArrows arrows_;
};

}  // namespace controls::scanimage
