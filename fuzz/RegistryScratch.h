// The registry as the fuzz targets use it: a store of their own in the scratch folder,
// emptied for every input, and a walk over a key tree through the registry's calls.
//   fuzz::FreshRegistryStore();
//   fuzz::WalkTree(RegKey::Root(RootKey::LocalMachine));
#pragma once

#include "platform/registry/Registry.h"

namespace fuzz {

// Points the store at an empty folder, so an input never touches the user's registry
// and finds nothing an earlier one left.
void FreshRegistryStore();

// Opens every subkey and reads every value below `key` by index, as a caller would;
// aborts where the calls disagree with what enumeration handed out.
void WalkTree(const platform::registry::RegKey& key);

}  // namespace fuzz
