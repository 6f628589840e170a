#include "pc/dos/dos_files.h"

#include <unistd.h>

namespace pc {

DosFiles::Open* open_file(DosFiles& files, uint16_t handle) {
    if (handle < DosFiles::first_handle || handle >= DosFiles::handle_count) return nullptr;
    DosFiles::Open& open = files.handles[handle];
    return open.fd >= 0 ? &open : nullptr;
}

void close_all_files(DosFiles& files) {
    for (DosFiles::Open& open : files.handles) {
        if (open.fd >= 0) ::close(open.fd);
        open = DosFiles::Open{};
    }
}

}  // namespace pc
