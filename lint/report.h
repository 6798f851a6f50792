// The machine-readable forms of the findings: a JSON array streamed as the findings come, and a
// SARIF 2.1.0 log written when the run ends. Both are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lint/finding.h"
#include "src/writer.h"

namespace morvel::lint {

enum class ColumnUnit { bytes, display, chars };

// The column of a count in the unit asked for.
std::int64_t column_in(const ColumnCounts& c, ColumnUnit unit);

// The relative (or, for an absolute name, file:) URI of a file name, percent-encoded.
std::string file_uri(std::string_view name);

// The repairs --fix makes in a file, as ranges of its bytes (FixResult::edits), found by the
// code and line of the finding each repairs.
class Fixes {
  public:
    Fixes() = default;
    explicit Fixes(const std::vector<Repair>& edits);
    // The repair of a finding, given once: to the first finding of its code and line, or for
    // a change of the file's encoding, to the first of its code.
    const Repair* of(const Finding& f);

  private:
    std::vector<const Repair*> sorted_; // by line, then code
    std::vector<bool> given_;
};

// The bytes as MIME Base64.
std::string base64(std::string_view bytes);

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
