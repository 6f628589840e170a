// Key s: the picture shown now saved as flicplay-00001.png, -00002.png, ...
// in a folder (the current one), as --snapshot writes it (indexed PNG, no
// overlay). The name is the first free one, taken by an exclusive create,
// so that no file of the user's is ever written over, not even one made
// between two saves.
#pragma once
#include <filesystem>
#include <string>
#include "pc/picture.h"

namespace host {

class NumberedPictures {
public:
    explicit NumberedPictures(std::filesystem::path folder = ".") : folder_(std::move(folder)) {}

    // Saves `picture`; the line that says where ("saved flicplay-00003.png")
    // or why not ("cannot save flicplay-00001.png: permission denied").
    std::string save(const pc::Picture& picture);

private:
    std::filesystem::path folder_;
    int next_ = 1;  // the numbers below were taken already
};

}  // namespace host
