#pragma once

#include <filesystem>
#include <string>

#include "files/net_file.h"
#include "gui/gui_fixture.h"

namespace petri::test {

// A main window and a folder of its own for the files a test writes.
class FileTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("seti-petri-gui-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    GuiTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  QString filePath(const char* name) const { return QString::fromStdString((dir_ / name).string()); }
  static std::string bytes(const QString& path) {
    std::string b;
    readFileBytes(path.toStdString(), b);
    return b;
  }
  std::filesystem::path dir_;
};

}  // namespace petri::test
