/*
 * Runs a modal dialog for a fill: a mode (solid, gradient or texture), a plain colour, a start and
 * an end colour, a gradient shape and a texture file. The controls come from a dialog resource,
 * whose factory makes the radio buttons and the colour buttons. DoModal first shows the member
 * values through OnInitDialog, then runs either a runner shared by every instance or exec. Colour
 * picks and radio clicks write the members at once, and OK reads the radios and the shape list
 * again before accepting. Callers read the members after an Accepted result.
 */
#include "panels/dlgfullstyle.h"

#include <QComboBox>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "panels/colorpickbutton.h"
#include "panels/dlgpattern.h"
#include "platform/dialogtemplate_gui.h"

namespace {

// A function-local static: a runner set once serves every dialog, and while it is empty DoModal
// uses exec.
std::function<int(CDlgFullStyle&)>& modalRunner()
{
    static std::function<int(CDlgFullStyle&)> runner;
    return runner;
}

constexpr int kSolid = 1186, kGradient = 1187, kTexture = 1188;
constexpr int kColor = 1095, kStart = 1096, kEnd = 1097;
constexpr int kShapes = 1189, kChoose = 1098;

} // namespace

// ---- The radio button

CDlgFullStyle::CSkinRadioButton::CSkinRadioButton(int stripId, const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent), m_nStripId(stripId)
{
}

// Maps a BoxState value to its cell in the glyph strip. For example, pressed and checked gives 4,
// which is cell 3, drawn from x = 39. Values the switch lacks give cell 0.
int CDlgFullStyle::CSkinRadioButton::CellOfBoxState(int state)
{
    switch (state) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 6:
        return 4;
    case 7:
        return 5;
    case 9:
        return 6;
    case 10:
        return 7;
    default:
        return 0;
    }
}

// Normal gives 0 or 1, pressed 3 or 4, hovered 6 or 7 and disabled 9 or 10, with checked adding 1.
// The tests run in that order of priority, disabled first.
int CDlgFullStyle::CSkinRadioButton::BoxState() const
{
    const int checked = isChecked() ? 1 : 0;
    if (!isEnabled())
        return 9 + checked;
    if (isDown())
        return 3 + checked;
    if (underMouse())
        return 6 + checked;
    return checked;
}

QImage CDlgFullStyle::CSkinRadioButton::LoadGlyphStrip(int id)
{
    // Loaded from the resource bitmap named by the id; a missing bitmap gives a null image, and
    // the button then paints as a standard radio button.
    QImage strip(QStringLiteral(":/bitmaps/%1.bmp").arg(id));
    if (strip.isNull())
        return strip;
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < strip.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if ((line[x] & 0xffffff) == 0xff00ff)
                line[x] = 0;
    }
    return strip;
}

void CDlgFullStyle::CSkinRadioButton::paintEvent(QPaintEvent* event)
{
    // The strip is loaded again on every paint. The dialog's own buttons are made with id 0, so
    // they take the standard path.
    const QImage strip = m_nStripId ? LoadGlyphStrip(m_nStripId) : QImage();
    if (strip.isNull()) {
        QRadioButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect glyph = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    painter.save();
    painter.setClipRect(glyph);
    QColor background = palette().color(backgroundRole());
    painter.fillRect(glyph, background);
    constexpr int kCell = 13;
    const int cell = CellOfBoxState(BoxState());
    // Each cell is 13 pixels wide; the whole strip height is drawn at the indicator's top-left
    // corner, clipped to the indicator.
    painter.drawImage(glyph.topLeft(), strip, QRect(cell * kCell, 0, kCell, strip.height()));
    painter.restore();
    painter.drawControl(QStyle::CE_RadioButtonLabel, option);
}

// ---- The dialog

CDlgFullStyle::CDlgFullStyle(QWidget* parent) : QDialog(parent)
{
    const auto factory = [](const res::ControlResource& c, QWidget* p) -> QWidget* {
        switch (c.id) {
        case kSolid:
        case kGradient:
        case kTexture:
            return new CSkinRadioButton(0, c.caption, p);
        case kColor:
        case kStart:
        case kEnd:
            return new CColorPickButton(c.caption, c.id, p);
        default:
            return nullptr;
        }
    };
    // Without the resource there is no template: GetDlgItem then returns null for every id, and
    // nothing is connected.
    if (const res::DialogResource* resource = res::dialog(IDD))
        m_pTemplate = new DialogTemplate(*resource, this, factory);
    if (!m_pTemplate)
        return;
    const auto click = [this](int id, void (CDlgFullStyle::*handler)()) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
            connect(button, &QAbstractButton::clicked, this, handler);
    };
    click(kSolid, &CDlgFullStyle::OnSolid);
    click(kGradient, &CDlgFullStyle::OnGradient);
    click(kTexture, &CDlgFullStyle::OnTexture);
    click(kChoose, &CDlgFullStyle::OnChooseTexture);
    // Controls 1 and 2 are connected to OnOK and reject.
    click(1, &CDlgFullStyle::OnOK);
    click(2, &CDlgFullStyle::reject);
    for (int id : {kColor, kStart, kEnd})
        if (auto* button = qobject_cast<CColorPickButton*>(GetDlgItem(id)))
            connect(button, &CColorPickButton::colorChangedFinally, this,
                    &CDlgFullStyle::OnColorChangedFinally);
}

CDlgFullStyle::~CDlgFullStyle() = default;

void CDlgFullStyle::SetModalRunner(std::function<int(CDlgFullStyle&)> runner)
{
    modalRunner() = std::move(runner);
}

QWidget* CDlgFullStyle::GetDlgItem(int id) const
{
    return m_pTemplate ? m_pTemplate->control(id) : nullptr;
}

int CDlgFullStyle::DoModal()
{
    OnInitDialog();
    if (modalRunner())
        return modalRunner()(*this);
    return exec();
}

void CDlgFullStyle::OnInitDialog()
{
    // Each channel keeps its low 8 bits, so a stored 300 shows as 44.
    const auto show = [this](int id, int r, int g, int b) {
        if (auto* button = qobject_cast<CColorPickButton*>(GetDlgItem(id)))
            button->SetColor(QColor(r & 0xff, g & 0xff, b & 0xff));
    };
    show(kColor, m_nR, m_nG, m_nB);
    show(kStart, m_nStartR, m_nStartG, m_nStartB);
    show(kEnd, m_nEndR, m_nEndG, m_nEndB);
    if (auto* shapes = qobject_cast<QComboBox*>(GetDlgItem(kShapes))) {
        // Cleared first, so a second DoModal on the same dialog does not list the shapes twice.
        shapes->clear();
        shapes->addItems({QStringLiteral("垂直方向填充"), QStringLiteral("水平方向填充"),
                          QStringLiteral("矩形填充"), QStringLiteral("椭圆形填充")});
    }
    UpdateData(false);
}

void CDlgFullStyle::UpdateData(bool save)
{
    const int radios[] = {kSolid, kGradient, kTexture};
    auto* shapes = qobject_cast<QComboBox*>(GetDlgItem(kShapes));
    if (save) {
        // The radio group gives the index of its checked button; none checked gives -1.
        m_nMode = -1;
        for (int i = 0; i < 3; ++i)
            if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(radios[i])); radio && radio->isChecked())
                m_nMode = i;
        if (shapes)
            m_nGradientStyle = shapes->currentIndex();
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(radios[i]))) {
            // Auto-exclusive buttons cannot be unchecked directly, which is why this is turned off
            // around setChecked.
            radio->setAutoExclusive(false); // so that a mode out of range shows no button checked
            radio->setChecked(i == m_nMode);
            radio->setAutoExclusive(true);
        }
    // An out-of-range shape selects nothing, and reading the list back then gives -1.
    if (shapes)
        shapes->setCurrentIndex(m_nGradientStyle >= 0 && m_nGradientStyle < shapes->count() ? m_nGradientStyle
                                                                                            : -1);
}

void CDlgFullStyle::OnSolid()
{
    m_nMode = 0;
}

void CDlgFullStyle::OnGradient()
{
    m_nMode = 1;
}

void CDlgFullStyle::OnTexture()
{
    m_nMode = 2;
}

void CDlgFullStyle::OnChooseTexture()
{
    CDlgPattern picker(this);
    if (picker.DoModal() == QDialog::Accepted)
        m_strPatternPath = picker.m_strPath;
}

void CDlgFullStyle::OnColorChangedFinally(unsigned colorRef, int cookie)
{
    // The cookie is the control id that was given to the colour button when it was made, so it
    // chooses which colour the pick sets; any other cookie is ignored.
    const QColor chosen = CColorPickButton::FromColorRef(colorRef);
    const int r = chosen.red(), g = chosen.green(), b = chosen.blue();
    switch (cookie) {
    case kColor:
        m_nR = r, m_nG = g, m_nB = b;
        break;
    case kStart:
        m_nStartR = r, m_nStartG = g, m_nStartB = b;
        break;
    case kEnd:
        m_nEndR = r, m_nEndG = g, m_nEndB = b;
        break;
    default:
        break;
    }
}

void CDlgFullStyle::OnOK()
{
    // Only the mode and the shape are read here; the colours and the texture path are already in
    // the members.
    UpdateData(true);
    accept();
}
