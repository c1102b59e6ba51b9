#include "controls/menu/selector/MenuControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWidget>

#include "controls/menu/LadrinIds.h"
#include "controls/menu/selector/screen/MenuStripScreen.h"
#include "platform/com/control/ControlDispatchTable.h"
#include "platform/ui/Label.h"
#include "platform/ui/QtInput.h"

namespace controls::menu {

namespace {

using platform::Variant;
using platform::com::Access;
namespace colors = platform::gfx::colors;

const platform::com::ControlDispatchTable<MenuControl>& Table() {
    static const auto table = [] {
        constexpr Access Any = Access::Always;
        platform::com::ControlDispatchTable<MenuControl> t;
        t.Property(ladrin::menu::MultilinID, "MultilinID", Any, Any,
                   [](MenuControl& c) { return static_cast<std::int32_t>(c.MultilinID()); },
                   [](MenuControl& c, const Variant& v) { c.SetMultilinID(static_cast<std::uint32_t>(v.ToInt32())); })
            .Property(ladrin::menu::MenuNo, "MenuNo", Any, Any, [](MenuControl& c) { return c.MenuNo(); },
                      [](MenuControl& c, const Variant& v) { c.SetMenuNo(v.ToInt16()); })
            .Property(ladrin::menu::Enabled, "Enabled", Any, Any, [](MenuControl& c) { return c.Enabled(); },
                      [](MenuControl& c, const Variant& v) { c.SetEnabled(v.ToBool()); });
        return t;
    }();
    return table;
}

}  // namespace

std::shared_ptr<MenuControl> MenuControl::Create() {
    auto control = std::make_shared<MenuControl>();
    control->InitNew();
    return control;
}

MenuControl::MenuControl() : Control(kVersion), strip_(kSize.width, kSize.height, colors::Black) { SetExtent(kSize); }

MenuControl::~MenuControl() { DestroyControlWindow(); }

platform::Variant MenuControl::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    return Table().Invoke(*this, id, kind, args);
}

platform::DispId MenuControl::GetIdOfName(std::string_view name) const { return Table().IdOfName(name); }

void MenuControl::SetMultilinID(std::uint32_t host) {
    language_.ChooseFrom(host);
    ApplyCaption();
    Repaint();
}

void MenuControl::SetMenuNo(std::int16_t cell) {
    selector_.SetMenuNo(cell);
    SelectionChanged();
}

void MenuControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (QWidget* window = Window()) window->setEnabled(enabled);
}

// Nothing is stored; a loaded or new state starts at the first menu with the built-in texts.
void MenuControl::DoPropExchange(platform::com::PropExchange& px) {
    if (!px.IsLoading()) return;
    StartAfresh();
    ApplyCaption();
    Repaint();
}

void MenuControl::StartAfresh() {
    selector_.SetMenuNo(0);
    language_.Drop();
}

// The window shows the menu and texts the control holds: a host may set them before
// the window is made, and a window made again keeps them.
int MenuControl::OnCreate() {
    QWidget* window = Window();
    window->setFocusPolicy(Qt::StrongFocus);
    window->setEnabled(enabled_);
    caption_ = new platform::ui::Label(window);
    caption_->SetAlignment(platform::ui::TextAlignment::Center);
    caption_->SetBackColor(colors::Black);
    caption_->SetForeColor(colors::Yellow);
    caption_->SetFont(kMenuFont);
    accessKey_ = new QShortcut(window);
    accessKey_->setContext(Qt::WindowShortcut);
    QObject::connect(accessKey_, &QShortcut::activated, window, [window] { window->setFocus(Qt::ShortcutFocusReason); });
    ApplyCaption();
    Repaint();
    return 0;
}

void MenuControl::OnDestroy() {
    caption_ = nullptr;
    accessKey_ = nullptr;
}

// The control keeps its size whatever the container asks.
void MenuControl::OnSetExtent(platform::com::Extent& extent) {
    extent = kSize;
    selector_.SetSize(extent.width, extent.height);
    ApplyCaption();
}

void MenuControl::OnDraw(QPainter& painter, const QRect&) { painter.drawImage(0, 0, strip_.Image()); }

// The arrows move the selection, before any shortcut of the host's on them.
bool MenuControl::TakesKey(const QKeyEvent& key) const {
    const int code = platform::ui::KeyCodeFromQt(key.key(), key.modifiers());
    return enabled_ && code >= platform::ui::keys::Left && code <= platform::ui::keys::Down;
}

bool MenuControl::OnWindowEvent(QEvent& event) {
    // The window sees its events before Qt drops the input of a disabled widget.
    if (!enabled_) return false;
    switch (event.type()) {
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(event);
            const int code = platform::ui::KeyCodeFromQt(key.key(), key.modifiers());
            if (selector_.PressKey(code)) SelectionChanged();
            return code >= platform::ui::keys::Left && code <= platform::ui::keys::Down;
        }
        case QEvent::MouseButtonRelease: {
            const auto& mouse = static_cast<const QMouseEvent&>(event);
            if (mouse.button() != Qt::LeftButton) return false;
            if (selector_.ClickAt(mouse.position().x(), mouse.position().y())) SelectionChanged();
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (caption_) caption_->SetForeColor(event.type() == QEvent::FocusIn ? colors::White : colors::Yellow);
            return false;
        default: return false;
    }
}

void MenuControl::SelectionChanged() {
    if (!FireEvent(static_cast<platform::DispId>(ladrin::MenuEvent::MenuChanged))) return;
    Repaint();
}

// Text needs the fonts of a running user interface: the strip is drawn while a window exists.
void MenuControl::Repaint() {
    if (!HasWindow()) return;
    DrawMenuStrip(strip_, selector_, language_.Texts());
    InvalidateControl();
}

void MenuControl::ApplyCaption() {
    if (caption_ == nullptr) return;
    const MenuTexts& texts = language_.Texts();
    const platform::gfx::Rect r = selector_.CaptionRect();
    caption_->setGeometry(r.left, r.top, r.Width(), r.Height());
    caption_->SetCaption(texts.caption);
    // The caption shows its "&" as the access key's mark; the key itself is the control's.
    accessKey_->setKey(texts.accessKey ? QKeySequence(QStringLiteral("Alt+") + QChar(*texts.accessKey))
                                       : QKeySequence());
}

}  // namespace controls::menu
