// [preset]: SET names that select another preset than they say, or none.
#include "lint/rule_preset.h"

#include <cstring>
#include <string>

#include "lint/near.h"
#include "src/revf.h"

namespace morvel::lint {

namespace {

// Explains what a SET line really selected, with one warning for each conversion: a name that is
// only the beginning of a preset's, an empty name after extra blanks, or a name that selects
// nothing. look() takes the typed text from span_text() and, for extra blanks, uses exact_preset()
// to find the preset that was meant. Lines marked as explained are passed over, so the keyword
// rule has to run before this one.
std::string_view span_text(const Line& l, Span s) {
    return {l.text + s.begin, static_cast<std::size_t>(s.end - s.begin)};
}

// The preset named exactly by word (letters in either case), or nullptr.
const Preset* exact_preset(std::string_view word) {
    for (const Preset& p : kPresets) {
        // keyword_equal() compares only as many characters as word has, so without the length test
        // a word AB would match a preset ABC.
        if (std::strlen(p.name) == word.size() &&
            keyword_equal(p.name, word.data(), static_cast<int>(word.size())))
            return &p;
    }
    return nullptr;
}

} // namespace

void PresetCheck::look(Context& ctx) {
    const Line& l = ctx.line();
    if (l.explained) return; // a SET name the keyword rule has explained
    for (int i = 0; i < l.conversion_count; i++) {
        const Conversion& c = l.conversions[i];
        Text t = ctx.text();
        const std::string_view typed = span_text(l, c.span);
        // The prefix and blank cases use this pointer without a test and so need a c.number that
        // names a preset; the case without a preset does not touch it.
        const Preset* selected = preset_by_number(c.number);
        // ML213 also falls to kinds that do not belong here, but the switch leaves those before
        // anything is reported.
        const Code code = c.kind == DetailKind::preset_prefix  ? Code::ML211
                          : c.kind == DetailKind::preset_blank ? Code::ML212
                                                               : Code::ML213;
        switch (c.kind) {
        case DetailKind::preset_prefix: {
            t.add("SET ").source(typed).add(" selects ").add(selected->name);
            t.add(", the first preset whose name begins with ").source(typed);
            std::string others;
            int n = 0;
            for (const Preset& p : kPresets) {
                // Collects the other presets that begin with the typed text. If AB selected ABC
                // and ABD exists too, others becomes ABD. Comparing addresses works because
                // selected points into kPresets.
                if (&p == selected ||
                    !keyword_equal(p.name, typed.data(), static_cast<int>(typed.size())))
                    continue;
                others += n++ == 0 ? "" : " or ";
                others += p.name;
            }
            t.add("; write the whole name: ").add(selected->name);
            if (n > 0) t.add(", or ").add(others).add(" if that is meant");
            break;
        }
        case DetailKind::preset_blank: {
            // The typed text of this kind still holds the surplus blanks, so the word starts after
            // them.
            std::size_t k = 0;
            while (k < typed.size() && (typed[k] == ' ' || typed[k] == '\t')) k++;
            const std::string_view word = typed.substr(k);
            if (word.empty()) {
                t.add("SET without a name selects ").add(selected->name);
                t.add(", the first preset; write the name after SET and one blank");
                break;
            }
            t.add("more than one blank after SET: the name morvel reads is empty, which selects ");
            t.add(selected->name).add(", the first preset");
            const Preset* meant = exact_preset(word);
            // An exact name wins; otherwise the word goes through morvel's own lookup. That takes
            // a terminated string, which a view into the line is not, hence the copy.
            if (meant == nullptr)
                meant = preset_by_number(get_rev_fusen(std::string(word).c_str()));
            // If the word meant is the first preset, the selection came out right after all and
            // only the blanks are worth a remark.
            if (meant != nullptr && meant != selected)
                t.add(", not ")
                    .add(meant->name)
                    .add("; write SET ")
                    .add(meant->name)
                    .add(" with one blank");
            else
                t.add("; write one blank after SET");
            break;
        }
        case DetailKind::preset_none: {
            t.add("SET ").source(typed).add(" names no preset and writes nothing");
            Nearest near(typed);
            for (const Preset& p : kPresets) near.consider(p.name);
            if (near.found()) {
                t.add("; did you mean ");
                for (int k = 0; k < near.count(); k++) t.add(k == 0 ? "" : " or ").add(near.at(k));
                t.add("?");
            }
            break;
        }
        default:
            // Continues the loop over the conversions, not the switch, and so skips the report
            // below.
            continue;
        }
        ctx.report(code, Severity::warning, ctx.at(c.span.begin + 1), t.view());
    }
}

} // namespace morvel::lint
