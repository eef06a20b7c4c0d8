#pragma once
// Seams of the start-up sequence that tests replace: the main dialog and the GUI session check.

#include <QString>
#include <QTranslator>

#include <functional>

namespace startup {

/// Runs the main dialog modally and returns its result (IDOK 1, IDCANCEL 2, ...). Null restores the
/// program's own main dialog.
void SetMainDialogRunner(std::function<int(const QString& commandLine)> runner);
/// Decides whether the GUI session is usable (the first start-up step). Null restores the real check.
void SetGuiSessionCheck(std::function<bool()> check);

/// The registry-like key below which the profile lives.
QString RegistryKey();
/// The profile name that start-up set (the product tag); the theme state is saved below it.
QString ProfileName();

/// Installs the program's look (Fusion style, dark palette) on the running application.
void InstallTheme();
/// Qt's own Chinese texts. Qt has renamed some contexts since its Chinese file was made (the file
/// dialog's "Folder" and "Drive" moved from the file dialog to the icon provider); those are
/// answered from the texts the file keeps under their old names.
class QtTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};

/// Loads Qt's own Chinese (zh_CN) texts for its dialogs and buttons into `translator` and installs
/// it on the running application; false when the translation files are not installed.
bool InstallQtTranslations(QtTranslator& translator);
/// Makes Chinese (China) the default locale, so that what Qt's widgets write from it (the file
/// types in the file dialogs) is Chinese too. Numbers keep the C locale's form: no group separators
/// written or accepted.
void InstallChineseLocale();

} // namespace startup
