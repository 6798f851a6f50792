// Variables (TS_TVAR) as the text they stand for, and TRON strings of fusen (font names, ruby)
// in UTF-8. Dates are the document's date (Options), read as UTC.
#include <cstdio>

#include "html/view.h"

namespace morvel::html {

namespace {

struct Date {
    long long year;
    unsigned month, day;
};

// The civil date of a count of days since 1970-01-01.
Date civil(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<long long>(yoe) + era * 400 + (m <= 2), m, d};
}

// The Japanese era of a date.
const char* era(const Date& d) {
    const long long key = d.year * 10000 + d.month * 100 + d.day;
    if (key >= 20190501) return "令和";
    if (key >= 19890108) return "平成";
    if (key >= 19261225) return "昭和";
    if (key >= 19120730) return "大正";
    return "明治";
}

std::string two_digits(long long v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02lld", (v % 100 + 100) % 100);
    return b;
}

} // namespace

// 0 own name; 100 year (2 digits), 101 era; 110/111 month (1 or 2 digits), 112/113 its
// abbreviation in small or capital letters; 120/121 day; 200-202 this page's number.
std::string View::variable_text(std::uint16_t id, bool* known) {
    *known = true;
    if (id == 0) {
        *known = !options_.own_name.empty();
        return options_.own_name;
    }
    if (id >= 200 && id <= 202) {
        const long n = overlay_page_ != 0     ? overlay_page_
                       : page_depth_ != kNone ? page_no_
                                              : page_.number;
        return page_numeral(n, id - 200);
    }
    if (id >= 100 && id <= 121 && options_.has_date) {
        const long long seconds = options_.date;
        const long long days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
        const Date d = civil(days);
        static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                             "jul", "aug", "sep", "oct", "nov", "dec"};
        switch (id) {
        case 100:
            return two_digits(d.year);
        case 101:
            return era(d);
        case 110:
            return std::to_string(d.month);
        case 111:
            return two_digits(d.month);
        case 112:
            return months[d.month - 1];
        case 113: {
            std::string s = months[d.month - 1];
            for (char& c : s) c = static_cast<char>(c - 'a' + 'A');
            return s;
        }
        case 120:
            return std::to_string(d.day);
        case 121:
            return two_digits(d.day);
        default:
            break;
        }
    }
    *known = false;
    return {};
}

// The codes up to the end, in plane 1 unless a one-word language specifier switches; a code
// with no character is 〓.
std::string View::utf8_of(const tad::Words& text) {
    std::string s;
    tad::Plane plane = tad::kSystemPlane;
    char u[8];
    for (std::size_t i = 0; i < text.count; i++) {
        const std::uint16_t c = text.at(i);
        if ((c >> 8) == 0xFE && c != 0xFEFE) {
            plane = {0, static_cast<std::uint16_t>(c & 0xFF)};
            continue;
        }
        const int n = map_.utf8(plane, c, u);
        const std::int32_t cp = n > 0 ? map_.unicode(plane, c) : -1;
        if (n > 0 && cp >= 0x20 && (cp < 0x7F || cp >= 0xA0)) {
            s.append(u, static_cast<std::size_t>(n));
        } else {
            s += "\xE3\x80\x93";
        }
    }
    return s;
}

} // namespace morvel::html
