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
#include <QPaintEngine>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTreeView>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include <pwd.h>
#include <unistd.h>

#include "platform/widgetprompts_gui.h"
#include "support/realfiledialogs.h"

namespace {

using realdialogs::ChineseQt;

// The texts a widget draws: it is painted onto a device that keeps the texts drawn on it, in the
// order they are drawn, and nothing else.
class DrawnTexts : public QPaintDevice {
public:
    explicit DrawnTexts(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QString texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        const int dpi = 96;
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / (10 * dpi);
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts += item.text(); }
        Type type() const override { return User; }
        QString texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};

// The text that a view shows in the cell of `index`.
QString ShownText(QAbstractItemView* view, const QModelIndex& index)
{
    DrawnTexts drawn(view->viewport()->size());
    view->viewport()->render(&drawn, QPoint(), QRegion(view->visualRect(index).adjusted(1, 1, -1, -1)));
    return drawn.texts();
}

} // namespace

TEST(WidgetPrompts, MessageBoxesAreWideEnoughForTheirCaptions)
{
    // A title bar shows the caption (often in bold) beside the window's icon and its buttons.
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const int bar = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 20);
    // A window manager sets the caption in a title font of its own, often larger than the
    // interface's: commonly a bold face of up to 11 points, beside an icon and up to three buttons
    // of about 30 pixels each, within the frame's ends.
    QFont desktop = bold;
    desktop.setPointSize(11);
    const struct {
        const char* caption;
        const char* text;
    } cases[] = {
        {"Quillary", "请输入一个数字。"},
        {"Information!", "请选择照片!"},
        {"Information!", "导出完成!"},
        {"Information!", "尺寸不能小于等于0!"},
        {"照片设计与打印软件 Quillary 2.0 专业版", "请输入一个数字。"},
        {"错误!", "无法打开设计文件!\n/tmp/a.lkc\n文件已损坏，无法读取: 长度超出了文件末尾"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " / " + c.text);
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
        const int desktopBar = QFontMetrics(desktop).horizontalAdvance(message.caption) + 4 * 30 + 16;
        EXPECT_GE(box->minimumWidth(), desktopBar);
        EXPECT_GE(box->width(), desktopBar);
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers.begin().key()->text(), QStringLiteral("确定"));
        EXPECT_EQ(answers.begin().value(), prompts::IdOk);
        box->close();
    }
}

TEST(WidgetPrompts, FileDialogsShowEveryColumnInChinese)
{
    realdialogs::OwnDialogSettings settings;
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
    // The program's own files, which the system's type database would name after their contents
    // (this design reads as plain text).
    QFile design(dir.filePath(QStringLiteral("我的设计.lkc")));
    ASSERT_TRUE(design.open(QIODevice::WriteOnly));
    QByteArray bytes(300000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = "design\n"[i % 7];
    design.write(bytes);
    design.close();
    QFile templateFile(dir.filePath(QStringLiteral("婚纱.lkm")));
    ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
    templateFile.write(QByteArray(3000, '\x01'));
    templateFile.close();

    for (const auto kind : {prompts::FileRequest::Open, prompts::FileRequest::Save}) {
        SCOPED_TRACE(int(kind));
        prompts::FileRequest request;
        request.kind = kind;
        request.folder = dir.path();
        request.filter = QStringLiteral("照片和设计 (*.jpg *.png *.lkc *.lkm)");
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
        ASSERT_EQ(model->rowCount(root), 5);
        QHash<QString, QStringList> rows;
        for (int row = 0; row < 5; ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << ShownText(details, model->index(row, column, root));
            rows.insert(cells[0], cells);
        }
        EXPECT_EQ(rows.value(QStringLiteral("我的相册")).value(2), QStringLiteral("文件夹"));
        EXPECT_EQ(rows.value(QStringLiteral("春日.jpg")).value(2), QStringLiteral("JPEG 图像"));
        EXPECT_EQ(rows.value(QStringLiteral("我的设计.lkc")).value(2), QStringLiteral("设计文件"));
        EXPECT_EQ(rows.value(QStringLiteral("婚纱.lkm")).value(2), QStringLiteral("模板文件"));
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

TEST(WidgetPrompts, EveryNameTypedIntoAFileDialogComesBack)
{
    realdialogs::RealPrompts real;
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("我的相册")));
    QImage photo(32, 24, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    for (const char* name :
         {"landscape.jpg", "portrait.jpg", "square.jpg", "wide.jpg", "春日.jpg", "夏天.png"})
        ASSERT_TRUE(photo.save(folder.filePath(QString::fromUtf8(name))));
    QFile design(folder.filePath(QStringLiteral("旧设计.lkc")));
    ASSERT_TRUE(design.open(QIODevice::WriteOnly));
    design.close();
    const auto in = [&](std::initializer_list<const char*> names) {
        QStringList paths;
        for (const char* name : names)
            paths << folder.filePath(QString::fromUtf8(name));
        return paths;
    };
    const QString photos = QStringLiteral("图像文件(*.jpeg *.jpg *.bmp *.png)");
    const QString designs = QStringLiteral("设计文件(*.lkc)");
    const QString wholePaths =
        QStringLiteral("\"%1\" \"%2\" \"%3\"")
            .arg(folder.filePath(QStringLiteral("wide.jpg")), folder.filePath(QStringLiteral("春日.jpg")),
                 folder.filePath(QStringLiteral("landscape.jpg")));
    // A folder of holiday photos beside them, reached from the name field.
    const QString trip = QStringLiteral("旅行");
    ASSERT_TRUE(folder.mkdir(trip));
    QString tripNames;
    QStringList tripPhotos;
    for (int i = 1; i <= 24; ++i) {
        const QString name = QStringLiteral("旅行 照片 %1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        tripPhotos << folder.filePath(trip + QLatin1Char('/') + name);
        ASSERT_TRUE(photo.save(tripPhotos.back()));
        tripNames += (i > 1 ? QStringLiteral(" \"") : QStringLiteral("\"")) + name + QLatin1Char('"');
    }
    const QStringList firstFour = tripPhotos.mid(0, 4);
    const QString firstFourNames = tripNames.left(tripNames.indexOf(QStringLiteral("\"旅行 照片 05")) - 1);
    const struct {
        prompts::FileRequest::Kind kind;
        QString filter;
        QString typed;
        bool paste;
        QStringList chosen;
        QString folder = QString(); // typed + Enter before the names
    } cases[] = {
        {prompts::FileRequest::OpenMany, photos,
         QStringLiteral("\"landscape.jpg\" \"portrait.jpg\" \"square.jpg\" \"wide.jpg\""), false,
         in({"landscape.jpg", "portrait.jpg", "square.jpg", "wide.jpg"})},
        {prompts::FileRequest::OpenMany, photos,
         QStringLiteral("\"wide.jpg\" \"夏天.png\" \"春日.jpg\" \"square.jpg\""), false,
         in({"wide.jpg", "夏天.png", "春日.jpg", "square.jpg"})},
        {prompts::FileRequest::OpenMany, photos, wholePaths, false,
         in({"wide.jpg", "春日.jpg", "landscape.jpg"})},
        {prompts::FileRequest::OpenMany, photos,
         QStringLiteral("\"landscape.jpg\" \"portrait.jpg\" \"square.jpg\" \"wide.jpg\""), true,
         in({"landscape.jpg", "portrait.jpg", "square.jpg", "wide.jpg"})},
        {prompts::FileRequest::OpenMany, photos, QStringLiteral("portrait.jpg"), false, in({"portrait.jpg"})},
        {prompts::FileRequest::Open, designs, QStringLiteral("旧设计.lkc"), false, in({"旧设计.lkc"})},
        {prompts::FileRequest::Save, designs, QStringLiteral("新设计"), false, in({"新设计.lkc"})},
        {prompts::FileRequest::Folder, QString(), QStringLiteral("我的相册"), false, in({"我的相册"})},
        // Into a folder by its name or its whole path, then the names pasted or typed there.
        {prompts::FileRequest::OpenMany, photos, firstFourNames, true, firstFour, trip},
        {prompts::FileRequest::OpenMany, photos, tripNames, true, tripPhotos, folder.filePath(trip)},
        {prompts::FileRequest::OpenMany, photos, firstFourNames, false, firstFour, trip},
        {prompts::FileRequest::OpenMany, photos, tripNames, true, tripPhotos, trip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.paste ? " (pasted)" : ""));
        prompts::FileRequest request;
        request.kind = c.kind;
        request.folder = dir.path();
        request.filter = c.filter;
        request.defaultSuffix = c.kind == prompts::FileRequest::Save ? QStringLiteral("lkc") : QString();
        SCOPED_TRACE(c.folder.toStdString());
        const auto answer = realdialogs::AnswerFileDialogByName(c.typed, c.paste, c.folder);
        const QStringList chosen = prompts::answerer()->file(nullptr, request);
        EXPECT_TRUE(answer->answered);
        EXPECT_EQ(chosen.join(QLatin1Char('\n')).toStdString(),
                  c.chosen.join(QLatin1Char('\n')).toStdString());
    }
}

TEST(WidgetPrompts, ANameAmongSeveralThatIsNotThereIsRefusedAndTheDialogStays)
{
    realdialogs::RealPrompts real;
    const ChineseQt chinese;
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("旅行")));
    QImage photo(32, 24, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    for (const char* name : {"旅行/a.jpg", "旅行/b.jpg"})
        ASSERT_TRUE(photo.save(folder.filePath(QString::fromUtf8(name))));
    prompts::FileRequest request;
    request.kind = prompts::FileRequest::OpenMany;
    request.caption = QStringLiteral("打开");
    request.folder = dir.path();
    request.filter = QStringLiteral("图像文件(*.jpeg *.jpg *.bmp *.png)");

    // The refusal names the missing file; the user closes it, finds the file dialog still up with
    // the names in its field, and gives up with Esc.
    QString refusal, caption, fieldAfter;
    bool dialogStayed = false;
    const auto refused = mwtest::AnswerModal<QMessageBox>([&](QMessageBox* box) {
        refusal = box->text();
        caption = box->windowTitle();
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            dialogStayed = dialog && dialog->isVisible();
            if (!dialog)
                return;
            fieldAfter = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        });
    });
    const QString typed = QStringLiteral("\"a.jpg\" \"缺少.jpg\" \"b.jpg\"");
    const auto answer = realdialogs::AnswerFileDialogByName(typed, true, QStringLiteral("旅行"));
    const QStringList chosen = prompts::answerer()->file(nullptr, request);
    EXPECT_TRUE(answer->answered);
    EXPECT_TRUE(refused->answered);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("缺少.jpg\n"))) << refusal.toStdString();
    EXPECT_EQ(caption, request.caption);
    EXPECT_TRUE(dialogStayed);
    EXPECT_EQ(fieldAfter, typed);
    EXPECT_TRUE(chosen.isEmpty());
}

namespace {

// Files of the given names in `folder`, each holding a few bytes (the dialogs do not read them).
void MakeFiles(const QDir& folder, const QStringList& names)
{
    for (const QString& name : names) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write("photo");
    }
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

prompts::FileRequest PhotoRequest(const QString& folder)
{
    prompts::FileRequest request;
    request.kind = prompts::FileRequest::OpenMany;
    request.caption = QStringLiteral("打开");
    request.folder = folder;
    request.filter = QStringLiteral("图像文件(*.jpeg *.jpg *.bmp *.png)");
    return request;
}

} // namespace

// Every file selected in the list comes back, however many there are and whatever their names
// hold: the name field, which Qt fills from the selection, holds only so much and cannot quote a
// name that holds a quote.
TEST(WidgetPrompts, EveryFileSelectedInTheListComesBack)
{
    realdialogs::RealPrompts real;
    QTemporaryDir dir;
    const QDir root(dir.path());
    const struct {
        const char* folder;
        QStringList names;
    } folders[] = {
        {"camera",
         [] {
             QStringList names;
             for (int i = 1; i <= 1300; ++i)
                 names << QStringLiteral("IMG_20261213_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
             return names;
         }()},
        {"long",
         [] {
             QStringList names;
             for (int i = 1; i <= 600; ++i)
                 names << QStringLiteral("2026年12月 春节 全家福 在外婆家门口 拍的 照片 编号_%1.jpg")
                              .arg(i, 4, 10, QLatin1Char('0'))
                              .leftJustified(57, QLatin1Char('_'))
                              .append(QStringLiteral(".jpg"));
             return names;
         }()},
    };
    for (const auto& f : folders) {
        SCOPED_TRACE(f.folder);
        ASSERT_TRUE(root.mkdir(QString::fromLatin1(f.folder)));
        const QDir folder(root.filePath(QString::fromLatin1(f.folder)));
        MakeFiles(folder, f.names);
        QStringList expected;
        for (const QString& name : f.names)
            expected << folder.filePath(name);
        // A click on a file, Ctrl+A, then the dialog's 打开 button; Enter in the list the second time.
        for (const bool enter : {false, true}) {
            const auto answer =
                realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView* list, QLineEdit*) {
                    ASSERT_TRUE(realdialogs::WaitForEntries(list, int(f.names.size())));
                    realdialogs::ClickEntry(d, f.names[7]);
                    QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
                    EXPECT_EQ(list->selectionModel()->selectedRows().size(), f.names.size());
                    if (enter)
                        QTest::keyClick(d->windowHandle(), Qt::Key_Return);
                    else
                        realdialogs::ClickAccept(d);
                });
            const QStringList chosen = prompts::answerer()->file(nullptr, PhotoRequest(folder.path()));
            EXPECT_TRUE(answer->answered);
            EXPECT_EQ(chosen.size(), expected.size());
            EXPECT_TRUE(Sorted(chosen) == expected) << "not every selected file came back";
        }
    }

    // Names that hold quotes, selected one by one with the mouse or all at once.
    ASSERT_TRUE(root.mkdir(QStringLiteral("quotes")));
    const QDir quotes(root.filePath(QStringLiteral("quotes")));
    MakeFiles(quotes, {QStringLiteral("say \"hi\".jpg"), QStringLiteral("x\" \"y.jpg"),
                       QStringLiteral("y.jpg"), QStringLiteral("x"), QStringLiteral("plain.jpg")});
    const struct {
        QStringList clicked; // the first clicked, the others Ctrl+clicked; none: Ctrl+A
        QStringList chosen;
    } cases[] = {
        {{QStringLiteral("say \"hi\".jpg")}, {QStringLiteral("say \"hi\".jpg")}},
        {{QStringLiteral("x\" \"y.jpg"), QStringLiteral("y.jpg")},
         {QStringLiteral("x\" \"y.jpg"), QStringLiteral("y.jpg")}},
        {{QStringLiteral("x\" \"y.jpg")}, {QStringLiteral("x\" \"y.jpg")}},
        {{QStringLiteral("plain.jpg"), QStringLiteral("say \"hi\".jpg")},
         {QStringLiteral("plain.jpg"), QStringLiteral("say \"hi\".jpg")}},
        {{},
         {QStringLiteral("plain.jpg"), QStringLiteral("say \"hi\".jpg"), QStringLiteral("x\" \"y.jpg"),
          QStringLiteral("y.jpg")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicked.join(QLatin1Char('|')).toStdString());
        const auto answer = realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView* list, QLineEdit*) {
            ASSERT_TRUE(realdialogs::WaitForEntries(list, 4));
            if (c.clicked.isEmpty()) {
                realdialogs::ClickEntry(d, QStringLiteral("y.jpg"));
                QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
            }
            for (qsizetype i = 0; i < c.clicked.size(); ++i)
                realdialogs::ClickEntry(d, c.clicked[i], i ? Qt::ControlModifier : Qt::NoModifier);
            realdialogs::ClickAccept(d);
        });
        const QStringList chosen = prompts::answerer()->file(nullptr, PhotoRequest(quotes.path()));
        EXPECT_TRUE(answer->answered);
        QStringList expected;
        for (const QString& name : c.chosen)
            expected << quotes.filePath(name);
        EXPECT_EQ(Sorted(chosen).join(QLatin1Char('\n')).toStdString(),
                  Sorted(expected).join(QLatin1Char('\n')).toStdString());
    }
}

// The rows selected in the list are the answer, whatever happens to the list after they were
// selected (sorted again by a click on a heading, or by Qt once it has read the folder), and
// whatever their names hold; folders among them are left out, as the name field shows them. A
// folder selected alone is entered.
TEST(WidgetPrompts, TheFilesSelectedInTheListAreTheAnswerHoweverTheListIsSortedAfter)
{
    realdialogs::RealPrompts real;
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char* folder : {"引号", "引号/子 文件夹", "六张", "六张/子 文件夹"})
        ASSERT_TRUE(root.mkdir(QString::fromUtf8(folder)));
    const QDir quotes(root.filePath(QStringLiteral("引号")));
    const QDir six(root.filePath(QStringLiteral("六张")));
    MakeFiles(quotes, {QStringLiteral("qa.jpg"), QStringLiteral("say \"hi\".jpg"), QStringLiteral("qb.jpg")});
    QStringList sixNames;
    for (int i = 1; i <= 6; ++i)
        sixNames << QStringLiteral("照片 %1.jpg").arg(i);
    MakeFiles(six, sixNames);
    const auto paths = [](const QDir& folder, const QStringList& names) {
        QStringList all;
        for (const QString& name : names)
            all << folder.filePath(name);
        return Sorted(all);
    };
    enum Accept { Button, Enter };
    const struct {
        const QDir& folder;
        QString clicked;   // the row clicked before Ctrl+A
        bool sortAgain;    // the detail view's 名称 heading clicked once all are selected
        Accept accept;
        QStringList chosen;
    } cases[] = {
        {quotes, QStringLiteral("qa.jpg"), true, Button,
         paths(quotes, {QStringLiteral("qa.jpg"), QStringLiteral("say \"hi\".jpg"), QStringLiteral("qb.jpg")})},
        {quotes, QStringLiteral("qb.jpg"), true, Enter,
         paths(quotes, {QStringLiteral("qa.jpg"), QStringLiteral("say \"hi\".jpg"), QStringLiteral("qb.jpg")})},
        {six, QStringLiteral("照片 3.jpg"), false, Button, paths(six, sixNames)},
        {six, QStringLiteral("照片 3.jpg"), false, Enter, paths(six, sixNames)},
        {six, QStringLiteral("照片 1.jpg"), true, Button, paths(six, sixNames)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.dirName().toStdString() + (c.sortAgain ? " sorted again" : "") +
                     (c.accept == Enter ? " Enter" : " 打开"));
        const int entries = int(c.folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
        const auto answer = realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView* list, QLineEdit*) {
            ASSERT_TRUE(realdialogs::WaitForEntries(list, entries));
            realdialogs::ClickEntry(d, c.clicked);
            QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(list->selectionModel()->selectedRows().size(), entries);
            if (c.sortAgain) {
                realdialogs::ShowDetails(d);
                realdialogs::ClickNameHeading(d);
            }
            if (c.accept == Enter)
                QTest::keyClick(d->windowHandle(), Qt::Key_Return);
            else
                realdialogs::ClickAccept(d);
        });
        const QStringList chosen = prompts::answerer()->file(nullptr, PhotoRequest(c.folder.path()));
        EXPECT_TRUE(answer->answered);
        EXPECT_EQ(Sorted(chosen).join(QLatin1Char('\n')).toStdString(), c.chosen.join(QLatin1Char('\n')).toStdString());
    }

    // The sub-folder clicked alone, then 打开: the dialog goes into it.
    const auto answer = realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView* list, QLineEdit*) {
        ASSERT_TRUE(realdialogs::WaitForEntries(list, 7));
        realdialogs::ClickEntry(d, QStringLiteral("子 文件夹"));
        realdialogs::ClickAccept(d);
        EXPECT_EQ(d->directory().absolutePath(), six.filePath(QStringLiteral("子 文件夹")));
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
    });
    EXPECT_TRUE(prompts::answerer()->file(nullptr, PhotoRequest(six.path())).isEmpty());
    EXPECT_TRUE(answer->answered);
}

// Enter over the files while several rows are selected answers as 打开 does, whichever row is
// current: the files among the rows, the folder beside them left out (clicked before Ctrl+A, or
// Shift+clicked after a photo), in the list as in the details. Enter over a folder selected alone
// goes into it, and over a photo alone answers with it; a double click answers as it always has:
// a folder is entered, a photo is the answer alone.
TEST(WidgetPrompts, EnterOverSeveralSelectedRowsAnswersAsTheOpenButton)
{
    realdialogs::RealPrompts real;
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString sub = QStringLiteral("子 文件夹");
    ASSERT_TRUE(folder.mkdir(sub));
    QStringList names;
    for (int i = 1; i <= 6; ++i)
        names << QStringLiteral("照片 %1.jpg").arg(i);
    MakeFiles(folder, names);
    const auto photos = [&](std::initializer_list<int> numbers) {
        QStringList paths;
        for (const int n : numbers)
            paths << folder.filePath(names[n - 1]);
        return paths;
    };
    const QString all = QStringLiteral("*");
    const struct {
        QString clicked;       // the row clicked first ...
        QString extended;      // ... then this row Shift+clicked (all: Ctrl+A; none: nothing more)
        QString doubleClicked; // then this row double-clicked (none: Enter)
        QStringList chosen;    // the answer (none: the dialog goes into the sub-folder)
    } cases[] = {
        {sub, all, {}, photos({1, 2, 3, 4, 5, 6})},
        {names[2], sub, {}, photos({1, 2, 3})},
        {sub, {}, {}, {}},
        {names[3], {}, {}, photos({4})},
        {names[2], all, names[1], photos({2})},
        {names[2], all, sub, {}},
    };
    for (const bool details : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.clicked.toStdString() + " / " + c.extended.toStdString() + " / " +
                         c.doubleClicked.toStdString() + (details ? " (details)" : " (list)"));
            const auto answer = realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView* list, QLineEdit*) {
                ASSERT_TRUE(realdialogs::WaitForEntries(list, 7));
                if (details)
                    realdialogs::ShowDetails(d);
                // The folder first, as Qt sorts it once it has read it all.
                ASSERT_TRUE(realdialogs::WaitForShownNames(d, QStringList{sub} + names))
                    << realdialogs::ShownNames(d).join(QLatin1Char('|')).toStdString();
                realdialogs::ClickEntry(d, c.clicked);
                if (c.extended == all)
                    QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
                else if (!c.extended.isEmpty())
                    realdialogs::ClickEntry(d, c.extended, Qt::ShiftModifier);
                if (c.doubleClicked.isEmpty())
                    QTest::keyClick(d->windowHandle(), Qt::Key_Return);
                else
                    realdialogs::DoubleClickEntry(d, c.doubleClicked);
                if (c.chosen.isEmpty()) {
                    EXPECT_EQ(d->directory().absolutePath(), folder.filePath(sub));
                    EXPECT_TRUE(d->isVisible());
                    QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
                } else {
                    realdialogs::ExpectAnswered(d);
                }
            });
            const QStringList chosen = prompts::answerer()->file(nullptr, PhotoRequest(folder.path()));
            EXPECT_TRUE(answer->answered);
            EXPECT_EQ(Sorted(chosen).join(QLatin1Char('\n')).toStdString(),
                      c.chosen.join(QLatin1Char('\n')).toStdString());
        }
    }

    // The dialogs that take one file, 打开 of a design and 保存, do as they did: Enter over a
    // folder goes into it, over a file answers with it (a save asks first about replacing it).
    const QString design = QStringLiteral("设计 1.lkc");
    MakeFiles(folder, {design});
    for (const auto kind : {prompts::FileRequest::Open, prompts::FileRequest::Save}) {
        for (const bool details : {false, true}) {
            for (const QString& row : {sub, design}) {
                SCOPED_TRACE(row.toStdString() + (kind == prompts::FileRequest::Save ? " 保存" : " 打开") +
                             (details ? " (details)" : " (list)"));
                prompts::FileRequest request;
                request.kind = kind;
                request.folder = folder.path();
                request.filter = QStringLiteral("设计文件(*.lkc)");
                const auto replace = kind == prompts::FileRequest::Save && row == design
                                         ? realdialogs::AnswerBoxOverFileDialog(QStringLiteral("是"))
                                         : nullptr;
                const auto answer = realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView* list, QLineEdit*) {
                    ASSERT_TRUE(realdialogs::WaitForEntries(list, 2));
                    if (details)
                        realdialogs::ShowDetails(d);
                    realdialogs::ClickEntry(d, row);
                    QTest::keyClick(d->windowHandle(), Qt::Key_Return);
                    if (row == sub) {
                        EXPECT_EQ(d->directory().absolutePath(), folder.filePath(sub));
                        EXPECT_TRUE(d->isVisible());
                        QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
                    } else {
                        realdialogs::ExpectAnswered(d);
                    }
                });
                const QStringList chosen = prompts::answerer()->file(nullptr, request);
                EXPECT_TRUE(answer->answered);
                EXPECT_EQ(chosen, row == sub ? QStringList() : QStringList{folder.filePath(design)});
                if (replace) {
                    EXPECT_TRUE(replace->answer->answered);
                    EXPECT_TRUE(replace->text.startsWith(design)) << replace->text.toStdString();
                }
            }
        }
    }
}

// Names typed or pasted into the name field, with and without quotes, a folder among them, paths
// through links and home folders: each is taken as the file system finds it, or the dialog refuses
// naming every name it did not take, and stays up.
TEST(WidgetPrompts, EveryTypedNameIsTakenOrRefusedByName)
{
    realdialogs::RealPrompts real;
    const ChineseQt chinese;
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char* folder : {"旅行", "旅行/子 文件夹", "elsewhere", "elsewhere/inner"})
        ASSERT_TRUE(root.mkdir(QString::fromUtf8(folder)));
    const QDir trip(root.filePath(QStringLiteral("旅行")));
    QStringList tripPhotos;
    for (int i = 1; i <= 10; ++i)
        tripPhotos << QStringLiteral("旅行 照片 %1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    MakeFiles(trip, tripPhotos);
    MakeFiles(trip, {QStringLiteral("a.jpg"), QStringLiteral("y.jpg")});
    // A link to a folder elsewhere: "link/.." is the folder the link's target lies in.
    MakeFiles(QDir(root.filePath(QStringLiteral("elsewhere"))), {QStringLiteral("y.jpg")});
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("elsewhere/inner")), trip.filePath(QStringLiteral("link"))));
    const auto inTrip = [&](std::initializer_list<int> numbers) {
        QStringList paths;
        for (const int n : numbers)
            paths << trip.filePath(tripPhotos[n - 1]);
        return paths;
    };
    // A photo in the home folder of the user running the test, reached as "~user/...".
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    const QString user = QFile::decodeName(pw->pw_name);
    QTemporaryFile home(QFile::decodeName(pw->pw_dir) + QStringLiteral("/rondix-XXXXXX.jpg"));
    const bool homeWritable = home.open();
    const QString homeName = homeWritable ? QFileInfo(home.fileName()).fileName() : QString();

    const struct {
        QString typed;
        QStringList chosen;  // the files that come back ...
        QStringList refused; // ... or the names the refusal gives, each on a line of its own
    } cases[] = {
        {QStringLiteral("旅行 照片 08.jpg \"旅行 照片 09.jpg\" \"旅行 照片 10.jpg\""),
         inTrip({8, 9, 10}),
         {}},
        {QStringLiteral("\"旅行 照片 02.jpg\" 旅行 照片 01.jpg"), inTrip({2, 1}), {}},
        {QStringLiteral("\"旅行 照片 03.jpg\"旅行 照片 04.jpg\"旅行 照片 05.jpg\""), inTrip({3, 4, 5}), {}},
        {QStringLiteral("\"旅行 照片 06.jpg\" \"旅行 照片 06.jpg\" \"../旅行/旅行 照片 06.jpg\""),
         inTrip({6}),
         {}},
        {QStringLiteral("\"link/../y.jpg\" \"y.jpg\""),
         {root.filePath(QStringLiteral("elsewhere/y.jpg")), trip.filePath(QStringLiteral("y.jpg"))},
         {}},
        {QStringLiteral("\"子 文件夹\" \"旅行 照片 07.jpg\""), {}, {QStringLiteral("子 文件夹")}},
        {QStringLiteral("\"a.jpg/\" \"旅行 照片 07.jpg\""), {}, {QStringLiteral("a.jpg/")}},
        {QStringLiteral("\"子 文件夹/缺少.jpg\" \"a.jpg\" 也缺少.jpg"),
         {},
         {QStringLiteral("子 文件夹/缺少.jpg"), QStringLiteral("也缺少.jpg")}},
        {QStringLiteral("\"~%1/%2\" \"a.jpg\"").arg(user, homeName),
         {home.fileName(), trip.filePath(QStringLiteral("a.jpg"))},
         {}},
        // One name alone: the refusal names it as typed, with the path it was looked for in.
        {root.filePath(QStringLiteral("elsewhere/旅行 照片 97.jpg")), {}, {root.filePath(QStringLiteral("elsewhere/旅行 照片 97.jpg"))}},
        {QStringLiteral("~/rondix 不在这里 97.jpg"), {}, {QStringLiteral("~/rondix 不在这里 97.jpg")}},
        {QStringLiteral("子 文件夹/缺少.jpg"), {}, {QStringLiteral("子 文件夹/缺少.jpg")}},
        // "a.jpg/" names a folder, alone as among other names.
        {QStringLiteral("a.jpg/"), {}, {QStringLiteral("a.jpg/")}},
    };
    for (const auto& c : cases) {
        for (const bool paste : {false, true}) {
            SCOPED_TRACE(c.typed.toStdString() + (paste ? " (pasted)" : " (typed)"));
            if (c.typed.contains(QLatin1Char('~')) && !homeWritable) {
                ADD_FAILURE() << "no photo could be made in the home folder " << pw->pw_dir;
                continue;
            }
            const auto refusal = c.refused.isEmpty() ? nullptr : realdialogs::AnswerBoxOverFileDialog();
            const auto answer = realdialogs::AnswerFileDialogByName(c.typed, paste, trip.path());
            const QStringList chosen = prompts::answerer()->file(nullptr, PhotoRequest(root.path()));
            EXPECT_TRUE(answer->answered);
            EXPECT_EQ(chosen.join(QLatin1Char('\n')).toStdString(),
                      c.chosen.join(QLatin1Char('\n')).toStdString());
            if (!refusal)
                continue;
            EXPECT_TRUE(refusal->answer->answered);
            EXPECT_TRUE(refusal->dialogStayed);
            EXPECT_EQ(refusal->fieldAfter, c.typed);
            const QStringList lines = refusal->text.split(QLatin1Char('\n'));
            for (const QString& name : c.refused)
                EXPECT_TRUE(lines.contains(name)) << refusal->text.toStdString();
            for (const QString& name : tripPhotos)
                EXPECT_FALSE(refusal->text.contains(name)) << refusal->text.toStdString();
        }
    }

    // A folder named alone, quoted, is entered as Qt's own dialog enters one.
    const auto answer = realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView* list, QLineEdit* name) {
        realdialogs::TypeFolder(d, list, name, QStringLiteral("旅行"));
        usermouse::Click(name);
        QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        realdialogs::TypeKeys(name, QStringLiteral("\"子 文件夹\""));
        QTest::keyClick(d->windowHandle(), Qt::Key_Return);
        EXPECT_EQ(d->directory().absolutePath(), trip.filePath(QStringLiteral("子 文件夹")));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(name->text(), QString());
        QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
    });
    EXPECT_TRUE(prompts::answerer()->file(nullptr, PhotoRequest(root.path())).isEmpty());
    EXPECT_TRUE(answer->answered);
}

// Names pasted at once beyond what Qt's own name field holds (32767 characters, where it cut a
// paste without a word) all come back in their order, however many.
TEST(WidgetPrompts, ALongPasteIsTakenWhole)
{
    realdialogs::RealPrompts real;
    QTemporaryDir dir;
    const QDir folder(dir.path());
    for (const int count : {900, 3000}) {
        SCOPED_TRACE(count);
        QStringList names, paths;
        QString pasted;
        for (int i = 1; i <= count; ++i) {
            names << QStringLiteral("%1 张 2026 年 春节 全家福 在外婆家门口 拍的照片 (原图).jpg").arg(i, 4, 10, QLatin1Char('0'));
            paths << folder.filePath(names.back());
            pasted += QLatin1Char('"') + names.back() + QStringLiteral("\" ");
        }
        MakeFiles(folder, names);
        ASSERT_GT(pasted.size(), 32767);
        const auto answer = realdialogs::AnswerFileDialogByName(pasted, true);
        const QStringList chosen = prompts::answerer()->file(nullptr, PhotoRequest(folder.path()));
        EXPECT_TRUE(answer->answered);
        EXPECT_EQ(chosen.size(), paths.size());
        EXPECT_TRUE(chosen == paths) << "the pasted names did not all come back in their order";
    }
}

// After a folder's path typed + Enter, the list of completions that came up while typing is gone:
// the first click into the file list selects a file. The same when the path typed is the folder
// already shown.
TEST(WidgetPrompts, AFolderEnteredByNameLeavesNoCompletionsOverTheList)
{
    realdialogs::RealPrompts real;
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("旅行 2026")));
    ASSERT_TRUE(root.mkdir(QStringLiteral("旅行 2025")));
    const QDir trip(root.filePath(QStringLiteral("旅行 2026")));
    MakeFiles(trip, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"),
                     QStringLiteral("d.jpg")});
    enum Typed { Name, WholePath, ShownAgain };
    for (const Typed typed : {Name, WholePath, ShownAgain}) {
        SCOPED_TRACE(int(typed));
        const auto answer =
            realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView* list, QLineEdit* name) {
                realdialogs::TypeFolder(d, list, name, typed == Name ? QStringLiteral("旅行 2026") : trip.path());
                ASSERT_TRUE(realdialogs::WaitForEntries(list, 4));
                if (typed == ShownAgain) {
                    usermouse::Click(name);
                    QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
                    realdialogs::TypeKeys(name, trip.path());
                    QTest::keyClick(d->windowHandle(), Qt::Key_Return);
                    EXPECT_EQ(d->directory().absolutePath(), trip.path());
                    EXPECT_EQ(name->text(), QString());
                }
                realdialogs::ClickEntry(d, QStringLiteral("a.jpg"));
                realdialogs::ClickEntry(d, QStringLiteral("c.jpg"), Qt::ControlModifier);
                realdialogs::ClickEntry(d, QStringLiteral("d.jpg"), Qt::ControlModifier);
                realdialogs::ClickAccept(d);
            });
        const QStringList chosen = prompts::answerer()->file(nullptr, PhotoRequest(root.path()));
        EXPECT_TRUE(answer->answered);
        EXPECT_EQ(Sorted(chosen).join(QLatin1Char('\n')).toStdString(),
                  QStringList({trip.filePath(QStringLiteral("a.jpg")), trip.filePath(QStringLiteral("c.jpg")),
                               trip.filePath(QStringLiteral("d.jpg"))})
                      .join(QLatin1Char('\n'))
                      .toStdString());
    }
}

// A name typed or pasted into the name field brings up the list of completions under it; the first
// click on a row after that selects the row, in the list as in the details, and the rows chosen
// from there on with the mouse are the answer, not the name typed.
TEST(WidgetPrompts, TheFirstClickOnARowAfterTypingSelectsIt)
{
    realdialogs::RealPrompts real;
    QTemporaryDir dir;
    const QDir folder(dir.path());
    QStringList names;
    for (int i = 1; i <= 6; ++i)
        names << QStringLiteral("家庭 %1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    MakeFiles(folder, names);
    const struct {
        bool paste;
        bool details;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paste ? "pasted" : "typed") + (c.details ? " (details)" : " (list)"));
        const auto answer = realdialogs::AnswerFileDialog([&](QFileDialog* d, QListView* list, QLineEdit* name) {
            ASSERT_TRUE(realdialogs::WaitForEntries(list, 6));
            if (c.details)
                realdialogs::ShowDetails(d);
            usermouse::Click(name);
            QTest::keyClick(d->windowHandle(), Qt::Key_A, Qt::ControlModifier);
            if (c.paste) {
                QApplication::clipboard()->setText(names[5]);
                QTest::keyClick(d->windowHandle(), Qt::Key_V, Qt::ControlModifier);
            } else {
                realdialogs::TypeKeys(name, names[5]);
            }
            EXPECT_EQ(name->text(), names[5]);
            EXPECT_NE(QApplication::activePopupWidget(), nullptr) << "no list of completions came up";
            realdialogs::ClickEntry(d, names[1]);
            realdialogs::ClickEntry(d, names[3], Qt::ControlModifier);
            realdialogs::ClickAccept(d);
        });
        const QStringList chosen = prompts::answerer()->file(nullptr, PhotoRequest(folder.path()));
        EXPECT_TRUE(answer->answered);
        EXPECT_EQ(Sorted(chosen).join(QLatin1Char('\n')).toStdString(),
                  QStringList({folder.filePath(names[1]), folder.filePath(names[3])}).join(QLatin1Char('\n')).toStdString());
    }
}
