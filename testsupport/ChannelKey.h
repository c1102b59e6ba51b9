// A channel's key in the test registry (under HKEY_LOCAL_MACHINE) whose subkeys' text
// values a test sets and reads, as the channel stores its settings there.
//   testsupport::ChannelKey channel("Software\\Kelvark\\Kovra1");
//   channel.SetText("Receiver", "Gain", "50");
//   EXPECT_EQ(channel.Text("Receiver", "Gain"), "50");
#pragma once

#include <string>

#include "platform/registry/Registry.h"

namespace testsupport {

class ChannelKey {
public:
    // Creates the key; throws std::runtime_error when it cannot.
    explicit ChannelKey(const std::string& path);
    ~ChannelKey() { key_.Close(); }
    ChannelKey(const ChannelKey&) = delete;
    ChannelKey& operator=(const ChannelKey&) = delete;

    const platform::registry::RegKey& Key() const { return key_; }

    // The text of a REG_SZ value without its closing NUL; "" when the value is missing,
    // "<no key>" when the subkey is.
    std::string Text(const std::string& subkey, const std::string& name) const;
    // Writes the text and one NUL, creating the subkey; throws when it cannot.
    void SetText(const std::string& subkey, const std::string& name, const std::string& text);

private:
    platform::registry::RegKey key_;
};

}  // namespace testsupport
