#include "app/cli/render_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <ostream>
#include <system_error>

namespace petri::cli {

namespace {

std::filesystem::path ModulePath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : self.parent_path()) / kRenderModuleFile;
}

}  // namespace

int renderWithModule(const NetStore& store, bool names, PictureFormat format, std::string& bytes, std::ostream& err) {
  const std::string path = ModulePath().string();
  // The module stays loaded until the program ends: Qt does not support
  // being unloaded.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (module == nullptr) {
    const char* why = dlerror();
    err << "Не удалось загрузить модуль рисования «" << path << "»: " << (why ? why : "?") << "\n";
    return 1;
  }
  auto* render = reinterpret_cast<RenderNetPicture*>(dlsym(module, kRenderFunctionName));
  if (render == nullptr) {
    err << "В модуле рисования «" << path << "» нет функции " << kRenderFunctionName << ".\n";
    return 1;
  }
  render(store, names, static_cast<int>(format), bytes);
  return 0;
}

}  // namespace petri::cli
