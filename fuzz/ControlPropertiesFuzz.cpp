// The saved properties a container hands back to a control: the bag loaded into a
// fresh control of the kind the input names, its window created and painted from the
// loaded state. What the control then saves must load back to the same bag.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <variant>

#include <QApplication>
#include <QWidget>

#include "fuzz/ControlKinds.h"
#include "fuzz/PropertyBagBytes.h"

namespace com = platform::com;

namespace {

bool SameBag(const com::PropertyBag& a, const com::PropertyBag& b) {
    if (a.Version() != b.Version() || a.Keys() != b.Keys()) return false;
    for (const auto& key : a.Keys()) {
        const com::PropertyValue& x = *a.Find(key);
        const com::PropertyValue& y = *b.Find(key);
        // A NaN single saves and loads as NaN, which compares unequal to itself.
        const auto* fx = std::get_if<float>(&x);
        const auto* fy = std::get_if<float>(&y);
        if (fx && fy && *fx != *fx && *fy != *fy) continue;
        if (x != y) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::DecodedBag input = fuzz::DecodeBag(data, size);
    const auto& kinds = fuzz::ControlKinds();
    const std::shared_ptr<com::Control> control = kinds[input.control % kinds.size()].create();
    control->Load(input.properties);

    com::PropertyBag saved;
    control->Save(saved);
    const std::shared_ptr<com::Control> again = kinds[input.control % kinds.size()].create();
    again->Load(saved);
    com::PropertyBag savedAgain;
    again->Save(savedAgain);
    if (!SameBag(saved, savedAgain)) {
        std::fprintf(stderr, "properties: %s saves a state that does not load back\n",
                     kinds[input.control % kinds.size()].name);
        std::abort();
    }

    QWidget form;
    form.resize(800, 600);
    if (QWidget* window = control->CreateControlWindow(&form)) {
        static_cast<void>(window->grab());
        control->DestroyControlWindow();
    }
    return 0;
}
