/*
 * Decides whether all outputs of a run may be written, and makes their missing folders, before any
 * output is prepared. prepare_checked drives it: check_targets looks up every target first, then
 * checks each one against the run's inputs, the other targets and the names folder outputs write.
 * MadeFolders then creates what is missing, and the outputs are prepared last. A failure at any
 * step discards the outputs and removes the folders made here. Files are compared by FileIdentity,
 * not by the spelling of their paths.
 */
#include "host/output_paths/output_checks.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "app/entry.h"
#include "host/outputs/output_list.h"
#include "host/platform/posix_files.h"
#include "pc/dos/dos_paths.h"

namespace host {

namespace {

namespace fs = std::filesystem;

struct FolderFile {
    std::string path;  // the folder as named, then the name
    FileIdentity identity;
    bool regular = false;
};

// One target with what its path stands for.
struct Found {
    // Points into the vector given to check_targets, which must therefore stay alive and unchanged
    // while this is used.
    const OutputTarget* target = nullptr;
    Destination file;       // a file target's
    FolderDestination dir;  // a folder target's
    // In a folder that exists: the files already there under the names
    // the output writes (they would be replaced).
    std::vector<FolderFile> files;

    bool folder() const { return target->kind == OutputTarget::Kind::folder; }
    const FileIdentity& identity() const { return folder() ? dir.identity : file.file; }
};

// Adds no second slash: "out/" and "a" give "out/a", as do "out" and "a".
std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Lists what is already in the folder under names this output would write. Without a naming rule
// there is nothing to match, so the list is empty.
std::vector<FolderFile> files_of_its_naming(const OutputTarget& target) {
    std::vector<FolderFile> files;
    if (!target.writes_file_named) return files;
    std::error_code ec;
    for (auto it = fs::directory_iterator(target.path, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!target.writes_file_named(name)) continue;
        FolderFile file{joined(target.path, name), identity_of(it->path())};
        file.regular = file.identity.regular;
        files.push_back(std::move(file));
    }
    return files;
}

Found find(const OutputTarget& target) {
    Found found;
    found.target = &target;
    if (target.kind == OutputTarget::Kind::folder) {
        found.dir = find_folder(target.path);
        // Only a folder that exists and can be written is searched; in the other cases files stays
        // empty.
        if (found.dir.why.empty() && found.dir.to_make.empty()) found.files = files_of_its_naming(target);
    } else {
        found.file = find_destination(target.path);
    }
    return found;
}

// "--trace", or "--trace=./a.fli" when the user named the file otherwise.
std::string option_as_named(const OutputTarget& target, const std::string& other_name) {
    return target.path == other_name ? target.option : target.option + "=" + target.path;
}

// With the same spelling the path is given once. With two spellings, such as a.txt and ./a.txt,
// both are shown, so that the user sees which arguments collide.
std::string both_write(const OutputTarget& first, const OutputTarget& second) {
    if (first.path == second.path) return first.option + " and " + second.option + " would both write " + first.path;
    return first.option + "=" + first.path + " and " + second.option + "=" + second.path + " name the same file";
}

// Works for folders not made yet, since same_as then compares their resolved paths.
bool is_planned(const FileIdentity& folder, const std::vector<FileIdentity>& planned) {
    for (const FileIdentity& p : planned)
        if (p.same_as(folder)) return true;
    return false;
}

// A file target against everything else; empty when it may be written.
std::string check_file(const Found& it, const std::vector<Found>& all, size_t index,
                       const std::vector<RunInput>& inputs, const std::vector<FileIdentity>& planned) {
    const OutputTarget& t = *it.target;
    const Destination& d = it.file;
    // Inputs are compared first, so a write-protected animation is reported as an input about to
    // be overwritten, not as a permission problem. This also covers standard output when the shell
    // has sent it to an input.
    for (const RunInput& input : inputs) {
        if (d.file.exists && input.identity.same_as(d.file))
            return option_as_named(t, input.name) + " would overwrite " + input.role + " " + input.name;
    }
    // A missing folder is no reason to refuse when another output will make it: with a folder
    // output "out" that is not there yet, the file out/log.txt has folder "out", which is in
    // planned, and passes.
    if (!d.why.empty() && !(d.folder_missing && is_planned(d.folder, planned))) return cannot_write_line(t, d.why);
    if (d.kind == Destination::Kind::standard_output) return {};  // compared by count, not by file
    // Only earlier targets are compared, so each pair is met once and the message names them in
    // the order given.
    for (size_t j = 0; j < index; ++j) {
        const Found& other = all[j];
        if (!other.folder() && other.file.kind == Destination::Kind::standard_output) continue;
        if (other.identity().same_as(d.file)) return both_write(*other.target, t);
    }
    // All folder outputs are searched, later ones too, because check_folder does not look for file
    // targets inside its folder.
    for (const Found& folder : all) {
        if (!folder.folder() || !folder.target->writes_file_named) continue;
        const std::string name = d.path.filename().string();
        // Catches a name the folder output would write even when neither the file nor the folder
        // exists yet.
        if (d.folder.same_as(folder.dir.identity) && folder.target->writes_file_named(name)) {
            const std::string path = joined(folder.target->path, name);
            return option_as_named(t, path) + " would overwrite " + path + ", a file " + folder.target->option +
                   " writes";
        }
        // Catches a target that reaches one of the folder's present files from elsewhere, for
        // example through a hard link with another name.
        for (const FolderFile& file : folder.files) {
            if (file.identity.same_as(d.file))
                return option_as_named(t, file.path) + " would overwrite " + file.path + ", a file " +
                       folder.target->option + " writes";
        }
    }
    return {};
}

std::string check_folder(const Found& it, const std::vector<Found>& all, size_t index,
                         const std::vector<RunInput>& inputs) {
    const OutputTarget& t = *it.target;
    for (const FolderFile& file : it.files) {
        for (const RunInput& input : inputs) {
            if (!input.identity.same_as(file.identity)) continue;
            // The second path is added only when it differs: with the folder "." and the input
            // a.fli, the message ends in "a.fli (as ./a.fli)".
            return t.option + " would overwrite " + input.role + " " + input.name +
                   (file.path == input.name ? "" : " (as " + file.path + ")");
        }
    }
    if (!it.dir.why.empty()) return cannot_write_line(t, it.dir.why);
    for (const FolderFile& file : it.files) {
        // Refuses a folder or device under a name to be written, and also a dangling link, whose
        // identity is not regular. A link to a regular file passes.
        if (!file.regular) return cannot_write_line(t, file.path + " is not a regular file");
    }
    for (size_t j = 0; j < index; ++j) {
        const Found& other = all[j];
        if (!other.folder() && other.file.kind == Destination::Kind::standard_output) continue;
        // Two outputs may not share a folder, and a file target may not have the path that is to
        // become the folder.
        if (other.identity().same_as(it.dir.identity)) return both_write(*other.target, t);
    }
    return {};
}

}  // namespace

std::vector<RunInput> run_inputs(const std::vector<std::string>& program_args) {
    return run_inputs(std::vector<std::vector<std::string>>{program_args});
}

std::vector<RunInput> run_inputs(const std::vector<std::vector<std::string>>& runs) {
    std::vector<RunInput> inputs;
    const PosixFiles here;
    auto add = [&](const char* role, const std::string& dos_name) {
        const pc::HostPath found = pc::resolve_dos_path(here, dos_name.c_str());
        // A name that the DOS lookup does not find adds no input, so there is nothing to protect.
        if (found.error) return;
        FileIdentity identity = identity_of(here.host_path(found.path));
        // The program reads regular files only; anything else it refuses.
        if (identity.regular) inputs.push_back({role, dos_name, std::move(identity)});
    };
    add("the marker file", marker_file_name);
    for (const std::vector<std::string>& program_args : runs) {
        if (!program_args.empty()) add("the animation", program_args[0]);
    }
    return inputs;
}

bool check_targets(const std::vector<OutputTarget>& targets, const std::vector<RunInput>& inputs,
                   CheckedTargets& checked, std::string& problem) {
    std::vector<Found> all;
    all.reserve(targets.size());
    // Everything is looked up before the first check, because a check may need a folder target
    // that comes later in the list.
    for (const OutputTarget& target : targets) all.push_back(find(target));

    std::vector<FileIdentity> planned;
    for (const Found& it : all) {
        // A folder that is itself refused will not be made, so no file may count on it.
        if (!it.folder() || !it.dir.why.empty()) continue;
        for (const fs::path& folder : it.dir.to_make) planned.push_back(identity_of(folder));
    }

    const OutputTarget* on_standard_output = nullptr;
    for (size_t i = 0; i < all.size(); ++i) {
        const Found& it = all[i];
        problem = it.folder() ? check_folder(it, all, i, inputs) : check_file(it, all, i, inputs, planned);
        if (!problem.empty()) return false;
        if (it.folder() || it.file.kind != Destination::Kind::standard_output) continue;
        const OutputTarget& t = *it.target;
        if (on_standard_output) {
            problem = on_standard_output->option + " and " + t.option + " cannot both write to standard output";
            return false;
        }
        on_standard_output = &t;
    }

    // Written only after every target has passed; on failure the caller's value is left as it was.
    checked = CheckedTargets{};
    checked.standard_output = on_standard_output != nullptr;
    for (const Found& it : all) {
        if (!it.folder()) continue;
        // The order within one target is kept, so parents come before children. The outputs out/a
        // and out/b, with out missing, list out twice.
        for (const fs::path& folder : it.dir.to_make) checked.folders_to_make.push_back({folder, it.target});
    }
    return true;
}

namespace {

// The folders made for a run's outputs, removed again (innermost first)
// when the run is refused: a folder something was put in stays.
struct MadeFolders {
    std::vector<fs::path> made;  // outermost first
    bool make(const CheckedTargets& checked, std::string& problem) {
        for (const CheckedTargets::Folder& folder : checked.folders_to_make) {
            if (::mkdir(folder.path.c_str(), 0777) == 0) {
                made.push_back(folder.path);
            } else if (errno != EEXIST) {
                problem =
                    cannot_write_line(*folder.target, "cannot make " + folder.path.string() + ": " + reason_for(errno));
                return false;
            }
        }
        return true;
    }
    void remove() {
        // rmdir takes only empty folders, so inner ones must go before the folders that hold them.
        for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
        made.clear();
    }
};

}  // namespace

bool prepare_checked(OutputList& outputs, const std::vector<RunInput>& inputs, std::string& problem) {
    CheckedTargets checked;
    MadeFolders folders;
    // Must outlive checked, whose folders point to these targets; make() reads them for its
    // message.
    const std::vector<OutputTarget> targets = outputs.targets();
    // Each step runs only if the one before it succeeded, so no folder is made until all targets
    // have passed.
    if (!check_targets(targets, inputs, checked, problem) || !folders.make(checked, problem) ||
        !outputs.prepare(problem)) {
        // Discarding comes first, since a folder that still holds an output's file could not be
        // removed. It also runs when prepare() was never reached.
        outputs.discard();
        folders.remove();
        return false;
    }
    outputs.set_writes_standard_output(checked.standard_output);
    return true;
}

}  // namespace host
