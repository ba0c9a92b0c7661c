#pragma once

#include <QImage>

#include "app/tform1.h"
#include "render/net_renderer.h"
#include "render/qimage_canvas.h"

namespace petri::test {

// The picture the window's net gives when drawn afresh, names as the window
// shows them: what the canvas must show after any command.
inline QImage FreshPicture(TForm1& form) {
  QImageCanvas canvas(form.Picture().Width(), form.Picture().Height());
  NetRenderer renderer(canvas);
  renderer.showNames = form.Renderer().showNames;
  renderer.clearImage();
  renderer.draw(form.Store());
  return canvas.Image().copy();
}

inline bool ShowsItsNet(TForm1& form) { return form.Picture().Image() == FreshPicture(form); }

}  // namespace petri::test
