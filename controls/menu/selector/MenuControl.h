// The menu selector control: a strip of the eight parameter-panel menus in 2 x 4
// cells with a caption on the right; arrow keys and clicks choose a menu.
//   auto menu = MenuControl::Create();
//   menu->Events()->Connect([](DispId id, Args&) { /* ladrin::MenuEvent::MenuChanged */ });
//   menu->Put(ladrin::menu::MenuNo, std::int16_t{2});
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "controls/menu/selector/engine/MenuLanguage.h"
#include "controls/menu/selector/engine/MenuSelector.h"
#include "platform/com/control/Control.h"
#include "platform/gfx/Canvas.h"

class QShortcut;

namespace platform::ui {
class Label;
}

namespace controls::menu {

class MenuControl final : public platform::com::Control {
public:
    static constexpr platform::com::ExchangeVersion kVersion{1, 0};
    static constexpr platform::com::Extent kSize{MenuSelector::kWidth, MenuSelector::kHeight};

    static std::shared_ptr<MenuControl> Create();

    MenuControl();
    ~MenuControl() override;

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

    // The control's own language library, 0 with the built-in texts.
    std::uint32_t MultilinID() const { return language_.Handle(); }
    // Chooses the control's library from the host's library `host` and repaints.
    void SetMultilinID(std::uint32_t host);
    std::int16_t MenuNo() const { return selector_.MenuNo(); }
    // Stores without a range check and always raises MenuChanged.
    void SetMenuNo(std::int16_t cell);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    const MenuTexts& Texts() const { return language_.Texts(); }
    // The cell area as last drawn in the window, at the control's size.
    const platform::gfx::Canvas& Strip() const { return strip_; }

protected:
    void DoPropExchange(platform::com::PropExchange& px) override;
    int OnCreate() override;
    void OnDestroy() override;
    void OnSetExtent(platform::com::Extent& extent) override;
    void OnDraw(QPainter& painter, const QRect& bounds) override;
    bool OnWindowEvent(QEvent& event) override;
    bool TakesKey(const QKeyEvent& key) const override;

private:
    // The first menu, no library of its own, the built-in texts; nothing raised.
    void StartAfresh();
    void SelectionChanged();
    void Repaint();
    // The caption's text, access key and place follow the texts and the size.
    void ApplyCaption();

    MenuSelector selector_;
    MenuLanguage language_;
    platform::gfx::Canvas strip_;
    bool enabled_ = true;
    platform::ui::Label* caption_ = nullptr;  // owned by the window
    QShortcut* accessKey_ = nullptr;          // owned by the window
};

}  // namespace controls::menu
