/*
 * Renders findings as JSON in two ways. One form writes each finding as it comes, with its
 * separator in front, so close() has to follow to end the array. The other gathers artifacts and
 * results in memory and writes the whole log in close(). In both, file() comes before the findings
 * about that file, because they take the name and the repairs from its latest call.
 */
#include "lint/report_json.h"

#include <algorithm>

#include "lint/codes.h"
#include "lint/convert.h"

namespace morvel::lint {

namespace {

std::string code_string(Code c) {
    char text[8];
    code_text(c, text);
    return text;
}

void put(Writer& out, const nlohmann::json& j) {
    // Compact output on one line. Bytes that are not valid UTF-8, as a file name may hold, become
    // the replacement character; the default handler would throw.
    const std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out.put(s.data(), s.size());
}

bool all_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string as_utf8(std::string_view sjis) {
    std::string out;
    append_sjis_as_utf8(sjis.data(), sjis.size(), out);
    return out;
}

} // namespace

void JsonReport::finding(const Finding& f) {
    nlohmann::json j;
    j["file"] = name_;
    j["line"] = f.at.line;
    j["column"] = column_in(f.begin, unit_);
    j["end_column"] = column_in(f.end, unit_);
    j["severity"] = severity_name(f.severity);
    j["code"] = code_string(f.code);
    j["rule"] = rule_name(f.rule);
    j["message"] = std::string(f.message);
    // of() marks the repair as given, so it is asked once per finding and the result kept.
    if (const Repair* r = fixes_ != nullptr ? fixes_->of(f) : nullptr) {
        nlohmann::json fix = {{"start", r->offset},
                              {"end", r->offset + r->length},
                              {"replacement", as_utf8(r->text)}};
        if (!all_ascii(r->text)) fix["replacement_base64"] = base64(r->text);
        j["fix"] = std::move(fix);
    }
    // Both strings are two characters long, so one length serves. Putting the separator first
    // means no finding has to know whether another follows.
    out_.put(first_ ? "[\n" : ",\n", 2);
    first_ = false;
    put(out_, j);
}

void JsonReport::close() {
    if (first_) {
        out_.put("[]\n", 3);
        return;
    }
    out_.put("\n]\n", 3);
}

void SarifReport::file(std::string_view name, Fixes* fixes) {
    fixes_ = fixes;
    uri_ = file_uri(name);
    // Read before the push, so it is the position the new artifact takes: 0 for the first file.
    // Results refer to the artifact by it.
    index_ = static_cast<int>(artifacts_.size());
    artifacts_.push_back({{"location", {{"uri", uri_}}}, {"encoding", "shift_jis"}});
}

void SarifReport::finding(const Finding& f) {
    const char* level = f.severity == Severity::error     ? "error"
                        : f.severity == Severity::warning ? "warning"
                                                          : "note";
    // Columns count characters whatever unit other forms use, to agree with the columnKind that
    // close() declares.
    nlohmann::json region = {{"startLine", f.at.line},
                             {"startColumn", f.begin.chars},
                             {"endLine", f.at.line},
                             {"endColumn", f.end.chars}};
    int rule_index = 0;
    // The position in kCodes is also the position in the rules array, because close() writes that
    // array in the same order.
    for (int i = 0; i < kCodeCount; i++)
        if (kCodes[i].code == f.code) rule_index = i;
    nlohmann::json result = {
        {"ruleId", code_string(f.code)},
        {"ruleIndex", rule_index},
        {"level", level},
        {"message", {{"text", std::string(f.message)}}},
        {"locations",
         {{{"physicalLocation",
            {{"artifactLocation", {{"uri", uri_}, {"index", index_}}}, {"region", region}}}}}}};
    if (const Repair* r = fixes_ != nullptr ? fixes_->of(f) : nullptr) {
        nlohmann::json inserted = {{"text", as_utf8(r->text)}};
        // The text is a UTF-8 rendering, so for non-ASCII repairs only the Base64 gives the exact
        // bytes to insert.
        if (!all_ascii(r->text)) inserted["binary"] = base64(r->text);
        const nlohmann::json replacement = {
            {"deletedRegion", {{"byteOffset", r->offset}, {"byteLength", r->length}}},
            {"insertedContent", inserted}};
        // The lists of one element are built with json::array so that they stay arrays however the
        // braces are read.
        result["fixes"] = nlohmann::json::array(
            {{{"description", {{"text", r->what}}},
              {"artifactChanges",
               nlohmann::json::array(
                   {{{"artifactLocation", {{"uri", uri_}, {"index", index_}}},
                     {"replacements", nlohmann::json::array({replacement})}}})}}});
    }
    results_.push_back(std::move(result));
}

void SarifReport::close() {
    nlohmann::json rules = nlohmann::json::array();
    for (const CodeInfo& c : kCodes) {
        rules.push_back({{"id", code_string(c.code)},
                         {"name", rule_name(c.rule)},
                         {"shortDescription", {{"text", c.what}}}});
    }
    nlohmann::json log = {
        {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
        {"version", "2.1.0"},
        {"runs",
         {{{"tool",
            {{"driver", {{"name", "morvel-lint"}, {"version", version_}, {"rules", rules}}}}},
           {"columnKind", "unicodeCodePoints"},
           {"artifacts", artifacts_},
           {"results", results_}}}}};
    put(out_, log);
    out_.put("\n", 1);
}

} // namespace morvel::lint
