#include "render/svg_canvas.h"

#include <QString>
#include <charconv>
#include <cmath>

#include "render/qimage_canvas.h"

namespace petri {

namespace {

std::string Hex(Rgb c) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s = "#";
  for (const std::uint8_t v : {c.R, c.G, c.B}) {
    s += kDigits[v >> 4];
    s += kDigits[v & 15];
  }
  return s;
}

int ColorKey(Rgb c) { return (c.R << 16) | (c.G << 8) | c.B; }

// Length of one UTF-8 sequence at the start of s, or 0 when it is broken.
size_t SequenceLength(std::string_view s) {
  const auto c = static_cast<unsigned char>(s[0]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) >> 6) != 2) return 0;
  return n;
}

}  // namespace

std::string XmlText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    const size_t n = SequenceLength(s);
    const auto c = static_cast<unsigned char>(s[0]);
    if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F)) ||
        (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[1]) < 0xA0)) {
      out += "\xEF\xBF\xBD";
      s.remove_prefix(n == 0 ? 1 : n);
      continue;
    }
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out.append(s.substr(0, n));
    s.remove_prefix(n);
  }
  return out;
}

SvgCanvas::SvgCanvas(int width, int height)
    : width_(width),
      height_(height),
      device_(1, 1, QImage::Format_RGB32),
      regular_(CanvasFont(false)),
      bold_(CanvasFont(true)),
      regularMetrics_(regular_, &device_),
      boldMetrics_(bold_, &device_) {}

void SvgCanvas::Number(std::string& out, double v) {
  char buf[32];
  // Whole numbers as such, others to a tenth of a pixel.
  const double r = std::round(v * 10.0) / 10.0;
  const auto res = r == std::floor(r) ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(r))
                                      : std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 1);
  out.append(buf, res.ptr);
}

void SvgCanvas::Attribute(std::string& out, const char* name, double v) {
  out += ' ';
  out += name;
  out += "=\"";
  Number(out, v);
  out += '"';
}

void SvgCanvas::PenAndBrush(std::string& out, bool filled) {
  out += " fill=\"";
  out += filled ? Hex(BrushColor()) : std::string("none");
  out += "\" stroke=\"" + Hex(PenColor()) + "\"";
  if (PenWidth() != 1) Attribute(out, "stroke-width", PenWidth());
  out += "/>\n";
}

// The raster canvas draws a box of w pixels as an outline through the
// centres of its outer pixels, w - 1 apart.
void SvgCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  std::string& out = Output();
  out += "<ellipse";
  Attribute(out, "cx", (double(x1) + x2) / 2.0);
  Attribute(out, "cy", (double(y1) + y2) / 2.0);
  Attribute(out, "rx", std::fabs(double(x2) - x1 - 1) / 2.0);
  Attribute(out, "ry", std::fabs(double(y2) - y1 - 1) / 2.0);
  PenAndBrush(out, true);
}

void SvgCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH) {
  std::string& out = Output();
  out += "<rect";
  Attribute(out, "x", std::min(x1, x2) + 0.5);
  Attribute(out, "y", std::min(y1, y2) + 0.5);
  Attribute(out, "width", std::fabs(double(x2) - x1 - 1));
  Attribute(out, "height", std::fabs(double(y2) - y1 - 1));
  Attribute(out, "rx", cornerW / 2.0);
  Attribute(out, "ry", cornerH / 2.0);
  PenAndBrush(out, true);
}

void SvgCanvas::Line(int x1, int y1, int x2, int y2) {
  std::string& out = Output();
  out += "<path d=\"M";
  Number(out, x1 + 0.5);
  out += ' ';
  Number(out, y1 + 0.5);
  out += 'L';
  Number(out, x2 + 0.5);
  out += ' ';
  Number(out, y2 + 0.5);
  out += '"';
  PenAndBrush(out, false);
}

void SvgCanvas::Arrow(int x1, int y1, int x2, int y2) {
  if (PenColor() != colors::Black || PenWidth() != 1) {
    Canvas::Arrow(x1, y1, x2, y2);
    return;
  }
  if (x1 == x2 && y1 == y2) return;  // no direction for a head: the raster draws no pixel either
  // Inside the group that moves everything by half a pixel: whole numbers.
  arcs_ += "<path d=\"M";
  Number(arcs_, x1);
  arcs_ += ' ';
  Number(arcs_, y1);
  arcs_ += ' ';
  Number(arcs_, x2);
  arcs_ += ' ';
  Number(arcs_, y2);
  arcs_ += "\"/>\n";
}

void SvgCanvas::TextOut(int x, int y, const std::string& utf8) {
  if (x >= width_ || y >= height_) return;
  const QFontMetrics& m = Metrics();
  if (y + m.height() <= 0) return;
  const QString text = VisibleText(utf8, x, width_);
  const bool shortAscii = !arcs_.empty() && utf8.size() <= 16 && std::all_of(utf8.begin(), utf8.end(), [](char c) {
    return c > 32 && c < 127 && c != '<' && c != '&';
  });
  if (shortAscii) {
    std::string key = std::to_string(x) + ',' + std::to_string(y) + (FontBold() ? 'B' : 'T') + Hex(BrushColor()) + utf8;
    if (!written_.insert(std::move(key)).second) return;
    auto [it, added] = advances_.try_emplace((FontBold() ? "B" : "T") + utf8, 0);
    if (added) it->second = m.horizontalAdvance(text);
    TextRun& run = runs_[{FontBold(), ColorKey(BrushColor())}];
    run.backgrounds += 'M';
    Number(run.backgrounds, x);
    run.backgrounds += ' ';
    Number(run.backgrounds, y + m.height() / 2.0);
    run.backgrounds += 'h';
    Number(run.backgrounds, it->second);
    run.texts += "<text";
    Attribute(run.texts, "x", x);
    Attribute(run.texts, "y", y + m.ascent());
    run.texts += '>';
    run.texts += utf8;
    run.texts += "</text>\n";
    return;
  }
  const int advance = m.horizontalAdvance(text);
  std::string& out = Output();
  out += "<rect";
  Attribute(out, "x", x);
  Attribute(out, "y", y);
  Attribute(out, "width", advance);
  Attribute(out, "height", m.height());
  out += " fill=\"" + Hex(BrushColor()) + "\"/>\n<text";
  Attribute(out, "x", x);
  Attribute(out, "y", y + m.ascent());
  if (FontBold()) out += " font-weight=\"bold\"";
  // One run, as wide as the font's advances make it.
  Attribute(out, "textLength", advance);
  out += ">" + XmlText(text.toStdString()) + "</text>\n";
}

void SvgCanvas::FillAll() {
  std::string& out = Output();
  out += "<rect width=\"100%\" height=\"100%\" fill=\"" + Hex(BrushColor()) + "\"/>\n";
}

int SvgCanvas::TextWidth(const std::string& utf8) { return Metrics().horizontalAdvance(QString::fromStdString(utf8)); }

int SvgCanvas::TextHeight(const std::string&) { return Metrics().height(); }

int SvgCanvas::TextCutSlack() { return petri::TextCutSlack(Metrics()); }

std::string SvgCanvas::Finish() {
  std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  Attribute(doc, "width", width_);
  Attribute(doc, "height", height_);
  doc += " viewBox=\"0 0 " + std::to_string(width_) + " " + std::to_string(height_) + "\"";
  doc += " font-family=\"" + regular_.family().toStdString() + ", sans-serif\"";
  Attribute(doc, "font-size", regular_.pixelSize());
  doc += ">\n<title>СЕТИ ПЕТРИ</title>\n";
  // The head's two strokes, 15 pixels long at 165 degrees either side of the
  // arc, as the raster canvas draws them.
  const double hx = 15.0 * std::cos(165.0 * 3.14159265358979323846 / 180.0);
  const double hy = 15.0 * std::sin(165.0 * 3.14159265358979323846 / 180.0);
  std::string head = "M";
  Number(head, hx);
  head += ' ';
  Number(head, -hy);
  head += "L0 0 ";
  Number(head, hx);
  head += ' ';
  Number(head, hy);
  doc +=
      "<defs><marker id=\"head\" markerUnits=\"userSpaceOnUse\" orient=\"auto\" overflow=\"visible\">"
      "<path d=\"" +
      head + "\" fill=\"none\" stroke=\"#000000\"/></marker></defs>\n";
  doc += body_;
  if (!arcs_.empty()) {
    doc += "<g transform=\"translate(.5 .5)\" fill=\"none\" stroke=\"#000000\" marker-end=\"url(#head)\">\n";
    doc += arcs_;
    doc += "</g>\n";
  }
  for (const auto& [key, run] : runs_) {
    const auto [bold, brush] = key;
    const Rgb c{static_cast<std::uint8_t>(brush >> 16), static_cast<std::uint8_t>(brush >> 8),
                static_cast<std::uint8_t>(brush)};
    doc += "<path d=\"" + run.backgrounds + "\" stroke=\"" + Hex(c) + "\"";
    Attribute(doc, "stroke-width", (bold ? boldMetrics_ : regularMetrics_).height());
    doc += "/>\n<g";
    if (bold) doc += " font-weight=\"bold\"";
    doc += ">\n" + run.texts + "</g>\n";
  }
  doc += afterArcs_;
  doc += "</svg>\n";
  return doc;
}

}  // namespace petri
