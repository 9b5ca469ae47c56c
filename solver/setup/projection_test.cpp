/*
 * Checks the transverse Mercator conversions of projection.h against the cs2cs program of PROJ for
 * three set-ups, then checks fixed cases without it. Input and output pass through files in a
 * scratch folder. The PROJ checks are skipped when cs2cs is not found. The fixed cases cover the
 * origin, the central meridian, signs, round trips, the ellipsoid being read at each call, and the
 * two errors. Each fixture resets the run parameters first, because LL2XY and XY2LL take the
 * ellipsoid from RUN_PARAMS.ELLIPSOID.
 */
#include "solver/setup/projection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/number_format.h"
#include "platform/test_temp_dir.h"
#include "solver/state/run_params.h"

// Passed to posix_spawnp so that cs2cs gets the test's own environment.
extern char** environ;

namespace tidemill {
namespace {

// Runs a program found on PATH with an argument vector, its standard input
// from `input` and its standard output captured; nothing when it cannot be
// started or fails.
std::optional<std::string> RunCaptured(const std::vector<std::string>& argv,
                                       const std::string& input) {
  const platform::testing_support::TempDir dir("cs2cs");
  const auto in = dir / "in.txt";
  const auto out = dir / "out.txt";
  // The temporary stream is destroyed at the end of this statement, so the input is flushed and
  // closed before the child opens the file.
  std::ofstream(in) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 0 and 1 of the child are opened on the two files; the output file is created or
  // truncated with mode 0600.
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp looks up args[0] on PATH. The const_cast only fits its char* signature; the
  // pointers stay valid because argv outlives the call.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  std::optional<std::string> result;
  if (rc == 0) {
    int status = 0;
    // A child that ends by a signal or with a non-zero status gives no result, so a cs2cs error
    // shows up as the "cs2cs failed" assertion.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      std::ifstream o(out);
      std::stringstream s;
      s << o.rdbuf();
      result = s.str();
    }
  }
  return result;
}

bool HaveCs2cs() {
  // Only these three folders are searched, while RunCaptured searches PATH; a cs2cs installed
  // elsewhere makes the tests skip.
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (std::filesystem::exists(std::filesystem::path(dir) / "cs2cs")) return true;
  }
  return false;
}

struct ProjectionSetup {
  const char* name;
  int ellipsoid;  // 0 GRS80, 1 Bessel
  double lon0, lat0;
};

std::string TmercDefinition(const ProjectionSetup& s) {
  // Matches the solver's projection: scale 0.9999 and no false origin. %.12f keeps every given
  // digit of a centre such as 139.8333333333.
  return platform::FormatC("+proj=tmerc +lat_0=%.12f +lon_0=%.12f +k=0.9999 +x_0=0 +y_0=0 +ellps=%s +units=m",
                           s.lat0, s.lon0, s.ellipsoid == 0 ? "GRS80" : "bessel");
}

std::vector<std::string> Split(const std::string& definition) {
  // No shell is involved, so each word of a definition must be a separate argument.
  std::vector<std::string> out;
  std::istringstream in(definition);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Pairs of numbers, one pair per output line.
std::vector<std::pair<double, double>> ParsePairs(const std::string& text) {
  std::vector<std::pair<double, double>> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    double a = 0, b = 0;
    // Only the first two numbers of a line are read and any further columns are ignored. A line
    // without two numbers is skipped, and the size assertions catch the resulting shortfall.
    if (l >> a >> b) out.emplace_back(a, b);
  }
  return out;
}

// The set-ups of the solver: a UTM zone (central meridian from the zone,
// origin on the equator, GRS80) and user definitions with either ellipsoid.
const ProjectionSetup kSetups[] = {
    {"utm54", 0, 141.0, 0.0},
    {"user_grs80", 0, 139.8333333333, 36.0},
    {"user_bessel", 1, 132.1666666667, 33.0},
};

class ProjectionAgainstProj : public ::testing::TestWithParam<ProjectionSetup> {
 protected:
  void SetUp() override {
    // Skipping inside SetUp also skips the test body.
    if (!HaveCs2cs()) GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    ResetRunParams();
  }
  std::vector<std::pair<double, double>> Points() const {
    const ProjectionSetup& s = GetParam();
    std::vector<std::pair<double, double>> pts;
    // The utm54 origin lies on the equator, so its points are centred on latitude 35 instead. For
    // example, its points span longitudes 138 to 144 and latitudes 33 to 38.
    const double lat0 = s.lat0 == 0.0 ? 35.0 : s.lat0;
    // Six offsets in longitude times four in latitude give 24 points, reaching 3 degrees from the
    // central meridian.
    for (double dlon : {-3.0, -1.25, 0.0, 0.5, 2.0, 3.0}) {
      for (double dlat : {-2.0, 0.0, 0.75, 3.0}) pts.emplace_back(s.lon0 + dlon, lat0 + dlat);
    }
    return pts;
  }
};

TEST_P(ProjectionAgainstProj, ForwardMatchesTransverseMercator) {
  const ProjectionSetup& s = GetParam();
  const auto pts = Points();
  std::string input;
  for (auto [lon, lat] : pts) input += platform::FormatC("%.10f %.10f\n", lon, lat);
  std::vector<std::string> argv = {"cs2cs", "-f", "%.6f"};
  for (auto& w : Split("+proj=longlat +ellps=" + std::string(s.ellipsoid == 0 ? "GRS80" : "bessel") +
                       " +to " + TmercDefinition(s)))
    argv.push_back(w);
  const auto out = RunCaptured(argv, input);
  ASSERT_TRUE(out.has_value()) << "cs2cs failed";
  const auto ref = ParsePairs(*out);
  ASSERT_EQ(ref.size(), pts.size());
  // Set after the cs2cs run and before LL2XY, because LL2XY reads the ellipsoid at the time of the
  // call.
  RUN_PARAMS.ELLIPSOID = s.ellipsoid;
  for (std::size_t k = 0; k < pts.size(); ++k) {
    double x = 0, y = 0;
    LL2XY(s.lon0, s.lat0, pts[k].first, pts[k].second, x, y);
    // cs2cs writes easting, northing; x is the northing, y the easting.
    EXPECT_NEAR(y, ref[k].first, 0.01) << s.name << " lon " << pts[k].first << " lat " << pts[k].second;
    // A tolerance of 0.01 is one centimetre in plane metres.
    EXPECT_NEAR(x, ref[k].second, 0.01) << s.name << " lon " << pts[k].first << " lat " << pts[k].second;
  }
}

TEST_P(ProjectionAgainstProj, InverseMatchesTransverseMercator) {
  const ProjectionSetup& s = GetParam();
  RUN_PARAMS.ELLIPSOID = s.ellipsoid;
  // Plane points spread over the same area, taken back by PROJ.
  std::vector<std::pair<double, double>> plane;  // (easting, northing)
  for (double e : {-250000.0, -60000.0, 0.0, 1234.5, 180000.0, 270000.0}) {
    // For utm54, 3.9e6 m is added to the northing so the points fall in mid latitudes like the
    // forward points. For example, n = 330000 becomes 4.23e6.
    for (double n : {-200000.0, 0.0, 90000.0, 330000.0}) plane.emplace_back(e, n + (s.lat0 == 0.0 ? 3.9e6 : 0.0));
  }
  std::string input;
  for (auto [e, n] : plane) input += platform::FormatC("%.4f %.4f\n", e, n);
  std::vector<std::string> argv = {"cs2cs", "-f", "%.10f"};
  for (auto& w : Split(TmercDefinition(s) + " +to +proj=longlat +ellps=" +
                       std::string(s.ellipsoid == 0 ? "GRS80" : "bessel")))
    argv.push_back(w);
  const auto out = RunCaptured(argv, input);
  ASSERT_TRUE(out.has_value()) << "cs2cs failed";
  const auto ref = ParsePairs(*out);
  ASSERT_EQ(ref.size(), plane.size());
  for (std::size_t k = 0; k < plane.size(); ++k) {
    double lon = 0, lat = 0;
    // XY2LL takes the northing before the easting, so the pair is passed swapped.
    XY2LL(s.lon0, s.lat0, lon, lat, plane[k].second, plane[k].first);
    // 1e-7 degree is about a centimetre.
    EXPECT_NEAR(lon, ref[k].first, 1e-7) << s.name << " e " << plane[k].first << " n " << plane[k].second;
    EXPECT_NEAR(lat, ref[k].second, 1e-7) << s.name << " e " << plane[k].first << " n " << plane[k].second;
  }
}

INSTANTIATE_TEST_SUITE_P(Setups, ProjectionAgainstProj, ::testing::ValuesIn(kSetups),
                         [](const auto& info) { return std::string(info.param.name); });

class ProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRunParams(); }
};

TEST_F(ProjectionTest, OriginMapsToZeroAndBack) {
  // Starting from 1 makes the exact zero checks fail if LL2XY leaves x or y unwritten.
  double x = 1, y = 1;
  LL2XY(139.0, 35.0, 139.0, 35.0, x, y);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  double lon = 0, lat = 0;
  XY2LL(139.0, 35.0, lon, lat, 0.0, 0.0);
  EXPECT_NEAR(lon, 139.0, 1e-12);
  EXPECT_NEAR(lat, 35.0, 1e-12);
}

TEST_F(ProjectionTest, CentralMeridianGivesScaledMeridianArc) {
  double x = 0, y = 1;
  // With the origin on the equator, the arc at the origin is zero. A point on the central meridian
  // then has an easting of exactly zero and a northing of 0.9999 times its arc.
  LL2XY(141.0, 0.0, 141.0, 45.0, x, y);
  const Ellipsoid grs = EllipsoidConstants(0);
  EXPECT_EQ(y, 0.0);
  EXPECT_NEAR(x, 0.9999 * MERIDIAN_ARC(45.0, grs.e2, grs.a), 1e-6);
  // The arc from the equator to 45 degrees on GRS80.
  EXPECT_NEAR(MERIDIAN_ARC(45.0, grs.e2, grs.a), 4984944.378, 0.001);
}

TEST_F(ProjectionTest, SignsFollowNorthAndEast) {
  double x = 0, y = 0;
  LL2XY(139.0, 35.0, 139.5, 35.5, x, y);
  EXPECT_GT(x, 0.0);
  EXPECT_GT(y, 0.0);
  LL2XY(139.0, 35.0, 138.5, 34.5, x, y);
  EXPECT_LT(x, 0.0);
  EXPECT_LT(y, 0.0);
}

TEST_F(ProjectionTest, RoundTripWithinTenToMinusTenDegree) {
  for (int ellipsoid : {0, 1}) {
    RUN_PARAMS.ELLIPSOID = ellipsoid;
    for (double lon : {137.0, 139.2, 141.9}) {
      // The points reach 15 degrees south and 11 degrees north of the origin latitude, and up to
      // 2.9 degrees from the central meridian, on both ellipsoids.
      for (double lat : {20.0, 35.3, 46.0}) {
        double x = 0, y = 0, lon2 = 0, lat2 = 0;
        LL2XY(139.0, 35.0, lon, lat, x, y);
        XY2LL(139.0, 35.0, lon2, lat2, x, y);
        EXPECT_NEAR(lon2, lon, 1e-10);
        EXPECT_NEAR(lat2, lat, 1e-10);
      }
    }
  }
}

TEST_F(ProjectionTest, EllipsoidIsReadAtEveryCall) {
  double xg = 0, yg = 0, xb = 0, yb = 0;
  RUN_PARAMS.ELLIPSOID = 0;
  LL2XY(139.0, 35.0, 140.0, 36.0, xg, yg);
  RUN_PARAMS.ELLIPSOID = 1;
  LL2XY(139.0, 35.0, 140.0, 36.0, xb, yb);
  // A difference of more than a metre in both coordinates shows that the second call used the
  // Bessel constants.
  EXPECT_GT(std::fabs(xg - xb), 1.0);
  EXPECT_GT(std::fabs(yg - yb), 1.0);
}

TEST_F(ProjectionTest, UndefinedEllipsoidIsRefused) {
  // Code 2 has no constants. The message is written to standard output before the throw, so the
  // output is captured.
  RUN_PARAMS.ELLIPSOID = 2;
  double x = 0, y = 0;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(LL2XY(139.0, 35.0, 140.0, 36.0, x, y), ProjectionError);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("Ellipsoid"), std::string::npos);
}

TEST_F(ProjectionTest, FootpointIterationIsCappedWithAMessage) {
  double lon = 0, lat = 0;
  ::testing::internal::CaptureStdout();
  // A NaN northing never converges, so the footpoint loop runs its full kFootpointPasses before it
  // throws.
  EXPECT_THROW(XY2LL(139.0, 35.0, lon, lat, std::numeric_limits<double>::quiet_NaN(), 0.0),
               ProjectionError);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("did not converge"), std::string::npos);
}

}  // namespace
}  // namespace tidemill
