#include "controls/scanimage/livetofd/CTofdCtrl.h"

#include <limits>

#include <gtest/gtest.h>

#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/scanimage/livemap/CFMapCtrl.h"
#include "platform/com/control/PropertyBag.h"
#include "platform/ui/ModalDialog.h"

#include <QWidget>

namespace controls::scanimage {
namespace {

using platform::com::PropertyBag;

TEST(CTofdCtrl, PersistedPropertiesByVersion) {
    auto tofd = CTofdCtrl::Create();
    tofd->SetDiscrete(true);
    tofd->SetTOFDLogic(1);
    tofd->SetTOFDRange(2);
    tofd->SetComments("weld 4");
    ASSERT_TRUE(tofd->Initialize({1, 50.0f, 3.0f, 30.0f, 256, 0.5f, 3230.0f, 120}));
    PropertyBag bag;
    tofd->Save(bag);
    EXPECT_EQ(bag.Version(), (platform::com::ExchangeVersion{1, 2}));

    struct Case {
        platform::com::ExchangeVersion version;
        bool discrete;
        std::int16_t logic, range;
    };
    for (const Case& c : {Case{{1, 2}, true, 1, 2}, Case{{1, 1}, true, 0, 0}, Case{{1, 0}, false, 0, 0}}) {
        SCOPED_TRACE(c.version.minor);
        PropertyBag stored = bag;
        stored.SetVersion(c.version);
        auto loaded = CTofdCtrl::Create();
        loaded->Load(stored);
        EXPECT_EQ(loaded->Discrete(), c.discrete);
        EXPECT_EQ(loaded->TOFDLogic(), c.logic);
        EXPECT_EQ(loaded->TOFDRange(), c.range);
        EXPECT_EQ(loaded->Comments(), "weld 4");
        EXPECT_EQ(loaded->Setup().scanDistance, 120);
        EXPECT_EQ(loaded->Setup().usVelocity, 3230.0f);
        EXPECT_EQ(loaded->Setup().measUnit, 1);
        EXPECT_FALSE(loaded->IsModified());
    }
}

TEST(CTofdCtrl, AStoredScanDistanceBeyondSixteenBitsLoadsAsTheDefault) {
    struct Case {
        float stored;
        std::int16_t loaded;
    };
    const Case cases[] = {{120.0f, 120}, {-32768.0f, -32768}, {32767.5f, 32767}, {32768.0f, 0}, {-1e9f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PropertyBag bag({1, 2});
        bag.Set("ScanDistance", c.stored);
        auto tofd = CTofdCtrl::Create();
        tofd->Load(bag);
        EXPECT_EQ(tofd->Setup().scanDistance, c.loaded);
    }
}

TEST(LiveControls, EveryNewWindowStartsWithMode08Off) {
    struct Case {
        const char* name;
        std::shared_ptr<platform::com::Control> control;
        int mode08;
    };
    const Case cases[] = {{"TOFD", CTofdCtrl::Create(), tervask::tofd::kMode08},
                          {"map", CFMapCtrl::Create(), tervask::fmap::kMode08}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        c.control->Put(c.mode08, true);
        ASSERT_NE(c.control->CreateControlWindow(&host), nullptr);
        EXPECT_FALSE(c.control->Get(c.mode08).ToBool());
        c.control->Put(c.mode08, true);
        c.control->DestroyControlWindow();
        ASSERT_NE(c.control->CreateControlWindow(&host), nullptr);
        EXPECT_FALSE(c.control->Get(c.mode08).ToBool()) << "made again";
        c.control->DestroyControlWindow();
    }
}

TEST(CFMapCtrl, PersistedPropertiesAndTheirDefaults) {
    auto fresh = CFMapCtrl::Create();
    EXPECT_EQ(fresh->EncoderName(), "Default");
    fresh->SetColorMode(2);
    fresh->SetTime(1);
    fresh->SetTimeOut(30);
    fresh->SetEncoderName("Wheel");
    EXPECT_TRUE(fresh->IsModified());
    PropertyBag bag;
    fresh->Save(bag);
    auto loaded = CFMapCtrl::Create();
    loaded->Load(bag);
    EXPECT_EQ(loaded->ColorMode(), 2);
    EXPECT_EQ(loaded->Time(), 1);
    EXPECT_EQ(loaded->TimeOut(), 30);
    EXPECT_EQ(loaded->EncoderName(), "Wheel");
    EXPECT_EQ(loaded->Engine().Palette()[100], platform::gfx::RgbEntry(100, 100, 100));
}

}  // namespace
}  // namespace controls::scanimage

namespace controls::scanimage {
namespace {

TEST(LiveArrows, FollowTheMapsViewAndScrollIt) {
    QWidget host;
    auto map = CFMapCtrl::Create();
    ASSERT_NE(map->CreateControlWindow(&host), nullptr);
    ASSERT_TRUE(map->Initialize(0, 1000, 25.0f, false, 64));
    QWidget* left = map->Arrows().Left();
    QWidget* right = map->Arrows().Right();
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->isVisibleTo(&host));
    EXPECT_TRUE(right->isEnabled());
    EXPECT_FALSE(left->isEnabled());
    map->StartScan();
    EXPECT_FALSE(right->isVisibleTo(&host));
    map->StopScan();
    // A press of the right arrow is one line step; the left one comes alive.
    ASSERT_TRUE(platform::ui::ClickControl(*map->Window(), ScrollArrows::kRightId));
    EXPECT_EQ(map->Engine().View().ViewStart(), 30);
    EXPECT_TRUE(left->isEnabled());
    // A window made again scrolls one step a press, as before.
    map->DestroyControlWindow();
    ASSERT_NE(map->CreateControlWindow(&host), nullptr);
    ASSERT_TRUE(platform::ui::ClickControl(*map->Window(), ScrollArrows::kRightId));
    EXPECT_EQ(map->Engine().View().ViewStart(), 60);
    map->DestroyControlWindow();
}

TEST(LiveArrows, TheDiscreteTofdShowsItsMarkerStripWhileScanning) {
    QWidget host;
    auto tofd = CTofdCtrl::Create();
    tofd->SetDiscrete(true);
    ASSERT_NE(tofd->CreateControlWindow(&host), nullptr);
    ASSERT_TRUE(tofd->Initialize({0, 50.0f, 3.0f, 30.0f, 256, 0.5f, 3230.0f, 300}));
    QWidget* strip = tofd->MarkerStrip().Window();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isVisibleTo(&host));
    tofd->StartScan();
    EXPECT_TRUE(strip->isVisibleTo(&host));
    EXPECT_FALSE(tofd->Arrows().Right()->isVisibleTo(&host));
    tofd->StopScan();
    EXPECT_FALSE(strip->isVisibleTo(&host));
    EXPECT_TRUE(tofd->Arrows().Right()->isVisibleTo(&host));
    tofd->DestroyControlWindow();
}

}  // namespace
}  // namespace controls::scanimage
