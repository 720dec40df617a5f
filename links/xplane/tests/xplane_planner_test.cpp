// brimwell-plan --send-to-xplane as a pilot runs it, against the X-Plane stand-in on 127.0.0.1,
// well-behaved and hostile: the exit status, the output and error stream, what the stand-in's
// aircraft holds after, and, whatever X-Plane answers, how long the planner took and the most
// memory it held.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/flight_plan_file.h"
#include "tests/support/flight_script.h"
#include "tests/support/program_run.h"
#include "tests/support/simbrief_standin.h"
#include "tests/support/temp_folder.h"
#include "tests/support/xplane_standin.h"

namespace brimwell::test {
namespace {

using Mode = XPlaneStandIn::Mode;
using Request = XPlaneStandIn::Request;
using Aircraft = XPlaneStandIn::Aircraft;
using Hostility = XPlaneStandIn::Hostility;

// A 747-400 whose fuel system moves 1000 kg from main tank 2 to the centre tank after a write.
Aircraft movingFuel() {
    auto aircraft = XPlaneStandIn::boeing747();
    aircraft.fuelSystem = [](std::vector<float>& tanks) {
        tanks[2] -= 1000;
        tanks[0] += 1000;
    };
    return aircraft;
}

Aircraft with(Aircraft aircraft, bool listsWritable, std::string missing = {}) {
    aircraft.listsWritable = listsWritable;
    aircraft.missingDataref = std::move(missing);
    return aircraft;
}

// What the stand-in's aircraft holds after the run.
enum class Held { Nothing, Fuel, Both };

struct Row {
    const char* name = "";
    std::vector<std::string> options;  // after the sample plan's; "URL" is the stand-in's address
    int status = 0;
    // The end of the error stream, "URL" the stand-in's address. A refusal is its one line.
    std::string err;
    Held held = Held::Nothing;
    Aircraft aircraft = XPlaneStandIn::boeing747();
    Mode mode = Mode::Serving;
    std::vector<Hostility> hostile = {};
};

const std::string kSend = "--send-to-xplane";
const std::string kUrl = "--xplane-url";
const std::string kLoaded =
    "brimwell-plan: X-Plane's 747-400 is loaded with 229752 lbs of fuel and 100000 lbs of "
    "payload:\n  centre wing tank: 0 lbs\n  main tank 1: 29921 lbs\n  main tank 2: 84393 lbs\n  "
    "main tank 3: 84393 lbs\n  main tank 4: 29921 lbs\n  reserve tank 2: 562 lbs\n  reserve tank "
    "3: 562 lbs\n  stabiliser tank: 0 lbs\n  payload: 100000 lbs\n";
// The hostile rows' bound: 0.7 s.
const std::string kLate =
    "brimwell-plan: X-Plane did not answer at URL within 0.7 seconds. Check that X-Plane is "
    "running and not busy loading, then try again.\n";
const std::string kLarge =
    " at URL is larger than any answer of its web API. Try again; if it goes on, restart "
    "X-Plane.\n";
const std::string kBothWritten = " The fuel and the payload were written: check them in X-Plane.\n";

HttpReply misbehaving(Misbehaviour how, std::string body = "{\"data\":[]}") {
    return {.status = 200, .body = std::move(body), .misbehaviour = how};
}

HttpReply answer(int status, const nlohmann::json& body) {
    return {.status = status, .body = body.dump()};
}

std::string shares(std::size_t count) {
    return nlohmann::json{{"data", std::vector<double>(count, 0.1)}}.dump();
}

const Aircraft k747 = XPlaneStandIn::boeing747();
const Aircraft kStations = XPlaneStandIn::boeing747WithStations();

// The sample flight's options with its weights in kilograms: 45359 kg is 99999 lbs of payload.
std::vector<std::string> sampleInKilograms() {
    std::vector<std::string> flight = {"--units", "kg",          "--min-landing-fuel",
                                       "8618",    "--taxi-fuel", "907"};
    const auto sample = samplePlanOptions();
    for (std::size_t i = 0; i + 1 < sample.size(); i += 2) {
        if (sample[i] != "--min-landing-fuel" && sample[i] != "--taxi-fuel") {
            flight.insert(flight.end(),
                          {sample[i], sample[i] == "--payload" ? "45359" : sample[i + 1]});
        }
    }
    return flight;
}
const std::string kFilth = "\x1b[31mred\r" + std::string(60000, 'x');

// clang-format off
const std::vector<Row> kRows = {
    {"loaded after the report", {kSend, kUrl, "URL"}, 0, kLoaded, Held::Both},
    {"loaded, the address ending in /", {kUrl, "URL/", kSend}, 0, kLoaded, Held::Both},
    {"loaded, the list without is_writable", {kSend, kUrl, "URL"}, 0, kLoaded, Held::Both, with(XPlaneStandIn::boeing747(), false)},
    {"loaded over seven payload stations", {kSend, kUrl, "URL"}, 0, kLoaded, Held::Both, kStations},
    {"loaded, no station maxima at all", {kSend, kUrl, "URL"}, 0, kLoaded, Held::Both, with(XPlaneStandIn::boeing747(), true, "sim/aircraft/weight/acf_m_station_max")},
    {"payload over the stations", {kSend, kUrl, "URL"}, 4, "brimwell-plan: The payload of 100000 lbs does not fit the payload stations of X-Plane's 747-400, which hold 88185 lbs. Plan with less payload, then load again.\n", Held::Nothing, XPlaneStandIn::boeing747WithStations(40000)},
    {"fuel moved by the aircraft", {kSend, kUrl, "URL"}, 0, "; the aircraft has changed some of it since it was written:\n  centre wing tank: 0 lbs written, 2205 lbs now\n  main tank 1: 29921 lbs\n  main tank 2: 84393 lbs written, 82188 lbs now\n  main tank 3: 84393 lbs\n  main tank 4: 29921 lbs\n  reserve tank 2: 562 lbs\n  reserve tank 3: 562 lbs\n  stabiliser tank: 0 lbs\n  payload: 100000 lbs\n", Held::Both, movingFuel()},
    {"incoming traffic disabled", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane refuses incoming traffic. In X-Plane's Settings, on the Network tab, set the security policy to one that accepts incoming traffic instead of \"Disable Incoming Traffic\", then try again.\n", Held::Nothing, k747, Mode::IncomingTrafficDisabled},
    {"no web API", {kSend, kUrl, "URL"}, 4, "brimwell-plan: URL answers, but not as X-Plane's web API. X-Plane 12.1.1 or later is needed: update X-Plane, or correct the X-Plane address.\n", Held::Nothing, k747, Mode::NoWebApi},
    {"nothing listens on port 1", {kSend, kUrl, "http://127.0.0.1:1"}, 4, "brimwell-plan: X-Plane does not answer at http://127.0.0.1:1. Start X-Plane 12.1.1 or later with the 747-400, or correct the X-Plane address.\n"},
    {"a dataref missing", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane at URL has no dataref sim/aircraft/weight/acf_m_fuel_tot. X-Plane 12.1.1 or later is needed: update X-Plane and try again.\n", Held::Nothing, with(XPlaneStandIn::boeing747(), true, "sim/aircraft/weight/acf_m_fuel_tot")},
    {"another aircraft", {kSend, kUrl, "URL"}, 4, "brimwell-plan: The aircraft loaded in X-Plane is not a 747-400: its tanks take 0.500, 0.250, 0.250, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000 of the fuel capacity, the 747-400's take 0.300, 0.078, 0.220, 0.220, 0.078, 0.023, 0.023, 0.058, 0.000. Load the 747-400 in X-Plane and try again.\n", Held::Nothing, XPlaneStandIn::twinJet()},
    {"fuel over the tanks", {kSend, kUrl, "URL"}, 4, "brimwell-plan: The total fuel load of 229752 lbs does not fit the tanks of X-Plane's 747-400, which hold 220462 lbs. Plan with less fuel, then load again.\n", Held::Nothing, XPlaneStandIn::boeing747(100000)},
    {"over the limits", {"--distance", "7000", "--payload", "140912", kSend, kUrl, "URL"}, 4, "brimwell-plan: The plan is over the aircraft's limits: Planned Gross Takeoff Weight 917249 lbs (limit 875000 lbs), Planned Taxi-Out Weight 919249 lbs (limit 877000 lbs), TOTAL FUEL LOAD 384249 lbs (limit 382336 lbs). Change the flight data until no figure is over its limit, then calculate and load again.\n"},
    {"no plan", {"--distance", "400", "--wind-direction", "Tail", "--wind", "1000", kSend, kUrl, "URL"}, 4, "brimwell-plan: Please enter all Flight Data or check limits\nbrimwell-plan: There is no finished plan to load into X-Plane. Calculate the plan with all its flight data first.\n"},
    {"https", {kSend, kUrl, "https://localhost:8086"}, 2, "brimwell-plan: --xplane-url takes an address http://host[:port], not \"https://localhost:8086\"\n"},
    {"a path", {kSend, kUrl, "http://localhost:8086/api/v1"}, 2, "not \"http://localhost:8086/api/v1\"\n"},
    {"port 0", {kSend, kUrl, "http://localhost:0"}, 2, "not \"http://localhost:0\"\n"},
    {"port above 65535", {kSend, kUrl, "http://localhost:65536"}, 2, "not \"http://localhost:65536\"\n"},
    {"no host", {kSend, kUrl, "http://:8086"}, 2, "not \"http://:8086\"\n"},
    {"a user and password", {kSend, kUrl, "http://pilot:s3cret@localhost"}, 2, "not \"http://...@localhost\"\n"},
    // X-Plane hostile, the bound 0.7 s: drip, flood, nest, lie and fall silent.
    {"silent", {kSend, kUrl, "URL"}, 4, kLate, Held::Nothing, k747, Mode::Stalled},
    {"the status line drips", {kSend, kUrl, "URL"}, 4, kLate, Held::Nothing, k747, Mode::Serving, {{Request::DatarefList, misbehaving(Misbehaviour::DripStatusLine)}}},
    {"the headers drip", {kSend, kUrl, "URL"}, 4, kLate, Held::Nothing, k747, Mode::Serving, {{Request::DatarefList, misbehaving(Misbehaviour::DripHeaders)}}},
    {"a chunked body drips", {kSend, kUrl, "URL"}, 4, kLate, Held::Nothing, k747, Mode::Serving, {{Request::Shares, misbehaving(Misbehaviour::DripChunkedBody)}}},
    {"a body to the close drips", {kSend, kUrl, "URL"}, 4, kLate, Held::Nothing, k747, Mode::Serving, {{Request::Capacity, misbehaving(Misbehaviour::DripClosingBody)}}},
    {"the payload's answer drips", {kSend, kUrl, "URL"}, 4, kLate.substr(0, kLate.size() - 1) + " The fuel was written; the payload may or may not have been: check it in X-Plane, or load again.\n", Held::Fuel, k747, Mode::Serving, {{Request::PayloadWrite, misbehaving(Misbehaviour::DripClosingBody)}}},
    {"headers without end", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's answer to the list of datarefs" + kLarge, Held::Nothing, k747, Mode::Serving, {{Request::DatarefList, misbehaving(Misbehaviour::EndlessHeaders)}}},
    {"a dataref list of 100 MB", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's answer to the list of datarefs" + kLarge, Held::Nothing, k747, Mode::Serving, {{Request::DatarefList, misbehaving(Misbehaviour::Flood)}}},
    {"a fuel write's answer of 100 MB", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's answer to the fuel" + kLarge.substr(0, kLarge.size() - 1) + " The fuel may or may not have been written: check it in X-Plane, or load again.\n", Held::Nothing, k747, Mode::Serving, {{Request::FuelWrite, misbehaving(Misbehaviour::FloodChunked)}}},
    {"a read-back of 100 MB", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's answer to the fuel" + kLarge.substr(0, kLarge.size() - 1) + " The fuel and the payload were written but not read back: check them in X-Plane.\n", Held::Both, k747, Mode::Serving, {{Request::FuelReadBack, misbehaving(Misbehaviour::FloodClosing)}}},
    {"gzip never asked for", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's answer to the list of datarefs at URL came encoded, which Brimwell never asks for. Try again; if it goes on, restart X-Plane.\n", Held::Nothing, k747, Mode::Serving, {{Request::DatarefList, misbehaving(Misbehaviour::GzipBomb)}}},
    {"closed half-way", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane at URL broke off the connection during the fuel capacity. Try again.\n", Held::Nothing, k747, Mode::Serving, {{Request::Capacity, misbehaving(Misbehaviour::CloseMidAnswer, "{\"data\":174000}")}}},
    {"nested 60000 deep", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's answer to the tank layout at URL is not what its web API sends. Try again; if it goes on, update X-Plane.\n", Held::Nothing, k747, Mode::Serving, {{Request::Shares, {.body = "{\"data\":" + std::string(60000, '[')}}}},
    {"nested 150000 deep", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's answer to the tank layout" + kLarge, Held::Nothing, k747, Mode::Serving, {{Request::Shares, {.body = "{\"data\":" + std::string(150000, '[')}}}},
    {"its own words, filthy", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane refused the tank layout (400: ?[31mred?" + std::string(191, 'x') + "...). Try again; if it goes on, restart X-Plane.\n", Held::Nothing, k747, Mode::Serving, {{Request::Shares, answer(400, {{"error_code", "bad"}, {"error_message", kFilth}})}}},
    {"its own words of 100 kB", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's answer to the tank layout" + kLarge, Held::Nothing, k747, Mode::Serving, {{Request::Shares, answer(400, {{"error_message", kFilth + kFilth}})}}},
    {"9000 tanks", {kSend, kUrl, "URL"}, 4, "brimwell-plan: The aircraft loaded in X-Plane is not a 747-400: its tanks take 0.100, 0.100, 0.100, 0.100, 0.100, 0.100, 0.100, 0.100, 0.100 and 8991 more of the fuel capacity, the 747-400's take 0.300, 0.078, 0.220, 0.220, 0.078, 0.023, 0.023, 0.058, 0.000. Load the 747-400 in X-Plane and try again.\n", Held::Nothing, k747, Mode::Serving, {{Request::Shares, {.body = shares(9000)}}}},
    {"900000 tanks", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's answer to the tank layout" + kLarge, Held::Nothing, k747, Mode::Serving, {{Request::Shares, {.body = shares(900000)}}}},
    {"a read-back of 1e300 kg", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's read-back is not a fuel figure: centre wing tank reads 1e+300 kg, which is not between 0 and its capacity of 52200 kg." + kBothWritten, Held::Both, k747, Mode::Serving, {{Request::FuelReadBack, answer(200, {{"data", {1e300, 0, 0, 0, 0, 0, 0, 0, 0}}})}}},
    {"a read-back of -5000 kg a tank", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's read-back is not a fuel figure: centre wing tank reads -5000 kg, which is not between 0 and its capacity of 52200 kg." + kBothWritten, Held::Both, k747, Mode::Serving, {{Request::FuelReadBack, answer(200, {{"data", std::vector<double>(9, -5000)}})}}},
    {"a payload of 9.3e18 kg", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's read-back is not a payload figure: the payload reads 9.3e+18 kg, which is not between 0 and the 747-400's limit of 63917 kg." + kBothWritten, Held::Both, k747, Mode::Serving, {{Request::PayloadReadBack, answer(200, {{"data", 9.3e18}})}}},
    {"900 payload stations", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's answer to the payload stations at URL is not what its web API sends. Try again; if it goes on, update X-Plane.\n", Held::Nothing, kStations, Mode::Serving, {{Request::StationMaxima, {.body = shares(900)}}}},
    {"a station of -5 kg", {kSend, kUrl, "URL"}, 4, "brimwell-plan: The 747-400 in X-Plane reports payload stations of at most -5, 0, 0, 0, 0, 0, 0, 0, 0 kg. Load the 747-400 in X-Plane again.\n", Held::Nothing, kStations, Mode::Serving, {{Request::StationMaxima, answer(200, {{"data", {-5, 0, 0, 0, 0, 0, 0, 0, 0}}})}}},
    {"a station read back of 1e300 kg", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane's read-back is not a payload figure: payload station 2 reads 1e+300 kg, which is not between 0 and the 747-400's limit of 63917 kg." + kBothWritten, Held::Both, kStations, Mode::Serving, {{Request::StationsReadBack, answer(200, {{"data", {0, 1e300, 0, 0, 0, 0, 0, 0, 0}}})}}},
    {"the fuel taken, the payload refused", {kSend, kUrl, "URL"}, 4, "brimwell-plan: X-Plane refused the payload (400: Invalid value). Try again; if it goes on, restart X-Plane. The fuel was written; the payload was not: check the fuel in X-Plane, or load again.\n", Held::Fuel, k747, Mode::Serving, {{Request::PayloadWrite, answer(400, {{"error_code", "invalid_value"}, {"error_message", "Invalid value"}})}}},
};
// clang-format on

TEST(XPlanePlanner, LoadsThePlanOrSaysWhatWasWrittenWhateverXPlaneAnswers) {
    std::ifstream reportFile(BRIMWELL_SAMPLE_REPORT);
    const std::string sampleReport((std::istreambuf_iterator<char>(reportFile)), {});
    for (const auto& row : kRows) {
        XPlaneStandIn standIn(row.aircraft, row.mode, row.hostile);
        const auto before = standIn.values();
        const auto withUrl = [&standIn](std::string text) {
            for (auto at = text.find("URL"); at != std::string::npos; at = text.find("URL", at)) {
                text.replace(at, 3, standIn.url());
            }
            return text;
        };
        std::vector<std::string> options;
        std::transform(row.options.begin(), row.options.end(), std::back_inserter(options),
                       withUrl);
        const auto run = runPlan(options, {"BRIMWELL_TEST_XPLANE_BOUND_MS=700"});
        EXPECT_EQ(run.status, row.status) << row.name << ": " << run.err;
        EXPECT_TRUE(run.err.ends_with(withUrl(row.err))) << row.name << ": " << run.err;
        // The report stays as it is; a row that changes the flight has its own.
        if (std::count(row.options.begin(), row.options.end(), "--distance") == 0) {
            EXPECT_EQ(run.out, row.status == 2 ? "" : sampleReport) << row.name;
        }
        // Whatever X-Plane does: within the bound, a few MB, one line for a refusal.
        EXPECT_LT(run.took.count(), 1700) << row.name;
        EXPECT_LT(run.peakKilobytes, kMostKilobytes) << row.name;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'),
                  row.status == 0 ? 10 : (row.name == std::string("no plan") ? 2 : 1))
            << row.name;

        const auto after = standIn.values();
        const auto& tanks = after.at("sim/flightmodel/weight/m_fuel");
        const double payload = after.at("sim/flightmodel/weight/m_fixed").get<double>();
        EXPECT_EQ(tanks == before.at("sim/flightmodel/weight/m_fuel"), row.held == Held::Nothing)
            << row.name;
        EXPECT_EQ(std::abs(payload - kSamplePayloadKg) < 0.01, row.held == Held::Both) << row.name;
        for (std::size_t slot = 0;
             slot < kSampleTanksKg.size() && row.held != Held::Nothing && !row.aircraft.fuelSystem;
             ++slot) {
            EXPECT_NEAR(tanks[slot].get<double>(), kSampleTanksKg[slot], 0.01) << row.name;
        }
        // The payload stations hold the payload where the aircraft has them, else nothing.
        const bool overStations = row.held == Held::Both && row.aircraft.stationMaxima[0] > 0;
        const auto& stations = after.at("sim/flightmodel/weight/m_stations");
        for (std::size_t slot = 0; slot < kSampleStationsKg.size(); ++slot) {
            EXPECT_NEAR(stations[slot].get<double>(), overStations ? kSampleStationsKg[slot] : 0,
                        0.01)
                << row.name << " " << slot;
        }
    }
}

// The JSON object tells the outcome as X-Plane holds it, in kg, and each write X-Plane accepted.
TEST(XPlanePlanner, TellsTheOutcomeInTheJsonObject) {
    struct JsonRow {
        const char* name;
        int status;
        const char* accepted;
        const char* refusal;  // its start; "" when loaded
        Mode mode = Mode::Serving;
        std::vector<Hostility> hostile = {};
        Aircraft aircraft = k747;
        const char* requests = "";  // the fewest that do the job, each answered 200
    };
    // clang-format off
    const std::vector<JsonRow> rows = {
        {"loaded", 0, R"(["fuel","payload"])", "", Mode::Serving, {}, k747, "GET 200, GET 200, GET 200, GET 200, GET 200, PATCH 200, PATCH 200, GET 200, GET 200, "},
        {"loaded over stations", 0, R"(["fuel","payload"])", "", Mode::Serving, {}, kStations, "GET 200, GET 200, GET 200, GET 200, GET 200, PATCH 200, PATCH 200, GET 200, GET 200, GET 200, "},
        {"refused", 4, "[]", "X-Plane refuses incoming traffic.", Mode::IncomingTrafficDisabled},
        {"the fuel alone", 4, R"(["fuel"])", "X-Plane refused the payload (400", Mode::Serving, {{Request::PayloadWrite, answer(400, {{"error_message", "no"}})}}},
        {"no figure read back", 4, R"(["fuel","payload"])", "X-Plane's read-back is not a fuel figure", Mode::Serving, {{Request::FuelReadBack, answer(200, {{"data", std::vector<double>(9, -1)}})}}},
    };
    // clang-format on
    for (const auto& row : rows) {
        XPlaneStandIn standIn(row.aircraft, row.mode, row.hostile);
        const auto run = runPlan({kSend, "--json", kUrl, standIn.url()});
        EXPECT_EQ(run.status, row.status) << row.name << ": " << run.err;
        const auto xplane = nlohmann::json::parse(run.out).at("xplane");
        EXPECT_EQ(xplane.at("loaded"), row.status == 0) << row.name;
        EXPECT_EQ(xplane.at("accepted").dump(), row.accepted) << row.name;
        EXPECT_TRUE(xplane.value("refusal", "").starts_with(row.refusal)) << row.name << xplane;
        if (row.status != 0) {
            continue;
        }
        const auto held = standIn.values();
        for (std::size_t slot = 0; slot < kSampleTanksKg.size(); ++slot) {
            EXPECT_NEAR(xplane.at("tanks")[slot].get<double>(), kSampleTanksKg[slot], 0.01);
            EXPECT_EQ(xplane.at("tanks_read")[slot],
                      held.at("sim/flightmodel/weight/m_fuel")[slot]);
        }
        EXPECT_NEAR(xplane.at("payload").get<double>(), kSamplePayloadKg, 0.001);
        EXPECT_EQ(xplane.at("payload_read"), held.at("sim/flightmodel/weight/m_fixed"));
        std::string requests;
        for (const auto& request : standIn.requests()) {
            requests += request.method + " " + std::to_string(request.status) + ", ";
        }
        EXPECT_EQ(requests, row.requests) << row.name;
    }
}

// With --units kg the outcome names kilograms, a refusal's figures too. The sample flight, its
// weights in kilograms: 45359 kg is 99999 lbs of payload.
TEST(XPlanePlanner, TellsTheOutcomeInKilograms) {
    struct KgRow {
        std::vector<std::string> options;
        int status;
        const char* err;
        Aircraft aircraft = XPlaneStandIn::boeing747();
    };
    // clang-format off
    const std::vector<KgRow> rows = {
        {{}, 4, "brimwell-plan: The total fuel load of 104214 kg does not fit the tanks of X-Plane's 747-400, which hold 100000 kg. Plan with less fuel, then load again.\n", XPlaneStandIn::boeing747(100000)},
        {{"--distance", "7000", "--payload", "63916"}, 4, "brimwell-plan: The plan is over the aircraft's limits: Planned Gross Takeoff Weight 416057 kg (limit 396893 kg), Planned Taxi-Out Weight 416964 kg (limit 397801 kg), TOTAL FUEL LOAD 174292 kg (limit 173425 kg). Change the flight data"},
    };
    // clang-format on
    for (const auto& row : rows) {
        XPlaneStandIn standIn(row.aircraft);
        std::vector<std::string> options = sampleInKilograms();
        options.insert(options.end(), {kSend, kUrl, standIn.url()});
        options.insert(options.end(), row.options.begin(), row.options.end());
        const auto run = runProgram(planProgram(), options);
        EXPECT_EQ(run.status, row.status) << run.err;
        EXPECT_TRUE(run.err.starts_with(row.err)) << run.err;
    }
}

// --fuel-check reads X-Plane once: the sample flight 3000 km out, as much fuel on board as each row
// says; the check's lines after the report, or its figures in the JSON object.
TEST(XPlanePlanner, ChecksTheFuelInFlight) {
    struct CheckRow {
        const char* name;
        double fuelKg;
        std::vector<std::string> options;
        int status;
        std::string told;  // the end of the output, or of the error stream when refused
    };
    const std::string lines =
        "*************** Fuel Check ****************\n"
        "Distance flown: 1620 nm, to go: 2380 nm\n";
    // clang-format off
    const std::vector<CheckRow> rows = {
        {"reserves at risk", 60000, {}, 0, lines + "Fuel on board: 132277 lbs, planned here: 142852 lbs, difference: -10575 lbs\nLanding fuel predicted: 28777 lbs, planned: 39352 lbs, margin: -10575 lbs\nReserves: 30352 lbs\nStatus: reserves at risk\n"},
        {"in JSON", 60000, {"--json"}, 0, R"("fuel_check":{"distance_flown_nm":1620,"fuel_on_board":132277,"planned_fuel_on_board":142852,"difference":-10575,"predicted_landing_fuel":28777,"planned_landing_fuel":39352,"reserves":30352,"status":"reserves at risk"}})" "\n"},
        {"in JSON, kilograms", 60000, {"--json"}, 0, R"("fuel_on_board":60000,"planned_fuel_on_board":64797,"difference":-4797,"predicted_landing_fuel":13053,"planned_landing_fuel":17850,"reserves":13767,"status":"reserves at risk"}})" "\n"},
        {"no figure", -5, {}, 4, "brimwell-plan: X-Plane's reading is not a fuel figure: the fuel on board reads -5 kg.\n"},
        {"no plan", 60000, {"--distance", "400", "--wind-direction", "Tail", "--wind", "1000"}, 4, "brimwell-plan: There is no finished plan to check X-Plane's fuel against. Calculate the plan with all its flight data first.\n"},
        {"silent", 60000, {"--units", "lbs"}, 4, kLate},
        {"a twin jet", 60000, {}, 4, ": its tanks take 0.500, 0.250, 0.250, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000 of the fuel capacity, the 747-400's take 0.300, 0.078, 0.220, 0.220, 0.078, 0.023, 0.023, 0.058, 0.000. Load the 747-400 in X-Plane and try again.\n"},
    };
    // clang-format on
    for (const auto& row : rows) {
        XPlaneStandIn standIn(
            row.name == std::string("a twin jet") ? XPlaneStandIn::twinJet() : k747,
            row.name == std::string("silent") ? Mode::Stalled : Mode::Serving);
        standIn.setValue("sim/flightmodel/weight/m_fuel_total", row.fuelKg);
        standIn.setValue("sim/flightmodel/controls/dist", 3'000'000);
        const bool kilograms = std::string(row.name).ends_with("kilograms");
        std::vector<std::string> options = kilograms ? sampleInKilograms() : samplePlanOptions();
        options.insert(options.end(), row.options.begin(), row.options.end());
        options.insert(options.end(), {"--fuel-check", kUrl, standIn.url()});
        const auto run = runProgram(planProgram(), options, {"BRIMWELL_TEST_XPLANE_BOUND_MS=700"});
        EXPECT_EQ(run.status, row.status) << row.name << ": " << run.err;
        const auto told = row.status == 0 ? run.out : run.err;
        EXPECT_TRUE(told.ends_with(row.status == 0 ? row.told : [&] {
            std::string text = row.told;
            const auto at = text.find("URL");
            return at == std::string::npos ? text : text.replace(at, 3, standIn.url());
        }())) << row.name << ": " << told;
    }
}

// --watch of the sample OFP's flight (LIRF DIVKO 50N020W KJFK), from the SimBrief stand-in; each
// reading within 0.7 s, but where `program` (timeout, which signals it) comes first.
ProgramRun watch(XPlaneStandIn& standIn, bool json, std::vector<std::string> program = {}) {
    const bool signalled = !program.empty();
    const SimbriefStandIn simbrief(
        [](const ReceivedRequest&) { return HttpReply{.body = ofpText()}; });
    program.insert(program.end(), {planProgram(), "--simbrief-user", "pilot", "--contingency", "30",
                                   "--min-landing-fuel", "19000", "--watch", kUrl, standIn.url(),
                                   "--every", "0.2", json ? "--json" : "--every=0.2"});
    static const TempFolder log;  // the flight log the watch keeps, the test's own
    return runProgram(program.front(), {program.begin() + 1, program.end()},
                      {"BRIMWELL_SIMBRIEF_URL=" + simbrief.url(),
                       signalled ? "" : "BRIMWELL_TEST_XPLANE_BOUND_MS=700",
                       "XDG_DATA_HOME=" + log.path().string()});
}

// Every fix once, in order, with the fuel the stand-in held then; progress that never falls and
// that the hold leaves as it was; paused readings without figures; the landing's fuel.
TEST(WatchedFlight, TellsEveryFixOnceAndTheLandingInJson) {
    // clang-format off
    const auto script = FlightScript(41.8, 12.25, 100000).wait(1).flyTo(47.5, -8.0, 3, 30000).hold(3, 1500).flyTo(50.0, -20.0, 3, 25000).pause(2).flyTo(40.64, -73.78, 3, 20000).land(2);
    // clang-format on
    const std::vector<std::size_t> at = {4, 10, 15};  // the moments at DIVKO, 50N020W and KJFK
    XPlaneStandIn standIn;
    standIn.fly(script.moments());
    const auto run = watch(standIn, true);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto pounds = [](double kg) { return std::round(kg / 0.45359237); };
    std::vector<std::string> fixes;
    long long flown = 0;
    std::size_t readings = 0;
    std::size_t paused = 0;
    std::istringstream lines(run.out.substr(run.out.find('\n') + 1));
    nlohmann::json line;
    for (std::string text;
         std::getline(lines, text) && !(line = nlohmann::json::parse(text)).contains("landed");) {
        if (const auto fix = line.value("fix", nlohmann::json()); !fix.is_null()) {
            EXPECT_NEAR(fix.at("fuel_on_board").get<double>(),
                        pounds(script.moments().at(at.at(fixes.size())).fuelOnBoardKg), 1);
            fixes.push_back(fix["ident"]);
            continue;
        }
        const auto& reading = line.at("reading");
        EXPECT_NEAR(reading.at("time").get<double>(), static_cast<double>(std::time(nullptr)), 60);
        ++readings;
        const bool figures = reading.at("phase") != "paused";
        paused += figures ? 0 : 1;
        std::string keys;
        for (const auto& item : reading.items()) {
            keys += item.key() + " ";
        }
        EXPECT_EQ(keys,
                  figures
                      ? "burn_factor difference distance_flown_nm distance_to_go_nm "
                        "fuel_flow_per_hour fuel_on_board off_route_nm phase planned_fuel_on_board "
                        "planned_landing_fuel predicted_landing_fuel "
                        "predicted_landing_fuel_at_current_burn progress_from reserves status time "
                      : "phase time ");
        const long long now = reading.value("distance_flown_nm", flown);
        EXPECT_GE(now, flown) << reading;
        // The hold goes round east of DIVKO, behind it on the way west: no further.
        EXPECT_TRUE(now == flown || readings <= at[0] + 1 || readings > at[0] + 4) << reading;
        flown = now;
    }
    EXPECT_EQ(paused, 2U);
    EXPECT_EQ(readings, script.moments().size());
    EXPECT_EQ(fixes, (std::vector<std::string>{"DIVKO", "50N020W", "KJFK"}));
    EXPECT_NEAR(line["landed"]["fuel_on_board"].get<double>(), pounds(script.last().fuelOnBoardKg),
                1);
}

// Silence told reading by reading; another aircraft ends the watch; each line out as told;
// SIGTERM ends it at once with the summary, even while a reading waits on a silent X-Plane.
TEST(WatchedFlight, GoesOnThroughSilenceAndEndsAsTold) {
    struct EndRow {
        const char* name;
        FlightScript script;
        int status;
        std::string lastLine;  // a part of it
        std::ptrdiff_t silentLines = 0;
        Aircraft aircraft = k747;
        std::vector<std::string> program = {};
    };
    // clang-format off
    const std::vector<EndRow> rows = {
        {"silent twice", FlightScript(47.5, -8.0, 50000).flyTo(50.0, -20.0, 2, 100).silence(2).land(2), 0, "Landed at ", 2},
        {"another aircraft", FlightScript(47.5, -8.0, 50000), 4, "The aircraft loaded in X-Plane is not a 747-400: its tanks take 0.500,", 0, XPlaneStandIn::twinJet()},
        {"killed: every line was out at once", FlightScript(47.5, -8.0, 50000).flyTo(50.0, -20.0, 1, 100), 137, " airborne, 3000 nm flown", 0, k747, {"/usr/bin/timeout", "--preserve-status", "-s", "KILL", "2"}},
        {"SIGTERM while silent", FlightScript(47.5, -8.0, 50000).flyTo(50.0, -20.0, 1, 100).silence(1), 0, "The watch ended at ", 0, k747, {"/usr/bin/timeout", "--preserve-status", "-s", "TERM", "2"}},
    };
    // clang-format on
    const std::regex late(" did not answer ");
    for (const auto& row : rows) {
        XPlaneStandIn standIn(row.aircraft);
        standIn.fly(row.script.moments());
        const auto run = watch(standIn, false, row.program);
        EXPECT_EQ(run.status, row.status) << row.name << ": " << run.err;
        const auto lastLine = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
        EXPECT_NE(lastLine.find(row.lastLine), std::string::npos) << row.name << ": " << lastLine;
        const std::sregex_iterator silent(run.out.begin(), run.out.end(), late);
        EXPECT_EQ(std::distance(silent, {}), row.silentLines) << row.name << ": " << run.out;
        EXPECT_LT(run.took.count(), 3500) << row.name;  // a signalled reading waits 5 s
    }
}

}  // namespace
}  // namespace brimwell::test
