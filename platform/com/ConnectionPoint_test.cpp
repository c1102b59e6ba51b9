#include "platform/com/ConnectionPoint.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::Args;
using platform::ConnectionPoint;
using platform::DispId;
using platform::Variant;

constexpr DispId kDBMMChange = 7;
constexpr DispId kDBMMCancelled = 8;

TEST(ConnectionPoint, SinksAnswerThroughByReferenceArguments) {
    ConnectionPoint events;
    std::vector<std::string> order;
    std::int16_t hostPoints[40 * 6] = {};
    events.Connect([&](DispId id, Args& a) {
        order.push_back("first " + std::to_string(id));
        if (id == kDBMMCancelled) a[0].Assign(6.5f);
    });
    events.Connect([&](DispId id, Args& a) {
        order.push_back("second " + std::to_string(id));
        if (id == kDBMMCancelled) a[0].Assign(a[0].ToSingle() + 1);  // sees the first sink's answer
        if (id == kDBMMChange && a[0].ToInt16() == 40)
            a[1].Assign(Variant::FromAddress(reinterpret_cast<std::intptr_t>(hostPoints)));
    });

    float gain = 0;
    (void)events.Raise(kDBMMCancelled, Variant::Ref(gain));
    EXPECT_EQ(gain, 7.5f);

    // The raiser copies its records to whatever address the host answered.
    std::intptr_t address = 0;
    (void)events.Raise(kDBMMChange, std::int16_t{40}, Variant::RefAddress(address));
    ASSERT_EQ(address, reinterpret_cast<std::intptr_t>(hostPoints));
    const std::int16_t points[3] = {1, 2, 3};
    std::memcpy(reinterpret_cast<void*>(address), points, sizeof points);
    EXPECT_EQ(hostPoints[2], 3);

    EXPECT_EQ(order, (std::vector<std::string>{"first 8", "second 8", "first 7", "second 7"}));
}

TEST(ConnectionPoint, SinksMayRaiseConnectAndDisconnectWhileCalled) {
    ConnectionPoint events;
    std::vector<std::string> log;
    ConnectionPoint::Cookie first = 0;
    ConnectionPoint::Cookie second = 0;
    first = events.Connect([&](DispId id, Args&) {
        log.push_back("first " + std::to_string(id));
        if (id == 1) {
            events.Disconnect(first);   // drops itself
            events.Disconnect(second);  // and a later sink, not yet called
            events.Connect([&](DispId id2, Args&) { log.push_back("late " + std::to_string(id2)); });
            (void)events.Raise(2);      // nested raise sees the new list
        }
    });
    second = events.Connect([&](DispId id, Args&) { log.push_back("second " + std::to_string(id)); });
    events.Connect([&](DispId id, Args&) { log.push_back("third " + std::to_string(id)); });

    (void)events.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "third 2", "late 2", "third 1"}));
    log.clear();
    (void)events.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"third 3", "late 3"}));
}

TEST(ConnectionPoint, CookiesAreDistinctAndDisconnectingIsHarmless) {
    ConnectionPoint events;
    EXPECT_FALSE(events.HasSinks());
    int calls = 0;
    const auto a = events.Connect([&](DispId, Args&) { ++calls; });
    const auto b = events.Connect([&](DispId, Args&) { ++calls; });
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    events.Disconnect(a);
    events.Disconnect(a);
    events.Disconnect(12345);
    EXPECT_TRUE(events.HasSinks());
    (void)events.Raise(1);
    EXPECT_EQ(calls, 1);
    events.Disconnect(b);
    EXPECT_FALSE(events.HasSinks());
}

// An object whose sink releases it lives on to the end of the event: the later sinks
// still reach it, and Raise tells the raiser not to touch it again.
TEST(ConnectionPoint, TheOwnerOutlivesAnEventThatReleasesIt) {
    struct Source : platform::Dispatch {
        explicit Source(bool& gone) : gone(gone) {}
        ~Source() override { gone = true; }
        Variant InvokeMember(DispId, platform::InvokeKind, Args&) override { return {}; }
        DispId GetIdOfName(std::string_view) const override { return 0; }
        ConnectionPoint* Events() override { return &events; }
        bool& gone;
        ConnectionPoint events{*this};
    };
    bool gone = false;
    auto source = std::make_shared<Source>(gone);
    ConnectionPoint& events = source->events;
    bool goneInLaterSink = true;
    events.Connect([&](DispId, Args&) {});
    EXPECT_TRUE(events.Raise(1));  // kept by its owner
    events.Connect([&](DispId, Args&) { source.reset(); });
    events.Connect([&](DispId, Args&) { goneInLaterSink = gone; });
    EXPECT_FALSE(events.Raise(1));
    EXPECT_FALSE(goneInLaterSink);
    EXPECT_TRUE(gone);
}

// A host that holds its reference while it calls keeps the object past a handler's
// release until the call returns; the release still ends the call at that event. A
// reference the host keeps elsewhere keeps the call going.
TEST(ConnectionPoint, AnEventWhoseHandlerLetsTheOwnerGoEndsTheCallThatRaisedIt) {
    struct Source : platform::Dispatch {
        // Member 1 raises event 1, then event 2 if the object outlived the first.
        Variant InvokeMember(DispId, platform::InvokeKind, Args&) override {
            if (events.Raise(1)) (void)events.Raise(2);
            return {};
        }
        DispId GetIdOfName(std::string_view) const override { return 0; }
        ConnectionPoint* Events() override { return &events; }
        ConnectionPoint events{*this};
    };
    enum class Caller { HoldsItsReference, RawPointer, NoCall };
    struct Case {
        const char* name;
        Caller caller;
        int stored;     // the host's references besides the caller's; the handler drops one
        bool released;  // the handler drops one at event 1
        bool secondHeard;
    };
    const Case cases[] = {
        {"a holding caller, its one reference released", Caller::HoldsItsReference, 1, true, false},
        {"a raw caller, its one reference released", Caller::RawPointer, 1, true, false},
        {"a holding caller, one of two references released", Caller::HoldsItsReference, 2, true, true},
        {"a holding caller, nothing released", Caller::HoldsItsReference, 1, false, true},
        {"a raw caller, nothing released", Caller::RawPointer, 1, false, true},
        {"no call, one of two references released", Caller::NoCall, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<Source>> stored;
        for (int i = 0; i < c.stored; ++i) stored.push_back(i == 0 ? std::make_shared<Source>() : stored.front());
        const std::weak_ptr<Source> watch = stored.front();
        std::vector<DispId> heard;
        stored.front()->events.Connect([&](DispId id, Args&) {
            heard.push_back(id);
            if (id == 1 && c.released) stored.pop_back();
        });
        switch (c.caller) {
            case Caller::HoldsItsReference: {
                const std::shared_ptr<Source> caller = stored.front();
                caller->Call(1);
                break;
            }
            case Caller::RawPointer: stored.front()->Call(1); break;
            case Caller::NoCall: {
                Source* const raw = stored.front().get();
                if (raw->events.Raise(1)) (void)raw->events.Raise(2);
                break;
            }
        }
        const std::vector<DispId> expected = c.secondHeard ? std::vector<DispId>{1, 2} : std::vector<DispId>{1};
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(watch.expired(), stored.empty());
    }
}

}  // namespace
