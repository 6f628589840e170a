// How --help lays out the parser's declarations: the usage line, the
// description, one entry per option in the order declared, written as it
// must be typed (--trace=FILE), and the footer, every line within 80
// columns whatever the texts, so that the table stays derived from the
// declarations alone.
#pragma once
#include <CLI/CLI.hpp>
#include <string>

namespace host {

constexpr size_t help_columns = 80;

class HelpLayout : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
    // "--trace=FILE", as the option must be written.
    std::string make_option_opts(const CLI::Option* option) const override;
};

// "=FILE" for an option declared with a value named FILE (its option
// text), "=" and the parser's type for one declared without; "" for a flag.
std::string value_shown(const CLI::Option& option);

// `text` broken at spaces into lines of at most `width` columns, each
// after `indent` spaces but the first, which follows `first` (padded to the
// indent, or alone on its line when longer). Line breaks in `text` stay.
std::string wrapped(const std::string& first, const std::string& text, size_t indent, size_t width = help_columns);

}  // namespace host
