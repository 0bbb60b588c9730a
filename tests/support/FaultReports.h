// The reports a program of a cross-process test writes to its standard error when it goes
// wrong: the sanitizers' (errors, leaks, races, undefined behaviour), a failed assertion and
// the C++ runtime's end on an uncaught exception. Under a sanitizer build a child's report
// does not fail its own run, so the test that started it reads its standard error with this.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

// The reports in errors: how many there are, and the first few from the line each starts on;
// empty when there is none.
inline std::string FaultReports(const std::string& errors)
{
    static constexpr const char* kMarks[] = { "ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
        "WARNING: ThreadSanitizer", "FATAL: ThreadSanitizer", "Sanitizer:DEADLYSIGNAL", "runtime error: ",
        "Assertion `", "terminate called" };
    constexpr size_t kShownReports = 3, kShownBytes = 3000;
    std::string shown;
    size_t count = 0;
    for (size_t line = 0; line < errors.size();) {
        size_t end = errors.find('\n', line);
        if (end == std::string::npos)
            end = errors.size();
        const std::string_view text(errors.data() + line, end - line);
        for (const char* mark : kMarks)
            if (text.find(mark) != std::string_view::npos) {
                if (++count <= kShownReports)
                    shown += errors.substr(line, kShownBytes) + "\n...\n";
                break;
            }
        line = end + 1;
    }
    return count == 0 ? std::string() : std::to_string(count) + " report(s); the first:\n" + shown;
}

// Fails the test when errors (a program's standard error) hold a report; what names the
// programs that wrote them.
inline void ExpectNoFaultReport(const std::string& errors, const std::string& what)
{
    const std::string reports = FaultReports(errors);
    EXPECT_TRUE(reports.empty()) << what << " reported faults: " << reports;
}
