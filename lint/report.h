// What the forms of the findings share: the column unit, file URIs, the repairs of a file as
// byte ranges, Base64.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

} // namespace morvel::lint
