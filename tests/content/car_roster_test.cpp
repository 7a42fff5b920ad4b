/*
 * Checks the data the game ships with and the code that reads it. One test loads the real assets
 * and compares cars by price and driving figures; another feeds readCarRoster small JSON rosters
 * with one thing wrong and looks for the fault text. The DataFiles tests go a layer lower, to
 * engine::parseData's error positions, limits and number reading, and to the paths ResourceSystem
 * agrees to read. Parsing comes first in each case: only a document that parsed is handed on to be
 * read as a roster.
 */
#include "content/car_roster.h"
#include "content/game_data.h"
#include "front_end/car_table.h"
#include "platform/data/data_value.h"
#include "platform/engine/random.h"
#include "platform/resources/resource_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <set>

namespace rb::content {
namespace {

// Loads from the real asset folder, and problems come back through faults. The ResourceSystem
// lives only for this call, so callers use the returned data after it is gone.
std::shared_ptr<const GameData> shippedData(std::vector<std::string>& faults) {
  engine::ResourceSystem resources(engine::defaultAssetRoot());
  return loadGameData(resources, faults);
}

// Top speed, pull and grip together; what a player feels as "drives better".
float drive(const CarSpec& c) { return c.topSpeed + 2 * c.acceleration + 10 * c.grip; }

TEST(CarRoster, ShippedCarsAreCompleteDistinctAndPricedByHowTheyDrive) {
  std::vector<std::string> faults;
  auto data = shippedData(faults);
  // Stops the test before data is dereferenced; the first fault explains why, when there is one.
  ASSERT_TRUE(data) << (faults.empty() ? "" : faults.front());
  const CarRoster& r = data->roster;
  // These counts must hold before the loops below, which index r.cars from 0 to 20 without a
  // bounds check.
  ASSERT_EQ(r.cars.size(), 21u);
  ASSERT_EQ(r.enemies.size(), 4u);
  std::set<std::string> names;
  // Two cars with the same six values collapse into one entry. Cars that differ only in a field
  // left out here, such as the steering angle or the strength, count as the same build.
  std::set<std::tuple<float, float, float, float, float, float>> builds;
  bool anyHover = false;
  for (const CarSpec& c : r.cars) {
    names.insert(c.name);
    builds.insert({c.mass, c.topSpeed, c.acceleration, c.grip, c.size.x, c.size.z});
    anyHover |= c.hover;
  }
  EXPECT_EQ(names.size(), 21u);
  EXPECT_EQ(builds.size(), 21u) << "every car drives differently";
  EXPECT_TRUE(anyHover);
  for (int a = 0; a < 21; ++a) {
    for (int b = 0; b < 21; ++b) {
      // A car without a price counts as 0. Each ordered pair is visited, so a dearer car is
      // compared with every cheaper one, while equal prices pass the test below in neither order
      // and are not compared. As an example of the score, top speed 30, acceleration 7 and grip
      // 1.4 give 30 + 14 + 14 = 58.
      int pa = CarTable::price(a).value_or(0), pb = CarTable::price(b).value_or(0);
      if (pa > pb) {
        EXPECT_GT(drive(r.cars[a]), drive(r.cars[b])) << "car " << a << " costs more than car " << b;
      }
    }
  }
  // Comparing neighbours is enough: if each enemy beats the one before it, the whole list rises.
  for (std::size_t k = 1; k < r.enemies.size(); ++k) {
    EXPECT_GT(drive(r.enemies[k]), drive(r.enemies[k - 1])) << "later enemies are harder";
  }
}

TEST(CarRoster, FaultsNameTheField) {
  const char* good = R"({"name": "X", "paint": [1, 0, 0], "mass": 1200, "topSpeed": 30, "acceleration": 7,
      "grip": 1.4, "steerAngle": 30, "strength": 0.3, "size": [1.9, 1.2, 4.2], "wheelRadius": 0.38})";
  struct Case {
    std::string file;
    std::string fault;
  };
  // Builds a whole roster file: car0 first, then copies - 1 good cars, four good enemies and a
  // good rival. Only car0 can be faulty, which is why the expected messages speak of cars[0].
  auto withCars = [&](const std::string& car0, int copies) {
    std::string cars = car0;
    for (int i = 1; i < copies; ++i) cars += std::string(",") + good;
    std::string enemies = std::string(good) + "," + good + "," + good + "," + good;
    return R"({"cars": [)" + cars + R"(], "enemies": [)" + enemies + R"(], "rival": )" + good + "}";
  };
  // Despite its name this is an unchanged copy of good. It only gives the offsets for the
  // replacements, whose lengths must match the text cut out: 4 for 1200, 15 for the size list, 13
  // for the name with its comma and space.
  std::string bad = good;
  const Case cases[] = {
      {withCars(good, 20), "cars: expected the garage's 21 cars, got 20"},
      {withCars(std::string(good).replace(bad.find("1200"), 4, "\"heavy\""), 21), "cars[0].mass: expected a number"},
      {withCars(std::string(good).replace(bad.find("[1.9, 1.2, 4.2]"), 15, "[1.9, 1.2]"), 21),
       "cars[0].size: expected three numbers"},
      {withCars(std::string(good).replace(bad.find("\"name\": \"X\", "), 13, ""), 21), "cars[0].name: missing"},
      {R"({"cars": 3})", "cars: expected a list"},
  };
  for (const Case& c : cases) {
    auto parsed = engine::parseData(c.file);
    // The files are well-formed JSON with wrong content, so a parse failure here would be a
    // mistake in the case itself.
    ASSERT_TRUE(parsed.value) << parsed.error;
    std::vector<std::string> faults;
    readCarRoster(*parsed.value, faults);
    bool found = false;
    // A substring anywhere in the list is enough, so a case still passes when the reader reports
    // further faults.
    for (const auto& f : faults) found |= f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(found) << "wanted: " << c.fault << "\nfirst fault: " << (faults.empty() ? "none" : faults[0]);
  }
}

TEST(DataFiles, SyntaxErrorsGiveLineAndColumn) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Lines and columns count from 1. In the first case the third line is two spaces, "b", a colon
  // and a space, which puts the bracket in column 8. The number too large starts in that same
  // column and is reported at its last character, column 13.
  const Case cases[] = {
      {"{\n  \"a\": 1,\n  \"b\": ]\n}", "line 3, column 8: not valid JSON"},
      // The parser reports a number beyond the range of a double in another way than a syntax error.
      {"{\n  \"a\": 1,\n  \"b\": -1e400\n}", "line 3, column 13: not valid JSON (a number too large)"},
      {"", "line 1, column 1: not valid JSON"},
      {"[1, 2] 3", "line 1, column 8: not valid JSON"},
      {"[1,]", "line 1, column 4: not valid JSON"},
      {"[01]", "line 1, column 3: not valid JSON"},
      {"{\"a\" 1}", "line 1, column 6: not valid JSON"},
      {"[tru]", "line 1, column 5: not valid JSON"},
      {"\"\\uDC00\"", "line 1, column 7: not valid JSON"},
      {"\"a\nb\"", "line 1, column 3: not valid JSON"},
  };
  for (const Case& c : cases) {
    auto parsed = engine::parseData(c.text);
    EXPECT_FALSE(parsed.value) << c.text;
    EXPECT_EQ(parsed.error, c.error);
  }
  std::string deep(200, '[');
  EXPECT_FALSE(engine::parseData(deep + std::string(200, ']')).value) << "nesting is bounded";
  // A value may sit inside 64 lists, not 65.
  EXPECT_TRUE(engine::parseData(std::string(64, '[') + "1" + std::string(64, ']')).value);
  EXPECT_FALSE(engine::parseData(std::string(65, '[') + "1" + std::string(65, ']')).value);
  // A key given twice keeps its last value, and the values keep their kinds.
  auto twice = engine::parseData(R"({"a": 1, "a": [true, "x", null, -2.5], "b": {}})");
  ASSERT_TRUE(twice.value) << twice.error;
  const auto* a = twice.value->find("a")->asArray();
  ASSERT_TRUE(a);
  ASSERT_EQ(a->size(), 4u);
  EXPECT_TRUE(*(*a)[0].asBool());
  EXPECT_EQ(*(*a)[1].asString(), "x");
  EXPECT_TRUE((*a)[2].isNull());
  EXPECT_EQ(*(*a)[3].asNumber(), -2.5);
  EXPECT_TRUE(twice.value->find("b")->asObject());
  // Escapes, a character beyond the basic plane as a pair, and numbers at the ends of the range.
  auto text =
      engine::parseData(R"(["a\/b\"\n\u00e9\ud83d\ude00", 1e-400, -0, 1.7976931348623157e308, 9007199254740993])");
  ASSERT_TRUE(text.value) << text.error;
  const auto& t = *text.value->asArray();
  EXPECT_EQ(*t[0].asString(), "a/b\"\n\xC3\xA9\xF0\x9F\x98\x80");
  // Too small a number is read as nought, whereas the number too large in the cases above is an
  // error.
  EXPECT_EQ(*t[1].asNumber(), 0.0);
  EXPECT_FALSE(std::signbit(*t[2].asNumber())) << "-0 is the whole number nought";
  EXPECT_EQ(*t[3].asNumber(), 1.7976931348623157e308);
  // This whole number is 2^53 + 1, halfway between two doubles; the tie goes to the even one,
  // 2^53.
  EXPECT_EQ(*t[4].asNumber(), 9007199254740992.0) << "rounded to the nearest double";
}

// Short numbers take a quicker way than long ones or those with an exponent; both give the double
// nearest to what is written.
TEST(DataFiles, EveryNumberIsReadAsTheNearestDouble) {
  std::vector<std::string> written = {"0",
                                      "-0.0",
                                      "0.1",
                                      "0.3",
                                      "-2.675",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.000000000000001",
                                      "999999999999999.9",
                                      "0.1e1",
                                      "-1.5E-3",
                                      "4.35",
                                      "1.0000000000000002",
                                      "72.125"};
  engine::Random random(7);
  for (int i = 0; i < 2000; ++i) {
    std::string n = (i % 3 == 0 ? "-" : "") + std::to_string(random.range(0, 100000));
    // Only even i get a fraction, so i % 6 is 0, 2 or 4 and at most one, three or five digits are
    // kept.
    if (i % 2 == 0) n += "." + std::to_string(random.range(0, 1000000)).substr(0, 1 + i % 6);
    written.push_back(n);
  }
  for (const std::string& n : written) {
    auto parsed = engine::parseData("[" + n + "]");
    ASSERT_TRUE(parsed.value) << n;
    // strtod serves as the independent reference for the nearest double.
    double nearest = std::strtod(n.c_str(), nullptr);
    const bool whole = n.find_first_of(".eE") == std::string::npos;
    if (whole && nearest == 0) nearest = 0; // "-0" is the whole number nought; "-0.0" is read as written
    const double read = *(*parsed.value->asArray())[0].asNumber();
    EXPECT_EQ(read, nearest) << n;
    // Needed beside the comparison above, because -0.0 == 0.0 holds and would hide a lost sign.
    EXPECT_EQ(std::signbit(read), std::signbit(nearest)) << n;
  }
}

TEST(DataFiles, PathsOutsideTheAssetsAreRefused) {
  engine::ResourceSystem resources(engine::defaultAssetRoot());
  std::string error;
  EXPECT_FALSE(resources.readText("../CMakeLists.txt", error));
  EXPECT_FALSE(resources.readText("/etc/passwd", error));
  // The counterpart to the two refusals: a file inside the assets can be read with the same
  // object.
  EXPECT_TRUE(resources.readText("cars.json", error)) << error;
}

} // namespace
} // namespace rb::content
