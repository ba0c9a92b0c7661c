#include "app/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTranslator>
#include <QWidget>

#include "app/translations.h"

namespace petri {

struct TextOrigin {
  QByteArray context;
  QByteArray source;
  QByteArray disambiguation;
  friend bool operator==(const TextOrigin&, const TextOrigin&) = default;
};

namespace {

const QString kLanguageKey = QStringLiteral("language");

// Only the program's own contexts are recorded: Qt's own dialogs translate
// themselves.
bool ownContext(const char* context) { return context != nullptr && qstrncmp(context, "petri::", 7) == 0; }

}  // namespace

std::optional<Language> languageFromCode(const QString& code) {
  if (code == QLatin1String("ru")) return Language::Russian;
  if (code == QLatin1String("en")) return Language::English;
  return std::nullopt;
}

QString languageCode(Language language) {
  return language == Language::English ? QStringLiteral("en") : QStringLiteral("ru");
}

Language savedLanguage() {
  return languageFromCode(
             QSettings(QStringLiteral("seti-petri"), QStringLiteral("seti-petri")).value(kLanguageKey).toString())
      .value_or(Language::Russian);
}

void saveLanguage(Language language) {
  QSettings(QStringLiteral("seti-petri"), QStringLiteral("seti-petri")).setValue(kLanguageKey, languageCode(language));
}

// Stands first among the application's translators: answers from the
// English catalogue when one is set, and remembers for every text it was
// asked for where it came from, so that a switch can find its source again.
// While Russian is shown it answers nothing, and Qt keeps the source text.
class SourceRecorder : public QTranslator {
 public:
  const QTranslator* catalogue = nullptr;

  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    if (!ownContext(context) || source == nullptr) return {};
    const QString out = catalogue != nullptr ? catalogue->translate(context, source, disambiguation, n) : QString();
    const QString shown = out.isEmpty() ? QString::fromUtf8(source) : out;
    TextOrigin origin{context, source, disambiguation};
    QList<TextOrigin>& known = origins_[shown];
    // The program has a fixed set of texts; the bound only guards against
    // a caller that passes computed ones.
    if (!known.contains(origin) && known.size() < 16) known << std::move(origin);
    return out;
  }
  bool isEmpty() const override { return false; }

  QList<TextOrigin> find(const QString& shown) const { return origins_.value(shown); }

 private:
  mutable QHash<QString, QList<TextOrigin>> origins_;
};

namespace {

QString translated(const TextOrigin& o) {
  return QCoreApplication::translate(o.context.constData(), o.source.constData(),
                                     o.disambiguation.isEmpty() ? nullptr : o.disambiguation.constData());
}

// Where a text of `object` came from: what a switch recorded on it, or else
// the one origin the text can have. Of several (an "OK" both translated and
// not), the one written in the class of the object's window or an owner.
std::optional<TextOrigin> originFor(const QObject* object, const char* property, const QString& shown,
                                    const QList<TextOrigin>& candidates) {
  const QVariant stored = object->property(QByteArray("_petriSource_") + property);
  if (stored.isValid()) {
    const QStringList parts = stored.toStringList();
    if (parts.size() == 4 && parts[3] == shown)
      return TextOrigin{parts[0].toUtf8(), parts[1].toUtf8(), parts[2].toUtf8()};
  }
  if (candidates.size() == 1) return candidates.front();
  for (const QObject* o = object; o != nullptr; o = o->parent())
    for (const TextOrigin& c : candidates)
      if (c.context == o->metaObject()->className()) return c;
  return std::nullopt;
}

}  // namespace

LanguageSwitcher& LanguageSwitcher::instance() {
  static LanguageSwitcher* one = nullptr;
  if (one == nullptr) {
    one = new LanguageSwitcher(QCoreApplication::instance());
    QObject::connect(one, &QObject::destroyed, [] { one = nullptr; });
  }
  return *one;
}

LanguageSwitcher::LanguageSwitcher(QObject* parent) : QObject(parent), recorder_(std::make_unique<SourceRecorder>()) {
  QCoreApplication::installTranslator(recorder_.get());
}

// Gone with the application, which forgets its translators itself.
LanguageSwitcher::~LanguageSwitcher() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::removeTranslator(recorder_.get());
}

bool LanguageSwitcher::apply(Language language) {
  if (language == Language::English && !english_) {
    auto catalogue = std::make_unique<QTranslator>();
    if (!catalogue->load(QStringLiteral(":/i18n/seti-petri_en.qm"))) return false;
    english_ = std::move(catalogue);
  }
  if (language == current_ && applied_) return true;
  applied_ = true;
  current_ = language;
  recorder_->catalogue = language == Language::English ? english_.get() : nullptr;
  // Qt's own dialogs and buttons speak the same language; English is their
  // own.
  if (qt_ != nullptr) {
    QCoreApplication::removeTranslator(qt_);
    delete qt_;
  }
  qt_ = installQtTranslations(*QCoreApplication::instance(), languageCode(language));
  retranslateWindows();
  markChoice();
  // Installing or removing a translator tells the windows only when Qt has
  // a catalogue for the language; texts made from computed parts (the undo
  // history) are worded again on this event.
  QEvent changed(QEvent::LanguageChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &changed);
  return true;
}

void LanguageSwitcher::choose(Language language) {
  if (apply(language)) saveLanguage(language);
}

QString LanguageSwitcher::retranslated(QObject* object, const char* property, const QString& shown) const {
  if (shown.isEmpty()) return shown;
  // Not the program's text (a file name, a number, the net): left alone.
  const std::optional<TextOrigin> origin = originFor(object, property, shown, recorder_->find(shown));
  if (!origin) return shown;
  const QString now = translated(*origin);
  object->setProperty(QByteArray("_petriSource_") + property,
                      QStringList{QString::fromUtf8(origin->context), QString::fromUtf8(origin->source),
                                  QString::fromUtf8(origin->disambiguation), now});
  return now;
}

void LanguageSwitcher::retranslateWindows() {
  const auto redo = [this](auto* object, auto get, auto set, const char* property) {
    const QString before = (object->*get)();
    const QString after = retranslated(object, property, before);
    if (after != before) (object->*set)(after);
  };
  QList<QAction*> actions;
  for (QWidget* w : QApplication::allWidgets()) {
    // A title may carry Qt's mark of unsaved changes after the text.
    const QString title = w->windowTitle();
    const QString mark = QStringLiteral("[*]");
    const bool marked = title.endsWith(mark);
    const QString bare = marked ? title.chopped(mark.size()) : title;
    const QString retitled = retranslated(w, "title", bare);
    if (retitled != bare) w->setWindowTitle(marked ? retitled + mark : retitled);
    redo(w, &QWidget::toolTip, &QWidget::setToolTip, "tip");
    redo(w, &QWidget::statusTip, &QWidget::setStatusTip, "status");
    if (auto* l = qobject_cast<QLabel*>(w)) redo(l, &QLabel::text, &QLabel::setText, "text");
    if (auto* b = qobject_cast<QAbstractButton*>(w)) redo(b, &QAbstractButton::text, &QAbstractButton::setText, "text");
    if (auto* g = qobject_cast<QGroupBox*>(w)) redo(g, &QGroupBox::title, &QGroupBox::setTitle, "text");
    if (auto* m = qobject_cast<QMenu*>(w)) redo(m, &QMenu::title, &QMenu::setTitle, "text");
    if (auto* e = qobject_cast<QLineEdit*>(w))
      redo(e, &QLineEdit::placeholderText, &QLineEdit::setPlaceholderText, "placeholder");
    const QString hint = w->property("hint").toString();
    if (!hint.isEmpty()) w->setProperty("hint", retranslated(w, "hint", hint));
    for (QAction* a : w->actions())
      if (!actions.contains(a)) actions << a;
    for (QAction* a : w->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
      if (!actions.contains(a)) actions << a;
  }
  for (QAction* a : actions) {
    redo(a, &QAction::text, &QAction::setText, "text");
    redo(a, &QAction::toolTip, &QAction::setToolTip, "tip");
    redo(a, &QAction::statusTip, &QAction::setStatusTip, "status");
  }
}

void LanguageSwitcher::addMenu(QMenu& view) {
  QMenu* menu = view.addMenu(tr("Язык"));
  menu->setObjectName(QStringLiteral("LanguageMenu"));
  menu->menuAction()->setObjectName(QStringLiteral("LanguageMenu"));
  if (choices_ == nullptr) choices_ = new QActionGroup(this);
  // Each language by its own name, whatever is shown now.
  for (auto [language, name] : {std::pair{Language::Russian, QStringLiteral("Русский")},
                                std::pair{Language::English, QStringLiteral("English")}}) {
    QAction* a = menu->addAction(name);
    a->setObjectName(QStringLiteral("Language_") + languageCode(language));
    a->setCheckable(true);
    a->setData(languageCode(language));
    choices_->addAction(a);
    connect(a, &QAction::triggered, this, [this, language = language] { choose(language); });
  }
  markChoice();
}

void LanguageSwitcher::markChoice() {
  if (choices_ == nullptr) return;
  for (QAction* a : choices_->actions()) a->setChecked(a->data().toString() == languageCode(current_));
}

}  // namespace petri
