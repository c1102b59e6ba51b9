#include "platform/base/Signal.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using platform::Connection;
using platform::Signal;

TEST(Signal, CallsHandlersInOrderAndAnswersThroughReferences) {
    Signal<int&> ask;
    std::string order;
    ask.Connect([&](int& v) { order += 'a'; v += 1; });
    ask.Connect([&](int& v) { order += 'b'; v *= 10; });
    int value = 1;
    ask.Emit(value);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(value, 20);
}

TEST(Signal, HandlersMayDisconnectAndReEmitWhileRunning) {
    Signal<int> changed;
    std::vector<std::string> log;
    Connection second;
    Connection first = changed.Connect([&](int v) {
        log.push_back("first " + std::to_string(v));
        if (v == 1) {
            first.Disconnect();    // drops itself
            second.Disconnect();   // and a later handler, not yet called
            changed.Emit(2);       // nested emission sees the new list
        }
    });
    second = changed.Connect([&](int v) { log.push_back("second " + std::to_string(v)); });
    changed.Connect([&](int v) { log.push_back("third " + std::to_string(v)); });
    changed.Emit(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "third 2", "third 1"}));
    log.clear();
    changed.Emit(3);
    EXPECT_EQ(log, (std::vector<std::string>{"third 3"}));
}

TEST(Signal, ScopedConnectionDisconnectsAndOutlivingHandleIsHarmless) {
    Connection outliving;
    int calls = 0;
    {
        Signal<> s;
        {
            platform::ScopedConnection c = s.Connect([&] { ++calls; });
            s.Emit();
        }
        s.Emit();
        outliving = s.Connect([&] { ++calls; });
    }
    outliving.Disconnect();
    EXPECT_EQ(calls, 1);
}

}  // namespace
