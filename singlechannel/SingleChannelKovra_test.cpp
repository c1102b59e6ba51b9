// The single-channel instrument over its real engine, as a host drives it: the language
// library the engine chooses, loads and frees, and the large window's menu paging and
// closing when a second engine starts beside it.
#include "singlechannel/SingleChannelKovra.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include "controls/menu/LadrinIds.h"
#include "engine/WindowMembers.h"
#include "instrument/PRModule.h"
#include "instrument/PRNotify.h"
#include "platform/com/AutomationError.h"
#include "platform/com/DispatchTable.h"
#include "platform/fs/DrivePaths.h"
#include "platform/fs/SystemFolders.h"
#include "platform/gfx/Canvas.h"
#include "platform/text/LanguageLibrary.h"
#include "singlechannel/Instrument.h"
#include "singlechannel/SolvanIds.h"
#include "testsupport/MonelaDouble.h"
#include "testsupport/RegisterTrace.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"
#include "window/KovraPR.h"
#include "window/WindowTestSupport.h"

namespace singlechannel {
namespace {

namespace fs = std::filesystem;
namespace id = solvan_id;
using instrument::Module;
using platform::Variant;
using window::FormButtonId;

// A picture object as a host hands one over: its size in pixels and its PNG, numbered
// as the controls' pictures are.
class HostPicture : public platform::Dispatch {
public:
    HostPicture(int width, int height, platform::gfx::Color colour) : canvas_(width, height, colour) {}
    Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override {
        return Table().Invoke(*this, id, kind, args);
    }
    platform::DispId GetIdOfName(std::string_view name) const override { return Table().IdOfName(name); }

private:
    static const platform::DispatchTable<HostPicture>& Table() {
        static const auto table =
            platform::DispatchTable<HostPicture>()
                .Get(4, "Width", [](HostPicture& p) { return static_cast<std::int32_t>(p.canvas_.Width()); })
                .Get(5, "Height", [](HostPicture& p) { return static_cast<std::int32_t>(p.canvas_.Height()); })
                .Method(7, "SavePng", 1, [](HostPicture& p, platform::Args& a) { return p.canvas_.SavePng(a[0].ToText()); });
        return table;
    }
    platform::gfx::Canvas canvas_;
};

// Where a widget shows pure red.
QRect RedArea(QWidget& widget) {
    const QImage shown = widget.grab().toImage();
    QRect area;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == qRgb(255, 0, 0)) area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// A host's instrument whose large windows are forms over doubles; the last one is kept.
struct Host {
    std::shared_ptr<testsupport::MonelaDouble> control = std::make_shared<testsupport::MonelaDouble>();
    std::shared_ptr<testsupport::ObjectDouble> menu = testsupport::ObjectDouble::Menu();
    std::weak_ptr<window::KovraPR> window;
    window::test::SurfaceDouble* surface = nullptr;
    std::vector<std::int16_t> notifications;
    std::shared_ptr<Instrument> instrument = Instrument::Create([this] {
        return MakeSolvanEngine(EngineWindows::Forms{
            [this] {
                auto s = std::make_unique<window::test::SurfaceDouble>(control, menu,
                                                                       testsupport::ObjectDouble::FFTPanel());
                surface = s.get();
                auto form = window::KovraPR::Create(std::move(s), window::KovraPR::Build::Single);
                window = form;
                return form;
            },
            {}});
    });

    void Start(const std::string& key) {
        instrument->Call(id::Initialize, key);
        auto notify = instrument::PRNotify::Create();
        notify->Events()->Connect([this](platform::DispId, platform::Args& a) { notifications.push_back(a[0].ToInt16()); });
        instrument->PutRef(id::NotifyObject, notify);
    }
    std::int16_t MenuNo() { return instrument->Get(id::MenuNo).ToInt16(); }
    bool MeasuringToolShown() { return surface->Btn(FormButtonId::CmdDelta).ShownOnForm(); }
    // A click as the form raises it, a failure of its handler not swallowed.
    void Press(FormButtonId button) { (void)surface->Btn(button).Events()->Raise(window_member::kClickEvent); }
    // The Close button, the window held while its click runs as the form holds it.
    void Close() {
        auto held = window.lock();
        ASSERT_NE(held, nullptr);
        Press(FormButtonId::CmdExit);
    }
};

class SingleChannelKovraTest : public testing::Test {
protected:
    SingleChannelKovraTest() {
        Module() = {};
        Module().UnitFactor = 1;
        Module().UnitText = "mm";
        fs::create_directories(temp.Path() / "system" / "Tolq");
        platform::fs::SetSystemFolder(temp.Path() / "system");
        platform::fs::SetDriveRoot('C', temp.Path());
    }
    ~SingleChannelKovraTest() override {
        for (std::uint32_t h : hostModules) platform::text::FreeLanguageLibrary(h);
        platform::fs::SetSystemFolder({});
        Module() = {};
    }

    // A language library file with text 311.
    void Library(const std::string& name, const std::string& text311) {
        std::ofstream(temp.Path() / "system" / "Tolq" / name, std::ios::binary)
            << "LANGUAGE-LIBRARY 1\n311 \"" << text311 << "\"\n";
    }
    // A host module whose texts 98 and 99 are the codes given.
    std::int32_t HostModule(const std::string& firstName, const std::string& language) {
        const fs::path file = temp.Path() / ("host" + std::to_string(hostModules.size()) + ".dll");
        std::ofstream(file, std::ios::binary) << "LANGUAGE-LIBRARY 1\n98 \"" << firstName << "\"\n99 \"" << language
                                              << "\"\n";
        hostModules.push_back(platform::text::LoadLanguageLibrary(file));
        EXPECT_NE(hostModules.back(), 0u);
        return static_cast<std::int32_t>(hostModules.back());
    }

    testsupport::TempRegistry registry;
    testsupport::RegisterTrace trace{800, 576};
    testsupport::TempFolder temp;
    std::vector<std::uint32_t> hostModules;
};

TEST_F(SingleChannelKovraTest, TheEngineLoadsTheLanguageLibraryTheHostsCodesNameAndFreesItWhenItEnds) {
    Library("Zv002701.dll", "Prüfgerät");
    Library("Zv052007.dll", "Appareil");
    Host host;
    host.Start("K");

    host.instrument->Put(id::MultilanguageID, HostModule("00", "01"));
    const auto first = static_cast<std::uint32_t>(host.instrument->Get(id::MultilanguageID).ToInt32());
    EXPECT_EQ(platform::text::LanguageLibraryPath(first), temp.Path() / "system" / "Tolq" / "Zv002701.dll");
    EXPECT_EQ(host.instrument->Call(id::GetLangString, std::int32_t{311}).ToText(), "Prüfgerät");
    EXPECT_EQ(Module().LanguageModule, first);

    // No two-digit library for "05"/"03": the four-digit one.
    host.instrument->Put(id::MultilanguageID, HostModule("05", "03"));
    const auto second = static_cast<std::uint32_t>(host.instrument->Get(id::MultilanguageID).ToInt32());
    EXPECT_EQ(host.instrument->Call(id::GetLangString, std::int32_t{311}).ToText(), "Appareil");
    EXPECT_TRUE(platform::text::LanguageLibraryPath(first).empty()) << "the library before is freed";

    // A handle that is no host module has the built-in codes, whose library is missing.
    host.instrument->Put(id::MultilanguageID, std::int32_t{12345});
    EXPECT_EQ(host.instrument->Get(id::MultilanguageID).ToInt32(), 0);
    EXPECT_TRUE(platform::text::LanguageLibraryPath(second).empty());

    host.instrument->Put(id::MultilanguageID, HostModule("00", "01"));
    const auto last = static_cast<std::uint32_t>(host.instrument->Get(id::MultilanguageID).ToInt32());
    ASSERT_NE(last, 0u);
    host.instrument.reset();
    EXPECT_TRUE(platform::text::LanguageLibraryPath(last).empty()) << "freed when the engine ends";
}

// A second engine made while a window is open (a second instrument, or the same one
// initialised again) leaves that window paging its menu and closing. With both engines'
// windows open each pages with its own buttons, and either may close first.
TEST_F(SingleChannelKovraTest, TwoInstrumentsWindowsEachPageWithTheirOwnButtonsAndCloseInEitherOrder) {
    for (const bool lastLoadedClosesFirst : {true, false}) {
        SCOPED_TRACE(lastLoadedClosesFirst ? "the window loaded last closes first" : "the window loaded first closes first");
        const std::string run = lastLoadedClosesFirst ? "1" : "2";
        Host first, second;
        first.Start("A" + run);
        first.instrument->Call(id::ShowLargeWindow);
        second.Start("B" + run);

        ASSERT_FALSE(first.window.expired());
        EXPECT_NO_THROW(first.Press(FormButtonId::CmdMenuLeft));
        EXPECT_EQ(first.MenuNo(), 7);
        EXPECT_TRUE(first.MeasuringToolShown()) << "page 7 shows the measuring tools";
        EXPECT_NO_THROW(first.Press(FormButtonId::CmdMenuRight));
        EXPECT_EQ(first.MenuNo(), 0);
        EXPECT_FALSE(first.MeasuringToolShown());

        second.instrument->Call(id::ShowLargeWindow);
        ASSERT_FALSE(second.window.expired());
        // Page 7 on one window shows its own measuring tools, never the other's.
        EXPECT_NO_THROW(first.Press(FormButtonId::CmdMenuLeft));
        EXPECT_EQ(first.MenuNo(), 7);
        EXPECT_TRUE(first.MeasuringToolShown());
        EXPECT_FALSE(second.MeasuringToolShown());
        EXPECT_NO_THROW(second.Press(FormButtonId::CmdMenuLeft));
        EXPECT_EQ(second.MenuNo(), 7);
        EXPECT_TRUE(second.MeasuringToolShown());
        EXPECT_TRUE(first.MeasuringToolShown());
        EXPECT_NO_THROW(first.Press(FormButtonId::CmdMenuRight));
        EXPECT_EQ(first.MenuNo(), 0);
        EXPECT_FALSE(first.MeasuringToolShown());
        EXPECT_TRUE(second.MeasuringToolShown());
        // The menu strip's own page choice likewise.
        second.menu->Put(ladrin::menu::MenuNo, std::int16_t{6});
        EXPECT_EQ(second.MenuNo(), 6);
        EXPECT_FALSE(second.MeasuringToolShown());
        EXPECT_FALSE(first.MeasuringToolShown());

        Host& closing = lastLoadedClosesFirst ? second : first;
        Host& staying = lastLoadedClosesFirst ? first : second;
        EXPECT_NO_THROW(closing.instrument->Call(id::HidePRWindow));
        EXPECT_TRUE(closing.window.expired());

        // The window left open still pages (no error 91 from an unset button) and closes.
        EXPECT_NO_THROW(staying.Press(FormButtonId::CmdMenuLeft));
        EXPECT_EQ(staying.MenuNo(), lastLoadedClosesFirst ? 7 : 5);
        EXPECT_NO_THROW(staying.Press(FormButtonId::CmdMenuRight));
        EXPECT_NO_THROW(staying.Press(FormButtonId::CmdMenuRight));
        EXPECT_EQ(staying.MenuNo(), lastLoadedClosesFirst ? 1 : 7);
        EXPECT_EQ(staying.MeasuringToolShown(), !lastLoadedClosesFirst);
        staying.Close();
        EXPECT_TRUE(staying.window.expired());
        EXPECT_EQ(staying.notifications, (std::vector<std::int16_t>{100}));
        EXPECT_EQ(Module().MeasToolButton, nullptr) << "no window open, no button left";
    }
}

TEST_F(SingleChannelKovraTest, InitializingAgainClosesTheOldEnginesWindowAndTheNewOneCloses) {
    Host host;
    host.Start("K");
    host.instrument->Call(id::ShowLargeWindow);
    ASSERT_FALSE(host.window.expired());
    host.Start("K");
    EXPECT_TRUE(host.window.expired()) << "the window went with the engine that owned it";
    EXPECT_NO_THROW(host.instrument->Call(id::HidePRWindow));

    host.instrument->Call(id::ShowLargeWindow);
    auto window = host.window.lock();
    ASSERT_NE(window, nullptr);
    EXPECT_NO_THROW(window->Click(FormButtonId::CmdMenuLeft));
    EXPECT_EQ(host.MenuNo(), 7);
    host.surface->Btn(FormButtonId::CmdExit).click();
    window.reset();
    EXPECT_TRUE(host.window.expired());
    EXPECT_EQ(host.notifications, (std::vector<std::int16_t>{100}));
}

// The engine's own Initialize fails on a base its ports cannot reach: the engine made
// for it stays the instrument's, under the name given, and answers its members.
TEST_F(SingleChannelKovraTest, AnEngineWhoseInitializeFailsStaysWithItsName) {
    const std::pair<std::int16_t, std::int16_t> bases[] = {{32756, 576}, {800, 32767}};
    for (const auto& [pulser, adc] : bases) {
        SCOPED_TRACE(std::to_string(pulser) + ", " + std::to_string(adc));
        Host host;
        try {
            host.instrument->Call(id::Initialize, std::string("K"), pulser, adc);
            ADD_FAILURE() << "Initialize took the bases";
        } catch (const platform::AutomationError& e) {
            EXPECT_EQ(e.Number(), platform::err::Overflow);
        }
        EXPECT_EQ(host.instrument->Get(id::InstrumentName).ToText(), "Tesvin (Simulation)");
        EXPECT_EQ(host.instrument->Get(id::RegKeyName).ToText(), "K\\Tesvin");
    }
}

// The delta-s tool goes with the large window however the engine lets go of it: the
// library then holds neither the window nor the engine, which the host may release.
// A second engine's window closing leaves the first one's tool open.
TEST_F(SingleChannelKovraTest, TheDeltaSToolGoesWithTheWindowHoweverTheEngineClosesIt) {
    struct Case {
        const char* name;
        std::function<void(Host&)> close;
    };
    const Case cases[] = {
        {"HidePRWindow", [](Host& h) { h.instrument->Call(id::HidePRWindow); }},
        {"Initialize again", [](Host& h) { h.instrument->Call(id::Initialize, std::string("K")); }},
        {"released", [](Host& h) { h.instrument.reset(); }},
    };
    auto openTool = [](Host& h) {
        auto tools = std::make_shared<window::test::ToolsDouble>();
        tools->choice = 3;
        auto window = h.window.lock();
        window->SetMeasuringTools(tools);
        h.Press(FormButtonId::CmdDelta);
        return std::weak_ptr<window::test::ToolsDouble>(tools);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        host.Start("K");
        host.instrument->Call(id::ShowLargeWindow);
        ASSERT_FALSE(host.window.expired());
        const auto tools = openTool(host);
        ASSERT_TRUE(Module().DeltaSToolOpen);

        c.close(host);
        EXPECT_TRUE(tools.expired()) << "the tool closed with its window";
        EXPECT_FALSE(Module().DeltaSToolOpen);
        EXPECT_EQ(Module().DeltaSForm, nullptr);
        EXPECT_EQ(Module().DeltaSChannel, nullptr);
        EXPECT_TRUE(host.window.expired());
    }

    Host first, second;
    first.Start("A");
    first.instrument->Call(id::ShowLargeWindow);
    second.Start("B");
    second.instrument->Call(id::ShowLargeWindow);
    const auto tools = openTool(first);
    second.instrument->Call(id::HidePRWindow);
    EXPECT_FALSE(tools.expired());
    EXPECT_TRUE(Module().DeltaSToolOpen) << "the other window's tool is still fed";
    EXPECT_EQ(Module().DeltaSForm, first.window.lock());
    first.instrument->Call(id::HidePRWindow);
    EXPECT_FALSE(Module().DeltaSToolOpen);
}

// The host's picture for the large window's extra button is drawn on it, centred
// across and above the host's caption; a button without one shows none.
TEST_F(SingleChannelKovraTest, TheHostsPictureIsDrawnOnTheExtraButton) {
    const platform::gfx::Color red = platform::gfx::Rgb(255, 0, 0);
    Host host;
    host.Start("K");
    host.instrument->PutRef(id::SpecialPic, std::make_shared<HostPicture>(16, 12, red));
    host.instrument->Put(id::SpecialCaption, std::string("Scan"));
    host.instrument->Call(id::ShowLargeWindow);
    ASSERT_FALSE(host.window.expired());
    auto& button = host.surface->Btn(FormButtonId::CmdTbs);
    EXPECT_TRUE(button.isEnabled());
    button.resize(41, 41);  // 615 twips
    const QRect picture = RedArea(button);
    EXPECT_EQ(picture.size(), QSize(16, 12));
    EXPECT_EQ(picture.left(), (41 - 16) / 2);
    EXPECT_LT(picture.bottom(), 41 - button.fontMetrics().height()) << "the caption below it";

    host.instrument->Call(id::HidePRWindow);
    host.instrument->PutRef(id::SpecialPic, platform::DispatchPtr{});
    host.instrument->Call(id::ShowLargeWindow);
    auto& bare = host.surface->Btn(FormButtonId::CmdTbs);
    bare.resize(41, 41);
    EXPECT_TRUE(RedArea(bare).isEmpty());
}

}  // namespace
}  // namespace singlechannel
