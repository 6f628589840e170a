#include "host/session/display_writes.h"

#include "pc/service_call.h"

namespace host {

void DisplayWrites::before_service(const pc::Machine& m, pc::Service service) {
    const uint64_t entry = pc::service_may_change_picture(service) ? 1 : 0;
    if (m.picture_generation != generation_ + entry) drawn_ = true;
    generation_ = m.picture_generation;
    // The mode set's own clearing and colours are the BIOS's, done inside
    // the call without moving the generation.
    if (service == pc::Service::video_set_mode || service == pc::Service::dos_open) drawn_ = false;
}

}  // namespace host
