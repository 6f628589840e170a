// An output file that appears only when complete: written under a temporary
// name in the same folder, then renamed over the final name. A reader never
// sees half a file, and a failed write leaves nothing behind.
#pragma once
#include <filesystem>
#include <string>

namespace host {

class OutputFile {
public:
    explicit OutputFile(std::filesystem::path final_path);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::filesystem::path& final_path() const { return final_; }
    const std::filesystem::path& temp_path() const { return temp_; }

    // Renames the temporary file to the final name; false with `error` set
    // when that fails (the temporary file is then removed).
    bool commit(std::string& error);
    // Removes the temporary file.
    void discard();

private:
    std::filesystem::path final_;
    std::filesystem::path temp_;
    bool done_ = false;
};

// Whether a file can be created at `path`: its folder exists and takes new
// files, and `path` is not a folder. `error` says why not.
bool can_create_file(const std::filesystem::path& path, std::string& error);

}  // namespace host
