// brimwell-plan --simbrief-user as a pilot runs it, against the SimBrief stand-in on 127.0.0.1,
// well-behaved and hostile: what SimBrief was asked, the exit status, the report or the one line
// on the error stream, and, whatever SimBrief answers, how long the planner took and the most
// memory it held.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/flight_plan_file.h"
#include "tests/support/program_run.h"
#include "tests/support/simbrief_standin.h"

namespace brimwell::test {
namespace {

struct Row {
    const char* name;
    std::string user;
    HttpReply reply;
    const char* target;  // what SimBrief was asked, after its path; "" when nothing was
    int status;
    std::string err;  // the error stream, "ADDRESS" SimBrief's host and port
};

HttpReply plan(Misbehaviour how = Misbehaviour::None) {
    return {.body = ofpText(), .contentType = "application/xml", .misbehaviour = how};
}

const std::string kWhose =
    "brimwell-plan: the latest flight plan of SimBrief user jo was not fetched: ";

// clang-format off
const std::vector<Row> kRows = {
    {"a user name", "jo", plan(), "username=jo", 0, ""},
    {"a pilot ID", "123456", plan(), "userid=123456", 0, ""},
    {"SimBrief's own words", "jo", SimbriefStandIn::error("Error: No flight plan on file for the specified user"), "username=jo", 2, kWhose + "SimBrief answered with HTTP status 400: \"Error: No flight plan on file for the specified user\"\n"},
    {"a plan, moved", "jo", {.status = 302, .body = ofpText(), .contentType = "application/xml"}, "username=jo", 2, kWhose + "SimBrief answered with HTTP status 302\n"},
    {"a plan, partly", "jo", {.status = 206, .body = ofpText(), .contentType = "application/xml"}, "username=jo", 2, kWhose + "SimBrief answered with HTTP status 206\n"},
    {"no flight plan", "jo", {.body = "<html/>"}, "username=jo", 2, "brimwell-plan: SimBrief's answer is not a SimBrief flight plan (OFP): its root element is <html>, not <OFP>\n"},
    {"silent", "jo", plan(Misbehaviour::Silent), "username=jo", 2, kWhose + "SimBrief did not answer within 0.7 seconds\n"},
    {"the headers drip", "jo", plan(Misbehaviour::DripHeaders), "username=jo", 2, kWhose + "SimBrief did not answer within 0.7 seconds\n"},
    {"100 MB", "jo", plan(Misbehaviour::Flood), "username=jo", 2, kWhose + "SimBrief's answer is larger than any flight plan\n"},
    {"100 MB to the close", "jo", plan(Misbehaviour::FloodClosing), "username=jo", 2, kWhose + "SimBrief's answer is larger than any flight plan\n"},
    {"headers without end", "jo", plan(Misbehaviour::EndlessHeaders), "username=jo", 2, kWhose + "SimBrief's answer is larger than any flight plan\n"},
    {"gzip never asked for", "jo", plan(Misbehaviour::GzipBomb), "username=jo", 2, kWhose + "SimBrief's answer came encoded, which Brimwell never asks for\n"},
    {"closed half-way", "jo", plan(Misbehaviour::CloseMidAnswer), "username=jo", 2, kWhose + "SimBrief's answer broke off: transfer closed with "},
};
// clang-format on

TEST(SimbriefPlanner, FetchesTheLatestFlightPlanOrSaysWhyNot) {
    std::ifstream reportFile(BRIMWELL_SAMPLE_REPORT);
    const std::string sampleReport((std::istreambuf_iterator<char>(reportFile)), {});
    for (const auto& row : kRows) {
        SimbriefStandIn simbrief([&row](const ReceivedRequest&) { return row.reply; });
        const auto run = runProgram(
            planProgram(),
            {"--simbrief-user", row.user, "--contingency", "30", "--min-landing-fuel", "19000"},
            {"BRIMWELL_SIMBRIEF_URL=" + simbrief.url(), "BRIMWELL_TEST_SIMBRIEF_BOUND_MS=700"});
        EXPECT_EQ(run.status, row.status) << row.name << ": " << run.err;
        EXPECT_EQ(run.out, row.status == 0 ? sampleReport : "") << row.name;
        EXPECT_TRUE(run.err.starts_with(row.err)) << row.name << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), row.status == 0 ? 0 : 1)
            << row.name;
        EXPECT_LT(run.took.count(), 1700) << row.name;
        EXPECT_LT(run.peakKilobytes, kMostKilobytes) << row.name;
        ASSERT_EQ(simbrief.requests().size(), 1U) << row.name;
        EXPECT_EQ(simbrief.requests().front().target,
                  std::string("/api/xml.fetcher.php?") + row.target)
            << row.name;
    }
}

// BRIMWELL_SIMBRIEF_URL, "STANDIN" the stand-in's host and port, whether the stand-in is asked,
// and what is said: none but a web address is asked anything, no user name or password is shown.
struct AddressRow {
    const char* name;
    std::string address;
    bool asked;
    std::string err;
};

// clang-format off
const std::vector<AddressRow> kAddressRows = {
    {"nothing answers", "http://127.0.0.1:1", false, "SimBrief could not be reached: nothing answers at 127.0.0.1:1"},
    {"a final slash", "http://STANDIN/", true, "SimBrief answered with HTTP status 400: \"Error: Unknown UserID\""},
    {"not UTF-8", "http://STANDIN/\xC3", false, "BRIMWELL_SIMBRIEF_URL \"http://STANDIN/?\" is not a web address: give http://host[:port] or https://host[:port]"},
    {"not UTF-8 in the host", "http://127.0.0.\xFF:1", false, "BRIMWELL_SIMBRIEF_URL \"http://127.0.0.?:1\" is not a web address: give http://host[:port] or https://host[:port]"},
    {"a path", "http://STANDIN/api/xml.fetcher.php?userid=1#", false, "BRIMWELL_SIMBRIEF_URL \"http://STANDIN/api/xml.fetcher.php?userid=1#\" is not a web address: give http://host[:port] or https://host[:port]"},
    {"another scheme", "file:///etc/passwd", false, "BRIMWELL_SIMBRIEF_URL \"file:///etc/passwd\" is not a web address: give http://host[:port] or https://host[:port]"},
    {"port 65536", "http://127.0.0.1:65536", false, "BRIMWELL_SIMBRIEF_URL \"http://127.0.0.1:65536\" is not a web address: give http://host[:port] or https://host[:port]"},
    {"port 0", "http://127.0.0.1:0", false, "BRIMWELL_SIMBRIEF_URL \"http://127.0.0.1:0\" is not a web address: give http://host[:port] or https://host[:port]"},
    {"no host", "https://:443", false, "BRIMWELL_SIMBRIEF_URL \"https://:443\" is not a web address: give http://host[:port] or https://host[:port]"},
    {"a password", "http://jo:s3cret@STANDIN", false, "BRIMWELL_SIMBRIEF_URL \"http://...@STANDIN\" is not a web address Brimwell uses: it holds a user name or password, which Brimwell never sends"},
    {"a password with an @", "https://jo:s3c@ret@STANDIN/x", false, "BRIMWELL_SIMBRIEF_URL \"https://...@STANDIN/x\" is not a web address Brimwell uses: it holds a user name or password, which Brimwell never sends"},
    {"no scheme", "jo:s3cret@STANDIN", false, "BRIMWELL_SIMBRIEF_URL \"...@STANDIN\" is not a web address Brimwell uses: it holds a user name or password, which Brimwell never sends"},
};
// clang-format on

std::string withStandIn(std::string text, const std::string& hostAndPort) {
    for (auto at = text.find("STANDIN"); at != std::string::npos; at = text.find("STANDIN")) {
        text.replace(at, 7, hostAndPort);
    }
    return text;
}

TEST(SimbriefPlanner, TakesOneFlightPlanAndAnAddressThatAnswers) {
    const auto both = runProgram(planProgram(), {"--simbrief-user", "jo", "--ofp", "plan.xml"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err,
              "brimwell-plan: --ofp and --simbrief-user both give the flight plan; give one of "
              "them\n");
    for (const auto& row : kAddressRows) {
        SimbriefStandIn simbrief(
            [](const ReceivedRequest&) { return SimbriefStandIn::error("Error: Unknown UserID"); });
        const std::string standIn = simbrief.url().substr(std::string_view("http://").size());
        const auto run = runProgram(planProgram(), {"--simbrief-user", "jo"},
                                    {"BRIMWELL_SIMBRIEF_URL=" + withStandIn(row.address, standIn)});
        EXPECT_EQ(run.status, 2) << row.name;
        EXPECT_EQ(run.err, kWhose + withStandIn(row.err, standIn) + "\n") << row.name;
        EXPECT_EQ(simbrief.requests().size(), row.asked ? 1U : 0U) << row.name;
    }
}

}  // namespace
}  // namespace brimwell::test
