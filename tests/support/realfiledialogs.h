#pragma once
// The program's real file dialogs in a test, used as a user uses them: the real dialogs answer the
// prompts for a while, Qt's dialog settings go to a folder of the test's own, and names are typed
// key by key into a dialog's name field.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/startuphooks_gui.h"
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

/// Qt's Chinese texts and the Chinese locale as the program installs them at start-up, while this
/// object lives.
class ChineseQt {
public:
    ChineseQt()
    {
        m_installed = startup::InstallQtTranslations(m_translator);
        startup::InstallChineseLocale();
    }
    ~ChineseQt()
    {
        QCoreApplication::removeTranslator(&m_translator);
        QLocale::setDefault(m_savedLocale);
    }
    ChineseQt(const ChineseQt&) = delete;
    ChineseQt& operator=(const ChineseQt&) = delete;
    bool installed() const { return m_installed; }

private:
    startup::QtTranslator m_translator;
    QLocale m_savedLocale;
    bool m_installed = false;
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

/// Once the next file dialog is up and shows its folder's files, as a user first sees it: `act`
/// gets the dialog, its file list and its name field. A dialog still up long after (over a message
/// box, say) is a test failure and is closed, so that the test ends.
inline std::shared_ptr<mwtest::ModalAnswer>
AnswerFileDialog(const std::function<void(QFileDialog*, QListView*, QLineEdit*)>& act)
{
    return mwtest::AnswerModal<QFileDialog>([act](QFileDialog* dialog) {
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
        // The window system hands a new dialog the keyboard; a user sees the files before typing
        // their names.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, 20000));
        // (An empty folder shows nothing to wait for.)
        if (!QDir(dialog->directory()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            EXPECT_TRUE(
                QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) > 0; }, 20000));
        }
        act(dialog, list, name);
    });
}

/// Goes to `folder` as users do: its path (or its name, for a folder of the one shown) typed into
/// the name field of `dialog` + Enter; returns once the dialog shows that folder and has read all
/// its files (a folder the dialog has not read before).
inline void TypeFolder(QFileDialog* dialog, QListView* list, QLineEdit* name, const QString& folder)
{
    const QString target = QDir(dialog->directory().absoluteFilePath(folder)).canonicalPath();
    auto* files = qobject_cast<QFileSystemModel*>(list->model());
    ASSERT_NE(files, nullptr);
    // (The folder the dialog opened in is being read already.)
    QStringList loaded;
    if (QDir(dialog->directory()).canonicalPath() == target)
        loaded << target;
    const QMetaObject::Connection watch = QObject::connect(
        files, &QFileSystemModel::directoryLoaded, [&loaded](const QString& path) { loaded << QDir(path).canonicalPath(); });
    usermouse::Click(name);
    EXPECT_TRUE(name->hasFocus()) << usermouse::Describe(QApplication::focusWidget());
    QWindow* window = dialog->windowHandle();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(name, folder);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(
        [dialog, list, target, &loaded] {
            return QDir(dialog->directory()).canonicalPath() == target && loaded.contains(target) &&
                   list->model()->rowCount(list->rootIndex()) > 0;
        },
        20000))
        << dialog->directory().absolutePath().toStdString();
    QObject::disconnect(watch);
}

/// Once the next file dialog is up and shows its folder's files: clicks into its name field,
/// replaces what the field holds with `text` typed key by key (or pasted with Ctrl+V when `paste`),
/// and presses Enter. With a `folder`, the user first goes there (TypeFolder), and types the names
/// once the dialog shows that folder's files.
inline std::shared_ptr<mwtest::ModalAnswer> AnswerFileDialogByName(const QString& text, bool paste = false,
                                                                   const QString& folder = QString())
{
    return AnswerFileDialog([text, paste, folder](QFileDialog* dialog, QListView* list, QLineEdit* name) {
        QWindow* window = dialog->windowHandle();
        if (!folder.isEmpty())
            TypeFolder(dialog, list, name, folder);
        usermouse::Click(name);
        EXPECT_TRUE(name->hasFocus()) << usermouse::Describe(QApplication::focusWidget());
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        if (paste) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        } else {
            TypeKeys(name, text);
        }
        EXPECT_EQ(name->text().size(), text.size());
        EXPECT_TRUE(name->text() == text) << "the name field holds other text than typed";
        QTest::keyClick(window, Qt::Key_Return);
    });
}

/// Waits until the list of `dialog` shows `count` entries of its folder.
inline bool WaitForEntries(QListView* list, int count)
{
    return QTest::qWaitFor([list, count] { return list->model()->rowCount(list->rootIndex()) == count; },
                           30000);
}

/// The entry `name` of the folder that `dialog` shows, in the view of its files that shows (the
/// list or the details), scrolled into view as a user scrolls to it: that view's viewport and the
/// entry's centre there.
inline void FindEntry(QFileDialog* dialog, const QString& name, QWidget** viewport, QPoint* centre)
{
    QAbstractItemView* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view || !view->isVisible())
        view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(view && view->isVisible());
    auto* files = qobject_cast<QFileSystemModel*>(view->model());
    ASSERT_NE(files, nullptr);
    const QModelIndex entry = files->index(dialog->directory().filePath(name));
    ASSERT_TRUE(entry.isValid()) << name.toStdString();
    view->scrollTo(entry);
    *viewport = view->viewport();
    *centre = view->visualRect(entry).center();
}

/// Clicks the entry `name` of the folder that `dialog` shows (FindEntry), with `modifiers` held.
inline void ClickEntry(QFileDialog* dialog, const QString& name, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* viewport = nullptr;
    QPoint centre;
    FindEntry(dialog, name, &viewport, &centre);
    if (viewport)
        usermouse::Click(viewport, centre, Qt::LeftButton, modifiers);
}

/// Double-clicks the entry `name` of the folder that `dialog` shows (FindEntry).
inline void DoubleClickEntry(QFileDialog* dialog, const QString& name)
{
    QWidget* viewport = nullptr;
    QPoint centre;
    FindEntry(dialog, name, &viewport, &centre);
    if (viewport)
        usermouse::DoubleClick(viewport, centre);
}

/// Clicks the button of `dialog` that accepts it ("打开", "保存"), as a user does.
inline void ClickAccept(QFileDialog* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            EXPECT_TRUE(button->isEnabled());
            usermouse::Click(button);
            return;
        }
    ADD_FAILURE() << "no accept button";
}

/// Fails the test when `dialog` is still up after what should have answered it, and closes it.
inline void ExpectAnswered(QFileDialog* dialog)
{
    if (!dialog->isVisible())
        return;
    ADD_FAILURE() << "the dialog stayed up, in " << dialog->directory().absolutePath().toStdString();
    dialog->reject();
}

/// Switches `dialog` to its detail view with a click on its 详情视图 button, as a user does.
inline void ShowDetails(QFileDialog* dialog)
{
    auto* button = dialog->findChild<QAbstractButton*>(QStringLiteral("detailModeButton"));
    ASSERT_NE(button, nullptr);
    usermouse::Click(button);
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(details && details->isVisible());
}

/// The names that the view of `dialog` which shows (the list or the details) shows, top to bottom.
inline QStringList ShownNames(QFileDialog* dialog)
{
    QAbstractItemView* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view || !view->isVisible())
        view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QStringList names;
    if (!view)
        return names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    return names;
}

/// Waits until the view of `dialog` that shows its files shows `names`, top to bottom: its folder
/// read and sorted, as a user sees it before choosing a range of rows.
inline bool WaitForShownNames(QFileDialog* dialog, const QStringList& names)
{
    return QTest::qWaitFor([dialog, &names] { return ShownNames(dialog) == names; }, 30000);
}

/// Clicks the 名称 heading of the detail view of `dialog`, which sorts its files by name the other
/// way, and waits until the view shows them so.
inline void ClickNameHeading(QFileDialog* dialog)
{
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(details && details->isVisible());
    QHeaderView* header = details->header();
    const QStringList before = ShownNames(dialog);
    const QStringList reversed(before.crbegin(), before.crend());
    const QPoint at(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    usermouse::Click(header->viewport(), at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownNames(dialog) == reversed; }, 20000))
        << ShownNames(dialog).join(QLatin1Char('|')).toStdString();
}

/// How a user accepts a file dialog: with a click on its accept button, or with Enter over its
/// files.
enum class AcceptBy { Button, Enter };

/// Once the next file dialog is up: goes to `folder` by typing its path, waits for its `count`
/// entries, clicks the entry `first` (none: the first shown), selects them all with Ctrl+A and
/// accepts the dialog, as a user chooses every photo of a folder. With `sortAgain`, the user
/// switches to the detail view and clicks its 名称 heading before accepting: the files are shown
/// the other way round.
inline std::shared_ptr<mwtest::ModalAnswer> AnswerFileDialogBySelectingAll(const QString& folder, int count,
                                                                          bool sortAgain = false,
                                                                          AcceptBy accept = AcceptBy::Button,
                                                                          const QString& first = QString())
{
    return AnswerFileDialog([folder, count, sortAgain, accept, first](QFileDialog* dialog, QListView* list,
                                                                      QLineEdit* name) {
        TypeFolder(dialog, list, name, folder);
        if (!WaitForEntries(list, count)) {
            ADD_FAILURE() << "the dialog shows " << list->model()->rowCount(list->rootIndex())
                          << " entries of " << count;
            dialog->reject();
            return;
        }
        ClickEntry(dialog, first.isEmpty() ? list->model()->index(0, 0, list->rootIndex()).data().toString() : first);
        QTest::keyClick(dialog->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        if (sortAgain) {
            ShowDetails(dialog);
            ClickNameHeading(dialog);
        }
        if (accept == AcceptBy::Enter)
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        else
            ClickAccept(dialog);
        ExpectAnswered(dialog);
    });
}

/// What a message box over a file dialog said, and the file dialog after it.
struct BoxOverDialog {
    std::shared_ptr<mwtest::ModalAnswer> answer;
    QString text;
    bool dialogStayed = false; // the file dialog was still up once the box was answered
    QString fieldAfter;        // what its name field held then
};

/// Answers the next message box with its button captioned `button`, clicked as a user clicks it
/// (none: Enter). When a file dialog is still up after it, the user gives up with Esc.
inline std::shared_ptr<BoxOverDialog> AnswerBoxOverFileDialog(const QString& button = QString())
{
    auto seen = std::make_shared<BoxOverDialog>();
    seen->answer = mwtest::AnswerModal<QMessageBox>([seen, button](QMessageBox* box) {
        seen->text = box->text();
        QTimer::singleShot(0, [seen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            seen->dialogStayed = dialog && dialog->isVisible();
            if (!seen->dialogStayed)
                return;
            seen->fieldAfter = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        });
        if (button.isEmpty()) {
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            return;
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) {
                usermouse::Click(b);
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString() << " in the box " << seen->text.toStdString();
        box->reject();
    });
    return seen;
}

} // namespace realdialogs
