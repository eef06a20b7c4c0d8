#pragma once
// The program's real file dialogs in a test, used as a user uses them: the real dialogs answer the
// prompts for a while, Qt's dialog settings go to a folder of the test's own, and names are typed
// key by key into a dialog's name field.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "mainwindow/modaldriver.h"
#include "platform/widgetprompts_gui.h"
#include "support/usermouse.h"

namespace realdialogs {

/// Qt's file dialogs keep their column widths and recent folders in the user's settings: while this
/// object lives, they read and write them in a folder of their own.
class OwnDialogSettings {
public:
    OwnDialogSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }
    ~OwnDialogSettings()
    {
        const QString standard = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, standard);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, standard);
    }
    OwnDialogSettings(const OwnDialogSettings&) = delete;
    OwnDialogSettings& operator=(const OwnDialogSettings&) = delete;

private:
    QTemporaryDir m_dir;
};

/// While this object lives, the program's real dialogs answer its prompts (instead of a test's
/// scripted answerer, which answers again afterwards).
class RealPrompts {
public:
    RealPrompts() : m_saved(prompts::answerer()) { prompts::setAnswerer(&m_real); }
    ~RealPrompts() { prompts::setAnswerer(m_saved); }
    RealPrompts(const RealPrompts&) = delete;
    RealPrompts& operator=(const RealPrompts&) = delete;

private:
    OwnDialogSettings m_settings;
    WidgetPrompts m_real;
    prompts::Answerer* m_saved;
};

/// Types `text` key by key into the window of `widget`: each key goes where the keyboard's would,
/// to the window's focus widget or the popup over it.
inline void TypeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const Qt::Key key = c.unicode() < 0x80 ? QTest::asciiToKey(char(c.unicode())) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget->window()->windowHandle(), key, QString(c), Qt::NoModifier);
    }
}

/// Once the next file dialog is up and shows its folder's files: clicks into its name field,
/// replaces what the field holds with `text` typed key by key (or pasted with Ctrl+V when `paste`),
/// and presses Enter. With a `folder`, the user first goes there as users do: its path typed into
/// the name field + Enter, and the names once the dialog shows that folder's files. A dialog still
/// up long after (over a message box, say) is a test failure and is closed, so that the test ends.
inline std::shared_ptr<mwtest::ModalAnswer> AnswerFileDialogByName(const QString& text, bool paste = false,
                                                                   const QString& folder = QString())
{
    return mwtest::AnswerModal<QFileDialog>([text, paste, folder](QFileDialog* dialog) {
        QTimer::singleShot(60000, dialog, [dialog] {
            if (!dialog->isVisible())
                return;
            ADD_FAILURE() << "the file dialog is still up";
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* over = qobject_cast<QDialog*>(modal); over && over != dialog)
                over->reject();
            dialog->reject();
        });
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!list || !name) {
            ADD_FAILURE() << "a file dialog without its file list or name field";
            dialog->reject();
            return;
        }
        QWindow* window = dialog->windowHandle();
        // The window system hands a new dialog the keyboard; a user sees the files before typing
        // their names.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, 20000));
        EXPECT_TRUE(
            QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) > 0; }, 20000));
        usermouse::Click(name);
        EXPECT_TRUE(name->hasFocus()) << usermouse::Describe(QApplication::focusWidget());
        if (!folder.isEmpty()) {
            // A name without a path is a folder of the one shown.
            const QString target = QDir(dialog->directory().absoluteFilePath(folder)).canonicalPath();
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            TypeKeys(name, folder);
            QTest::keyClick(window, Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor(
                [dialog, list, target] {
                    return QDir(dialog->directory()).canonicalPath() == target &&
                           list->model()->rowCount(list->rootIndex()) > 0;
                },
                20000))
                << dialog->directory().absolutePath().toStdString();
            EXPECT_TRUE(name->hasFocus()) << usermouse::Describe(QApplication::focusWidget());
        }
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        if (paste) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        } else {
            TypeKeys(name, text);
        }
        EXPECT_EQ(name->text().toStdString(), text.toStdString());
        QTest::keyClick(window, Qt::Key_Return);
    });
}

} // namespace realdialogs
