// morvel-lint's report: one line per finding in the form editors and CI systems read,
// FILE:LINE:COL: SEVERITY: MESSAGE [RULE CODE], a line in the same form per repair of --fix, and
// the standard output the report is written to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "lint/finding.h"
#include "lint/report.h"
#include "src/stream.h"
#include "src/writer.h"
#include "sys/fd_stream.h"
#include "sys/write_behind.h"

namespace morvel::lint {

class Printer final : public Sink {
  public:
    // name: the file as the report names it; it must outlive the printer. unit: how the
    // columns count.
    Printer(Writer& out, const char* name, ColumnUnit unit = ColumnUnit::bytes);
    void finding(const Finding& f) override;
    // FILE:LINE:COL: fixed: WHAT [RULE]
    void repaired(const Repair& r);

  private:
    void put(std::string_view s) { out_.put(s.data(), s.size()); }
    void number(std::int64_t n); // ":N" for a line or column number

    static constexpr int kSeverities = 3;
    // The names, measured once.
    std::string_view severities_[kSeverities];
    std::string_view rules_[kRuleCount];
    Writer& out_;
    std::string_view name_;
    ColumnUnit unit_;
};

// Standard output: written in place, or while a large source is linted, behind the linting by a
// helper thread when it is a regular file. The thread makes the same writes in the same order,
// and each lint ends by waiting for them, so that whatever is printed on standard error after
// it comes after them, as in place; a failure behind is this output's failure from then on.
class StdOutput final : public Output {
  public:
    bool write(const unsigned char* p, std::size_t n) override;
    bool sync() override;
    // Writes behind from now on, when standard output is a regular file and a helper starts.
    void write_behind();
    // Waits for what is behind, and writes in place from now on.
    void write_in_place();

  private:
    FdOutput direct_{1};
    std::unique_ptr<sys::WriteBehindOutput> behind_;
};

} // namespace morvel::lint
