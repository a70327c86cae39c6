/*
 * Checks how port accesses become lines of a trace file: the text of one line, the choice of
 * ports, and the writer that joins the two. The first two are plain functions tested on tables of
 * values. The writer is taken through open, write, close and commit, in that order, before its
 * file is read back.
 */
#include "host/record/trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_path.h"

namespace {

// The access is filled in order with the time in nanoseconds, the port, true for out, the value
// and its width in bits.
struct LineCase {
    emu::PortAccess access;
    const char* line;
};

TEST(TraceLine, FormatsTimePortDirectionAndValue) {
    const LineCase cases[] = {
        {{0, 0x3DA, false, 0x09, 8}, "0 03DA in 09"},
        {{1999, 0x3C9, true, 0x3F, 8}, "1 03C9 out 3F"},  // whole microseconds, truncated
        {{12345678000, 0x388, true, 0x00, 8}, "12345678 0388 out 00"},
        {{5000, 0x3C4, true, 0x0F02, 16}, "5 03C4 out 0F02"},  // a word keeps 4 digits
        {{7000, 0x40, false, 0x0001, 16}, "7 0040 in 0001"},
        {{0, 0xFFFF, false, 0x1FF, 8}, "0 FFFF in FF"},  // a byte shows its low byte
    };
    for (const LineCase& c : cases) EXPECT_EQ(host::trace_line(c.access), c.line);
}

TEST(TraceSelects, MatchesRangesOrEverything) {
    // Both ends of a range belong to it, so the ports just outside are tried too. An empty list
    // selects every port.
    std::vector<host::PortRange> ranges = {{0x388, 0x389}, {0x3DA, 0x3DA}};
    EXPECT_TRUE(host::trace_selects({}, 0x20));
    EXPECT_TRUE(host::trace_selects(ranges, 0x388));
    EXPECT_TRUE(host::trace_selects(ranges, 0x389));
    EXPECT_TRUE(host::trace_selects(ranges, 0x3DA));
    EXPECT_FALSE(host::trace_selects(ranges, 0x387));
    EXPECT_FALSE(host::trace_selects(ranges, 0x38A));
    EXPECT_FALSE(host::trace_selects(ranges, 0x3D9));
}

TEST(TraceWriter, WritesOnlySelectedPortsOneLineEach) {
    auto path = support::temp_path("trace_test.txt");
    host::TraceWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path.string(), {{0x388, 0x389}}, &error)) << error;
    writer.write({1000, 0x388, true, 0x01, 8});
    // Port 3DA lies outside the range given to open, so this access must leave no line between the
    // other two.
    writer.write({2000, 0x3DA, false, 0x08, 8});
    writer.write({3000, 0x389, true, 0x20, 8});
    ASSERT_TRUE(writer.close(&error)) << error;
    ASSERT_TRUE(writer.commit(&error)) << error;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1 0388 out 01\n3 0389 out 20\n");
    std::filesystem::remove(path);
}

TEST(TraceWriter, ReportsAFileThatCannotBeWritten) {
    host::TraceWriter writer;
    std::string error;
    EXPECT_FALSE(writer.open("/nonexistent-folder/trace.txt", {}, &error));
    // The message has to name the path, so that the user can tell which file failed.
    EXPECT_NE(error.find("/nonexistent-folder/trace.txt"), std::string::npos);
}

}  // namespace
