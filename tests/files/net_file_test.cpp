#include "files/net_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "files/cp1251.h"
#include "files/net_file_lines.h"
#include "support/net_builder.h"

namespace petri {
namespace {

using test::AddPlace;
using test::AddTransition;

using test::BuildExampleNet;

std::string Serialize(const NetStore& s) {
  std::string bytes;
  const FileResult r = SerializeNet(s, bytes);
  EXPECT_TRUE(r.Ok) << r.Message;
  return bytes;
}

TEST(NetFile, DescriptionLineIs163Characters) { EXPECT_EQ(Utf8ToCp1251(kDescriptionLine)->size(), 163u); }

TEST(NetFile, ExampleNetIsWrittenByteForByte) {
  NetStore s;
  BuildExampleNet(s);
  const std::string bytes = Serialize(s);
  EXPECT_EQ(bytes.size(), 262u);
  const std::string expected =
      *Utf8ToCp1251(kDescriptionLine) +
      "\r\n2 1\r\n\r\n1 0 \r\n\r\n0 2 \r\n\r\nP(1,100,150,2)\r\nP(2,300,150,0)\r\n"
      "t(1,200,150,1,4)\r\n"
      "\x63\x6F\x6D\x6D\x65\x6E\x74\x28\xC2\xF5\xEE\xE4\x2C\x38\x30\x2C\x31\x30\x30\x29\x0D\x0A"
      "\r\n";
  EXPECT_EQ(bytes, expected);
}

TEST(NetFile, EmptyNetIs178BytesAndReadsBackWithCountersAtOne) {
  NetStore s;
  const std::string bytes = Serialize(s);
  EXPECT_EQ(bytes.size(), 178u);
  NetStore back;
  ASSERT_TRUE(ParseNet(bytes, back).Ok);
  EXPECT_EQ(back.FirstPozicia, back.EndPozicia);
  EXPECT_EQ(back.PoziciaCount, 1);
  EXPECT_EQ(back.PerehodCount, 1);
}

// Everything of a net that a file keeps, in list order.
std::string Describe(const NetStore& s) {
  std::string d = "P=" + std::to_string(s.PoziciaCount) + " T=" + std::to_string(s.PerehodCount) + "\n";
  for (const Pozicia* p = s.FirstPozicia; p != s.EndPozicia; p = p->Next) {
    d += "P" + std::to_string(p->Number) + " " + std::to_string(p->X) + "," + std::to_string(p->Y) + " tok " +
         std::to_string(p->Tokens) + " ->";
    for (const DugaToPerehod* a = p->OutArcs; a; a = a->Next)
      d += " t" + std::to_string(a->Target->Number) + "x" + std::to_string(a->Weight);
    d += "\n";
  }
  for (const Perehod* t = s.FirstPerehod; t != s.EndPerehod; t = t->Next) {
    d += "t" + std::to_string(t->Number) + " " + std::to_string(t->X) + "," + std::to_string(t->Y) + " pr " +
         std::to_string(t->Priority) + " de " + std::to_string(t->Delay) + " en " + std::to_string(t->Enabled) +
         " left " + std::to_string(t->DelayLeft) + " in";
    for (const DugaToPozicia* a = t->InArcs; a; a = a->Next)
      d += " P" + std::to_string(a->Target->Number) + "x" + std::to_string(a->Weight);
    d += " out";
    for (const DugaToPozicia* a = t->OutArcs; a; a = a->Next)
      d += " P" + std::to_string(a->Target->Number) + "x" + std::to_string(a->Weight);
    d += "\n";
  }
  for (const Comment* c = s.FirstComment; c != s.EndComment; c = c->Next)
    d += "c[" + c->Text + "] " + std::to_string(c->X) + "," + std::to_string(c->Y) + "\n";
  return d;
}

struct RoundTripCase {
  const char* name;
  void (*build)(NetStore&);
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, SaveThenLoadGivesTheSameNet) {
  NetStore s;
  GetParam().build(s);
  // Arcs come back in matrix order; the store built here may hold them in
  // another order, so compare after one trip and then require a fixed point.
  const std::string bytes = Serialize(s);
  NetStore back;
  const FileResult r = ParseNet(bytes, back);
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(Serialize(back), bytes);
  EXPECT_EQ(back.PoziciaCount, std::max(1, s.PoziciaCount));
  EXPECT_EQ(back.PerehodCount, std::max(1, s.PerehodCount));
  NetStore again;
  ASSERT_TRUE(ParseNet(Serialize(back), again).Ok);
  EXPECT_EQ(Describe(again), Describe(back));
  // Every element and arc is there with its values.
  const NetCounts a = CountNet(s);
  const NetCounts b = CountNet(back);
  EXPECT_EQ(a.Places, b.Places);
  EXPECT_EQ(a.Transitions, b.Transitions);
  EXPECT_EQ(a.Arcs, b.Arcs);
  EXPECT_EQ(a.Labels, b.Labels);
}

INSTANTIATE_TEST_SUITE_P(NetFile, RoundTrip,
                         ::testing::Values(RoundTripCase{"Example", BuildExampleNet},
                                           RoundTripCase{"Gaps",
                                                         [](NetStore& s) {
                                                           AddPlace(s, 10, 10, 1);
                                                           Pozicia* p2 = AddPlace(s, 20, 10);
                                                           AddPlace(s, 30, 10, 4);
                                                           AddTransition(s, 40, 40);
                                                           Perehod* t2 = AddTransition(s, 50, 40);
                                                           AddTransition(s, 60, 40);
                                                           s.Create_Vector_in(3, 3, 2);
                                                           s.Create_Vector_out(1, 1, 5);
                                                           s.Delete_position(p2);
                                                           s.Delete_perehod(t2);
                                                         }},
                                           RoundTripCase{"NegativeAndZero",
                                                         [](NetStore& s) {
                                                           AddPlace(s, -10, -20, -5);
                                                           AddPlace(s, 0, 0, 0);
                                                           AddTransition(s, -30, 0, -3, -7);
                                                           s.Create_Vector_in(1, 1, -2);
                                                           s.Create_Vector_out(2, 1, 300);
                                                         }},
                                           RoundTripCase{"RussianLabelsWithCommas",
                                                         [](NetStore& s) {
                                                           AddPlace(s, 400, 400);
                                                           AddTransition(s, 500, 400);
                                                           s.Add_Comment(1, 2, "Вход, выход, ещё");
                                                           s.Add_Comment(3, 4, ",");
                                                           s.Add_Comment(5, 6, "a,5");
                                                           s.Add_Comment(7, 8, "");
                                                           s.Add_Comment(9, 10, "скобка) и, запятая");
                                                         }},
                                           RoundTripCase{"Thousand",
                                                         [](NetStore& s) {
                                                           for (int i = 0; i < 1000; ++i) {
                                                             AddPlace(s, i * 3, 10, i % 7);
                                                             AddTransition(s, i * 3, 100, i % 5, i % 3);
                                                           }
                                                           for (int i = 1; i <= 1000; ++i) {
                                                             s.Create_Vector_in(i, (i % 1000) + 1, 1 + i % 4);
                                                             s.Create_Vector_out(i, i, 2);
                                                           }
                                                         }}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(NetFile, ExampleReadsBackExactly) {
  NetStore s;
  BuildExampleNet(s);
  NetStore back;
  ASSERT_TRUE(ParseNet(Serialize(s), back).Ok);
  EXPECT_EQ(Describe(back), Describe(s));
  EXPECT_EQ(back.PoziciaCount, 2);
  EXPECT_EQ(back.PerehodCount, 1);
}

TEST(NetFile, BareLineFeedsReadLikeCrLf) {
  NetStore s;
  BuildExampleNet(s);
  std::string bytes = Serialize(s);
  std::string lf;
  for (char c : bytes)
    if (c != '\r') lf += c;
  NetStore a;
  NetStore b;
  ASSERT_TRUE(ParseNet(bytes, a).Ok);
  ASSERT_TRUE(ParseNet(lf, b).Ok);
  EXPECT_EQ(Describe(a), Describe(b));
}

TEST(NetFile, GapsGiveColumnsAndCounters) {
  NetStore s;
  AddPlace(s, 10, 10);
  Pozicia* p2 = AddPlace(s, 20, 10);
  AddPlace(s, 30, 10);
  s.Delete_position(p2);
  const std::string bytes = Serialize(s);
  EXPECT_NE(bytes.find("\r\n3 0\r\n"), std::string::npos);
  NetStore back;
  ASSERT_TRUE(ParseNet(bytes, back).Ok);
  EXPECT_EQ(test::PlaceNumbers(back), std::vector<int>({1, 3}));
  EXPECT_EQ(back.PoziciaCount, 3);
}

// A label the code page cannot hold, or one the reader would bring back
// otherwise, is never written.
TEST(NetFile, UnreadableLabelsRefuseToSave) {
  for (const char* text : {"snow ☃", "line\nbreak", "x,1,2)"}) {
    NetStore s;
    s.Add_Comment(5, 6, text);
    std::string bytes = "untouched";
    const FileResult r = SerializeNet(s, bytes);
    EXPECT_FALSE(r.Ok) << text;
    EXPECT_NE(r.Message.find(text), std::string::npos) << r.Message;
    EXPECT_EQ(bytes, "untouched");
  }
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("seti-petri-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

using AtomicWrite = TempDir;

TEST_F(AtomicWrite, ReplacesWholeFileAndLeavesNoTemporary) {
  const std::string path = Path("net.txt");
  ASSERT_TRUE(WriteFileAtomically(path, "first version, longer").Ok);
  ASSERT_TRUE(WriteFileAtomically(path, "second").Ok);
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes).Ok);
  EXPECT_EQ(bytes, "second");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

// A write that fails part-way (the file size limit stops it) leaves the
// earlier file exactly as it was.
TEST_F(AtomicWrite, FailedWriteKeepsEarlierFile) {
  const std::string path = Path("net.txt");
  ASSERT_TRUE(WriteFileAtomically(path, "earlier").Ok);
  NetStore s;
  BuildExampleNet(s);
  const std::string bytes = Serialize(s);

  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileResult r = WriteFileAtomically(path, bytes);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Message.find(path), std::string::npos);
  std::string now;
  ASSERT_TRUE(ReadFileBytes(path, now).Ok);
  EXPECT_EQ(now, "earlier");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST_F(AtomicWrite, LinkStaysALinkAndModeIsKept) {
  const std::string real = Path("real.txt");
  const std::string link = Path("link.txt");
  ASSERT_TRUE(WriteFileAtomically(real, "old").Ok);
  std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_symlink(real, link);
  ASSERT_TRUE(WriteFileAtomically(link, "new").Ok);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(real, bytes).Ok);
  EXPECT_EQ(bytes, "new");
  EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(AtomicWrite, MissingFolderFailsWithMessage) {
  const FileResult r = WriteFileAtomically(Path("no/such/folder/net.txt"), "x");
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(r.Message.empty());
}

}  // namespace
}  // namespace petri
