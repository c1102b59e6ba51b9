// The class object of one creatable class: makes instances and counts those alive,
// so that its library can tell whether it may be unloaded.
//   std::shared_ptr<ClassFactory> factory;  DllGetClassObject(clsid, &factory);
//   DispatchPtr object = factory->CreateInstance();
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/com/Dispatch.h"

namespace platform::com {

class ClassFactory {
public:
    using Creator = std::function<DispatchPtr()>;

    // `live` counts the instances of every class of one library.
    ClassFactory(Creator create, std::shared_ptr<std::atomic<int>> live);

    // The instance's own shared pointer, so that it sees every reference its host holds;
    // it counts as live until it goes. Null when the class could not make an instance.
    DispatchPtr CreateInstance() const;

private:
    Creator create_;
    std::shared_ptr<std::atomic<int>> live_;
};

}  // namespace platform::com
