// taddump's command line. One table of the options (tools/taddump/options.cpp), each with its
// argument and the modes it goes with, feeds both the parsing and --help.
#pragma once

#include <vector>

#include "tad/views.h"
#include "tools/taddump/archive_mode.h"

namespace morvel::taddump {

// The modes as bits, for the set of modes an option goes with. The site is --html with
// --unpack.
enum ModeBit : unsigned {
    kListMode = 1u << 0,
    kTextMode = 1u << 1,
    kSourceMode = 1u << 2,
    kHtmlMode = 1u << 3,
    kUnpackMode = 1u << 4,
    kSiteMode = 1u << 5,
    kAnyMode = (1u << 6) - 1,
};

// What the command line asks for.
struct CommandLine {
    View view = View::list;
    dump::Options options;
    UnpackRequest unpack;
    std::vector<const char*> files;
    // The mode options as given, of which the last one counts (with --html and --unpack
    // together the site); set while parsing.
    bool html_given = false;
    bool unpack_given = false;
};

// The bit of the mode the command line asks for.
unsigned mode_bit(const CommandLine& line);

enum class Parsed {
    run,          // go on with line
    exit_success, // --help or --version was printed
    exit_failure, // the command line is wrong; a message was printed on standard error
};

Parsed parse_command_line(int argc, char** argv, CommandLine& line);

} // namespace morvel::taddump
