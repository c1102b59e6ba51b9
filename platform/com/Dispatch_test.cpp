/*
 * Exercises late-bound calls on test objects: Gauge answers through a static DispatchTable and
 * raises an event from its Value setter, Plain answers nothing, and Worker and Successor raise an
 * event inside a call whose handler may release the object or replace the part the call works on.
 * Outcome turns each call into its text or "error N", so table-driven cases compare one string.
 * The last tests check that a table rejects clashing declarations and that MemberTable::Of lists
 * an object's members with the argument count of each kind.
 */
#include "platform/com/Dispatch.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/MemberTable.h"

namespace {

using platform::Args;
using platform::AutomationError;
using platform::ConnectionPoint;
using platform::Dispatch;
using platform::DispatchPtr;
using platform::DispatchTable;
using platform::DispId;
using platform::InvokeKind;
using platform::Variant;
namespace err = platform::err;

// Number 0 is the default member: a Variant holding the object reads its value through it.
constexpr DispId kValue = 0;
constexpr DispId kMaxValue = 0x68030005;
constexpr DispId kParamControl = 0x68030010;
constexpr DispId kReadFromFile = 0x60030001;
constexpr DispId kScaled = 0x60030002;
constexpr DispId kLimit = 0x60030003;
// Raised by Gauge's Value setter and by Worker's run member.
constexpr DispId kValueChanged = 1;

// A setting-like object: a default member, a read-only property, an object put by
// reference, methods with a by-reference and an optional argument, an indexed property.
class Gauge : public Dispatch {
public:
    float value = 0;
    float maxValue = 100;
    // Indexed through Limit, so only indexes 0 and 1 exist.
    float limits[2] = {0, 100};
    DispatchPtr button;
    // Built without an owner, so its raises neither hold nor watch the Gauge.
    ConnectionPoint events;

    // Both members forward to the one table shared by every Gauge, which picks the handler by
    // number and kind.
    Variant InvokeMember(DispId id, InvokeKind kind, Args& args) override { return Table().Invoke(*this, id, kind, args); }
    DispId GetIdOfName(std::string_view name) const override { return Table().IdOfName(name); }
    ConnectionPoint* Events() override { return &events; }

private:
    // Returns a reference into limits so IndexedPut can write through it; any index but 0 or 1
    // raises SubscriptOutOfRange, which Outcome shows as error 9.
    float& Limit(const Variant& index) {
        const std::int16_t i = index.ToInt16();
        if (i < 0 || i > 1) throw AutomationError(err::SubscriptOutOfRange);
        return limits[i];
    }

    // Built on the first call and kept for the program's life; the handlers act on the Gauge the
    // table is invoked with, never a captured one.
    static const DispatchTable<Gauge>& Table() {
        static const auto table =
            DispatchTable<Gauge>()
                .Property(
                    kValue, "Value", [](Gauge& g) { return g.value; },
                    [](Gauge& g, const Variant& v) {
                        // Stores before raising, so a sink of kValueChanged reads the new value.
                        g.value = v.ToSingle();
                        (void)g.events.Raise(kValueChanged);
                    })
                .Get(kMaxValue, "MaxValue", [](Gauge& g) { return g.maxValue; })
                .PutRef(kParamControl, "ParamControl", [](Gauge& g, const Variant& v) { g.button = v.ToObject(); })
                .Method(kReadFromFile, "ReadFromFile", 2,
                        [](Gauge&, Args& a) {
                            (void)a[0].ToInt16();            // file number
                            // Writes back through the second argument: position 1 comes back as 7,
                            // and a plain 10 in the caller's own list becomes 16.
                            a[1].Assign(a[1].ToInt32() + 6);  // position advances past the record
                        })
                .Method(kScaled, "Scaled", 2,
                        [](Gauge& g, Args& a) {
                            // A Missing second argument counts as 0: with value 22.5, Scaled(2)
                            // gives 45 and Scaled(2, 1) gives 46.
                            const double offset = a[1].IsMissing() ? 0.0 : a[1].ToDouble();
                            return g.value * a[0].ToDouble() + offset;
                        })
                .IndexedGet(kLimit, "Limit", 1, [](Gauge& g, Args& a) { return g.Limit(a[0]); })
                .IndexedPut(kLimit, "Limit", 1, [](Gauge& g, Args& a) { g.Limit(a[0]) = a[1].ToSingle(); });
        return table;
    }
};

// An object without a default member.
class Plain : public Dispatch {
public:
    // Every member and every name raises 438, so even reading a Plain's default member fails.
    Variant InvokeMember(DispId, InvokeKind, Args&) override { throw AutomationError(err::MemberNotSupported); }
    DispId GetIdOfName(std::string_view) const override { throw AutomationError(err::MemberNotSupported); }
};

// Folds a result or an AutomationError into one string; other exceptions pass through.
std::string Outcome(const std::function<Variant()>& call) {
    try {
        return call().ToText();
    } catch (const AutomationError& e) {
        return "error " + std::to_string(e.Number());
    }
}

TEST(Dispatch, MembersAnswerByNumberAndKind) {
    Gauge g;
    g.value = 22.5f;
    struct Case {
        const char* what;
        std::function<Variant()> call;
        std::string expected;
    };
    // Value has a get and a put but no method or put by reference, MaxValue only a get, so each
    // missing kind raises 438; argument counts are checked against the declared ones, one required
    // argument missing giving 449 and one too many giving 450, even for a put's index list.
    const Case cases[] = {
        {"get default member", [&] { return g.Get(kValue); }, "22.5"},
        {"get read-only", [&] { return g.Get(kMaxValue); }, "100"},
        {"put read-only", [&] { g.Put(kMaxValue, 5); return Variant(); }, "error 438"},
        {"property called as method", [&] { return g.Call(kValue); }, "error 438"},
        {"value put by reference", [&] { g.PutRef(kValue, 1); return Variant(); }, "error 438"},
        {"method read as property", [&] { return g.Get(kScaled); }, "error 438"},
        {"unknown number", [&] { return g.Get(0x7777); }, "error 438"},
        {"unknown method number", [&] { return g.Call(69); }, "error 438"},
        {"method", [&] { return g.Call(kScaled, 2, 1.0f); }, "46"},
        {"optional argument omitted", [&] { return g.Call(kScaled, 2); }, "45"},
        {"required argument omitted", [&] { return g.Call(kScaled); }, "error 449"},
        {"too many arguments", [&] { return g.Call(kScaled, 1, 2, 3); }, "error 450"},
        {"put with an extra argument", [&] { g.Put(kValue, 1, 2); return Variant(); }, "error 450"},
        {"indexed put then get", [&] { g.Put(kLimit, std::int16_t{1}, 50.5); return g.Get(kLimit, 1); }, "50.5"},
        {"indexed get out of range", [&] { return g.Get(kLimit, 2); }, "error 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Outcome(c.call), c.expected);
    }
}

TEST(Dispatch, NamesResolveCaseInsensitively) {
    Gauge g;
    EXPECT_EQ(g.GetIdOfName("value"), kValue);
    EXPECT_EQ(g.GetIdOfName("MAXVALUE"), kMaxValue);
    EXPECT_EQ(Outcome([&] { return Variant(g.GetIdOfName("Nope")); }), "error 438");
    // The text "3" converts through ToSingle in the setter; Scaled then gives 3 × 2 + 0 = 6.
    g.PutByName("vALUE", "3");
    EXPECT_EQ(g.value, 3.0f);
    EXPECT_EQ(g.CallByName("scaled", 2).ToDouble(), 6.0);
    EXPECT_EQ(g.GetByName("Limit", 0).ToSingle(), 0.0f);
}

TEST(Dispatch, ByReferenceArgumentsAreWrittenBack) {
    Gauge g;
    std::int32_t position = 1;
    g.Call(kReadFromFile, std::int16_t{1}, Variant::Ref(position));
    EXPECT_EQ(position, 7);

    // A plain Invoke caller sees answers in its own argument list, and omitted
    // optional arguments padded onto it as Missing.
    Args args{std::int16_t{1}, 10};
    g.Invoke(kReadFromFile, InvokeKind::Method, args);
    EXPECT_EQ(args[1].ToInt32(), 16);
    Args scaled{2};
    g.Invoke(kScaled, InvokeKind::Method, scaled);
    ASSERT_EQ(scaled.size(), 2u);
    EXPECT_TRUE(scaled[1].IsMissing());
}

TEST(Dispatch, ObjectsArePutByReferenceAndYieldTheirDefaultMember) {
    Gauge g;
    auto button = std::make_shared<Gauge>();
    button->value = 12.5f;
    // The shared pointer travels in a Variant, and the setter takes it back with ToObject.
    g.PutRef(kParamControl, button);
    EXPECT_EQ(g.button, button);
    EXPECT_EQ(Variant(g.button).ToSingle(), 12.5f);  // default member, number 0
    EXPECT_EQ(Variant(g.button).ToText(), "12.5");
    EXPECT_EQ(Variant(g.button).ToObjectOf<Gauge>(), button);
    // The Variant holds a Gauge, so asking for a Plain fails with 13; a Plain converted to a
    // number fails with 438 because it has no default member.
    EXPECT_EQ(Outcome([&] { return Variant(Variant(g.button).ToObjectOf<Plain>()); }), "error 13");
    EXPECT_EQ(Outcome([&] { return Variant(Variant(std::make_shared<Plain>()).ToInt16()); }), "error 438");
    g.PutRef(kParamControl, nullptr);
    EXPECT_EQ(g.button, nullptr);
}

TEST(Dispatch, HostReachesTheEventsThroughTheObject) {
    DispatchPtr object = std::make_shared<Gauge>();
    // Plain keeps Dispatch's Events, which answers nullptr.
    EXPECT_EQ(std::make_shared<Plain>()->Events(), nullptr);
    ConnectionPoint* events = object->Events();
    ASSERT_NE(events, nullptr);
    std::vector<DispId> raised;
    const auto cookie = events->Connect([&](DispId id, Args&) { raised.push_back(id); });
    object->Put(kValue, 3);
    events->Disconnect(cookie);
    // The setter still raises after the disconnect, but no sink hears it, so only the first put is
    // recorded.
    object->Put(kValue, 4);
    EXPECT_EQ(raised, std::vector<DispId>{kValueChanged});
}

// An object whose member works on a part it may replace, and raises an event on the way.
class Worker : public Dispatch {
public:
    static constexpr DispId kRun = 1;
    static constexpr DispId kReplace = 2;
    struct Part {
        int id;
    };
    // The part a run works on; kReplace swaps in a new one numbered one higher.
    std::shared_ptr<Part> part = std::make_shared<Part>(Part{1});
    // Given the worker as owner, so each raise holds it and reports whether it outlived the event.
    ConnectionPoint events{*this};
    // What the running call sees after its event: whether it and its part still live.
    std::vector<std::string>* seen = nullptr;

    DispId GetIdOfName(std::string_view) const override { throw AutomationError(err::MemberNotSupported); }
    ConnectionPoint* Events() override { return &events; }

protected:
    Variant InvokeMember(DispId id, InvokeKind, Args&) override {
        if (id == kReplace) {
            part = std::make_shared<Part>(Part{part->id + 1});
            return {};
        }
        // The weak references and the copy of the log pointer are taken before the event, so the
        // line after it shows what the call's holds kept alive.
        const std::weak_ptr<Dispatch> self = weak_from_this();
        const std::weak_ptr<Part> worked = part;
        auto* log = seen;
        (void)events.Raise(kValueChanged);
        // Only the weak references are read here: without the call's hold both are gone.
        log->push_back(std::string(self.expired() ? "object gone" : "object") + ", " +
                       (worked.expired() ? "part gone" : "part " + std::to_string(worked.lock()->id)));
        return {};
    }
    // Invoke holds whatever this gives for the length of the call, so the part a run started with
    // lives until the run returns even if a handler replaces it.
    std::shared_ptr<void> HoldWork(DispId) override { return part; }
};

// A handler of an event raised inside a call lets the object go, or makes it replace the
// part the call works on: the call goes on with both, and they go when it returns.
TEST(Dispatch, ACallHoldsTheObjectAndWhatItWorksOnUntilItReturns) {
    struct Case {
        const char* name;
        bool release, replace;
        const char* afterwards;
    };
    const Case cases[] = {{"released", true, false, "object gone, part gone"},
                          {"part replaced", false, true, "object, part 2"},
                          {"part replaced, then released", true, true, "object gone, part gone"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        auto worker = std::make_shared<Worker>();
        worker->seen = &seen;
        // After the reset host holds the only reference, so the handler's host.reset() drops the
        // last owner.
        DispatchPtr host = worker;
        const std::weak_ptr<Worker::Part> firstPart = worker->part;
        const std::weak_ptr<Dispatch> watch = host;
        worker.reset();
        host->Events()->Connect([&](DispId, Args&) {
            if (c.replace) host->Call(Worker::kReplace);
            if (c.release) host.reset();
        });
        // A raw pointer: the call itself keeps no reference, only Invoke's hold does.
        Dispatch* object = host.get();
        object->Call(Worker::kRun);
        // In every case the run sees the object and part 1 alive right after its event.
        EXPECT_EQ(seen, std::vector<std::string>{"object, part 1"});
        // Part 1 is gone in every case: with the released object, or, once replaced, when the
        // call's hold on it ends.
        EXPECT_TRUE(firstPart.expired());
        const auto now = watch.lock();
        const std::string after = std::string(now ? "object" : "object gone") + ", " +
                                  (now ? "part " + std::to_string(static_cast<Worker&>(*now).part->id) : "part gone");
        EXPECT_EQ(after, c.afterwards);
    }
}

// A worker that says when its part was replaced under a call.
class Successor : public Worker {
protected:
    // Compares the part the call started with to the current one: after kReplace they differ, so
    // Invoke ends the call at that event with Empty.
    bool WorkGaveWay(const std::shared_ptr<void>& work) const override { return work != part; }
};

// A handler that replaces the part a call works on ends the call with that event; a
// handler that only lets the object go, or replaces it in a call of its own that raises
// nothing, leaves the rest of the call to run.
TEST(Dispatch, ACallWhosePartAHandlerReplacedGoesNoFurtherThanThatEvent) {
    struct Case {
        const char* name;
        bool release, replace;
        std::vector<std::string> seen;
    };
    // Only the case without a replacement lets the run go on to log; a release alone leaves the
    // call running, since the holds keep the object.
    const Case cases[] = {{"released", true, false, {"object, part 1"}},
                          {"part replaced", false, true, {}},
                          {"part replaced, then released", true, true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        auto worker = std::make_shared<Successor>();
        worker->seen = &seen;
        DispatchPtr host = worker;
        worker.reset();
        host->Events()->Connect([&](DispId, Args&) {
            if (c.replace) host->Call(Worker::kReplace);
            if (c.release) host.reset();
        });
        Dispatch* object = host.get();
        // Empty in every case: a run returns nothing of its own, and a run cut short returns
        // Empty.
        EXPECT_TRUE(object->Call(Worker::kRun).IsEmpty());
        EXPECT_EQ(seen, c.seen);
    }
}

// A name repeated under another id, in any case, an id given a second name, or one kind declared
// twice for an id throws; a get and a put sharing id and name, the name's case differing, make one
// property.
TEST(DispatchTable, RejectsClashingDeclarations) {
    const auto get = [](Gauge& g) { return g.value; };
    EXPECT_THROW(DispatchTable<Gauge>().Get(1, "A", get).Get(2, "a", get), std::logic_error);
    EXPECT_THROW(DispatchTable<Gauge>().Get(1, "A", get).Put(1, "B", [](Gauge&, const Variant&) {}), std::logic_error);
    EXPECT_THROW(DispatchTable<Gauge>().Get(1, "A", get).Get(1, "A", get), std::logic_error);
    EXPECT_NO_THROW(DispatchTable<Gauge>().Get(1, "A", get).Put(1, "a", [](Gauge&, const Variant&) {}));
}

// A tool that calls every member finds them, with each kind's argument count, through
// the object alone; an object without a table lists nothing.
TEST(MemberTable, ListsTheMembersOfTheTableAnsweringAnObject) {
    using platform::MemberTable;
    Gauge g;
    // Of reaches Gauge's table through the object alone; Plain, which has no table, yields
    // nullptr.
    const MemberTable* table = MemberTable::Of(g);
    ASSERT_NE(table, nullptr);
    std::vector<std::string> seen;
    for (const auto& m : table->Members()) {
        std::string line = std::to_string(m.id) + " " + m.name;
        for (int p : m.params) line += " " + std::to_string(p);
        seen.push_back(line);
    }
    // Members come in ascending id, printed in decimal (0x60030001 as 1610809345); the four counts
    // follow the InvokeKind order Method, PropertyGet, PropertyPut, PropertyPutRef, with -1 where
    // that kind is absent.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "0 Value -1 0 0 -1", "1610809345 ReadFromFile 2 -1 -1 -1", "1610809346 Scaled 2 -1 -1 -1",
                        "1610809347 Limit -1 1 1 -1", "1745027077 MaxValue -1 0 -1 -1",
                        "1745027088 ParamControl -1 -1 -1 0"}));
    Plain plain;
    EXPECT_EQ(MemberTable::Of(plain), nullptr);
}

}  // namespace
