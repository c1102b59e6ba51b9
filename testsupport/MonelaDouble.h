// A recording stand-in for the single-channel A-scan control: the multichannel double's
// behaviour for its one channel, reached by the single-channel control's numbers and
// names with no channel index; logs each call as this control receives it.
//   auto ascan = std::make_shared<MonelaDouble>();
//   ascan->Inner().SetMeasurement(0, 1, 2.5f);   // what the one channel answers
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "testsupport/PolyvaDouble.h"

namespace testsupport {

class MonelaDouble : public platform::Dispatch {
public:
    using Entry = PolyvaDouble::Entry;

    MonelaDouble();
    ~MonelaDouble() override;

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    // The control's own names; a name it lacks raises 438.
    platform::DispId GetIdOfName(std::string_view name) const override;
    platform::ConnectionPoint* Events() override { return &events_; }

    const std::vector<Entry>& Log() const { return log_; }
    [[nodiscard]] std::vector<Entry> Calls(platform::DispId id) const;
    [[nodiscard]] std::vector<platform::DispId> Ids() const;
    [[nodiscard]] std::vector<std::string> Texts() const;
    void ClearLog() { log_.clear(); }

    // The channel behind the numbers: set what it answers, read what it holds (index 0).
    PolyvaDouble& Inner() { return *inner_; }

private:
    std::shared_ptr<PolyvaDouble> inner_ = std::make_shared<PolyvaDouble>(1);
    std::vector<Entry> log_;
    platform::ConnectionPoint events_;
    platform::ConnectionPoint::Cookie cookie_ = 0;
};

}  // namespace testsupport
