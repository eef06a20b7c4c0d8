#pragma once
// What the panels that browse the material library share (backgrounds, borders, masks, word-art,
// seals and calendar parts, and the template pages): a caption line, a combo box of categories
// and a list of 100 x 100 tiles, filled from the catalogue; a double click on a tile applies that
// material to the open design.
//
// A fill lists its items at once, in catalogue order, each with a plain tile; the tiles are made
// from the thumbnail images on worker threads and handed to the list on the window's thread. A fill
// that has been replaced by a newer one drops what is still arriving for it.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

#include "panels/pagebase.h"

class CCanvasOwner;
class CDrawPhotoObj;
class CPageObj;
class CPageView;
class Image;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

class CMaterialListPanel : public CPageBase {
    Q_OBJECT
public:
    ~CMaterialListPanel() override;

    static constexpr int kTileSide = 100;
    /// Ground of the material tiles, and the lists' own colour (also the template tiles' ground).
    static constexpr QRgb kMaterialGround = 0xFF787878;
    static constexpr QRgb kListColour = 0xFF747474;
    static constexpr QRgb kListTextColour = 0xFFDCDCDC;

    QList<QImage> m_imageList;            // the tile of each list item, in item order
    QListWidget* m_listItems = nullptr;   // control 1006
    QComboBox* m_comboCategory = nullptr; // control 1189
    QLabel* m_labelTitle = nullptr;       // control 1122

    /// Empties the list and lists the materials of the category key in the panel's section.
    void FillItemList(const QString& key);
    /// The key (tag name) of the first category of the panel's section whose display name is `name`
    /// exactly; empty when there is none.
    QString FindCategoryKey(const QString& name);
    /// True while tiles of the current fill are still being made.
    bool IsFilling() const { return m_nPending > 0; }

    /// The tile of a material thumbnail of w x h pixels: grey ground 0x787878, the thumbnail at half
    /// size ((int)(w x 0.5) x (int)(h x 0.5)) with its corner at ((int)(50 - w x 0.25), (int)(50 - h x
    /// 0.25)), pure black made transparent so that the list's colour shows there.
    static QImage MakeMaterialTile(const Image& thumbnail);
    /// The tile of a page thumbnail: the thumbnail smoothly reduced to its halves (truncated), drawn
    /// unscaled and centred on the list's grey, pure black made transparent.
    static QImage MakePageTile(const Image& thumbnail);
    /// A tile of the ground colour alone (before its picture arrives, or when it cannot be made).
    static QImage PlainTile(QRgb ground);

public slots:
    /// A category was chosen: the list shows its materials.
    virtual void OnCategorySelChange();
    /// A double click on the list: applies the first selected item's material.
    virtual void OnItemListDblClk() = 0;

protected:
    /// The panel's controls come from dialog template `templateId`; `ground` is the tiles' ground.
    CMaterialListPanel(int templateId, QRgb ground, QWidget* parent);

    /// Reads the thumbnail of a material file. It runs on worker threads and uses nothing but its
    /// argument; an empty image when the file is missing or damaged.
    using ThumbnailReader = Image (*)(const QString& path);

    /// The catalogue section of the panel's materials ("back", "mask" ...).
    virtual QString Section() const { return QString(); }
    /// The folder of the panel's material files, with its trailing separator.
    virtual QString Folder() const { return QString(); }
    virtual ThumbnailReader Reader() const { return nullptr; }

    /// The panel's first steps: list colours, tile size, anchoring, double clicks.
    void PrepareControls();
    /// The combo box from the section's categories, the first one chosen and its materials listed.
    void FillCategories();

    /// Starts a new fill: the list and the tiles emptied, what a former fill still makes dropped.
    void BeginFill();
    /// Appends an item whose tile `makeTile` makes on a worker thread; a null image keeps the plain
    /// tile.
    void AppendItem(const QString& text, std::function<QImage()> makeTile);
    /// Appends an item with its tile made already.
    void AppendItem(const QString& text, const QImage& tile);

    QListWidgetItem* FirstSelectedItem() const;
    /// The canvas of the main window (null in a program without one).
    static CPageView* View();
    static CCanvasOwner* Owner();
    /// The canvas's current page, or null.
    static CPageObj* CurrentPage();
    /// The end of every edit: the canvas repainted, the page's thumbnail in the page list refreshed.
    static void PageChanged();
    /// The border and mask panels' double click: the first selected item's material (folder + item
    /// text) is given by `load` to every selected photo of the current page, which is then
    /// re-rendered. A selection that is empty or holds anything but photos is refused with
    /// "请选择照片!" and nothing changes.
    void ApplyToSelectedPhotos(const QString& folder, void (CDrawPhotoObj::*load)(const QString&));

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTileReady(int generation, int row, const QImage& tile);

    struct TileSink;
    QRgb m_ground;
    QImage m_plainTile; // the tile of an item whose picture has not arrived, and its icon
    QIcon m_plainIcon;
    int m_nGeneration = 0;
    int m_nPending = 0; // tiles of the current fill still being made
    std::shared_ptr<TileSink> m_sink;
};
