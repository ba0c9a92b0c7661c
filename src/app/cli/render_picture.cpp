#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSvgGenerator>
#include <memory>
#include <ostream>

#include "app/cli/render_module.h"
#include "model/net_store.h"
#include "render/net_renderer.h"
#include "render/qimage_canvas.h"

namespace petri {

namespace {

// The offscreen platform unless the user chose one: no display is needed.
std::unique_ptr<QGuiApplication> StartGui() {
  if (QGuiApplication::instance() != nullptr) return nullptr;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "seti-petri-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

void Paint(Canvas& canvas, const NetStore& store, bool names) {
  NetRenderer r(canvas);
  r.showNames = names;
  r.clearImage();
  r.draw(store);
}

}  // namespace

}  // namespace petri

// Non-zero when the picture could not be written.
extern "C" __attribute__((visibility("default"))) int setiPetriRenderNetPicture(const petri::NetStore& store,
                                                                                bool names, const std::string& outPath,
                                                                                std::ostream& err) {
  using namespace petri;
  const auto app = StartGui();
  const QString path = QString::fromStdString(outPath);
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(1200, 700));
    svg.setViewBox(QRect(0, 0, 1200, 700));
    svg.setTitle(QStringLiteral("СЕТИ ПЕТРИ"));
    QtCanvas canvas(&svg, 1200, 700);
    Paint(canvas, store, names);
    canvas.Release();
    if (!QFileInfo::exists(path)) {
      err << "Не удалось записать файл «" << outPath << "».\n";
      return 1;
    }
    return 0;
  }
  QImageCanvas canvas(1200, 700);
  Paint(canvas, store, names);
  if (!canvas.Image().save(path, "PNG")) {
    err << "Не удалось записать файл «" << outPath << "».\n";
    return 1;
  }
  return 0;
}

static_assert(std::is_same_v<decltype(setiPetriRenderNetPicture), petri::cli::RenderNetPicture>);
