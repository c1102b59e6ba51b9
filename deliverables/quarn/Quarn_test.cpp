// The Quarn library as a host sees it: registration, the control by ProgID, its
// requests answered by reference, a weld recorded and saved, then reopened in an
// analysing control, measured and pictured, all by member number.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/weld/QuarnIds.h"
#include "platform/com/Array.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/server/CreateObject.h"
#include "platform/registry/Registry.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::com;

// Each test gets a fresh temporary folder that holds both the registry store and the saved files,
// with the Quarn server registered into that store.
class QuarnTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, inside the string's own buffer, so
        // pattern holds the created folder's name afterwards.
        std::string pattern = (fs::path(testing::TempDir()) / "quarn-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The store must point inside the folder before RegisterServer runs, so the registration
        // is written there and removed with the folder.
        registry::SetStoreFolder(folder_ / "registry");
        ASSERT_EQ(RegisterServer(ORVEX_QUARN_LIBRARY), hresult::Ok);
    }
    void TearDown() override {
        // The store is pointed away from the registry subfolder before the folder is deleted, so
        // the deleted store is no longer the current one.
        registry::SetStoreFolder(folder_ / "gone");
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

// 45 degrees, full skip, 20 mm wall over 200 mm; 401 rectified samples.
void AnswerGeometry(const DispatchPtr& weld, std::vector<std::string>& events) {
    // The control asks for geometry through events, and the handler answers by assigning into the
    // event's arguments. Every event number is also logged as text.
    weld->Events()->Connect([&events](DispId event, Args& a) {
        events.push_back(std::to_string(event));
        if (event == quarn::kGeometryRequest) {
            a[0].Assign(std::int32_t{0});
            a[1].Assign(200.0f);
            a[2].Assign(20.0f);
            a[3].Assign(std::int16_t{45});
            a[4].Assign(std::int16_t{1});
        } else if (event == quarn::kAScanInfoRequest) {
            // Only the sample count is answered for A-scan info, and 401 matches the length of the
            // samples array sent later.
            a[2].Assign(std::int32_t{401});
        }
    });
}

TEST_F(QuarnTest, RecordsSavesAndReopensAWeld) {
    DispatchPtr recorder = CreateObject(quarn::kProgId);
    ASSERT_NE(recorder, nullptr);
    std::vector<std::string> events;
    AnswerGeometry(recorder, events);
    // Initialize raises the requests to the handler, so the angle and length read back are the
    // values assigned there.
    ASSERT_TRUE(recorder->Call(quarn::kInitialize).ToBool());
    EXPECT_EQ(recorder->Get(quarn::kProbeAngle).ToInt32(), 45);
    EXPECT_NEAR(recorder->Get(quarn::kScanLength).ToSingle(), 200.0f, 1e-6);
    recorder->Call(quarn::kStartScan);
    Array samples(VarType::Int16, 401);
    // Every sample is 20 except index 300, which is 900: a single echo peak.
    for (std::int32_t i = 0; i < 401; ++i) samples.Set(i, static_cast<std::int16_t>(i == 300 ? 900 : 20));
    // x steps from 0 to 200 inclusive, giving 201 positions. Each receives the same array by
    // reference, and whole-number float steps add up exactly.
    for (float x = 0; x <= 200.0f; x += 1.0f) recorder->Call(quarn::kSetAScan, x, Variant::Ref(samples));
    recorder->Call(quarn::kStopScan);
    EXPECT_TRUE(recorder->Get(quarn::kDirty).ToBool());
    const fs::path file = folder_ / "weld.qrn";
    recorder->Call(quarn::kSaveToFile, file.string());
    ASSERT_TRUE(fs::exists(file));
    // Once the recorder has recorded, it refuses a switch to working mode 1, and its mode stays 0.
    EXPECT_THROW(recorder->Put(quarn::kWorkingMode, 1), AutomationError);
    EXPECT_EQ(recorder->Get(quarn::kWorkingMode).ToInt32(), 0);
    EXPECT_THROW(recorder->Get(quarn::kTmpGainChange), AutomationError);

    DispatchPtr analyser = CreateObject(quarn::kProgId);
    // The site starts in design mode, so the working mode can be set before a window exists. Run
    // mode follows, before the window is created.
    AmbientSite site(UserMode::Design);
    auto control = std::dynamic_pointer_cast<Control>(analyser);
    control->SetSite(&site);
    analyser->Put(quarn::kWorkingMode, 1);
    EXPECT_THROW(analyser->Get(quarn::kScanLength), AutomationError);
    site.SetUserMode(UserMode::Run);
    ASSERT_NE(control->CreateControlWindow(nullptr), nullptr);
    std::vector<std::string> seen;
    analyser->Events()->Connect([&seen](DispId event, Args&) { seen.push_back(std::to_string(event)); });
    // In analysing mode, Initialize fails without raising a single event, so the data can only
    // come from the file.
    EXPECT_FALSE(analyser->Call(quarn::kInitialize).ToBool());
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(analyser->Call(quarn::kLoadFromFile, file.string()).ToBool());
    EXPECT_TRUE(analyser->Get(quarn::kInitialized).ToBool());
    EXPECT_EQ(analyser->Get(quarn::kSkipNo).ToInt32(), 1);
    EXPECT_FLOAT_EQ(analyser->Call(quarn::kGetMeasMarker, quarn::qrnMeasL, quarn::qrnRed).ToSingle(), -201.0f);
    EXPECT_FLOAT_EQ(analyser->Call(quarn::kGetMeasMarker, quarn::qrnMeasW, 5).ToSingle(), -1.0f);
    EXPECT_FLOAT_EQ(analyser->Get(quarn::kFiltLevel).ToSingle(), -20.0f);

    analyser->Call(quarn::kAddSnapshot);
    EXPECT_EQ(analyser->Get(quarn::kSnapshotsCount).ToInt32(), 1);
    // Snapshots count from 1, so index 1 is the one just added.
    analyser->Call(quarn::kGetSnapshot, std::int16_t{1});
    DispatchPtr picture = analyser->Get(quarn::kSnapshotPicture).ToObject();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Get(quarn::picture::kWidth).ToInt32(), 634);
    EXPECT_TRUE(picture->Call(quarn::picture::kSavePng, (folder_ / "weld.png").string()).ToBool());
    // The window goes first, then the site is detached, because the stack-held site ends with the
    // test.
    control->DestroyControlWindow();
    control->SetSite(nullptr);
}

}  // namespace
