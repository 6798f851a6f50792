// morvel's console messages, told apart by their fixed texts.
#include <cstdlib>
#include <cstring>

#include "lint/line.h"

namespace morvel::lint {

namespace {

struct Known {
    const char* text;
    Event event;
};
// Each fixed text, and what it means; "mis set" and "symbol?" are followed by the rest of the
// line or the token, the length messages by their numbers.
constexpr Known kKnown[] = {
    {"not end tad?", Event::not_end_tad},
    {"not start tad?", Event::not_start_tad},
    {"not end segment?", Event::not_end_segment},
    {"not start segment?\n", Event::not_start_segment},
    {" in a segment , mis set ", Event::mis_set},
    {"def seg in DATA?\n", Event::seg_in_data},
    {"duplicate def seg?\n", Event::duplicate_seg},
    {"def subid and attr in DATA?\n", Event::fusen_in_data},
    {"duplicate def subid and fusen?\n", Event::duplicate_fusen},
    {"not found segment id symbol?\n", Event::no_segment_symbol},
    {"not found type?\n", Event::no_type},
    {"no support character symbol? ", Event::no_character},
    {"given LEN:", Event::given_len},
};

bool starts(std::string_view s, std::size_t at, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return s.size() - at >= n && s.compare(at, n, prefix) == 0;
}

// A number as printf's %10d wrote it: blanks, an optional sign and digits.
std::int64_t number_at(std::string_view s, std::size_t* at) {
    std::size_t i = *at;
    while (i < s.size() && s[i] == ' ') i++;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        i++;
    }
    std::int64_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
    *at = i;
    return negative ? -v : v;
}

} // namespace

int parse_messages(std::string_view s, Message* out, int max) {
    int count = 0;
    std::size_t i = 0;
    while (i < s.size() && count < max) {
        Message m;
        const bool is_auto = starts(s, i, "auto ");
        if (!is_auto && !starts(s, i, "err ")) {
            out[count++] = m; // not a message of the assembler: nothing to explain it with
            break;
        }
        i += is_auto ? 5 : 4;
        m.line = number_at(s, &i);
        if (i < s.size() && s[i] == ':') i++;
        if (is_auto) {
            m.event = Event::auto_len;
            if (starts(s, i, " LEN:")) i += 5;
            m.counted = number_at(s, &i);
            if (i < s.size() && s[i] == '\n') i++;
            out[count++] = m;
            continue;
        }
        const Known* known = nullptr;
        for (const Known& k : kKnown) {
            if (starts(s, i, k.text)) {
                known = &k;
                break;
            }
        }
        if (known == nullptr) {
            out[count++] = m;
            break;
        }
        m.event = known->event;
        i += std::strlen(known->text);
        if (m.event == Event::given_len) {
            m.given = number_at(s, &i);
            if (starts(s, i, "? correct LEN:")) i += 14;
            m.counted = number_at(s, &i);
            if (i < s.size() && s[i] == '\n') i++;
        } else if (m.event == Event::mis_set || m.event == Event::no_character) {
            i = s.size(); // the rest of the line, or the token: always the line's last message
        }
        out[count++] = m;
    }
    return count;
}

} // namespace morvel::lint
