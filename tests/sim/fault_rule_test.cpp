/*
 * Tests parseFaultSpec on the command-line form command[:packet]=kind[x count], where the command
 * may be decimal or 0x hex and whitespace may surround each part. Every accepted text must also
 * survive a round trip: formatFaultSpec's output parses back to the same four fields. Malformed
 * texts must be refused with a non-empty error message, and the rule passed in must be left
 * unchanged.
 */
#include "sim/fault_rule.h"

#include <gtest/gtest.h>

namespace v38::sim {
namespace {

TEST(FaultRule, ParsesTheCommandLineForm) {
    struct Case {
        const char* text;
        uint8_t command;
        uint32_t packet;
        FaultKind kind;
        uint32_t remaining;
    };
    // The rows show the default count: it is 1 when a packet is named ("6:3=status-fe",
    // "5:2=short") and 0, meaning no limit, when it is not ("3=no-answer"). An explicit "x0" on a
    // packet rule ("5:1=status-ffx0") still gives 0. The count may follow the kind directly or
    // after spaces or tabs.
    const Case cases[] = {
        {"6:3=status-fe", 6, 3, FaultKind::StatusFE, 1},
        {"3=no-answer", 3, 0, FaultKind::NoAnswer, 0},
        {"170=unreachable", 170, 0, FaultKind::Unreachable, 0},
        {"0xAA=unreachablex2", 0xAA, 0, FaultKind::Unreachable, 2},
        {"0x1a:2=stalex3", 0x1A, 2, FaultKind::StaleAnswerFirst, 3},
        {" 9 = write-fail ", 9, 0, FaultKind::WriteFailure, 0},
        {"5:1=unplug", 5, 1, FaultKind::UnplugDuringTransfer, 1},
        {"5:1=status-ffx0", 5, 1, FaultKind::StatusFF, 0},
        {"3=no-answer x 1", 3, 0, FaultKind::NoAnswer, 1}, // spaces around the count as elsewhere
        {"6=stale\tx\t2", 6, 0, FaultKind::StaleAnswerFirst, 2},
        {"5=foreignx0", 5, 0, FaultKind::ForeignAnswers, 0},
        {"5:2=short", 5, 2, FaultKind::ShortAnswer, 1},
        {"0x1a=corrupt x3", 0x1A, 0, FaultKind::CorruptAnswer, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FaultRule rule;
        std::string error;
        ASSERT_TRUE(parseFaultSpec(c.text, rule, error)) << error;
        EXPECT_EQ(rule.command, c.command);
        EXPECT_EQ(rule.packet, c.packet);
        EXPECT_EQ(rule.kind, c.kind);
        EXPECT_EQ(rule.remaining, c.remaining);

        FaultRule again;
        // Parsing the formatted rule must rebuild it exactly, so both functions agree on every
        // kind name and on how the count and packet are written.
        ASSERT_TRUE(parseFaultSpec(formatFaultSpec(rule), again, error)) << formatFaultSpec(rule);
        EXPECT_EQ(again.command, rule.command);
        EXPECT_EQ(again.packet, rule.packet);
        EXPECT_EQ(again.kind, rule.kind);
        EXPECT_EQ(again.remaining, rule.remaining);
    }
}

TEST(FaultRule, RefusesMalformedSpecs) {
    // The refusals cover a missing or empty part, a command above 255 in either base, a negative
    // or non-numeric command, an empty or non-numeric packet, an unknown kind, a missing or
    // non-numeric count, a second count, a packet too large for 32 bits, a bare "0x" and an "x"
    // with nothing after it.
    const char* bad[] = {"",          "6",         "=no-answer", "256=no-answer", "0x100=stale",
                         "-1=stale",  "six=stale", "6:=stale",   "6:x=stale",     "6=",
                         "6=explode", "6=stalex",  "6=stalexy",  "6=stale x 2 2", "6:99999999999=stale",
                         "0x=stale",  "6=stale x"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        FaultRule rule;
        // 77 is a marker value: if it is still there after the refusal, the parser did not write
        // the command field before it failed.
        rule.command = 77;
        std::string error;
        EXPECT_FALSE(parseFaultSpec(text, rule, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(rule.command, 77);
    }
}

} // namespace
} // namespace v38::sim
