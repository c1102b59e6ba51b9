/*
 * Tests ServerModule, ClassRegistration and CreateObject against a registry of their own, set up
 * by the TempRegistry fixture in a temporary folder. Registration tests read the written keys back
 * as text; class-object tests watch CanUnloadNow as instances come and go; creation and
 * registration tests feed unusable libraries and check the error number and a part of the reason
 * text.
 */
#include "platform/com/server/ServerModule.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/com/AutomationError.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/server/ClassRegistration.h"
#include "platform/com/server/CreateObject.h"
#include "platform/registry/Registry.h"
#include "testsupport/TempRegistry.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::com;
using namespace platform::registry;

class Thing final : public Dispatch {
public:
    // Every call answers 1, which the live-count test reads back.
    Variant InvokeMember(DispId, InvokeKind, Args&) override { return 1; }
    DispId GetIdOfName(std::string_view) const override { return 0; }
};

// Its one member raises two events, the second only while its host still holds it.
class Source final : public Dispatch {
public:
    // The test expects Raise(1) to answer false once the event handler has dropped the host's
    // stored handle, so the member answers 0 and event 2 is never raised.
    Variant InvokeMember(DispId, InvokeKind, Args&) override {
        if (!events_.Raise(1)) return 0;
        (void)events_.Raise(2);
        return 1;
    }
    DispId GetIdOfName(std::string_view) const override { return 0; }
    ConnectionPoint* Events() override { return &events_; }

private:
    ConnectionPoint events_{*this};
};

const char* const kClsid = "{5B2C36F0-7A51-4C8E-9D2B-0F3A6E1C4D77}";

// One control class, so Register also writes the Control mark.
ServerModule MakeModule() {
    return ServerModule({{kClsid, "TEST.Thing.1", "Thing Object", ClassKind::Control,
                          [] { return std::make_shared<Thing>(); }}});
}

// A registry of its own in a temporary folder.
class ServerModuleTest : public testing::Test {
protected:
    static std::string Text(const std::string& path, const std::string& name = "") {
        RegKey key;
        if (RegOpenKey(RegKey::Root(RootKey::ClassesRoot), path, key) != RegStatus::Success) return "<no key>";
        std::uint8_t data[512];
        std::uint32_t size = sizeof data;
        ValueType type{};
        if (RegQueryValue(key, name, &type, data, size) != RegStatus::Success) return "<no value>";
        // The value fills at most 512 bytes; size includes the terminating NUL, which is cut off,
        // and a size of 0 gives "".
        return std::string(reinterpret_cast<const char*>(data), size ? size - 1 : 0);
    }

    // The number of the AutomationError that CreateObject raised, or 0 when it raised none.
    static int CreateError(const std::string& progId, std::string* text = nullptr) {
        try {
            CreateObject(progId);
        } catch (const AutomationError& e) {
            if (text) *text = e.Text();
            return e.Number();
        }
        return 0;
    }

    testsupport::TempRegistry registry_;
    const fs::path& folder_ = registry_.Folder();
};

TEST_F(ServerModuleTest, RegisterWritesTheClassAndUnregisterRemovesIt) {
    const ServerModule module = MakeModule();
    ASSERT_EQ(module.Register("/opt/orvex/lib/libthing.so"), hresult::Ok);
    const std::string classKey = std::string("CLSID\\") + kClsid;
    EXPECT_EQ(Text("TEST.Thing.1"), "Thing Object");
    // The ProgID in lowercase finds the same key, so key names match without regard to case.
    EXPECT_EQ(Text("test.thing.1\\CLSID"), kClsid);
    EXPECT_EQ(Text(classKey), "Thing Object");
    EXPECT_EQ(Text(classKey + "\\ProgID"), "TEST.Thing.1");
    EXPECT_EQ(Text(classKey + "\\InprocServer32"), "/opt/orvex/lib/libthing.so");
    EXPECT_EQ(Text(classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    RegKey mark;
    EXPECT_EQ(RegOpenKey(RegKey::Root(RootKey::ClassesRoot), classKey + "\\Control", mark), RegStatus::Success);

    ASSERT_EQ(module.Unregister(), hresult::Ok);
    EXPECT_EQ(Text("TEST.Thing.1"), "<no key>");
    EXPECT_EQ(Text(classKey), "<no key>");
    // A second Unregister finds nothing to remove and still answers Ok.
    EXPECT_EQ(module.Unregister(), hresult::Ok);
}

TEST_F(ServerModuleTest, RegisterRefusesARelativeLibrary) {
    // A relative path leaves nothing written.
    EXPECT_EQ(MakeModule().Register("libthing.so"), hresult::SelfRegClass);
    EXPECT_EQ(Text("TEST.Thing.1"), "<no key>");
}

TEST_F(ServerModuleTest, ClassObjectsCountTheirLiveInstances) {
    const ServerModule module = MakeModule();
    std::shared_ptr<ClassFactory> factory;
    // An id the module does not serve leaves the factory null.
    EXPECT_EQ(module.GetClassObject("{00000000-0000-0000-0000-000000000000}", factory), hresult::ClassNotAvailable);
    EXPECT_EQ(factory, nullptr);
    // The class id in lowercase still matches, since GetClassObject compares without case.
    ASSERT_EQ(module.GetClassObject("{5b2c36f0-7a51-4c8e-9d2b-0f3a6e1c4d77}", factory), hresult::Ok);
    EXPECT_EQ(module.CanUnloadNow(), hresult::Ok);
    DispatchPtr a = factory->CreateInstance();
    // b shares a's instance, so the count falls back only when the last of the two is reset.
    DispatchPtr b = a;
    EXPECT_EQ(a->Get(0).ToInt32(), 1);
    EXPECT_EQ(module.CanUnloadNow(), hresult::False);
    a.reset();
    EXPECT_EQ(module.CanUnloadNow(), hresult::False);
    b.reset();
    EXPECT_EQ(module.CanUnloadNow(), hresult::Ok);
}

// A host that holds a copy of its handle while it calls, and drops its stored one inside
// the call's first event, has let the object go, also through the handle a class object
// (CreateObject's) gave it: it hears nothing more, and the object goes as the call
// returns and leaves its library's count.
TEST_F(ServerModuleTest, AHostLetsGoThroughTheHandleItGot) {
    const char* const clsid = "{2F6E1B3A-8C47-4D05-B1E9-7A3C5D2F4E18}";
    const ServerModule module({{clsid, "TEST.Source.1", "Source Object", ClassKind::Object,
                                [] { return std::make_shared<Source>(); }}});
    std::shared_ptr<ClassFactory> factory;
    ASSERT_EQ(module.GetClassObject(clsid, factory), hresult::Ok);
    struct Way {
        const char* name;
        std::function<DispatchPtr()> make;
    };
    const Way ways[] = {
        {"made directly", [] { return std::make_shared<Source>(); }},
        {"made by its class object", [&factory] { return factory->CreateInstance(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        DispatchPtr stored = way.make();
        ASSERT_NE(stored, nullptr);
        std::vector<DispId> heard;
        // The handler records the event and drops the stored handle while the call is still
        // running.
        stored->Events()->Connect([&](DispId event, Args&) {
            heard.push_back(event);
            stored.reset();
        });
        const std::weak_ptr<Dispatch> object = stored;
        Variant answer;
        // caller keeps the object alive through the call; once it leaves scope the last reference
        // goes and the weak pointer expires.
        if (const DispatchPtr caller = stored) answer = caller->Call(0);
        EXPECT_EQ(heard, std::vector<DispId>{1}) << "heard after the release";
        EXPECT_EQ(answer.ToInt32(), 0);
        EXPECT_TRUE(object.expired());
    }
    // Both instances are gone, so the library's count is back to zero.
    EXPECT_EQ(module.CanUnloadNow(), hresult::Ok);
}

// A class hosts receive but cannot create: registered, without a class object.
TEST_F(ServerModuleTest, ANotCreatableClassIsRegisteredWithoutAClassObject) {
    const char* const clsid = "{1E0A7D4C-2B6F-4A8E-9C3D-5F7B1A2E4C60}";
    const ServerModule module({{clsid, "TEST.Setting", "Setting", ClassKind::NotCreatable, nullptr}});
    ASSERT_EQ(module.Register("/opt/orvex/lib/libthing.so"), hresult::Ok);
    EXPECT_EQ(Text("TEST.Setting\\CLSID"), clsid);
    std::shared_ptr<ClassFactory> factory;
    EXPECT_EQ(module.GetClassObject(clsid, factory), hresult::ClassNotAvailable);
    EXPECT_EQ(factory, nullptr);
    // A creatable class needs its creator, a not creatable one has none.
    EXPECT_THROW(ServerModule({{clsid, "TEST.Setting", "Setting", ClassKind::NotCreatable,
                                [] { return std::make_shared<Thing>(); }}}),
                 std::logic_error);
    // A creatable class without a creator throws too.
    EXPECT_THROW(ServerModule({{clsid, "TEST.Thing", "Thing", ClassKind::Object, nullptr}}), std::logic_error);
}

TEST_F(ServerModuleTest, CreateObjectLoadsOnlyAnAbsoluteRegisteredLibrary) {
    const fs::path notALibrary = folder_ / "libnot.so";
    std::ofstream(notALibrary) << "text";
    struct Case {
        const char* name;
        std::string library;  // empty: the ProgID is not registered
        const char* reason;
    };
    const Case cases[] = {
        {"unregistered", "", "not registered"},
        {"relative path", "libthing.so", "not an absolute path"},
        {"missing file", (folder_ / "libmissing.so").string(), "does not exist"},
        {"not a library", notALibrary.string(), "cannot load"},
    };
    const ServerModule module = MakeModule();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an unregistered class; Write is called directly so that a relative
        // path reaches the registry, which Register would refuse.
        ASSERT_EQ(module.Unregister(), hresult::Ok);
        if (!c.library.empty()) {
            ASSERT_TRUE(ClassRegistration::Write(module.Classes()[0], c.library));
        }
        std::string text;
        EXPECT_EQ(CreateError("TEST.Thing.1", &text), kCannotCreateObject);
        EXPECT_NE(text.find("TEST.Thing.1"), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

// A host that names the library tells the user why it was not registered.
TEST_F(ServerModuleTest, RegisterServerNeedsALoadableLibraryAndSaysWhy) {
    std::ofstream(folder_ / "libjunk.so") << "not a library";
    struct Case {
        fs::path library;
        std::string reason;  // a part of it
    };
    // A missing file gives the system's text, a folder gives "not a file", and a relative path or
    // a file that is no library gives Load's message.
    const Case cases[] = {
        {"libthing.so", "not an absolute path"},
        {folder_ / "libmissing.so", "No such file or directory"},
        {folder_, "not a file"},
        {folder_ / "libjunk.so", "cannot load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library.string());
        std::string reason;
        EXPECT_EQ(RegisterServer(c.library, reason), hresult::Fail);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

TEST(ServerModuleLibraryTest, LibraryOfFindsTheFileHoldingAnAddress) {
    std::optional<fs::path> path = ServerModule::LibraryOf(reinterpret_cast<const void*>(&std::abort));
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->is_absolute());
    // The address of std::abort lies in the C library, so the file found is expected to have
    // "libc" in its name.
    EXPECT_NE(path->filename().string().find("libc"), std::string::npos);
}

}  // namespace
