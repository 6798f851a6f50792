/*
 * Turns the arguments into a CommandLine by looking each option up in a single table, whose rows
 * also supply the text of --help. The arguments are gone through once, and each mode or setting
 * stores its own choice through its row. Checks that depend on the final mode, namely which
 * settings fit it and how many files it reads, wait until the loop has ended, so options may come
 * in any order. The caller may go on only when the result is run; for the other results the text
 * is already printed.
 */
#include "tools/taddump/options.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "src/version.h"
#include "tad/charset.h"

namespace morvel::taddump {

namespace {

enum class Kind {
    mode,    // selects a mode; of the modes the last one given counts
    setting, // changes how a mode works; refused with a mode it does not go with
    help,    // prints --help and ends
    version, // prints the version and ends
    end,     // every argument after it is a FILE
};

// The parser calls take for modes and settings only; it handles the other kinds itself before it
// gets that far.
struct OptionSpec {
    const char* name;  // "--charset"
    const char* alias; // another spelling ("-h"), or nullptr
    // Non-null also makes the argument mandatory: the parser then hands take a non-null string,
    // which is why the functions below read it without a test.
    const char* value; // the name of its argument in --help ("NAME"), or nullptr for none
    Kind kind;
    // A mode: the bit it selects. A setting: the modes it goes with.
    unsigned modes;
    // Its text in --help; each '\n' starts a line of its own under it.
    const char* help;
    // Takes the option and its argument (nullptr for none); false with a message in error.
    bool (*take)(CommandLine& line, const char* value, std::string& error);
};

bool take_nothing(CommandLine&, const char*, std::string&) {
    return true;
}

// The order of the rows is their order in --help, within the modes and within the rest. A lookup
// stops at the first row that matches, so a name or alias must stand in one row only.
const OptionSpec kOptions[] = {
    {"--list", nullptr, nullptr, Kind::mode, kListMode,
     "the default: list the segments and text of FILE with offsets",
     [](CommandLine& l, const char*, std::string&) {
         l.view = View::list;
         return true;
     }},
    {"--text", nullptr, nullptr, Kind::mode, kTextMode, "print only the text, in UTF-8",
     [](CommandLine& l, const char*, std::string&) {
         l.view = View::text;
         return true;
     }},
    {"--source", nullptr, nullptr, Kind::mode, kSourceMode,
     "print a morvel source (Shift_JIS) that assembles to FILE again",
     [](CommandLine& l, const char*, std::string&) {
         l.view = View::source;
         return true;
     }},
    {"--html", nullptr, nullptr, Kind::mode, kHtmlMode,
     "print FILE as a standalone HTML page, laid out as its fusen say",
     [](CommandLine& l, const char*, std::string&) {
         l.view = View::html;
         // Kept apart from view, which a later mode overwrites: after --html --unpack d the view
         // is unpack, and only this flag still tells of --html.
         l.html_given = true;
         return true;
     }},
    {"--unpack", nullptr, "DIR", Kind::mode, kUnpackMode,
     "write the packed archive in FILE out as the new folder DIR;\n"
     "with --html, also an index.html and a web page of each object",
     [](CommandLine& l, const char* dir, std::string& error) {
         // An argument written as --unpack= arrives here as an empty string; the parser's own test
         // catches only a missing argument.
         if (*dir == '\0') {
             error = "option '--unpack' requires a folder name";
             return false;
         }
         l.view = View::unpack;
         l.unpack.dir = dir;
         l.unpack_given = true;
         return true;
     }},
    // Accepted with every mode, as scripts may pass it always; only the views of text use it.
    {"--charset", nullptr, "NAME", Kind::setting, kAnyMode,
     "plane 1 of the text: jis (JIS X 0208, the default) or cp932,\nin any case (--list, --text, "
     "--html)",
     [](CommandLine& l, const char* name, std::string& error) {
         if (tad::charset_by_name(name, l.options.charset)) return true;
         error = std::string("unknown character set '") + name + "' (jis or cp932)";
         return false;
     }},
    {"--object", nullptr, "N", Kind::setting, kUnpackMode,
     "write only the object of index or name N, its links to\nother objects marked missing",
     [](CommandLine& l, const char* object, std::string& error) {
         if (*object == '\0') {
             error = "option '--object' requires an object's index or name";
             return false;
         }
         l.unpack.object = object;
         return true;
     }},
    {"--salvage", nullptr, nullptr, Kind::setting, kUnpackMode,
     "write what a damaged archive still holds, marked unverified",
     [](CommandLine& l, const char*, std::string&) {
         // Stored whatever the mode is so far; whether the final mode accepts the setting is
         // tested after the loop.
         l.unpack.salvage = true;
         return true;
     }},
    {"--latin", nullptr, "ascii", Kind::setting, kTextMode,
     "full-width Latin in a proportional font as ASCII, as the\npage draws it (without it: "
     "full-width, every code kept)",
     [](CommandLine& l, const char* form, std::string& error) {
         // Compared exactly, so the same word in capitals is refused.
         if (std::strcmp(form, "ascii") == 0) {
             l.options.latin_ascii = true;
             return true;
         }
         error = std::string("unknown form of Latin '") + form + "' (ascii)";
         return false;
     }},
    // Accepted with every mode; it does nothing without --unpack.
    {"--force", nullptr, nullptr, Kind::setting, kAnyMode, "replace DIR when it exists (--unpack)",
     [](CommandLine& l, const char*, std::string&) {
         l.unpack.force = true;
         return true;
     }},
    {"--help", "-h", nullptr, Kind::help, kAnyMode, "print this text", take_nothing},
    {"--version", nullptr, nullptr, Kind::version, kAnyMode, "print the version", take_nothing},
    {"--", nullptr, nullptr, Kind::end, kAnyMode, "end the options: what follows is a FILE",
     take_nothing},
};

// How --help and the messages name the modes of a set: the site as "--html --unpack" unless
// --unpack is in the set as well.
struct ModeName {
    unsigned bit;
    const char* name;
};
// A mode without a row here would appear in messages as an empty name. The order of the rows is
// the order in which a set is listed.
constexpr ModeName kModeNames[] = {
    {kListMode, "--list"}, {kTextMode, "--text"},     {kSourceMode, "--source"},
    {kHtmlMode, "--html"}, {kUnpackMode, "--unpack"}, {kSiteMode, "--html --unpack"},
};

// Joins the names of the bits in set: kTextMode | kHtmlMode gives "--text, --html", and
// kUnpackMode | kSiteMode gives "--unpack" alone.
std::string mode_names(unsigned set) {
    std::string names;
    for (const ModeName& m : kModeNames) {
        if ((set & m.bit) == 0 || (m.bit == kSiteMode && (set & kUnpackMode) != 0)) continue;
        if (!names.empty()) names += ", ";
        names += m.name;
    }
    return names;
}

// Expects exactly one bit, as mode_bit returns it; a set of several bits equals no row and gives
// an empty string.
const char* mode_name(unsigned bit) {
    for (const ModeName& m : kModeNames) {
        if (m.bit == bit) return m.name;
    }
    return "";
}

constexpr int kHelpColumn = 19; // where the text of an option starts
// Used only to place the note on modes; the help texts are not wrapped, so their own line breaks
// must keep them within it.
constexpr std::size_t kHelpWidth = 79;

void put_option_help(std::string& out, const OptionSpec& o) {
    std::string left = std::string("  ") + o.name;
    if (o.alias != nullptr) left += std::string(", ") + o.alias;
    if (o.value != nullptr) left += std::string("=") + o.value;
    std::string text = o.help;
    if (o.kind == Kind::setting && o.modes != kAnyMode) {
        const std::string with = "(with " + mode_names(o.modes) + ")";
        // When the text has no line break, rfind gives npos, and adding 1 wraps it to 0, the start
        // of the text.
        const std::size_t last_line = text.rfind('\n') + 1;
        // The note stays on the last line if it fits. For --object that is 19 + 28 + 1 + 15 = 63
        // columns, so a space joins it; for --salvage it is 19 + 59 + 1 + 15 = 94, so it goes on a
        // line of its own.
        text += kHelpColumn + text.size() - last_line + 1 + with.size() <= kHelpWidth ? " " : "\n";
        text += with;
    }
    std::size_t start = 0;
    // The test is <= so that even an empty text would print one line with the option's name; after
    // the last line start is size + 1, which ends the loop.
    for (bool first = true; start <= text.size(); first = false) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = first ? left : "";
        // A name of up to 18 characters leaves at least one space before the text. A longer one is
        // put on its own line, and its text starts on the next.
        if (line.size() + 1 > static_cast<std::size_t>(kHelpColumn)) {
            out += line + "\n";
            line.clear();
        }
        // Pads the name to the column; on later lines, where line is empty, this makes the whole
        // indent.
        line.resize(kHelpColumn, ' ');
        out += line + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
}

std::string help_text() {
    std::string h = "usage: taddump [MODE] [OPTION]... FILE...\n"
                    "  FILE             the TAD file or packed archive to read; - reads standard\n"
                    "                   input. --list and --text read each FILE in turn, under a\n"
                    "                   heading ==> FILE <==; the other modes read one FILE\n"
                    "Modes (the last one given counts; --unpack with --html writes a site):\n";
    for (const OptionSpec& o : kOptions)
        if (o.kind == Kind::mode) put_option_help(h, o);
    h += "Options:\n";
    for (const OptionSpec& o : kOptions)
        if (o.kind != Kind::mode) put_option_help(h, o);
    h += "Exit status: 0 for a well-formed TAD stream; 2 for one that is not or for a\n"
         "damaged archive (the output is complete all the same); 1 when FILE cannot be\n"
         "read, the output cannot be written, an archive is too large or cannot be\n"
         "unpacked, or the command line is wrong. Over several files 1 wins over 2.\n";
    return h;
}

// Returns the result as well as printing, so that a check in the parser can report and leave in
// one statement.
Parsed wrong(const std::string& message) {
    std::fprintf(stderr, "taddump: %s\nTry 'taddump --help' for more information.\n",
                 message.c_str());
    return Parsed::exit_failure;
}

// The entry of an argument that begins with '-': its name alone or NAME=VALUE; value points at
// the VALUE of the second form.
const OptionSpec* find_option(const char* arg, const char*& value) {
    const std::string_view a = arg;
    // Only an argument that begins with "--" is split, at its first '='. So --charset=cp932 gives
    // the name --charset and the value cp932, while -h=x is looked up whole and not found.
    const std::size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string_view::npos;
    const std::string_view name = a.substr(0, eq);
    // Points into arg itself, so it lasts as long as argv. Null means there was no '='; --charset=
    // gives an empty string instead.
    value = eq == std::string_view::npos ? nullptr : arg + eq + 1;
    for (const OptionSpec& o : kOptions) {
        // The whole name must match; a shortened form such as --char is unknown.
        if (name == o.name || (o.alias != nullptr && name == o.alias)) return &o;
    }
    return nullptr;
}

} // namespace

// For the site this depends on unpack.html, which the parser sets after its loop; asked earlier,
// it would answer kUnpackMode.
unsigned mode_bit(const CommandLine& line) {
    switch (line.view) {
    case View::list:
        return kListMode;
    case View::text:
        return kTextMode;
    case View::source:
        return kSourceMode;
    case View::html:
        return kHtmlMode;
    case View::unpack:
        return line.unpack.html ? kSiteMode : kUnpackMode;
    }
    return kListMode;
}

// Expects a fresh CommandLine: files are appended and the given flags are only ever set, so values
// from an earlier parse would stay.
Parsed parse_command_line(int argc, char** argv, CommandLine& line) {
    // The settings met so far, held back because a mode may still follow: --salvage --unpack d is
    // accepted like the other order.
    std::vector<const OptionSpec*> settings;
    bool options_done = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        // Files may stand between options. A lone "-" is one of them, and so is an empty argument,
        // whose first character is not '-'.
        if (options_done || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
            line.files.push_back(arg);
            continue;
        }
        const char* value = nullptr;
        const OptionSpec* o = find_option(arg, value);
        if (o == nullptr) return wrong(std::string("unknown option '") + arg + "'");
        if (o->value == nullptr && value != nullptr)
            return wrong(std::string("option '") + o->name + "' takes no argument");
        if (o->value != nullptr && value == nullptr) {
            if (i + 1 == argc)
                return wrong(std::string("option '") + o->name + "' requires an argument (" +
                             o->value + ")");
            // The next argument is taken whatever it looks like: in --unpack --html the folder is
            // named --html, and no HTML mode is selected.
            value = argv[++i];
        }
        switch (o->kind) {
        case Kind::help:
            // Help and version act where they stand: a wrong option before them has already ended
            // the parsing, and one after them is not looked at.
            std::fputs(help_text().c_str(), stdout);
            return Parsed::exit_success;
        case Kind::version:
            std::printf("taddump (morvel ver.%s)\n", kVersion);
            return Parsed::exit_success;
        case Kind::end:
            options_done = true;
            // Goes on with the next argument of the for loop, past the call of take below.
            continue;
        case Kind::setting:
            settings.push_back(o);
            break;
        case Kind::mode:
            break;
        }
        std::string error;
        if (!o->take(line, value, error)) return wrong(error);
    }
    // --html and --unpack together, in either order, are the site, unless another mode came
    // after both.
    if (line.html_given && line.unpack_given &&
        (line.view == View::html || line.view == View::unpack)) {
        // Reached with view html for --unpack d --html and with view unpack for --html --unpack d.
        // A mode between the two changes nothing, but in --html --unpack d --text the view is text
        // and the site is not chosen.
        line.view = View::unpack;
        line.unpack.html = true;
    }
    const unsigned mode = mode_bit(line);
    for (const OptionSpec* o : settings) {
        // The site has its own bit, so a setting that lists kUnpackMode alone, such as --object,
        // is refused with --html --unpack.
        if ((o->modes & mode) == 0)
            return wrong(std::string(o->name) + " cannot be used with " + mode_name(mode) +
                         " (only with " + mode_names(o->modes) + ")");
    }
    if (line.files.empty()) {
        if (argc > 1) return wrong("no FILE given");
        std::fputs("usage: taddump [MODE] [OPTION]... FILE...\n", stderr);
        std::fputs("Try 'taddump --help' for more information.\n", stderr);
        return Parsed::exit_failure;
    }
    // Arguments are counted, not distinct files, so the same name given twice is two.
    if (line.files.size() > 1 && mode != kListMode && mode != kTextMode)
        return wrong(std::string(mode_name(mode)) + " reads one FILE, not " +
                     std::to_string(line.files.size()));
    return Parsed::run;
}

} // namespace morvel::taddump
