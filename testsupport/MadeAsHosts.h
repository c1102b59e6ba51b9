// Test support: the ways a sweep that lets a control go hands it to its host. As made
// (directly, as the control's own tests do, or by ProgID), and as a host gets it: through
// a class object, which CreateObject asks for the instance a ProgID names. A host lets a
// control go through the handle the class object gave it.
//   for (const testsupport::Making making : testsupport::kMakings)
//       auto ctl = testsupport::MadeAs<CVistelCtrl>(making, [] { return CVistelCtrl::Create(board); });
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/com/server/ClassFactory.h"

namespace testsupport {

enum class Making { Directly, ByClassObject };
inline constexpr Making kMakings[] = {Making::Directly, Making::ByClassObject};

inline const char* NameOf(Making making) {
    return making == Making::Directly ? "as made" : "handed out by a class object, as a host gets it";
}

// The control `create` makes, handed over as `making` says.
template <class T>
std::shared_ptr<T> MadeAs(Making making, const std::function<std::shared_ptr<T>()>& create) {
    if (making == Making::Directly) return create();
    const platform::com::ClassFactory factory([&create]() -> platform::DispatchPtr { return create(); },
                                              std::make_shared<std::atomic<int>>(0));
    auto control = std::dynamic_pointer_cast<T>(factory.CreateInstance());
    EXPECT_NE(control, nullptr) << "the class object made no control";
    return control;
}

}  // namespace testsupport
