// What an output will write, as it tells the list before the run: the
// option that asked for it, the path as the user named it, and whether it
// is one file or a folder of files. The list checks every target of every
// output together (output_checks.h), so that no output overwrites the
// animation, the marker file or another output's file, whichever output
// it is.
#pragma once
#include <string>

namespace host {

struct OutputTarget {
    enum class Kind {
        file,    // one file; "-" is standard output
        folder,  // files of the output's own naming in a folder it makes when missing
    };
    std::string option;  // "--trace": names the output in messages
    std::string path;    // as the user named it
    Kind kind = Kind::file;
    // "PNG", "GIF": bytes that a terminal must not be sent. Null for text.
    const char* binary_format = nullptr;
    // For a folder: whether a name is one of the files the output writes
    // in it (its "00001.png", ...).
    bool (*writes_file_named)(const std::string& name) = nullptr;
};

}  // namespace host
