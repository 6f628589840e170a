// The host's command line: where the program's own arguments begin, the
// option values, and the --keys list.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "host/cli/command_line.h"
#include "host/cli/help_layout.h"
#include "host/cli/key_schedule.h"
#include "host/cli/nearest_name.h"
#include "host/cli/program_arguments.h"
#include "host/cli/startup_command_line.h"
#include "pc/bios/keyboard.h"
#include "pc/clock/tick_clock.h"
#include "support/binary_run.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"
#include "support/test_name.h"

namespace {

using Strings = std::vector<std::string>;
using Action = host::ParsedCommandLine::Action;

// One row of the splitter's table. The host and program lists give the expected halves even for a
// refused line, so a mistake does not stop the sorting of the arguments that follow it.
struct SplitCase {
    const char* name;
    Strings args;
    Strings host;
    Strings program;
    // Empty means that the line is accepted. The default lets a good row leave it out, and
    // GetParam still compares it, so an unexpected mistake fails the row.
    std::string mistake = {};
};

// An empty fixture: it gives the suite its name and the type of its rows. The tests are made by
// the INSTANTIATE_TEST_SUITE_P below it, and without that the TEST_P body would run for no row.
class SplitArguments : public testing::TestWithParam<SplitCase> {};

// Options are picked out wherever they stand before a "--", and both halves keep their order:
// A.FLC --quiet 2 gives the host --quiet and the program A.FLC 2. The program's arguments
// therefore need not be contiguous on the command line.
TEST_P(SplitArguments, ProgramPartStartsAtFirstNonOption) {
    const SplitCase& c = GetParam();
    host::SplitArguments split = host::split_arguments(c.args);
    EXPECT_EQ(split.host, c.host);
    EXPECT_EQ(split.program, c.program);
    EXPECT_EQ(split.mistake, c.mistake);
}

// Ends the message for an unknown option, after any suggestion. Mistakes about a value, missing or
// unwanted, do not carry it. The tables and UnknownOptions share the string, so a new wording is
// changed here once.
const std::string give_to_program = "; to give it to the program, put it after --";

// Arguments with a leading dash differ in fate: -1 is a count and - is a file, both for the
// program, while -x and --- are refused as options. The first -- is dropped and what follows goes
// to the program untouched, so "-- -- x" leaves it "--" and "x". With two mistakes the message
// names the leftmost, here --keys before --clock.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitArguments,
    testing::Values(
        SplitCase{"nothing", {}, {}, {}}, SplitCase{"file_and_minus_one", {"A.FLC", "-1"}, {}, {"A.FLC", "-1"}},
        SplitCase{"options_after_file_and_count",
                  {"A.FLC", "1", "--record=x.gif", "--quiet"},
                  {"--record=x.gif", "--quiet"},
                  {"A.FLC", "1"}},
        SplitCase{"option_between_file_and_count", {"A.FLC", "--quiet", "2"}, {"--quiet"}, {"A.FLC", "2"}},
        SplitCase{"negative_count_among_options",
                  {"--quiet", "A.FLC", "-1", "--quiet"},
                  {"--quiet", "--quiet"},
                  {"A.FLC", "-1"}},
        SplitCase{"dash_x_after_file", {"A.FLC", "-x"}, {"-x"}, {"A.FLC"}, "unknown option -x" + give_to_program},
        SplitCase{"value_after_equals", {"--trace=T.TXT", "A.FLC"}, {"--trace=T.TXT"}, {"A.FLC"}},
        // The next argument is never a value: the file stays the program's.
        SplitCase{"value_in_next_argument_is_refused",
                  {"--trace", "VICTIM.FLC", "1"},
                  {"--trace"},
                  {"VICTIM.FLC", "1"},
                  "--trace needs its value as --trace=FILE"},
        SplitCase{"value_option_after_the_file_is_refused",
                  {"A.FLC", "--trace", "VICTIM.FLC"},
                  {"--trace"},
                  {"A.FLC", "VICTIM.FLC"},
                  "--trace needs its value as --trace=FILE"},
        SplitCase{"empty_value_is_none",
                  {"--trace=", "A.FLC"},
                  {"--trace="},
                  {"A.FLC"},
                  "--trace needs its value as --trace=FILE"},
        SplitCase{"flag_with_a_value", {"--quiet=yes", "A.FLC"}, {"--quiet=yes"}, {"A.FLC"}, "--quiet takes no value"},
        SplitCase{"first_of_two_mistakes_named",
                  {"--keys", "--clock", "virtual"},
                  {"--keys", "--clock"},
                  {"virtual"},
                  "--keys needs its value as --keys=LIST"},
        SplitCase{"double_dash", {"--quiet", "--", "-1", "3"}, {"--quiet"}, {"-1", "3"}},
        SplitCase{"options_after_double_dash_are_the_programs",
                  {"A.FLC", "--", "--quiet", "-x"},
                  {},
                  {"A.FLC", "--quiet", "-x"}},
        SplitCase{"double_dash_only_once", {"--", "--", "x"}, {}, {"--", "x"}},
        SplitCase{"lone_dash_is_a_file", {"-", "1"}, {}, {"-", "1"}},
        SplitCase{
            "unknown_option", {"--bogus", "A.FLC"}, {"--bogus"}, {"A.FLC"}, "unknown option --bogus" + give_to_program},
        SplitCase{"dashes_alone", {"---", "A.FLC"}, {"---"}, {"A.FLC"}, "unknown option ---" + give_to_program},
        SplitCase{"equals_after_double_dash", {"--=x"}, {"--=x"}, {}, "unknown option --" + give_to_program},
        SplitCase{"flag_does_not_take_the_file", {"--quiet", "A.FLC"}, {"--quiet"}, {"A.FLC"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// A misspelt option is named with the one it most likely meant.
struct UnknownCase {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants each row's name to differ.
    const char* name;
    std::string arg;
    std::string suggested;  // "" when no option is near
};

class UnknownOptions : public testing::TestWithParam<UnknownCase> {};

// Goes through the whole parser instead of the splitter, so it also proves that the splitter's
// mistake comes out as the error text unchanged.
TEST_P(UnknownOptions, SuggestTheNearestAndTheDoubleDash) {
    const UnknownCase& c = GetParam();
    const host::ParsedCommandLine parsed = host::parse_command_line({"A.FLC", c.arg});
    // Fatal, because on any other action the text is not an error message and comparing it would
    // only add a confusing second failure.
    ASSERT_EQ(parsed.action, Action::error);
    // The message names the option without its value: --displya=none becomes --displya. Without an
    // '=' find gives npos, and substr then takes the whole argument, as for --quiett.
    const std::string name = c.arg.substr(0, c.arg.find('='));
    const std::string hint = c.suggested.empty() ? "" : " (did you mean " + c.suggested + "?)";
    EXPECT_EQ(parsed.text, "unknown option " + name + hint + give_to_program);
}

// A single letter is matched by how options begin: -q gets --quiet, but -s begins several options,
// such as --scale and --speed, so no one of them is offered. A new option starting with q would
// change the -q row. The -1.5 row shows that a fraction is no count for the splitter, unlike -1.
INSTANTIATE_TEST_SUITE_P(Table, UnknownOptions,
                         testing::Values(UnknownCase{"swapped_letters", "--displya=none", "--display"},
                                         UnknownCase{"letter_missing", "--trce=t.txt", "--trace"},
                                         UnknownCase{"dash_missing", "--snapshotexit=e.png", "--snapshot-exit"},
                                         UnknownCase{"letter_extra", "--quiett", "--quiet"},
                                         UnknownCase{"single_dash_long_name", "-clock=virtual", "--clock"},
                                         UnknownCase{"first_letter_of_one", "-q", "--quiet"},
                                         UnknownCase{"first_letter_of_several", "-s", ""},
                                         UnknownCase{"another_word", "--fps=30", ""},
                                         UnknownCase{"decimal_count", "-1.5", ""}),
                         [](const testing::TestParamInfo<UnknownCase>& info) { return std::string(info.param.name); });

// Two words and the number of edits between them, in either direction.
struct DistanceCase {
    const char* a;
    const char* b;
    size_t distance;
};

class EditDistance : public testing::TestWithParam<DistanceCase> {};

// Both directions are checked because an insertion one way is a deletion the other way; a table
// with rows and columns confused would show up on words of different length, such as trce and
// trace.
TEST_P(EditDistance, CountsEditsBothWays) {
    const DistanceCase& c = GetParam();
    EXPECT_EQ(host::edit_distance(c.a, c.b), c.distance);
    EXPECT_EQ(host::edit_distance(c.b, c.a), c.distance);
}

// Two neighbouring letters swapped cost 1, not 2: displya to display, ab to ba. A swapped pair is
// not edited again afterwards, which is why ca to abc costs 3; swapping to ac and then putting b
// between the two would be 2.
INSTANTIATE_TEST_SUITE_P(Table, EditDistance,
                         testing::Values(DistanceCase{"", "", 0}, DistanceCase{"", "abc", 3},
                                         DistanceCase{"display", "display", 0}, DistanceCase{"displya", "display", 1},
                                         DistanceCase{"ab", "ba", 1}, DistanceCase{"kitten", "sitting", 3},
                                         DistanceCase{"trce", "trace", 1}, DistanceCase{"ca", "abc", 3}),
                         [](const testing::TestParamInfo<DistanceCase>& info) {
                             // Built from the words themselves, as the rows have no name of their
                             // own. Two rows with the same pair of words would collide.
                             return fixture::test_name(std::string(info.param.a) + "_to_" + info.param.b);
                         });

// The splitter reads the parser's own declarations: an option that --help
// shows with "=VALUE" takes a value, and only after its '='; the argument
// after it stays the program's whatever the option.
TEST(OptionDeclarations, AValueIsTakenOnlyAfterTheEqualsSignTheHelpShows) {
    // The help text serves as the list of options, so a newly declared option is tested here
    // without a change to this test, as long as its help line has the expected shape.
    const std::string help = host::parse_command_line({"--help"}).text;
    // Matches a line with exactly two spaces of indent, perhaps a short name such as "-h, ", then
    // the long name and perhaps "=VALUE". Description lines indented further do not match, so an
    // option mentioned there is not taken for a declaration.
    const std::regex option_line(R"(  (?:-\w, )?(--[\w-]+)(=\S+)?.*)");
    std::map<std::string, std::string> shown_value;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // regex_match wants the whole line, hence the trailing .* in the pattern. For a flag the
        // second group takes no part in the match and is stored as an empty string, which is how
        // the loop below tells flags from options with a value.
        std::smatch m;
        if (std::regex_match(line, m, option_line)) shown_value[m[1]] = m[2];
    }
    // These three checks keep the loop below from passing on an empty or half-read map, should the
    // layout of the help change so that the pattern stops matching.
    ASSERT_EQ(shown_value["--trace"], "=FILE") << help;
    ASSERT_EQ(shown_value["--frames"], "=DIR") << help;
    // count comes first because operator[] would insert a missing --quiet with an empty value, and
    // an option the help does not show would then look like a flag.
    ASSERT_TRUE(shown_value.count("--quiet") && shown_value["--quiet"].empty()) << help;
    for (const auto& [name, value] : shown_value) {
        // VALUE stands as a separate argument, so it must end up with the program for flags and
        // value options alike; only the value option is also a mistake.
        const host::SplitArguments apart = host::split_arguments({name, "VALUE", "A.FLC"});
        EXPECT_EQ(apart.host, Strings{name}) << name;
        // The extra parentheses are needed: the preprocessor splits macro arguments at commas
        // inside braces, but not inside parentheses.
        EXPECT_EQ(apart.program, (Strings{"VALUE", "A.FLC"})) << name;
        // The message repeats the placeholder exactly as the help shows it: for --trace with =FILE
        // it is "--trace needs its value as --trace=FILE".
        EXPECT_EQ(apart.mistake, value.empty() ? "" : name + " needs its value as " + name + value) << name;
        // Here the value is joined to the name, and the roles turn round: the option with a value
        // is accepted and the flag is the mistake. VALUE need not suit the option, since the
        // splitter does not judge what a value says.
        const host::SplitArguments joined = host::split_arguments({name + "=VALUE", "A.FLC"});
        EXPECT_EQ(joined.host, Strings{name + "=VALUE"}) << name;
        EXPECT_EQ(joined.mistake, value.empty() ? name + " takes no value" : "") << name;
    }
}

// ---- --help ----

std::vector<std::string> help_lines() {
    // getline drops the newline, so the length of an entry is the width of the line as printed.
    std::vector<std::string> lines;
    std::istringstream help(host::parse_command_line({"--help"}).text);
    for (std::string line; std::getline(help, line);) lines.push_back(line);
    return lines;
}

// Holds for the option list and the prose alike, so a long option name or a line written by hand
// can break it as well as a description.
TEST(Help, FitsEightyColumns) {
    const std::vector<std::string> lines = help_lines();
    // Empty help would pass the loop below without a single check; this lower bound rules that
    // out.
    ASSERT_GT(lines.size(), 20u);
    for (const std::string& line : lines) {
        // size() counts bytes, which equal columns for ASCII text; a character of several UTF-8
        // bytes would count more than once.
        EXPECT_LE(line.size(), 80u) << line;
        // The test for an empty line must come first, because back() on an empty string is
        // undefined.
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing space: " << line;
    }
}

// Values are named for what they are, never the parser's types; the
// marker's rule and the keys of a run are there.
TEST(Help, NamesValuesTheMarkerAndTheKeys) {
    const std::string help = host::parse_command_line({"--help"}).text;
    for (const char* shown : {"--trace=FILE", "--frames=DIR", "--scale=N", "--start-mode=HEX", "--clock-start=TICKS",
                              "--keys=LIST", "--marker=WORD", "--display=none|auto|window|terminal"})
        EXPECT_NE(help.find(shown), std::string::npos) << shown;
    // The word boundary limits this to the bare type names: =INT is refused, while a longer word
    // such as =INTERVAL would pass.
    const std::regex placeholder(R"(=(TEXT|INT|UINT|FLOAT)\b)");
    EXPECT_FALSE(std::regex_search(help, placeholder)) << help;
    // The phrases are looked for in the text with its newlines still in it. If rewrapping splits
    // one of them over two lines, the test fails although the words are all there.
    for (const char* said :
         {"CHUNK.NFO", "K as its fifth letter", "echo FLICK > CHUNK.NFO", "Esc ends it", "while paused too",
          "p or Space pauses", "n or . steps", "halves the speed", "o shows the overlay", "s saves the picture",
          "f, a double click, F11 or Alt+Enter", "Ctrl+C"})
        EXPECT_NE(help.find(said), std::string::npos) << said;
}

// The expected text is written out with its newlines and padding, so the rows also pin the spaces
// between the name and its description.
struct WrapCase {
    const char* name;
    std::string first, text;
    // indent is the column where the text starts, beside the name and on the lines after it; width
    // is the longest line allowed, indent included.
    size_t indent, width;
    std::string wrapped;
};

class Wrapped : public testing::TestWithParam<WrapCase> {};

// In the first row "  --x" is padded to column 8 and "a b" brings the line to 11 characters; " c"
// would make 13, past the width of 12, so c goes to a new line indented by 8. A name that already
// reaches past the indent, like "  --long-name", stands alone and its text starts below.
TEST_P(Wrapped, BreaksAtSpacesWithinTheWidth) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(host::wrapped(c.first, c.text, c.indent, c.width), c.wrapped);
}

// The last three rows fix the edges: a blank line between paragraphs survives, a name without text
// gets no padding after it, and a word wider than the width is put on its own line whole instead
// of being cut.
INSTANTIATE_TEST_SUITE_P(
    Table, Wrapped,
    testing::Values(WrapCase{"beside_the_name", "  --x", "a b c", 8, 12, "  --x   a b\n        c\n"},
                    WrapCase{"long_name_alone", "  --long-name", "a", 8, 80, "  --long-name\n        a\n"},
                    WrapCase{"paragraphs_kept", "", "one\n\ntwo", 0, 80, "one\n\ntwo\n"},
                    WrapCase{"no_text", "  --q", "", 8, 80, "  --q\n"},
                    WrapCase{"word_longer_than_the_width", "", "abc defghijk", 0, 5, "abc\ndefghijk\n"}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// Only the outcome is in the table; which message an error gives and which values an accepted line
// sets are tested elsewhere.
struct ParseCase {
    const char* name;
    Strings args;
    Action action;
};

class ParseActions : public testing::TestWithParam<ParseCase> {};

// The parser's text is streamed into the failure, so a row refused by surprise shows the reason.
TEST_P(ParseActions, ActionFollowsArguments) {
    const ParseCase& c = GetParam();
    host::ParsedCommandLine parsed = host::parse_command_line(c.args);
    EXPECT_EQ(parsed.action, c.action) << parsed.text;
    // An error must say something and fit on one line, without even a newline at its end.
    if (c.action == Action::error) {
        EXPECT_FALSE(parsed.text.empty());
        EXPECT_EQ(parsed.text.find('\n'), std::string::npos) << "one line: " << parsed.text;
    }
}

// Near-misses are paired with accepted lines to fix the limits: --gif-loop takes -1 but not -2,
// nor 65536, which no longer fits 16 bits. The output options need a picture output beside them:
// --record, --frames or --snapshot will do, --hash will not. A hexadecimal float is a valid speed,
// 0x1p-2 being 0.25.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseActions,
    testing::Values(ParseCase{"no_arguments_run", {}, Action::run}, ParseCase{"help", {"--help"}, Action::help},
                    ParseCase{"short_help", {"-h"}, Action::help}, ParseCase{"version", {"--version"}, Action::version},
                    ParseCase{"help_after_file", {"A.FLC", "--help"}, Action::help},
                    ParseCase{"help_after_double_dash_is_the_programs", {"--", "--help"}, Action::run},
                    ParseCase{"unknown_long_option", {"--bogus", "A.FLC"}, Action::error},
                    ParseCase{"unknown_short_option", {"-x"}, Action::error},
                    ParseCase{"bad_display", {"--display=vga"}, Action::error},
                    ParseCase{"bad_clock", {"--clock=fast"}, Action::error},
                    ParseCase{"bad_console", {"--console=vt100"}, Action::error},
                    ParseCase{"clock_start_past_midnight", {"--clock-start=1573040"}, Action::error},
                    ParseCase{"clock_start_not_a_number", {"--clock-start=noon"}, Action::error},
                    ParseCase{"bad_start_mode", {"--start-mode=1G"}, Action::error},
                    ParseCase{"start_mode_too_long", {"--start-mode=103"}, Action::error},
                    ParseCase{"bad_key_name", {"--keys=esc,foo"}, Action::error},
                    ParseCase{"bad_key_time", {"--keys=esc@5x"}, Action::error},
                    ParseCase{"value_missing", {"--trace"}, Action::error},
                    ParseCase{"value_in_next_argument", {"--clock", "virtual"}, Action::error},
                    ParseCase{"flag_with_value", {"--quiet=3"}, Action::error},
                    // NaN passes every range check; a PC clock at rate NaN never moves.
                    ParseCase{"speed_nan", {"--speed=nan"}, Action::error},
                    ParseCase{"speed_nan_upper_case", {"--speed=NAN"}, Action::error},
                    ParseCase{"speed_inf", {"--speed=inf"}, Action::error},
                    ParseCase{"speed_minus_infinity", {"--speed=-infinity"}, Action::error},
                    ParseCase{"speed_overflows_to_inf", {"--speed=1e999"}, Action::error},
                    ParseCase{"speed_not_a_number", {"--speed=fast"}, Action::error},
                    ParseCase{"speed_hex_float_in_range", {"--speed=0x1p-2"}, Action::run},
                    ParseCase{"gif_loop_without_record", {"--gif-loop=3", "A.FLC"}, Action::error},
                    ParseCase{"gif_loop_none", {"--record=a.gif", "--gif-loop=-1"}, Action::run},
                    ParseCase{"gif_loop_below_none", {"--record=a.gif", "--gif-loop=-2"}, Action::error},
                    ParseCase{"gif_loop_past_16_bits", {"--record=a.gif", "--gif-loop=65536"}, Action::error},
                    ParseCase{"output_scale_without_pictures", {"--output-scale=2", "--hash=-"}, Action::error},
                    ParseCase{"output_aspect_without_pictures", {"--output-aspect=crt"}, Action::error},
                    ParseCase{"output_scale_with_frames", {"--output-scale=3", "--frames=d"}, Action::run},
                    ParseCase{"output_aspect_with_snapshot", {"--output-aspect=crt", "--snapshot=a.png"}, Action::run},
                    ParseCase{"output_scale_zero", {"--output-scale=0", "--record=a.gif"}, Action::error},
                    ParseCase{"output_aspect_unknown", {"--output-aspect=wide", "--record=a.gif"}, Action::error}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// A speed that is no number ends the command before the run: with a
// playable animation beside it, a run at clock rate NaN would never end.
TEST(SpeedOption, NotAFiniteNumberIsAMistakeNamedOnStderr) {
    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    dir.write("ANIM.FLC", fixture::empty_frames_flic(0xAF12, 2, 100));
    // One value for each way of not being finite; the other spellings and the overflow are rows of
    // ParseActions, which need no process.
    for (const char* speed : {"nan", "inf"}) {
        // Runs the real program, because the exit status and the choice of stream are not visible
        // in what parse_command_line returns.
        const fixture::BinaryRun run =
            fixture::run_binary(dir.path(), std::string("--display=none --speed=") + speed + " ANIM.FLC 1");
        // A mistake on the command line ends with status 2, and the three checks below require the
        // message to name both option and value on stderr and leave stdout empty.
        EXPECT_EQ(run.status, 2) << speed;
        EXPECT_NE(run.err.find("--speed"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(speed), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << speed;
    }
}

// Gives many options at once with values that differ from the defaults, so an option that is
// parsed but not stored shows up. Compare the Defaults test: display, clock, start mode and
// console each have another value there.
TEST(ParseCommandLine, ValuesReachTheOptions) {
    host::ParsedCommandLine parsed = host::parse_command_line(
        {"--display=none", "--clock=virtual", "--clock-start=1000", "--keys=esc", "--keys=a@2p", "--trace=t.txt",
         "--snapshot=s.png", "--snapshot-exit=e.png", "--frames=out", "--start-mode=13h", "--console=plain",
         "--speed=0.5", "--quiet", "ANIM.FLC", "-1", "extra"});
    ASSERT_EQ(parsed.action, Action::run) << parsed.text;
    const host::Options& o = parsed.options;
    EXPECT_EQ(o.display, host::DisplayKind::none);
    EXPECT_EQ(o.clock, pc::ClockKind::virtual_time);
    EXPECT_EQ(o.clock_start_ticks, 1000u);
    // Fatal, since the next line indexes the second key and would read past the end of a shorter
    // list.
    ASSERT_EQ(o.keys.size(), 2u);
    // The second --keys, a@2p, follows the first, so the keys keep the order in which the options
    // were given.
    EXPECT_EQ(o.keys[1].poll, 2u);
    EXPECT_EQ(o.trace_path, "t.txt");
    EXPECT_EQ(o.snapshot_path, "s.png");
    EXPECT_EQ(o.snapshot_exit_path, "e.png");
    EXPECT_EQ(o.frames_dir, "out");
    EXPECT_EQ(o.start_mode, 0x13);
    EXPECT_EQ(o.console, host::ConsoleChoice::plain);
    // An exact comparison is sound here because 0.5 has an exact binary form; a value such as 0.1
    // could differ if the field and the literal had different precision.
    EXPECT_EQ(o.speed, 0.5);
    EXPECT_TRUE(o.quiet);
    // The -1 and the word after it arrive here although many options stand before them: the parser
    // passes on the program's half in its original order.
    EXPECT_EQ(o.program_args, (Strings{"ANIM.FLC", "-1", "extra"}));
}

// Given twice, the last value counts, as with GNU tools; keys add up.
TEST(ParseCommandLine, TheLastOfARepeatedOptionCounts) {
    host::ParsedCommandLine parsed = host::parse_command_line(
        {"--display=window", "A.FLC", "--display=none", "--keys=esc@3p", "--keys=a", "--quiet", "--quiet"});
    ASSERT_EQ(parsed.action, Action::run) << parsed.text;
    EXPECT_EQ(parsed.options.display, host::DisplayKind::none);
    EXPECT_EQ(parsed.options.keys.size(), 2u);
}

// Only a file is given, so each value seen here is the one the options start with. A deliberate
// change of a default has to be made here too.
TEST(ParseCommandLine, Defaults) {
    host::ParsedCommandLine parsed = host::parse_command_line({"A.FLC"});
    ASSERT_EQ(parsed.action, Action::run);
    const host::Options& o = parsed.options;
    EXPECT_EQ(o.display, host::DisplayKind::auto_select);
    EXPECT_EQ(o.clock, pc::ClockKind::real);
    EXPECT_FALSE(o.clock_start_ticks);
    EXPECT_EQ(o.start_mode, 0x03);
    EXPECT_EQ(o.console, host::ConsoleChoice::from_stdout);
    EXPECT_TRUE(o.keys.empty());
}

// The value is hexadecimal with or without a mark: plain 13 means 0x13, which is 19, not thirteen.
// The prefix and the suffix are accepted in either case.
TEST(ParseCommandLine, StartModeForms) {
    for (const char* text : {"13", "13h", "0x13", "0X13", "13H"}) {
        auto parsed = host::parse_command_line({std::string("--start-mode=") + text});
        ASSERT_EQ(parsed.action, Action::run) << text << ": " << parsed.text;
        EXPECT_EQ(parsed.options.start_mode, 0x13) << text;
    }
}

// ---- --keys ----

using At = host::ScheduledKey::At;

// The list is the text after --keys=, and the keys are expected in the order they are typed there.
struct KeyCase {
    const char* list;
    std::vector<host::ScheduledKey> keys;
};

// Builds the expected entry for a key without an @ part. Both time fields are 0; the kind, not a
// zero, says that no time was given.
host::ScheduledKey at_start(uint16_t key) { return {key, At::start, 0, 0}; }
// Builds an entry timed in PIT counts, which both the t and the s suffix are turned into.
host::ScheduledKey at_pit(uint16_t key, uint64_t pit) { return {key, At::pit, pit, 0}; }
// Builds an entry for the p suffix, which counts polls instead of time.
host::ScheduledKey at_poll(uint16_t key, uint32_t poll) { return {key, At::poll, 0, poll}; }

class KeyList : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyList, Parses) { EXPECT_EQ(host::parse_key_list(GetParam().list), GetParam().keys); }

// A key is a scan code in the high byte and a character in the low byte: a is 0x1E61 and A is
// 0x1E41, the same key with another character, and function keys have 0 as character. So the case
// of a single letter matters, while ESC and F12 may be written either way. Seconds become PIT
// counts: 2.5 times 1193182 is 2982955. A key at 0s is still a timed key, not one at the start.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyList,
    testing::Values(KeyCase{"", {}}, KeyCase{"esc", {at_start(pc::keys::esc)}},
                    KeyCase{"enter,space,tab,backspace",
                            {at_start(0x1C0D), at_start(0x3920), at_start(0x0F09), at_start(0x0E08)}},
                    KeyCase{"a,z,A,q", {at_start(0x1E61), at_start(0x2C7A), at_start(0x1E41), at_start(0x1071)}},
                    KeyCase{"1,9,0", {at_start(0x0231), at_start(0x0A39), at_start(0x0B30)}},
                    KeyCase{"f1,f10,f11,F12", {at_start(0x3B00), at_start(0x4400), at_start(0x8500), at_start(0x8600)}},
                    KeyCase{"ESC@10p", {at_poll(pc::keys::esc, 10)}},
                    KeyCase{"esc@40t", {at_pit(pc::keys::esc, 40 * pc::pit_per_tick)}},
                    KeyCase{"esc@2.5s", {at_pit(pc::keys::esc, 2982955)}},
                    KeyCase{"space@0s,esc@1s", {at_pit(0x3920, 0), at_pit(pc::keys::esc, pc::pit_hz)}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return fixture::test_name(info.param.list); });

// Polls count from 1, so 0p is refused; ticks must be whole, so 1.5t is refused although 2.5s is
// fine; a time needs its unit, so esc@3 is refused. An empty list is valid, but an empty item
// beside a comma is not.
TEST(KeyList, RejectsWithTheItemNamed) {
    for (const char* bad : {"escape", "esc,", ",esc", "esc@", "esc@p", "esc@0p", "esc@-1s", "esc@1.5t", "esc@3", "f0",
                            "f13", "f01", "ab", "!", "esc@1e9999s"}) {
        // ADD_FAILURE is reached only when nothing was thrown, and it does not end the test, so
        // the remaining items are still tried. An exception of another type is not caught here and
        // fails the test.
        try {
            host::parse_key_list(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const host::KeyListError& e) {
            EXPECT_NE(std::string(e.what()).find("--keys"), std::string::npos) << e.what();
        }
    }
}

// ---- what the program makes of its arguments ----

// The hint for COUNT says what the program's own reading makes of it, and
// only when that is not the number it looks like.
struct CountCase {
    const char* count;
    std::string hint;  // "" for none
    // The passes after the reading has been cut to 16 bits, with 0 standing for playing until Esc.
    uint16_t passes;
};

class CountHint : public testing::TestWithParam<CountCase> {};

// Checks the number and the sentence about it together, so that the hint cannot drift away from
// what passes_asked returns for the same arguments.
TEST_P(CountHint, SaysWhatTheProgramCountsItAs) {
    const CountCase& c = GetParam();
    const Strings args = {"A.FLC", c.count};
    EXPECT_EQ(host::passes_asked(args), c.passes);
    const Strings hints = host::argument_hints(args, {});
    EXPECT_EQ(hints, c.hint.empty() ? Strings{} : Strings{c.hint});
}

// The reading takes an optional sign and the leading digits, skips a space before them and keeps
// the result modulo 65536: 70000 becomes 70000 - 65536 = 4464, and -2x becomes 65536 - 2 = 65534.
// No hint is given for a plain whole number whose size fits 16 bits, whatever its sign, so -65535
// stays silent although it gives 1 pass.
INSTANTIATE_TEST_SUITE_P(Table, CountHint,
                         testing::Values(CountCase{"3", "", 3}, CountCase{"0", "", 0}, CountCase{"-1", "", 65535},
                                         CountCase{"+4", "", 4}, CountCase{"007", "", 7}, CountCase{"65535", "", 65535},
                                         CountCase{"-65535", "", 1},
                                         CountCase{"abc", "'abc' counts as 0: plays until Esc", 0},
                                         CountCase{"", "'' counts as 0: plays until Esc", 0},
                                         CountCase{"2x", "'2x' counts as 2: plays 2 times", 2},
                                         CountCase{"1.5", "'1.5' counts as 1: plays once", 1},
                                         CountCase{" 5", "' 5' counts as 5: plays 5 times", 5},
                                         CountCase{"-2x", "'-2x' counts as -2: plays 65534 times", 65534},
                                         CountCase{"65536", "'65536' counts as 0: plays until Esc", 0},
                                         CountCase{"70000", "'70000' counts as 4464: plays 4464 times", 4464}),
                         [](const testing::TestParamInfo<CountCase>& info) {
                             return fixture::test_name(info.param.count);
                         });

// The first flag says that outputs wait for the end of the run, the second that an Esc is among
// the typed keys. The hint needs the first without the second, a file, and no COUNT at all; each
// later check takes away one of these conditions.
TEST(ArgumentHints, NoCountWhileOutputsWaitForTheEnd) {
    const std::string no_count = "no COUNT: plays until Esc; the outputs are finished when it ends";
    EXPECT_EQ(host::argument_hints({"A.FLC"}, {true, false}), Strings{no_count});
    EXPECT_EQ(host::argument_hints({"A.FLC"}, {false, false}), Strings{}) << "nothing waits for the end";
    EXPECT_EQ(host::argument_hints({"A.FLC"}, {true, true}), Strings{}) << "an Esc is typed";
    EXPECT_EQ(host::argument_hints({"A.FLC", "0"}, {true, false}), Strings{}) << "0 says so itself";
    EXPECT_EQ(host::argument_hints({}, {true, false}), Strings{}) << "no file: nothing plays";
}

// Only names that end like an animation, in either case, are listed: "notes" is passed over and 2
// is the count. In the second call b.flc is both read as COUNT and listed as not played, and the
// hint about COUNT comes first. Five files are left over there, of which three are named and the
// rest given as "2 more".
TEST(ArgumentHints, FilesAfterTheFirstAreNotPlayed) {
    EXPECT_EQ(
        host::argument_hints({"A.FLC", "2", "B.FLI", "notes", "c.flc"}, {}),
        Strings{"the program plays only the first file, A.FLC; not played: B.FLI, c.flc (to play each: --each=COUNT)"});
    // A shell's *.flc: the second file is COUNT.
    EXPECT_EQ(host::argument_hints({"a.flc", "b.flc", "c.flc", "d.flc", "e.flc", "f.flc"}, {}),
              (Strings{"'b.flc' counts as 0: plays until Esc",
                       "the program plays only the first file, a.flc; not played: b.flc, c.flc, d.flc and 2 more (to "
                       "play each: --each=COUNT)"}));
}

// The line after the prompt, which the PC's console writes itself.
TEST(StartupCommandLine, IsTheProgramAndItsArguments) {
    EXPECT_EQ(host::startup_command_line({}), "FLICPLAY");
    EXPECT_EQ(host::startup_command_line({"ANIM.FLC", "-1"}), "FLICPLAY ANIM.FLC -1");
    EXPECT_EQ(host::startup_command_line({"MY FILE.FLC"}), "FLICPLAY \"MY FILE.FLC\"");
}

}  // namespace

namespace {

// --start, --from and --to: a frame end number or @SECONDS of PC time, and
// the combinations that make no sense refused before the run.
struct FramePointCase {
    const char* name;
    // Refused rows differ from accepted ones mostly in what stands beside the point, so each row
    // is a whole command line.
    Strings args;
    // For an accepted line: what --from (or --start) became.
    std::optional<host::FramePoint> point;
    // A null pointer marks a line that must be accepted. Otherwise it is a fragment of the
    // message, so the rest of the wording may change freely.
    const char* mistake = nullptr;  // in the message of a refused one
};

class FramePoints : public testing::TestWithParam<FramePointCase> {};

// One body serves both outcomes: a refused row is done once its message is checked, and its point
// is not looked at.
TEST_P(FramePoints, ParseOrNameTheMistake) {
    const FramePointCase& c = GetParam();
    const host::ParsedCommandLine parsed = host::parse_command_line(c.args);
    if (c.mistake) {
        ASSERT_EQ(parsed.action, Action::error);
        EXPECT_NE(parsed.text.find(c.mistake), std::string::npos) << parsed.text;
        return;
    }
    ASSERT_EQ(parsed.action, Action::run) << parsed.text;
    // Taking --from before --start is unambiguous here, because no accepted row gives both: --from
    // goes with an output, and --start is refused beside one.
    EXPECT_EQ(parsed.options.from ? parsed.options.from : parsed.options.start, c.point);
}

// Builds a point given as a frame end; the empty second member tells it from a moment.
host::FramePoint frame_end(uint32_t n) { return {n, std::nullopt}; }
// Builds a point given as PC time in PIT counts. The frame number stays 0, which is no valid frame
// end, as --from=0 is refused.
host::FramePoint moment(uint64_t pit) { return {0, pit}; }

// The s after the seconds may be left out: @1 is one second, pit_hz counts, and @0.5 is half of
// that, 596591. Frame ends count from 1. A range needs an output it can cut: --frames and --hash
// will do, while a trace alone will not.
INSTANTIATE_TEST_SUITE_P(
    Table, FramePoints,
    testing::Values(
        FramePointCase{"from_a_number", {"--hash=-", "--from=5", "--to=9", "A.FLC"}, frame_end(5)},
        FramePointCase{"from_seconds", {"--frames=d", "--from=@2.5s", "A.FLC"}, moment(2982955)},
        FramePointCase{"from_seconds_without_s", {"--frames=d", "--from=@1", "A.FLC"}, moment(pc::pit_hz)},
        FramePointCase{"start_alone", {"--start=120", "A.FLC"}, frame_end(120)},
        FramePointCase{"start_at_a_moment", {"--start=@0.5", "A.FLC"}, moment(596591)},
        FramePointCase{"frame_end_zero", {"--hash=-", "--from=0", "A.FLC"}, std::nullopt, "neither a frame end"},
        FramePointCase{"not_a_number", {"--hash=-", "--to=ten", "A.FLC"}, std::nullopt, "neither a frame end"},
        FramePointCase{"negative_seconds", {"--hash=-", "--to=@-1", "A.FLC"}, std::nullopt, "neither a frame end"},
        FramePointCase{
            "range_backwards", {"--hash=-", "--from=9", "--to=5", "A.FLC"}, std::nullopt, "comes before --from"},
        FramePointCase{"range_without_an_output", {"--from=5", "A.FLC"}, std::nullopt, "goes with --frames"},
        FramePointCase{"range_with_only_a_trace", {"--trace=t", "--to=5", "A.FLC"}, std::nullopt, "goes with --frames"},
        FramePointCase{"start_with_an_output", {"--start=5", "--hash=-", "A.FLC"}, std::nullopt, "--from/--to"}),
    [](const testing::TestParamInfo<FramePointCase>& info) { return std::string(info.param.name); });

}  // namespace
