/*
 * Exercises Signal's promises: calls in connection order, answers through reference arguments,
 * changes to the handler list during an emission, disconnection at the end of a scope, a handler
 * that destroys the signal, and an exception that leaves Emit.
 */
#include "platform/base/Signal.h"

#include <memory>
#include <stdexcept>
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
    // Both handlers act on the same int in order: 1 + 1 = 2, then 2 * 10 = 20.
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
    // The outer snapshot still holds second, but its cleared flag stops the call; the nested
    // Emit(2) runs only third, and then the outer Emit goes on to third 1.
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
        // The scoped connection has ended, so this emission calls nothing; outliving connects
        // afterwards, and its Disconnect runs after the signal is gone.
        s.Emit();
        outliving = s.Connect([&] { ++calls; });
    }
    outliving.Disconnect();
    EXPECT_EQ(calls, 1);
}

// An owner released inside its own event takes the signal with it: no later handler
// runs, and every emission running on it, nested ones too, answers false.
TEST(Signal, AHandlerMayDestroyTheSignal) {
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "inside a nested emission" : "in a plain emission");
        auto owned = std::make_unique<Signal<int>>();
        Signal<int>* const s = owned.get();
        std::vector<std::string> log;
        bool innerAnswer = true;
        s->Connect([&](int depth) {
            log.push_back("first " + std::to_string(depth));
            if (nested && depth == 0) {
                innerAnswer = s->Emit(1);
            } else {
                owned.reset();
            }
        });
        s->Connect([&](int depth) { log.push_back("second " + std::to_string(depth)); });
        // When nested, both running Emits learn of the destruction: the inner one answers false
        // and passes it to the outer one through its mark, so second never runs.
        EXPECT_FALSE(s->Emit(0));
        EXPECT_EQ(owned, nullptr);
        const std::vector<std::string> called =
            nested ? std::vector<std::string>{"first 0", "first 1"} : std::vector<std::string>{"first 0"};
        EXPECT_EQ(log, called);
        if (nested) {
            EXPECT_FALSE(innerAnswer);
        }
    }
}

// A handler's exception leaves the signal as it was: destroying it later is harmless.
TEST(Signal, AnEmissionLeftByAnExceptionLeavesNoMark) {
    auto s = std::make_unique<Signal<>>();
    s->Connect([] { throw std::runtime_error("handler failed"); });
    EXPECT_THROW(s->Emit(), std::runtime_error);
    // The mark's destructor ran while the exception unwound and cleared the signal's flag pointer,
    // so this destructor writes to no stack frame that has already ended.
    s.reset();
}

}  // namespace
