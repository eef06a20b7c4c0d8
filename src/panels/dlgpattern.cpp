#include "panels/dlgpattern.h"

#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "app/talvorapp.h"
#include "editor/waitcursor.h"
#include "objects/drawpatternobj.h"
#include "objects/materialimages.h"
#include "platform/dialogtemplate_gui.h"
#include "platform/fspath.h"

namespace {

std::function<int(CDlgPattern&)>& modalRunner()
{
    static std::function<int(CDlgPattern&)> runner;
    return runner;
}

const QColor kGrey(0x74, 0x74, 0x74);
const QColor kLabel(0xdc, 0xdc, 0xdc);

// The list tile of one thumbnail: the thumbnail at its own size, centred (and cropped when larger)
// on opaque grey. Pure black pixels become transparent, so they show the list's background.
QImage tile(const QImage& thumbnail)
{
    const int side = CDlgPattern::kTileSide;
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(kGrey);
    if (!thumbnail.isNull()) {
        QPainter p(&picture);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const int x = static_cast<int>(side / 2 - thumbnail.width() * 0.5);
        const int y = static_cast<int>(side / 2 - thumbnail.height() * 0.5);
        p.drawImage(x, y, thumbnail);
    }
    for (int y = 0; y < side; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < side; ++x)
            if ((line[x] & 0xffffff) == 0)
                line[x] = 0;
    }
    return picture;
}

} // namespace

CDlgPattern::CDlgPattern(QWidget* parent) : QDialog(parent)
{
    if (const res::DialogResource* resource = res::dialog(IDD))
        m_pTemplate = new DialogTemplate(*resource, this);
    if (!m_pTemplate)
        return;
    m_list = m_pTemplate->control<QListWidget>(1006);
    if (auto* ok = m_pTemplate->control<QPushButton>(1))
        connect(ok, &QPushButton::clicked, this, &CDlgPattern::OnOK);
    if (auto* cancel = m_pTemplate->control<QPushButton>(2))
        connect(cancel, &QPushButton::clicked, this, &CDlgPattern::reject);
    if (m_list)
        connect(m_list, &QListWidget::itemDoubleClicked, this, &CDlgPattern::OnOK);
}

CDlgPattern::~CDlgPattern() = default;

void CDlgPattern::SetModalRunner(std::function<int(CDlgPattern&)> runner)
{
    modalRunner() = std::move(runner);
}

int CDlgPattern::DoModal()
{
    OnInitDialog();
    if (modalRunner())
        return modalRunner()(*this);
    return exec();
}

void CDlgPattern::OnInitDialog()
{
    if (m_list) {
        m_list->setIconSize(QSize(kTileSide, kTileSide));
        QPalette palette = m_list->palette();
        palette.setColor(QPalette::Base, kGrey);
        palette.setColor(QPalette::Window, kGrey);
        palette.setColor(QPalette::Text, kLabel);
        m_list->setPalette(palette);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    LoadPatterns(theApp.GetPatternFolder() + QStringLiteral("*.lk"));
}

void CDlgPattern::LoadPatterns(const QString& search)
{
    if (!m_list)
        return;
    CWaitCursor wait;
    m_list->clear();
    const qsizetype cut =
        std::max(search.lastIndexOf(QLatin1Char('\\')), search.lastIndexOf(QLatin1Char('/'))) + 1;
    m_strFolder = search.left(cut);
    const QString filter = search.mid(cut);
    const QString folder = m_strFolder.isEmpty() ? QStringLiteral(".") : fspath::toFs(m_strFolder);
    // Only the folder itself: files in sub-folders are not textures of the list.
    const QStringList names =
        QDir(folder).entryList({filter}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const QString path = m_strFolder + name;
        CDrawPatternObj pattern;
        pattern.patternpath = path;
        // A damaged file is caught here and left out; the next file is read as usual.
        const material::ReadResult result =
            material::ReadMaterialArchive(path, [&](Archive& ar) { pattern.SerializeThumbnailFile(ar); });
        if (result != material::ReadResult::Done)
            continue;
        const QImage picture = tile(pattern.m_imgThumb.qimage());
        // The label is the path below the folder, which the choice joins to the folder again.
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(picture)), path.mid(m_strFolder.size()));
        m_list->addItem(item);
    }
}

void CDlgPattern::OnOK()
{
    if (!m_list)
        return;
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // The first selected item in list order.
    QListWidgetItem* first = selected.first();
    for (QListWidgetItem* item : selected)
        if (m_list->row(item) < m_list->row(first))
            first = item;
    m_strPath = theApp.GetPatternFolder() + first->text();
    accept();
}
