#include "lint/report.h"

#include "lint/codes.h"

namespace morvel::lint {

namespace {

std::string code_string(Code c) {
    char text[8];
    code_text(c, text);
    return text;
}

void put(Writer& out, const nlohmann::json& j) {
    const std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out.put(s.data(), s.size());
}

} // namespace

std::int64_t column_in(const ColumnCounts& c, ColumnUnit unit) {
    switch (unit) {
    case ColumnUnit::display:
        return c.display;
    case ColumnUnit::chars:
        return c.chars;
    case ColumnUnit::bytes:
        break;
    }
    return c.bytes;
}

std::string file_uri(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = !name.empty() && name[0] == '/' ? "file://" : "";
    for (const char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~' ||
                           b == '/';
        if (plain) {
            uri += ch;
        } else {
            uri += '%';
            uri += kHex[b >> 4];
            uri += kHex[b & 15];
        }
    }
    return uri;
}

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

void SarifReport::file(std::string_view name) {
    uri_ = file_uri(name);
    index_ = static_cast<int>(artifacts_.size());
    artifacts_.push_back({{"location", {{"uri", uri_}}}, {"encoding", "shift_jis"}});
}

void SarifReport::finding(const Finding& f) {
    const char* level = f.severity == Severity::error     ? "error"
                        : f.severity == Severity::warning ? "warning"
                                                          : "note";
    nlohmann::json region = {{"startLine", f.at.line},
                             {"startColumn", f.begin.chars},
                             {"endLine", f.at.line},
                             {"endColumn", f.end.chars}};
    int rule_index = 0;
    for (int i = 0; i < kCodeCount; i++)
        if (kCodes[i].code == f.code) rule_index = i;
    results_.push_back(
        {{"ruleId", code_string(f.code)},
         {"ruleIndex", rule_index},
         {"level", level},
         {"message", {{"text", std::string(f.message)}}},
         {"locations",
          {{{"physicalLocation",
             {{"artifactLocation", {{"uri", uri_}, {"index", index_}}}, {"region", region}}}}}}});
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
