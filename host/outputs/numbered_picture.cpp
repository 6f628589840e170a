/*
 * Searches upwards from next_ for a free name, claims it with an exclusive create and writes the
 * PNG to that descriptor. A taken name moves the search on, any other error ends it. Success and
 * failure both come back as a line of text.
 */
#include "host/outputs/numbered_picture.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "host/formats/png_writer.h"
#include "host/output_paths/output_destination.h"

namespace host {

namespace {

constexpr int last_number = 99999;

std::string name_for(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "flicplay-%05d.png", number);
    return name;
}

}  // namespace

std::string NumberedPictures::save(const pc::Picture& picture) {
    for (; next_ <= last_number; ++next_) {
        const std::string name = name_for(next_);
        const std::filesystem::path path = folder_ / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;  // the user's, or an earlier save's
        if (fd < 0) return "cannot save " + name + ": " + reason_for(errno);
        std::string error;
        bool written = write_png_to(fd, picture, error);
        // close can be the first to report a failed write; an earlier error is kept.
        if (::close(fd) != 0 && written) {
            written = false;
            error = reason_for(errno);
        }
        if (!written) {
            ::unlink(path.c_str());  // ours, made just now: no half picture is left
            return "cannot save " + name + ": " + error;
        }
        // The return skips the loop's own increment. After a failure next_ stays, so the next save
        // tries that number again.
        ++next_;
        return "saved " + name;
    }
    return "cannot save a picture: flicplay-00001.png to flicplay-99999.png are all taken";
}

}  // namespace host
