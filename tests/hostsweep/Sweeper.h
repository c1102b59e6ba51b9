// Calls every member of an object, in every invoke kind it has, with hostile arguments
// in each position (see HostileArguments), and notes every call that ends otherwise than
// with a return or an automation error. Objects the members hand back are swept too.
// A crash or an abort prints the call under way; a call that runs past a minute aborts.
//   Sweeper sweep;
//   sweep.Sweep("VISTEL.VistelCtrl.1", [] { return MakeControl(...); });
//   EXPECT_EQ(sweep.FaultReport(), "");
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/MemberTable.h"

namespace hostsweep {

class Sweeper {
public:
    // Gives a fresh object in the state to sweep; what else it needs alive (a window,
    // a parent object) it keeps in `keep`.
    using Maker = std::function<platform::DispatchPtr(std::vector<std::shared_ptr<void>>& keep)>;

    Sweeper();
    ~Sweeper();
    Sweeper(const Sweeper&) = delete;
    Sweeper& operator=(const Sweeper&) = delete;

    // Members not to call, by name, each with the reason.
    void Skip(const std::string& member, const std::string& reason) { skips_[member] = reason; }

    // Sweeps the object `make` gives, each member on a fresh one (members that are only
    // read share one), then every object of another kind the calls handed back.
    void Sweep(const std::string& name, const Maker& make);

    // One line per fault (object, member, kind, arguments: what came out); "" for none.
    std::string FaultReport() const;
    // The members that take arguments, with their kinds and counts, per object swept.
    std::string MemberReport() const;
    std::size_t Calls() const { return calls_; }

private:
    struct Found {
        std::string name;
        platform::DispatchPtr object;
    };
    void SweepTable(const std::string& name, const platform::MemberTable& table, const Maker& make);
    void SweepKind(const std::string& name, platform::Dispatch& object, const platform::MemberTable::MemberInfo& member,
                   platform::InvokeKind kind);
    void Call(const std::string& name, platform::Dispatch& object, const platform::MemberTable::MemberInfo& member,
              platform::InvokeKind kind, const std::vector<int>& picks, std::size_t count);
    void Collect(const std::string& parent, const std::string& member, const platform::Variant& value);
    static void Settle();

    std::map<std::string, std::string> skips_;
    std::set<const platform::MemberTable*> swept_;
    std::vector<Found> found_;
    std::vector<std::string> faults_;
    std::map<std::string, std::size_t> faultsPerMember_;
    std::vector<std::string> memberLines_;
    std::size_t calls_ = 0;
    std::vector<std::shared_ptr<void>> keep_;  // objects handed back and what they need
    struct Guards;                             // the watchdog and the dialog closer
    std::unique_ptr<Guards> guards_;
};

}  // namespace hostsweep
