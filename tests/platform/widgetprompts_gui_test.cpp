// The real dialogs behind the prompts layer, as the user sees them: message boxes wide enough for
// their captions, and file dialogs in Chinese that show every column of their detail view.
#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/startuphooks_gui.h"
#include "platform/widgetprompts_gui.h"

namespace {

// Qt's Chinese texts and the Chinese locale as the program installs them at start-up, for the
// length of one test.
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
    bool installed() const { return m_installed; }

private:
    startup::QtTranslator m_translator;
    QLocale m_savedLocale;
    bool m_installed = false;
};

// Qt's file dialogs keep their column widths in the user's settings: a test reads and writes them
// in a folder of its own.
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

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(WidgetPrompts, MessageBoxesAreWideEnoughForTheirCaptions)
{
    // A title bar shows the caption (often in bold) beside the window's icon and its buttons.
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const int bar = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 20);
    const struct {
        const char* caption;
        const char* text;
    } cases[] = {
        {"Quillary", "请输入一个数字。"},
        {"Information!", "请选择照片!"},
        {"照片设计与打印软件 Quillary 2.0 专业版", "请输入一个数字。"},
        {"错误!", "无法打开设计文件!\n/tmp/a.lkc\n文件已损坏，无法读取: 长度超出了文件末尾"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        prompts::Message message;
        message.caption = QString::fromUtf8(c.caption);
        message.text = QString::fromUtf8(c.text);
        message.icon = prompts::Warning;
        QHash<QAbstractButton*, int> answers;
        const std::unique_ptr<QMessageBox> box = WidgetPrompts::MakeMessageBox(nullptr, message, &answers);
        box->show();
        QApplication::processEvents();
        EXPECT_EQ(box->windowTitle(), message.caption);
        EXPECT_EQ(box->text(), message.text);
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(message.caption) + 3 * bar);
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers.begin().key()->text(), QStringLiteral("确定"));
        EXPECT_EQ(answers.begin().value(), prompts::IdOk);
        box->close();
    }
}

TEST(WidgetPrompts, FileDialogsShowEveryColumnInChinese)
{
    OwnDialogSettings settings;
    ChineseQt chinese;
    ASSERT_TRUE(chinese.installed());
    // A desktop's usual interface font rather than the small one of the offscreen platform.
    const QFont savedFont = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 11));
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("我的相册")));
    QImage photo(32, 24, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(dir.filePath(QStringLiteral("春日.jpg")), "JPG"));
    ASSERT_TRUE(photo.save(dir.filePath(QStringLiteral("夏天.png")), "PNG"));
    QFile design(dir.filePath(QStringLiteral("我的设计.lkc")));
    ASSERT_TRUE(design.open(QIODevice::WriteOnly));
    QByteArray bytes(300000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    design.write(bytes);
    design.close();

    for (const auto kind : {prompts::FileRequest::Open, prompts::FileRequest::Save}) {
        SCOPED_TRACE(int(kind));
        prompts::FileRequest request;
        request.kind = kind;
        request.folder = dir.path();
        request.filter = QStringLiteral("照片和设计 (*.jpg *.png *.lkc)");
        const std::unique_ptr<QFileDialog> dialog = WidgetPrompts::MakeFileDialog(nullptr, request);
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        QAbstractItemModel* model = details->model(); // what the list shows
        ASSERT_NE(model, nullptr);
        QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        if (loaded.isEmpty()) {
            ASSERT_TRUE(loaded.wait(30000));
        }
        QApplication::processEvents();

        const QModelIndex root = details->rootIndex();
        ASSERT_EQ(root.data(QFileSystemModel::FilePathRole).toString(), QDir(dir.path()).absolutePath());
        ASSERT_EQ(model->rowCount(root), 4);
        QHash<QString, QStringList> rows;
        for (int row = 0; row < 4; ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << model->index(row, column, root).data().toString();
            rows.insert(cells[0], cells);
        }
        EXPECT_EQ(rows.value(QStringLiteral("我的相册")).value(2), QStringLiteral("文件夹"));
        EXPECT_EQ(rows.value(QStringLiteral("春日.jpg")).value(2), QStringLiteral("JPEG 图像"));
        // Sizes and dates in Chinese too, whatever the system's locale.
        EXPECT_EQ(rows.value(QStringLiteral("我的设计.lkc")).value(1), QStringLiteral("292.97 KiB"));
        EXPECT_EQ(rows.value(QStringLiteral("我的相册")).value(1), QString());
        const QDateTime modified = QFileInfo(dir.filePath(QStringLiteral("我的设计.lkc"))).lastModified();
        EXPECT_EQ(rows.value(QStringLiteral("我的设计.lkc")).value(3),
                  QStringLiteral("%1/%2/%3 %4")
                      .arg(modified.date().year())
                      .arg(modified.date().month())
                      .arg(modified.date().day())
                      .arg(modified.time().toString(QStringLiteral("hh:mm"))));
        const QFileInfo small(dir.filePath(QStringLiteral("春日.jpg")));
        EXPECT_EQ(rows.value(QStringLiteral("春日.jpg")).value(1),
                  QStringLiteral("%1 字节").arg(small.size()));

        // Every column is as wide as its heading and the texts it shows, and together they fit the
        // view: nothing is cut and nothing needs scrolling.
        QHeaderView* header = details->header();
        const QFontMetrics text(details->font());
        const QFontMetrics heading(header->font());
        // The style's margins around a cell's text and a heading, as the views lay them out.
        QStyle* style = details->style();
        const int cellMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1;
        const int headingMargin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int icon = details->iconSize().width() > 0 ? details->iconSize().width()
                                                         : style->pixelMetric(QStyle::PM_SmallIconSize);
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(column);
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            EXPECT_GE(header->sectionSize(column), heading.horizontalAdvance(title) + 2 * headingMargin)
                << title.toStdString();
            for (const QStringList& cells : std::as_const(rows)) {
                const int needed = text.horizontalAdvance(cells[column]) + 2 * cellMargin +
                                   (column == 0 ? icon + cellMargin : 0);
                EXPECT_GE(header->sectionSize(column), needed) << cells[column].toStdString();
            }
        }
        EXPECT_LE(header->length(), details->viewport()->width());
        EXPECT_EQ(details->horizontalScrollBar()->maximum(), 0);
        dialog->close();
    }
    QApplication::setFont(savedFont);
}
