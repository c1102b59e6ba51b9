// The library-wide dialog mode and chosen name around a channel's parameter-file save
// and open, each from the contrary state: the save/open form reads the mode while its
// dialog runs, so it must be set before the choice; the name chosen, "" when cancelled,
// stays behind either call. `saveOpen` is the window's save/open control, `file` one the
// channel may write and then open.
//   testsupport::ExpectSaveOpenChoiceKept(*saveOpen, *channel, file);
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "instrument/PRModule.h"
#include "instrument/VOXTRA.h"
#include "platform/com/Variant.h"
#include "testsupport/ObjectDouble.h"

namespace testsupport {

inline void ExpectSaveOpenChoiceKept(ObjectDouble& saveOpen, instrument::VOXTRA& channel,
                                     const std::filesystem::path& file) {
    using instrument::Module;
    struct Case {
        const char* what;
        bool save;
        bool cancelled;
    };
    const Case cases[] = {
        {"save", true, false}, {"open", false, false}, {"cancelled save", true, true}, {"cancelled open", false, true}};
    std::optional<bool> modeWhileChoosing;
    saveOpen.BeforeGet([&] { modeWhileChoosing = Module().SaveDialogMode; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string chosen = c.cancelled ? "" : file.string();
        saveOpen.SetProp(c.save ? "SaveFileName" : "OpenFileName", platform::Variant(chosen));
        Module().SaveDialogMode = !c.save;
        Module().ParamFileName = "stale.PAR";
        modeWhileChoosing.reset();
        c.save ? channel.ParameterSave() : channel.ParameterOpen();
        EXPECT_EQ(modeWhileChoosing, c.save);
        EXPECT_EQ(Module().SaveDialogMode, c.save);
        EXPECT_EQ(Module().ParamFileName, chosen);
    }
    saveOpen.BeforeGet({});
}

}  // namespace testsupport
