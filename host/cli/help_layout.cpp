/*
 * Builds the --help page as one string. make_help takes the parser's declarations in their order
 * and passes the description, each option and the footer through wrapped, which does the line
 * breaking. The text after an option's names comes from value_shown.
 */
#include "host/cli/help_layout.h"

#include <sstream>

namespace host {

namespace {

// Where descriptions begin: room for "  --snapshot-exit=FILE" and a space.
constexpr size_t description_column = 24;

}  // namespace

std::string wrapped(const std::string& first, const std::string& text, size_t indent, size_t width) {
    std::string out;
    std::string line = first;  // the line being filled
    auto end_line = [&] {
        out += line + "\n";
        line.clear();
    };
    // The extra one keeps a space before the text: with an indent of 24, a `first` of 23
    // characters shares its line and one of 24 stands alone.
    if (!first.empty() && first.size() + 1 > indent) end_line();  // too long to have the text beside it
    std::istringstream paragraphs(text);
    bool any = false;
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
        any = true;
        bool words_on_line = false;
        std::istringstream words(paragraph);
        for (std::string word; words >> word;) {
            if (words_on_line && line.size() + 1 + word.size() > width) {
                end_line();
                words_on_line = false;
            }
            if (words_on_line) {
                line += ' ';
            } else {
                // Pads only a short line; without the test, resize would cut a longer one.
                if (line.size() < indent) line.resize(indent, ' ');
                words_on_line = true;
            }
            line += word;
        }
        end_line();
    }
    // An empty text has no paragraphs, so the loop never writes `first`; this does, unless it
    // already went out alone.
    if (!any && !line.empty()) end_line();
    return out;
}

std::string value_shown(const CLI::Option& option) {
    if (!option.get_option_text().empty()) return option.get_option_text();
    if (option.get_items_expected_min() == 0) return "";
    // Declared without a value name: the parser's type, without its checks.
    const std::string type = option.get_type_name();
    return "=" + type.substr(0, type.find(':'));
}

std::string HelpLayout::make_option_opts(const CLI::Option* option) const { return value_shown(*option); }

std::string HelpLayout::make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const {
    std::string out = "Usage: " + app->get_name() + " [OPTIONS] [FILE [COUNT [MORE...]]]\n\n";
    out += wrapped("", app->get_description(), 0) + "\nOptions:\n";
    for (const CLI::Option* option : app->get_options()) {
        std::string names;
        // Each short name brings its own ", ", so a long name adds a separator only after another
        // long name.
        for (const std::string& name : option->get_snames()) names += "-" + name + ", ";
        for (const std::string& name : option->get_lnames())
            names += (names.empty() || names.back() == ' ' ? "" : ", ") + ("--" + name);
        out += wrapped("  " + names + make_option_opts(option), option->get_description(), description_column);
    }
    return out + "\n" + wrapped("", app->get_footer(), 0);
}

}  // namespace host
