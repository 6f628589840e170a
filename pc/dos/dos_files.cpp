#include "pc/dos/dos_files.h"

namespace pc {

DosFiles::Open* open_file(DosFiles& files, uint16_t handle) {
    if (handle < DosFiles::first_handle || handle >= DosFiles::handle_count) return nullptr;
    DosFiles::Open& open = files.handles[handle];
    return open.in_use() ? &open : nullptr;
}

void close_all_files(DosFiles& files) {
    for (DosFiles::Open& open : files.handles) {
        if (open.in_use() && files.host) files.host->close(open.file);
        open = DosFiles::Open{};
    }
}

uint16_t dos_error_for(HostFileError error) {
    switch (error) {
    case HostFileError::none: return 0;
    case HostFileError::not_found: return dos_error::file_not_found;
    case HostFileError::path_not_found: return dos_error::path_not_found;
    case HostFileError::no_handles: return dos_error::too_many_open_files;
    // A directory, a device, a locked file or a failed read: DOS has one
    // answer for all of them.
    case HostFileError::not_a_file:
    case HostFileError::denied:
    case HostFileError::read_failed: return dos_error::access_denied;
    }
    return dos_error::access_denied;
}

}  // namespace pc
