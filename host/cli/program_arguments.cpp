/*
 * Builds the stderr lines that warn how the program will take arguments that may not mean what
 * they seem. The second argument is tested as a number, and if it fails, the program's own parser
 * supplies the value shown. Separately, later arguments that look like animations are gathered
 * into one line. An empty list gives no hints.
 */
#include "host/cli/program_arguments.h"

#include <filesystem>

#include "app/entry_steps.h"

namespace host {

namespace {

// A sign and decimal digits whose value needs no wrapping: what the
// program reads as the number it looks like.
bool plain_count(const std::string& text) {
    const size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::string digits = text.substr(sign);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const size_t first = digits.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? "" : digits.substr(first);
    // With leading zeros gone, five-digit texts compare in numeric order: "65535" passes, "65536"
    // does not, and "000002" is just "2".
    return significant.size() < 5 || (significant.size() == 5 && significant <= "65535");
}

std::string passes_text(uint16_t passes) {
    if (passes == 0) return "plays until Esc";
    if (passes == 1) return "plays once";
    return "plays " + std::to_string(passes) + " times";
}

bool ends_with_ignoring_case(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        const char c = text[text.size() - end.size() + i];
        // Only the argument's letters are lowered, so `end` must be given in lower case.
        if ((c >= 'A' && c <= 'Z' ? char(c + 32) : c) != end[i]) return false;
    }
    return true;
}

// An argument a user meant as another animation: a file that is there,
// or a name as FLIC files are named.
bool looks_like_a_file(const std::string& arg) {
    // With an error code, a failed lookup counts as no file instead of throwing.
    std::error_code ignored;
    return ends_with_ignoring_case(arg, ".fli") || ends_with_ignoring_case(arg, ".flc") ||
           std::filesystem::is_regular_file(arg, ignored);
}

}  // namespace

std::vector<std::string> argument_hints(const std::vector<std::string>& args, const RunShape& run) {
    std::vector<std::string> hints;
    if (args.size() > 1 && !plain_count(args[1])) {
        const int16_t count = parse_repeat_count(args[1].c_str());
        // The count is shown signed but its passes unsigned: -1 would read "plays 65535 times".
        hints.push_back("'" + args[1] + "' counts as " + std::to_string(count) + ": " + passes_text(uint16_t(count)));
    }
    if (args.size() == 1 && run.writes_outputs && !run.esc_scheduled)
        hints.push_back("no COUNT: plays until Esc; the outputs are finished when it ends");
    std::vector<std::string> unplayed;
    // Starts at COUNT's place, so a second file there gets both this hint and the one above.
    for (size_t i = 1; i < args.size(); ++i) {
        if (looks_like_a_file(args[i])) unplayed.push_back(args[i]);
    }
    if (!unplayed.empty()) {
        constexpr size_t named = 3;
        std::string line = "the program plays only the first file, " + args[0] + "; not played: ";
        for (size_t i = 0; i < unplayed.size() && i < named; ++i) line += (i ? ", " : "") + unplayed[i];
        // Five unplayed files give three names "and 2 more".
        if (unplayed.size() > named) line += " and " + std::to_string(unplayed.size() - named) + " more";
        line += " (to play each: --each=COUNT)";
        hints.push_back(line);
    }
    return hints;
}

}  // namespace host
