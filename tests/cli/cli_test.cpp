#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/net_file.h"
#include "support/net_builder.h"
#include "support/temp_dir.h"

namespace petri {
namespace {

namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs the built program as a user would, with no display; `shell` runs in
// the same shell before it (a limit set there applies to the program).
Result Cli(const std::string& args, const std::string& shell = "") {
  const fs::path dir = fs::temp_directory_path();
  const std::string errFile = (dir / ("seti-cli-err-" + std::to_string(::getpid()))).string();
  const std::string cmd = shell + "env -u DISPLAY -u QT_QPA_PLATFORM '" SETI_CLI "' " + args + " 2>'" + errFile + "'";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(errFile);
  std::stringstream ss;
  ss << e.rdbuf();
  r.err = ss.str();
  fs::remove(errFile);
  return r;
}

std::string Data(const char* name) { return std::string(SETI_TEST_DATA) + "/" + name; }

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

TEST(Cli, RunWorkedExampleAsJson) {
  const Result r = Cli("run '" + Data("worked-example.txt") + "' --steps 3 --json");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(
      Lines(r.out),
      (std::vector<std::string>{
          R"({"step":1,"permitted":true,"time":1,"fired":[1],"tokens":{"1":0,"2":1,"3":1,"4":0},"delay_left":{"3":1}})",
          R"({"step":2,"permitted":true,"time":2,"fired":[3],"tokens":{"1":0,"2":1,"3":0,"4":1},"delay_left":{}})",
          R"({"step":3,"permitted":false,"time":2,"fired":[],"tokens":{"1":0,"2":1,"3":0,"4":1},"delay_left":{}})"}));
}

TEST(Cli, RunReadableLinesAndSummary) {
  const Result lines = Cli("run '" + Data("worked-example.txt") + "' --steps 2");
  ASSERT_EQ(lines.code, 0);
  EXPECT_EQ(Lines(lines.out)[0], "step 1: permitted, time 1, fired t1; tokens P1=0 P2=1 P3=1 P4=0; delay left t3=1");
  const Result sum = Cli("run '" + Data("worked-example.txt") + "' --steps 10 --summary --json");
  ASSERT_EQ(sum.code, 0);
  EXPECT_EQ(sum.out,
            "{\"steps\":10,\"time\":2,\"firings\":{\"1\":1,\"2\":0,\"3\":1},\"tokens\":{\"1\":0,\"2\":1,\"3\":0,"
            "\"4\":1}}\n");
}

TEST(Cli, RunOutWritesNetAfterLastStep) {
  const std::string out =
      (fs::temp_directory_path() / ("seti-cli-out-" + std::to_string(::getpid()) + ".txt")).string();
  const Result r = Cli("run '" + Data("worked-example.txt") + "' --steps 1 --out '" + out + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  std::string bytes;
  ASSERT_TRUE(readFileBytes(out, bytes).ok);
  fs::remove(out);
  NetStore s;
  ASSERT_TRUE(parseNet(bytes, s).ok);
  std::vector<int> tokens;
  for (const Place* p = s.FirstPlace; p != s.EndPlace; p = p->next) tokens.push_back(p->tokens);
  EXPECT_EQ(tokens, (std::vector<int>{0, 1, 1, 0}));
  EXPECT_EQ(countNet(s).Arcs, 6);
}

TEST(Cli, RenderDrawsArcWhereTheEditorDoes) {
  NetStore s;
  test::AddPlace(s, 100, 100);
  test::AddTransition(s, 200, 100);
  s.addInputArc(1, 1, 1);
  std::string bytes;
  ASSERT_TRUE(serializeNet(s, bytes).ok);
  const fs::path dir = fs::temp_directory_path();
  const std::string net = (dir / ("seti-cli-net-" + std::to_string(::getpid()) + ".txt")).string();
  const std::string png = (dir / ("seti-cli-pic-" + std::to_string(::getpid()) + ".png")).string();
  const std::string svg = (dir / ("seti-cli-pic-" + std::to_string(::getpid()) + ".svg")).string();
  ASSERT_TRUE(writeFileAtomically(net, bytes).ok);
  const Result r = Cli("render '" + net + "' '" + png + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  const QImage img(QString::fromStdString(png));
  ASSERT_EQ(img.size(), QSize(1200, 700));
  for (int x = 124; x < 140; ++x) EXPECT_EQ(img.pixelColor(x, 100), QColor(0, 0, 0)) << x;
  for (int x = 160; x < 176; ++x) EXPECT_EQ(img.pixelColor(x, 100), QColor(0, 0, 0)) << x;
  EXPECT_EQ(img.pixelColor(600, 600), QColor(255, 255, 255));
  const Result v = Cli("render '" + net + "' '" + svg + "' --no-names");
  ASSERT_EQ(v.code, 0) << v.err;
  std::ifstream in(svg);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("<svg"), std::string::npos);
  EXPECT_EQ(ss.str().find(">P1<"), std::string::npos);
  for (const std::string& f : {net, png, svg}) fs::remove(f);
}

TEST(Cli, CheckSummaryAndMalformedFile) {
  const Result ok = Cli("check '" + Data("worked-example.txt") + "'");
  EXPECT_EQ(ok.code, 0);
  EXPECT_EQ(ok.out, "places 4, transitions 3, arcs 6, labels 1, PoziciaCount 4, PerehodCount 3\n");
  const Result bad = Cli("check '" + Data("malformed.txt") + "'");
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err, "Invalid numeric input\n");
  EXPECT_TRUE(bad.out.empty());
}

struct UsageCase {
  const char* args;
  int code;
  const char* errPart;  // in standard error; empty when none is expected
  const char* outPart;
};

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitCodeAndMessage) {
  const UsageCase c = GetParam();
  std::string args = c.args;
  const std::string marker = "@NET";
  if (const size_t at = args.find(marker); at != std::string::npos)
    args.replace(at, marker.size(), "'" + Data("worked-example.txt") + "'");
  const Result r = Cli(args);
  EXPECT_EQ(r.code, c.code) << args << "\n" << r.err;
  EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
  EXPECT_NE(r.out.find(c.outPart), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsage,
    ::testing::Values(
        UsageCase{"", 2, "no command", ""}, UsageCase{"fly", 2, "unknown command", ""},
        UsageCase{"--help", 0, "", "usage: seti-petri-cli COMMAND"}, UsageCase{"run --help", 0, "", "--steps N"},
        UsageCase{"render --help", 0, "", "--no-names"}, UsageCase{"check --help", 0, "", "check NET.txt"},
        UsageCase{"run @NET", 2, "--steps is required", ""}, UsageCase{"run @NET --steps -1", 2, "whole number", ""},
        UsageCase{"run @NET --steps x", 2, "whole number", ""}, UsageCase{"run @NET --steps", 2, "needs a value", ""},
        UsageCase{"run @NET --steps 1 --fast", 2, "unknown option", ""},
        UsageCase{"run /no/such/net.txt --steps 1", 1, "не найден", ""}, UsageCase{"run @NET --steps 0", 0, "", ""},
        UsageCase{"render @NET out.bmp", 2, ".png or .svg", ""},
        UsageCase{"render @NET", 2, "a net file and a picture file", ""}, UsageCase{"check", 2, "one net file", ""}));

using CliFiles = test::TempDir;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A net whose file is some kilobytes, written to `path`.
void WriteLargeNet(const std::string& path) {
  NetStore s;
  for (int i = 0; i < 300; ++i) test::AddPlace(s, 30 + (i % 30) * 38, 30 + (i / 30) * 60, i % 3);
  test::AddTransition(s, 600, 650);
  for (int i = 1; i <= 300; ++i) s.addInputArc(i, 1, 1);
  std::string bytes;
  ASSERT_TRUE(serializeNet(s, bytes).ok);
  ASSERT_TRUE(writeFileAtomically(path, bytes).ok);
}

// Under a file-size limit the program used to die of SIGXFSZ with no word,
// leaving its temporary file; now the write fails like any other.
TEST_F(CliFiles, FileSizeLimitIsAnErrorWithMessage) {
  const std::string net = Path("net.txt");
  const std::string out = Path("out.txt");
  WriteLargeNet(net);
  { std::ofstream(out) << "earlier"; }
  for (const std::string& args :
       {"run '" + net + "' --steps 1 --out '" + out + "'", "render '" + net + "' '" + out + ".png'"}) {
    if (args.find(".png") != std::string::npos) {
      std::ofstream(out + ".png") << "earlier";
    }
    const Result r = Cli(args, "ulimit -f 2; ");
    EXPECT_EQ(r.code, 1) << args << "\n" << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Contents(out), "earlier");
  EXPECT_EQ(Contents(out + ".png"), "earlier");
  EXPECT_EQ(Entries(), 3);
}

// On a full file system the picture was cut short and the earlier one lost,
// with exit 0. A tiny tmpfs when the test may mount one, else the file-size
// limit stands in for the full disk.
TEST_F(CliFiles, PictureOntoFullDiskFailsAndKeepsTheEarlierOne) {
  const std::string net = Path("net.txt");
  WriteLargeNet(net);
  const std::string disk = Path("disk");
  fs::create_directory(disk);
  const bool mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0;
  const std::string shell = mounted ? "" : "ulimit -f 16; ";
  for (const char* name : {"earlier.png", "earlier.svg"}) {
    const std::string pic = disk + "/" + name;
    { std::ofstream(pic) << "earlier picture"; }
    if (mounted) {  // what is left of the disk is taken by a filler
      std::ofstream filler(disk + "/filler", std::ios::binary);
      const std::string block(4096, 'x');
      while (filler.write(block.data(), block.size())) {
      }
    }
    const Result r = Cli("render '" + net + "' '" + pic + "'", shell);
    EXPECT_EQ(r.code, 1) << name << "\n" << r.err;
    EXPECT_NE(r.err.find(pic), std::string::npos) << r.err;
    EXPECT_EQ(Contents(pic), "earlier picture");
    fs::remove(disk + "/filler");
  }
  const size_t left = std::distance(fs::directory_iterator(disk), fs::directory_iterator());
  if (mounted) ::umount(disk.c_str());
  EXPECT_EQ(left, 2u);
}

TEST_F(CliFiles, PictureOntoFolderOrUnwritableTargetFails) {
  const std::string net = Path("net.txt");
  WriteLargeNet(net);
  fs::create_directory(Path("pic.svg"));
  const Result folder = Cli("render '" + net + "' '" + Path("pic.svg") + "'");
  EXPECT_EQ(folder.code, 1);
  EXPECT_NE(folder.err.find(Path("pic.svg")), std::string::npos) << folder.err;
  const Result missing = Cli("render '" + net + "' '" + Path("no/pic.png") + "'");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find(Path("no/pic.png")), std::string::npos) << missing.err;
}

TEST_F(CliFiles, OutToAFifoAndEmptyOutName) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Result r = Cli("run '" + Data("worked-example.txt") + "' --steps 0 --out '" + fifo + "' & timeout 10 cat '" +
                       fifo + "' > '" + Path("got.txt") + "'; wait; ");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  EXPECT_EQ(Contents(Path("got.txt")).substr(0, 10), Contents(Data("worked-example.txt")).substr(0, 10));
  const Result empty = Cli("run '" + Data("worked-example.txt") + "' --steps 1 --out ''");
  EXPECT_EQ(empty.code, 2);
  EXPECT_NE(empty.err.find("--out needs a file name"), std::string::npos) << empty.err;
}

TEST_F(CliFiles, CheckNamesFoldersAndFilesThatAreNoNet) {
  fs::create_directory(Path("folder"));
  const Result folder = Cli("check '" + Path("folder") + "'");
  EXPECT_EQ(folder.code, 1);
  EXPECT_NE(folder.err.find("это папка"), std::string::npos) << folder.err;
  { std::ofstream(Path("one-line.txt")) << "2 1 P(1,1,1,1)"; }
  const Result noNet = Cli("check '" + Path("one-line.txt") + "'");
  EXPECT_EQ(noNet.code, 1);
  EXPECT_EQ(noNet.err,
            "Файл «" + Path("one-line.txt") + "» не является файлом сети: нет строки с числом позиций и переходов.\n");
}

// The SVG is the PNG's picture: the same shapes where the PNG has them (the
// SVG drawn by Qt's own SVG renderer), one marker for every arrow head, one
// group of arcs, texts as text.
TEST_F(CliFiles, SvgShowsThePicturesOfThePng) {
  NetStore s;
  test::BuildExampleNet(s);
  test::AddTransition(s, 400, 300, 0, 0);
  s.addOutputArc(2, 2, 7);
  std::string bytes;
  ASSERT_TRUE(serializeNet(s, bytes).ok);
  const std::string net = Path("net.txt");
  ASSERT_TRUE(writeFileAtomically(net, bytes).ok);
  ASSERT_EQ(Cli("render '" + net + "' '" + Path("p.png") + "'").code, 0);
  ASSERT_EQ(Cli("render '" + net + "' '" + Path("p.svg") + "'").code, 0);
  const std::string svg = Contents(Path("p.svg"));
  const auto count = [&](const std::string& part) {
    size_t n = 0;
    for (size_t at = svg.find(part); at != std::string::npos; at = svg.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<marker"), 1u);
  EXPECT_EQ(count("marker-end="), 1u);
  EXPECT_EQ(count("<ellipse"), 2u + 3u);  // two places; the token area and two tokens of P1
  EXPECT_NE(svg.find(">P1</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Вход</text>"), std::string::npos);
  EXPECT_NE(svg.find("#c0c0c0"), std::string::npos);

  if (QGuiApplication::instance() == nullptr) {  // fonts for the SVG's texts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "cli_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
  }
  const QImage png(QString::fromStdString(Path("p.png")));
  QSvgRenderer renderer(QString::fromStdString(Path("p.svg")));
  ASSERT_TRUE(renderer.isValid());
  QImage drawn(1200, 700, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter p(&drawn);
    renderer.render(&p);
  }
  // Dark pixels of each picture with a dark pixel of the other within one
  // pixel. Qt's SVG renderer draws no markers, so the PNG's arrow heads
  // have no counterpart there.
  const auto matched = [](const QImage& from, const QImage& in) {
    int dark = 0;
    int found = 0;
    for (int y = 1; y < 699; ++y)
      for (int x = 1; x < 1199; ++x) {
        if (qGray(from.pixel(x, y)) >= 128) continue;
        ++dark;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) near = qGray(in.pixel(x + dx, y + dy)) < 200;
        found += near;
      }
    return std::pair{found, dark};
  };
  const auto [pngFound, pngDark] = matched(png, drawn);
  const auto [svgFound, svgDark] = matched(drawn, png);
  EXPECT_GT(pngDark, 1000);
  EXPECT_GT(pngFound, pngDark * 85 / 100) << pngFound << " of " << pngDark;
  EXPECT_GT(svgFound, svgDark * 97 / 100) << svgFound << " of " << svgDark;
}

}  // namespace
}  // namespace petri
