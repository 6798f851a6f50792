/*
 * Writes findings and repairs as text lines and carries the report's bytes to descriptor 1. The
 * printer looks up severity and rule names once, when built, then sends a line as a fixed series
 * of small puts. The output class passes writes on directly or through a helper, and keeps the
 * first error, after which its writes fail without being passed on.
 */
#include "lint/printer.h"

#include <charconv>
#include <sys/stat.h>

#include "lint/codes.h"

namespace morvel::lint {

Printer::Printer(Writer& out, const char* name, ColumnUnit unit)
    : out_(out), name_(name), unit_(unit) {
    for (int i = 0; i < kSeverities; i++) severities_[i] = severity_name(static_cast<Severity>(i));
    for (int i = 0; i < kRuleCount; i++) rules_[i] = rule_name(static_cast<Rule>(i));
}

void Printer::finding(const Finding& f) {
    // Written piece by piece: a run with many findings spends its time here. The pieces stay
    // the same, since where the buffer is handed on depends on them.
    put(name_);
    number(f.at.line);
    number(column_in(f.begin, unit_));
    out_.put(": ", 2);
    put(severities_[static_cast<int>(f.severity)]);
    out_.put(": ", 2);
    put(f.message);
    out_.put(" [", 2);
    put(rules_[static_cast<int>(f.rule)]);
    char code[8];
    code_text(f.code, code);
    out_.put(" ", 1);
    out_.put(code, 5);
    out_.put("]\n", 2);
}

void Printer::repaired(const Repair& r) {
    put(name_);
    number(r.at.line);
    number(r.at.col);
    out_.put(": fixed: ", 9);
    put(r.what);
    out_.put(" [", 2);
    put(rules_[static_cast<int>(r.rule)]);
    out_.put("]\n", 2);
}

void Printer::number(std::int64_t n) {
    char digits[24];
    // The colon shares the buffer with the digits, so 12 goes out as ":12" in one put.
    digits[0] = ':';
    const auto r = std::to_chars(digits + 1, digits + sizeof digits, n);
    out_.put(digits, static_cast<std::size_t>(r.ptr - digits));
}

bool StdOutput::write(const unsigned char* p, std::size_t n) {
    Output& out = behind_ ? static_cast<Output&>(*behind_) : direct_;
    if (error_ == 0 && out.write(p, n)) return true;
    if (error_ == 0) error_ = out.error();
    return false;
}

bool StdOutput::sync() {
    if (behind_ && error_ == 0 && !behind_->sync()) error_ = behind_->error();
    return error_ == 0;
}

void StdOutput::write_behind() {
    struct stat st;
    if (behind_ || fstat(1, &st) != 0 || !S_ISREG(st.st_mode)) return;
    behind_ = std::make_unique<sys::WriteBehindOutput>(1);
    // A helper that does not start is dropped, which sends writes back to direct_.
    if (!behind_->start()) behind_.reset();
}

void StdOutput::write_in_place() {
    if (!behind_) return;
    // Must come before the reset: it copies the helper's error into error_ while the helper still
    // exists.
    sync();
    behind_.reset();
}

} // namespace morvel::lint
