// A host outside the source tree: registers the A-scan control's library, creates the
// control by its ProgID and reads Range by its dispatch number.
//   external_host <registry folder> <absolute path of libvistel.so>
#include <iostream>

#include "controls/ascan/ids/VistelIds.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Dispatch.h"
#include "platform/com/server/CreateObject.h"
#include "platform/registry/Registry.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: external_host <registry folder> <libvistel.so>\n";
        return 2;
    }
    platform::registry::SetStoreFolder(argv[1]);
    if (platform::com::RegisterServer(argv[2]) != platform::com::hresult::Ok) {
        std::cerr << "cannot register " << argv[2] << "\n";
        return 1;
    }
    try {
        platform::DispatchPtr control = platform::com::CreateObject(vistel::kVistelProgId);
        const float range = control->Get(vistel::id::Range).ToSingle();
        std::cout << "Range = " << range << "\n";
        return range == 100.0f ? 0 : 1;
    } catch (const platform::AutomationError& e) {
        std::cerr << "error " << e.Number() << ": " << e.Text() << "\n";
        return 1;
    }
}
