/*
 * Checks that PRNotify delivers each code synchronously to its connected sinks and rejects any
 * member call, and that a notification still reaches later sinks when an earlier one releases the
 * notifier. The DACData test loads curve points from a channel double, checks the -1 answers for
 * indexes outside the points held, and checks that the count is capped at the table size.
 */
#include "instrument/PRNotify.h"

#include <vector>

#include <gtest/gtest.h>

#include "instrument/DACData.h"
#include "instrument/InstrumentIds.h"
#include "platform/com/AutomationError.h"
#include "testsupport/VoxtraDouble.h"

namespace instrument {
namespace {

TEST(PRNotify, NotifyRaisesTheCodeToEverySinkBeforeItReturns) {
    auto notify = PRNotify::Create();
    std::vector<std::int16_t> got;
    // The sink gets the Notification event id and the code as its first argument.
    notify->Events()->Connect([&](platform::DispId event, platform::Args& a) {
        EXPECT_EQ(event, prnotify_id::Notification);
        got.push_back(a[0].ToInt16());
    });
    notify->Notify(100);
    notify->Notify(104);
    EXPECT_EQ(got, (std::vector<std::int16_t>{100, 104}));
    try {
        // No member id is defined, so any call throws MemberNotSupported.
        notify->Call(1);
        ADD_FAILURE() << "PRNotify has no members";
    } catch (const platform::AutomationError& e) {
        EXPECT_EQ(e.Number(), platform::err::MemberNotSupported);
    }
}

// A sink may let go of the last reference to the notifier as it hears a notification:
// the sinks connected after it still hear that notification, and the notifier goes once
// the notification is over.
TEST(PRNotify, ASinkAfterOneThatReleasedTheNotifierStillHearsTheNotification) {
    auto notify = PRNotify::Create();
    // The raw pointer and the weak_ptr outlive notify, which the first sink resets while the call
    // is under way.
    PRNotify* const raw = notify.get();
    const std::weak_ptr<PRNotify> weak = notify;
    std::vector<std::int16_t> later;
    bool aliveLater = false;
    raw->Events()->Connect([&](platform::DispId, platform::Args&) { notify.reset(); });
    raw->Events()->Connect([&](platform::DispId, platform::Args& a) {
        later.push_back(a[0].ToInt16());
        // Records whether the notifier still existed when the second sink ran.
        aliveLater = !weak.expired();
    });
    raw->Notify(101);
    EXPECT_EQ(later, (std::vector<std::int16_t>{101}));
    EXPECT_TRUE(aliveLater);
    EXPECT_TRUE(weak.expired()) << "the notifier outlived the notification";
}

class CurveChannel : public testsupport::VoxtraDouble, public DACData::Source {
public:
    // Fills two points but reports count, which tests can set above the table size.
    std::int16_t GetDACData(DACData::Points& points) override {
        points[0] = {1.5f, 300, 20.0f};
        points[1] = {3.0f, 150, 20.0f};
        return count;
    }
    std::int16_t count = 2;
};

TEST(DACData, AnswersMinusOneOutsideThePointsHeld) {
    auto data = DACData::Create();
    EXPECT_EQ(data->Get(dacdata_id::DacPoints).ToInt16(), 0);
    EXPECT_EQ(data->Get(dacdata_id::DACTime, std::int16_t{0}).ToSingle(), -1.0f);
    EXPECT_EQ(data->Get(dacdata_id::Gain, std::int16_t{0}).ToSingle(), -1.0f);
    EXPECT_EQ(data->Get(dacdata_id::Y, std::int16_t{0}).ToInt16(), -1);

    // A double that is not a DACData::Source has no points to give, so loading fails.
    EXPECT_FALSE(data->LoadFromChannel(std::make_shared<testsupport::VoxtraDouble>()));
    auto channel = std::make_shared<CurveChannel>();
    ASSERT_TRUE(data->LoadFromChannel(channel));
    EXPECT_EQ(data->Get(dacdata_id::DacPoints).ToInt16(), 2);
    EXPECT_EQ(data->Get(dacdata_id::DACTime, std::int16_t{1}).ToSingle(), 3.0f);
    EXPECT_EQ(data->Get(dacdata_id::Y, std::int16_t{0}).ToInt16(), 300);
    // Index 2 is past the two points loaded and -1 is before the first; both answer -1.
    EXPECT_EQ(data->Get(dacdata_id::Y, std::int16_t{2}).ToInt16(), -1);
    EXPECT_EQ(data->Get(dacdata_id::Y, std::int16_t{-1}).ToInt16(), -1);

    // A count beyond the table never opens reads past it.
    channel->count = 300;
    ASSERT_TRUE(data->LoadFromChannel(channel));
    EXPECT_EQ(data->Get(dacdata_id::DacPoints).ToInt16(), DACData::kMaxPoints);
}

}  // namespace
}  // namespace instrument
