// The machine-readable forms of the findings: a JSON array streamed as the findings come, and a
// SARIF 2.1.0 log written when the run ends. Both are UTF-8.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lint/finding.h"
#include "src/writer.h"

namespace morvel::lint {

enum class ColumnUnit { bytes, display, chars };

// The column of a count in the unit asked for.
std::int64_t column_in(const ColumnCounts& c, ColumnUnit unit);

// The relative (or, for an absolute name, file:) URI of a file name, percent-encoded.
std::string file_uri(std::string_view name);

// [ {file, line, column, end_column, severity, code, rule, message}, ... ]
class JsonReport final : public Sink {
  public:
    JsonReport(Writer& out, ColumnUnit unit) : out_(out), unit_(unit) {}
    void file(std::string_view name) { name_ = name; }
    void finding(const Finding& f) override;
    // Ends the array (an empty one when nothing was found).
    void close();

  private:
    Writer& out_;
    ColumnUnit unit_;
    std::string name_;
    bool first_ = true;
};

// One run of morvel-lint; columns in characters (unicodeCodePoints).
class SarifReport final : public Sink {
  public:
    SarifReport(Writer& out, std::string version) : out_(out), version_(std::move(version)) {}
    void file(std::string_view name);
    void finding(const Finding& f) override;
    void close();

  private:
    Writer& out_;
    std::string version_;
    std::string uri_;
    int index_ = -1;
    nlohmann::json artifacts_ = nlohmann::json::array();
    nlohmann::json results_ = nlohmann::json::array();
};

} // namespace morvel::lint
