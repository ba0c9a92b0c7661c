// The installed file types as a desktop reads them: net files are known by
// their first word, PNML by its extension and root element.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>

namespace {

QTemporaryDir* gDataDir = nullptr;

QString write(const QString& name, const QByteArray& bytes) {
  const QString path = QDir(gDataDir->path()).filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(bytes);
  return path;
}

TEST(FileTypes, NetFilesByTheirFirstWordPnmlByNameAndRoot) {
  if (!QFile::exists(QDir(gDataDir->path()).filePath(QStringLiteral("mime/packages/freedesktop.org.xml"))))
    GTEST_SKIP() << "the desktop's own file types are not installed (Debian shared-mime-info)";
  const QMimeDatabase db;
  ASSERT_TRUE(db.mimeTypeForName(QStringLiteral("application/x-seti-petri-net")).isValid());
  const QString example = QStringLiteral(SETI_SOURCE_DIR "/examples/first-steps.txt");
  EXPECT_EQ(db.mimeTypeForFile(example).name(), QStringLiteral("application/x-seti-petri-net"));
  EXPECT_TRUE(db.mimeTypeForFile(example).inherits(QStringLiteral("text/plain")));
  // Other text stays plain text, also with the net files' extension.
  EXPECT_EQ(db.mimeTypeForFile(write("notes.txt", "shopping list\r\n")).name(), QStringLiteral("text/plain"));

  const QByteArray pnml =
      "<?xml version=\"1.0\"?>\n<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\"><net/></pnml>\n";
  EXPECT_EQ(db.mimeTypeForFile(write("ring.pnml", pnml)).name(), QStringLiteral("application/x-pnml"));
  EXPECT_TRUE(db.mimeTypeForName(QStringLiteral("application/x-pnml")).inherits(QStringLiteral("application/xml")));
}

}  // namespace

// The file types are read from a data folder of their own, set before Qt
// first reads any.
int main(int argc, char** argv) {
  QTemporaryDir data;
  gDataDir = &data;
  QDir().mkpath(data.filePath(QStringLiteral("mime/packages")));
  QFile::copy(QStringLiteral(SETI_SOURCE_DIR "/packaging/seti-petri-mime.xml"),
              data.filePath(QStringLiteral("mime/packages/seti-petri.xml")));
  QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
              data.filePath(QStringLiteral("mime/packages/freedesktop.org.xml")));
  qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("home")).toLocal8Bit());
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
