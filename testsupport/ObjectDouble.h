// A stand-in for a window control in tests: properties by name or number that it keeps,
// methods it logs, events the test raises; the menu selector raises MenuChanged when
// its MenuNo is put, as the real one does.
//   auto menu = ObjectDouble::Menu();  channel.MyMenu(menu);
//   menu->Click();  EXPECT_EQ(menu->Prop("Caption").ToText(), "Peak");
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace testsupport {

class ObjectDouble : public platform::Dispatch {
public:
    // Members the double answers: name and number.
    explicit ObjectDouble(std::map<std::string, platform::DispId> members, platform::DispId raiseOnPut = 0,
                          platform::DispId raisedEvent = 0);

    static std::shared_ptr<ObjectDouble> Menu();
    static std::shared_ptr<ObjectDouble> FFTPanel();
    static std::shared_ptr<ObjectDouble> Button();
    static std::shared_ptr<ObjectDouble> PictureBox();
    static std::shared_ptr<ObjectDouble> Window(platform::DispatchPtr dgsButton);

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;
    platform::ConnectionPoint* Events() override { return &events_; }

    platform::Variant Prop(const std::string& name) const;
    void SetProp(const std::string& name, platform::Variant value);
    // "MenuNo put 3", "ZOrder call 0", in call order.
    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    void Raise(platform::DispId event) { (void)events_.Raise(event); }
    void Click();
    // Runs before every property get is answered: a test sees the state the caller
    // set up for it, e.g. what a dialog run by that get would read.
    void BeforeGet(std::function<void()> hook) { beforeGet_ = std::move(hook); }

private:
    std::string NameOf(platform::DispId id) const;

    std::map<std::string, platform::DispId> members_;
    std::map<platform::DispId, platform::Variant> values_;
    std::vector<std::string> log_;
    platform::ConnectionPoint events_;
    platform::DispId raiseOnPut_ = 0;
    platform::DispId raisedEvent_ = 0;
    std::function<void()> beforeGet_;
};

}  // namespace testsupport
