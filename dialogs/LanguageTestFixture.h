// The language form's test set-up: a channel that names model "KX" with code "00" and
// takes the library it is given, a temporary registry with its "Tolq" folder, and
// language libraries written there.
//   struct Form4Test : dialogs::test::LanguageFormTest {};   Install("01");
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "platform/registry/Registry.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/VoxtraDouble.h"

namespace dialogs::test {

struct LangChannel : testsupport::VoxtraDouble {
    std::int32_t library = 0;  // the library handle given; 0 while the built-in English
    std::string GetLangString(std::int32_t id) override {
        if (id == 98) return "KX";
        if (id == 99) return "00";
        return {};
    }
    bool Multilanguage() override { return library != 0; }
    void MultilanguageID(std::int32_t module) override { library = module; }
};

struct LanguageFormTest : testing::Test {
    testsupport::TempRegistry registry;
    std::filesystem::path folder = registry.Folder() / "Tolq";
    std::shared_ptr<LangChannel> channel = std::make_shared<LangChannel>();

    void SetUp() override {
        instrument::Module() = {};
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { instrument::Module() = {}; }
    void Install(const std::string& code, const char* content = "LANGUAGE-LIBRARY 1\n100 \"X\"\n") const {
        std::ofstream(folder / ("ZvKX27" + code + ".dll")) << content;
    }
    // The language code the form stored; "<none>" without the key.
    static std::string StoredLanguage() {
        namespace reg = platform::registry;
        reg::RegKey key;
        if (reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\ORVEX", key) !=
            reg::RegStatus::Success)
            return "<none>";
        return instrument::RegReadString(key, "Language");
    }
};

}  // namespace dialogs::test
