#include "app/editor_command_line.h"

#include <gtest/gtest.h>

namespace petri {
namespace {

using Action = EditorCommandLine::Action;

struct LineCase {
  const char* name;
  QStringList args;  // after the program's name
  Action action;
  QString language;
  QString file;
  QString textHas;
};

class EditorCommandLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(EditorCommandLines, Parse) {
  const LineCase& t = GetParam();
  const EditorCommandLine c = parseEditorCommandLine(QStringList{QStringLiteral("seti-petri")} + t.args);
  EXPECT_EQ(c.action, t.action) << c.text.toStdString();
  EXPECT_EQ(c.language, t.language);
  EXPECT_EQ(c.file, t.file);
  EXPECT_TRUE(c.text.contains(t.textHas)) << c.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EditorCommandLines,
    ::testing::Values(LineCase{"Nothing", {}, Action::Run, "", "", ""},
                      LineCase{"File", {"сеть.txt"}, Action::Run, "", "сеть.txt", ""},
                      LineCase{"LanguageAndFile", {"--lang", "en", "a.txt"}, Action::Run, "en", "a.txt", ""},
                      LineCase{"LanguageWithEquals", {"--lang=ru"}, Action::Run, "ru", "", ""},
                      LineCase{"Help", {"--help"}, Action::Help, "", "", "--lang <ru|en>"},
                      LineCase{"Version", {"--version"}, Action::Version, "", "", "seti-petri 1."},
                      LineCase{"UnknownLanguage", {"--lang", "de"}, Action::Error, "de", "", "'de'"},
                      LineCase{"LanguageWithoutValue", {"--lang"}, Action::Error, "", "", "lang"},
                      LineCase{"TwoFiles", {"a.txt", "b.txt"}, Action::Error, "", "", "2"},
                      LineCase{"UnknownOption", {"--zoom"}, Action::Error, "", "", "zoom"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditorCommandLine, UnknownOptionsAreNamedForQtsOwnToBeTakenOut) {
  const EditorCommandLine c = parseEditorCommandLine({"seti-petri", "-platform", "offscreen", "a.txt"});
  EXPECT_EQ(c.action, Action::Error);
  EXPECT_FALSE(c.unknownOptions.isEmpty());
  EXPECT_TRUE(parseEditorCommandLine({"seti-petri", "--lang", "xx"}).unknownOptions.isEmpty());
}

}  // namespace
}  // namespace petri
