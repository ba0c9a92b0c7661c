#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QActionGroup;
class QMenu;
class QTranslator;

namespace petri {

// The program's texts are written in Russian, the language it was designed
// in and the default; English comes from the compiled catalogue
// (translations/seti-petri_en.ts). Texts of files and of the net are never
// passed through the catalogue.
enum class Language { Russian, English };

// "ru" or "en"; nothing for any other code.
std::optional<Language> languageFromCode(const QString& code);
QString languageCode(Language language);

// The language the user chose last under View → "Язык"; Russian before any
// choice.
Language savedLanguage();
void saveLanguage(Language language);

class SourceRecorder;

// Which catalogue the application translates with. Switching retranslates
// every open window in place: each text that came from the catalogue is
// looked up again by the Russian text it was made from.
class LanguageSwitcher : public QObject {
  Q_OBJECT
 public:
  // The one switcher of the application, made on first use.
  static LanguageSwitcher& instance();
  ~LanguageSwitcher() override;

  Language current() const { return current_; }
  // Installs the catalogue for `language` and retranslates the open
  // windows; false when the catalogue could not be loaded (the texts stay
  // Russian then).
  bool apply(Language language);
  // As apply, and remembered for the next start.
  void choose(Language language);

  // View → "Язык" with one entry per language, each in its own language.
  void addMenu(QMenu& view);

 private:
  explicit LanguageSwitcher(QObject* parent);
  void retranslateWindows();
  // The text of `object`'s `property` in the language now set; records on
  // the object where it came from.
  QString retranslated(QObject* object, const char* property, const QString& shown) const;
  void markChoice();

  Language current_ = Language::Russian;
  bool applied_ = false;
  QTranslator* qt_ = nullptr;  // Qt's own texts, the application's
  std::unique_ptr<SourceRecorder> recorder_;
  std::unique_ptr<QTranslator> english_;
  QActionGroup* choices_ = nullptr;
};

}  // namespace petri
