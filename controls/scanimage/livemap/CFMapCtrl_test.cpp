// What Initialize goes on with after its curve request: no further once the host's handler
// changed what it reads (the map, the scan's state, the view, the colour mode, the
// normalisation); to the map whole, with the curve the host answered and the picture of
// its properties, after a handler that only read, wrote a value held, or set what only a
// save reads (the texts, Instrument, Mode08).
#include "controls/scanimage/livemap/CFMapCtrl.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/livemap/screen/FMapScreen.h"
#include "controls/scanimage/scanfile/ColumnGeometry.h"
#include "platform/com/Array.h"

namespace controls::scanimage {
namespace {

namespace id = tervask::fmap;
using platform::Args;
using platform::DispId;
using platform::Variant;

// What Initialize and the picture read; not the texts, Instrument or Mode08.
std::string Held(const CFMapCtrl& c) {
    const FMapEngine& m = c.Engine();
    std::ostringstream s;
    s << "initialised " << m.IsInitialized() << "; scanning " << m.IsScanning() << "; dirty " << m.Dirty()
      << "; colour mode " << m.ColorMode() << "; normalised " << m.DACNormalize() << "; curve " << m.CurveMode()
      << "; columns " << m.Slots().size() << "; last column " << m.LastColumn() << "; view " << m.View().ViewStart()
      << "; arrows " << m.View().Buttons().shown << m.View().Buttons().leftEnabled << m.View().Buttons().rightEnabled
      << "; palette";
    for (const auto& e : m.Palette()) s << " " << int{e.red} << "," << int{e.green} << "," << int{e.blue};
    return s.str();
}

struct HostCall {
    std::string what;
    std::function<void(CFMapCtrl&)> run;
};

std::vector<HostCall> EveryMember(const std::string& file) {
    using S = std::int16_t;
    return {
        {"every read",
         [](CFMapCtrl& c) {
             for (const DispId p : {id::kColorMode, id::kTime, id::kTimeOut, id::kEncoderName, id::kComments, id::kDirty,
                                    id::kCommentsCharset, id::kDACNormalize, id::kMode08})
                 (void)c.Get(p);
             (void)c.Get(id::kInstrument, S{0});
         }},
        {"ColorMode another", [](CFMapCtrl& c) { c.Put(id::kColorMode, (c.ColorMode() + 1) % 4); }},
        {"ColorMode held", [](CFMapCtrl& c) { c.Put(id::kColorMode, c.ColorMode()); }},
        {"ColorMode outside the tables", [](CFMapCtrl& c) { c.Put(id::kColorMode, 7); }},
        {"Time another", [](CFMapCtrl& c) { c.Put(id::kTime, S(c.Time() + 1)); }},
        {"Time held", [](CFMapCtrl& c) { c.Put(id::kTime, c.Time()); }},
        {"TimeOut another", [](CFMapCtrl& c) { c.Put(id::kTimeOut, S(c.TimeOut() + 5)); }},
        {"EncoderName another", [](CFMapCtrl& c) { c.Put(id::kEncoderName, std::string("wheel 2")); }},
        {"Comments another", [](CFMapCtrl& c) { c.Put(id::kComments, std::string("plate 7")); }},
        {"Comments held", [](CFMapCtrl& c) { c.Put(id::kComments, c.Comments()); }},
        {"CommentsCharset another", [](CFMapCtrl& c) { c.Put(id::kCommentsCharset, c.CommentsCharset() + 1); }},
        {"Instrument another", [](CFMapCtrl& c) { c.Put(id::kInstrument, S{3}, 2.5f); }},
        {"DACNormalize another", [](CFMapCtrl& c) { c.Put(id::kDACNormalize, !c.DACNormalize()); }},
        {"DACNormalize held", [](CFMapCtrl& c) { c.Put(id::kDACNormalize, c.DACNormalize()); }},
        {"Mode08 another", [](CFMapCtrl& c) { c.Put(id::kMode08, !c.Mode08()); }},
        {"Mode08 held", [](CFMapCtrl& c) { c.Put(id::kMode08, c.Mode08()); }},
        {"Initialize", [](CFMapCtrl& c) { (void)c.Call(id::kInitialize, 0, 500, 20.0f, false, 32); }},
        {"Initialize refused", [](CFMapCtrl& c) { (void)c.Call(id::kInitialize, 0, 0, 20.0f, false, 32); }},
        {"StartScan", [](CFMapCtrl& c) { (void)c.Call(id::kStartScan); }},
        {"StopScan", [](CFMapCtrl& c) { (void)c.Call(id::kStopScan); }},
        {"SetAScan",
         [](CFMapCtrl& c) {
             platform::Array points(platform::VarType::Int16, 64);
             for (std::int32_t i = 0; i < 64; ++i) points.Set(i, std::int16_t{300});
             (void)c.Call(id::kSetAScan, 10.0f, Variant::Ref(points));
         }},
        {"SaveToFile", [file](CFMapCtrl& c) { (void)c.Call(id::kSaveToFile, file); }},
    };
}

// Initialize under a curve request whose handler answers a curve and then makes `call`:
// a call that changed what Initialize reads stops it with the curve not taken, the
// control as the handler left it and the answer for the map the handler left; any other leaves the map whole as a
// handler that only answers gets it. Either way the window shows what the control holds.
TEST(CFMapCtrl, InitializeGoesOnExactlyWhenItsCurveRequestChangedNothingItReads) {
    QWidget host;
    const auto file = std::filesystem::temp_directory_path() / ("fmap-rule-" + std::to_string(::getpid()) + ".fmp");
    const auto run = [&host](const HostCall* call, bool& counted, std::string& atHandler) {
        auto map = CFMapCtrl::Create();
        EXPECT_NE(map->CreateControlWindow(&host), nullptr);
        bool acted = false;
        map->Events()->Connect([&](DispId event, Args& a) {
            // The first request only: a handler's own Initialize asks again.
            if (event != id::kCurveRequest || std::exchange(acted, true)) return;
            a[0].Assign(std::int16_t{1});
            platform::Array& points = a[1].MutableArray();
            for (std::int32_t i = 0; i < points.Size(); ++i) points.Set(points.LowerBound() + i, std::int16_t{150});
            if (call == nullptr) return;
            const std::string before = Held(*map);
            call->run(*map);
            atHandler = Held(*map);
            counted = atHandler != before;
        });
        const bool made = map->Initialize(0, 1000, 25.0f, false, 64);
        struct Result {
            bool made;
            std::string end;
            bool pictureAgrees;
        };
        platform::gfx::Canvas expected(FMapScreen::kWidth, FMapScreen::kHeight);
        FMapScreen::Compose(map->Engine(), expected);
        const Result r{made, Held(*map), map->Picture().Image() == expected.Image()};
        map->DestroyControlWindow();
        return r;
    };
    bool unused = false;
    std::string none;
    const auto plain = run(nullptr, unused, none);
    ASSERT_TRUE(plain.made);
    ASSERT_NE(plain.end.find("curve 1;"), std::string::npos);
    int counted = 0, harmless = 0;
    for (const HostCall& call : EveryMember(file.string())) {
        SCOPED_TRACE(call.what);
        bool changed = false;
        std::string atHandler;
        const auto r = run(&call, changed, atHandler);
        EXPECT_TRUE(r.pictureAgrees);
        if (changed) {
            ++counted;
            EXPECT_EQ(r.made, atHandler.starts_with("initialised 1")) << "Initialize answers for the map the handler left";
            EXPECT_EQ(r.end, atHandler) << "Initialize went on after the handler's change";
        } else {
            ++harmless;
            EXPECT_TRUE(r.made) << "Initialize stopped after a call that changed nothing it reads";
            EXPECT_EQ(r.end, plain.end);
        }
    }
    EXPECT_GE(counted, 6);
    EXPECT_GE(harmless, 10);
    std::filesystem::remove(file);
}

// A host that holds the control while its call runs and lets its only reference go in a
// handler of an event the call raises: the control raises nothing more to it, with a
// window or without, and goes as the call returns. Initialize's curve request is the
// control's only event.
TEST(CFMapCtrl, AHostThatLetsTheControlGoInsideAnEventHearsNothingMore) {
    struct Case {
        const char* name;
        bool scanned;  // a scan recorded before, which the Initialize discards
    };
    const Case cases[] = {{"Initialize's curve request", false}, {"the curve request of an Initialize after a scan", true}};
    const auto initialize = [](CFMapCtrl& c) { (void)c.Call(id::kInitialize, 0, 500, 20.0f, false, 32); };
    for (const Case& c : cases) {
        for (const bool windowed : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (windowed ? ", with a window" : ", without a window"));
            QWidget host;
            auto map = CFMapCtrl::Create();
            if (windowed) ASSERT_NE(map->CreateControlWindow(&host), nullptr);
            if (c.scanned) {
                initialize(*map);
                map->StartScan();
                const std::vector<std::int16_t> samples(32, 100);
                map->SetAScan(1.0f, samples);
                map->StopScan();
            }
            const std::weak_ptr<CFMapCtrl> watch = map;
            bool released = false;
            std::vector<DispId> heard;
            map->Events()->Connect([&](DispId event, Args&) {
                if (released) heard.push_back(event);
                released = true;
                map.reset();
            });
            {
                const std::shared_ptr<CFMapCtrl> caller = map;
                initialize(*caller);
                EXPECT_FALSE(watch.expired());
            }
            EXPECT_TRUE(released) << "no event raised";
            EXPECT_TRUE(heard.empty()) << "an event raised after the release";
            EXPECT_TRUE(watch.expired());
        }
    }
}

}  // namespace
}  // namespace controls::scanimage
