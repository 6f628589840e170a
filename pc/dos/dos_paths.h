// How DOS finds a file by name: the one lookup rule of the virtual DOS,
// over any files door, that a host may use too to learn which file a DOS
// name means (the very one the program opens).
//
// Separators are backslashes or slashes; a drive letter is ignored (the
// door's files are the one drive); a leading separator starts at the
// door's root, anything else at its directory. Each component is matched
// exactly, else without regard to case (DOS does not tell case apart,
// the host may), taking the first in byte order when several match, so the
// choice does not depend on the order the host lists them in.
#pragma once
#include <cstdint>
#include <string>
#include "pc/platform/host_files.h"

namespace pc {

struct HostPath {
    std::string path;    // the door's path of the file
    uint16_t error = 0;  // file_not_found (the last component is missing) or path_not_found (a directory on the way is)
};

HostPath resolve_dos_path(const HostFiles& files, const char* dos_name);

}  // namespace pc
