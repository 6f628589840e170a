#include "support/run_fixture.h"

#include <sstream>

#include "app/entry.h"
#include "pc/machine.h"
#include "pc/trace.h"
#include "support/temp_dir.h"

namespace fixture {

pc::Config virtual_clock_config() {
    pc::Config c;
    c.clock = pc::ClockKind::virtual_time;
    c.clock_start_given = true;
    c.clock_start_ticks = 0x1000;
    return c;
}

namespace {

struct CutOff {};

class FixtureHost : public pc::HostLink {
public:
    FixtureHost(const RunSpec& spec, RunResult& result) : spec_(spec), result_(result) {}

    void before_service(pc::Machine& m, pc::Service service) override {
        ++result_.services;
        if (spec_.stop_at_service && result_.services >= *spec_.stop_at_service) throw CutOff{};
        if (service == pc::Service::keyboard_check) {
            ++result_.polls;
            if (spec_.stop_at_poll && result_.polls >= *spec_.stop_at_poll) throw CutOff{};
        }
        for (const KeyAt& k : spec_.keys) {
            bool due = k.poll == 0 ? result_.services == 1
                                   : service == pc::Service::keyboard_check && result_.polls == k.poll;
            if (due) m.keyboard.push(k.key);
        }
        if (spec_.on_service) spec_.on_service(m, service);
    }

private:
    const RunSpec& spec_;
    RunResult& result_;
};

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

std::vector<std::string> RunResult::lines_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

RunResult run(const RunSpec& spec) {
    TempDir dir;
    if (spec.marker) dir.write(spec.marker_name, *spec.marker);
    if (spec.flic) dir.write(spec.flic_name, *spec.flic);

    RunResult result;
    std::ostringstream trace_text;
    {
        pc::Trace trace(trace_text);
        FixtureHost host(spec, result);
        std::vector<std::string> args = {"FLICPLAY.EXE"};
        args.insert(args.end(), spec.args.begin(), spec.args.end());
        ScopedCurrentDirectory cd(dir.path());
        try {
            result.status = run_program(args, spec.config, &host, spec.record_trace ? &trace : nullptr);
        } catch (const CutOff&) {
            result.cut_off = true;
        }
        trace.flush();
    }
    result.trace = trace_text.str();
    result.lines = split_lines(result.trace);
    return result;
}

flicw::Bytes empty_frames_flic(uint16_t magic, uint16_t frames, uint32_t speed) {
    flicw::FlicFile f;
    f.header.magic = magic;
    f.header.speed = speed;
    for (uint16_t i = 0; i < frames; ++i) f.add_frame(flicw::Frame{});
    return f.bytes();
}

}  // namespace fixture
