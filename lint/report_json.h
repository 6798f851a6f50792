// The machine-readable forms of the findings: a JSON array streamed as the findings come, and a
// SARIF 2.1.0 log written when the run ends. Both are UTF-8. Built where nlohmann-json is
// installed (MORVEL_LINT_JSON).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lint/report.h"

namespace morvel::lint {

// [ {file, line, column, end_column, severity, code, rule, message[, fix]}, ... ]; a fix is
// {start, end, replacement[, replacement_base64]}: byte offsets of the file, the end
// exclusive, and the Shift_JIS bytes that replace them shown in UTF-8 (and as Base64 when they
// are not all ASCII).
class JsonReport final : public Sink {
  public:
    JsonReport(Writer& out, ColumnUnit unit) : out_(out), unit_(unit) {}
    // The file the findings that follow are about, and its repairs (kept by the caller).
    void file(std::string_view name, Fixes* fixes = nullptr) {
        name_ = name;
        fixes_ = fixes;
    }
    void finding(const Finding& f) override;
    // Ends the array (an empty one when nothing was found).
    void close();

  private:
    Writer& out_;
    ColumnUnit unit_;
    std::string name_;
    Fixes* fixes_ = nullptr;
    bool first_ = true;
};

// One run of morvel-lint; columns in characters (unicodeCodePoints). A result with a repair has
// fixes[] with one replacement: deletedRegion by byteOffset and byteLength, insertedContent
// text (and binary, Base64, when the bytes are not all ASCII).
class SarifReport final : public Sink {
  public:
    SarifReport(Writer& out, std::string version) : out_(out), version_(std::move(version)) {}
    void file(std::string_view name, Fixes* fixes = nullptr);
    void finding(const Finding& f) override;
    void close();

  private:
    Writer& out_;
    std::string version_;
    std::string uri_;
    Fixes* fixes_ = nullptr;
    int index_ = -1;
    nlohmann::json artifacts_ = nlohmann::json::array();
    nlohmann::json results_ = nlohmann::json::array();
};

} // namespace morvel::lint
