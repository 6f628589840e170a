// The program's own arguments as the program will read them, and the
// hints for what it does with them without a word: a COUNT that is not a
// number, no COUNT while outputs wait for the run's end, files after the
// first. The program's reading is its own (app/), never a copy of it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "app/entry_steps.h"

namespace host {

// The passes COUNT asks for, as the program counts them: 0 plays until Esc.
// The program's own reading of its second argument; missing, it is 0.
inline uint16_t passes_asked(const std::vector<std::string>& program_args) {
    return program_args.size() > 1 ? uint16_t(parse_repeat_count(program_args[1].c_str())) : 0;
}

// What the run does besides the program's arguments, as far as the hints
// need it.
struct RunShape {
    bool writes_outputs = false;  // an output file (or list) is finished when the run ends
    bool esc_scheduled = false;   // --keys types Esc at some moment
};

// One line each, for stderr before the run; none for arguments the
// program takes as they look.
std::vector<std::string> argument_hints(const std::vector<std::string>& program_args, const RunShape& run);

}  // namespace host
