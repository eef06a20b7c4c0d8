/*
 * Keeps a panel of face, style, size and text controls in step with the panel's fields and with
 * the selected text objects. UpdateData moves values between the controls and the fields, and
 * SetFields copies the fields onto a text object. OnChange and OnFillType push the fields to every
 * selected text object through ApplyToSelection, and OnAdd builds a new object from them.
 * FillFromObject goes the other way, from an object into the fields and controls. A text whose
 * picture cannot be built is rolled back, and the panel shows one message however many texts were
 * refused.
 */
#include "panels/dlgchildtext.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "editor/pageview.h"
#include "editor/waitcursor.h"
#include "objects/drawtextobj.h"
#include "panels/dlgfullstyle.h"
#include "panels/fontpreviewcombo.h"
#include "platform/prompts.h"

namespace {

constexpr int kFace = 1079, kSize = 1080, kStyle = 1082, kText = 1083, kAdd = 1084, kFillType = 1030;

const QString kRegular = QStringLiteral("普通");
const QString kBold = QStringLiteral("粗体");
const QString kItalic = QStringLiteral("斜体");
const QString kBoldItalic = QStringLiteral("粗斜体");

// The edit shows line feeds; the text object keeps the CR LF pairs a Windows edit gives.
QString toEdit(const QString& stored)
{
    QString t = stored;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The inverse turns "a\nb" into "a\r\nb". A lone CR in the stored text therefore comes back as CR
// LF once the edit is read again.
QString fromEdit(const QString& shown)
{
    QString t = shown;
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

} // namespace

CDlgChildText::CDlgChildText(QWidget* parent)
    : CPageBase(IDD, parent, [](const res::ControlResource& c, QWidget* p) -> QWidget* {
          if (c.id == kFace)
              return new CFontPreviewCombo(p);
          if (c.id == kText)
              return new QPlainTextEdit(p);
          return nullptr;
      })
{
    m_strPatternPath = theApp.GetPatternFolder() + QStringLiteral("1.ll");
    m_comboFont = qobject_cast<CFontPreviewCombo*>(GetDlgItem(kFace));
    m_comboStyle = qobject_cast<QComboBox*>(GetDlgItem(kStyle));
    m_comboSize = qobject_cast<QComboBox*>(GetDlgItem(kSize));
    m_editText = qobject_cast<QPlainTextEdit*>(GetDlgItem(kText));
    // With any control missing the constructor stops here: no list is filled, no value is shown
    // and no signal is connected.
    if (!m_comboFont || !m_comboStyle || !m_comboSize || !m_editText)
        return;

    // Every face in its own face; the last one is where the list starts.
    m_comboFont->m_nStyle = CFontPreviewCombo::NAME_ONLY;
    m_comboFont->FillFontList();
    m_comboFont->setCurrentIndex(m_comboFont->count() - 1);

    m_comboStyle->addItems({kRegular, kBold, kItalic, kBoldItalic});
    m_comboStyle->setCurrentIndex(0);

    // A drop-down list: the size is always one of these (or the loaded one), never typed.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 96, 128, 256})
        m_comboSize->addItem(QString::number(size));
    // This selects the last size, 256, for now; the UpdateData below then selects "36", the
    // default of m_strSize, because that size is in the list.
    m_comboSize->setCurrentIndex(m_comboSize->count() - 1);

    m_editText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus instead of being typed into the text.
    m_editText->setTabChangesFocus(true);

    // Shows the fields' starting values. A style or size that the lists lack leaves the selections
    // made above.
    UpdateData(false);

    // activated fires only on a user's choice. textChanged also fires on setPlainText, which is
    // why UpdateData blocks the signals while it shows values.
    connect(m_comboFont, &QComboBox::activated, this, &CDlgChildText::OnChange);
    connect(m_comboStyle, &QComboBox::activated, this, &CDlgChildText::OnChange);
    connect(m_comboSize, &QComboBox::activated, this, &CDlgChildText::OnChange);
    connect(m_editText, &QPlainTextEdit::textChanged, this, &CDlgChildText::OnChange);
    if (auto* add = qobject_cast<QPushButton*>(GetDlgItem(kAdd)))
        connect(add, &QPushButton::clicked, this, &CDlgChildText::OnAdd);
    if (auto* fill = qobject_cast<QPushButton*>(GetDlgItem(kFillType)))
        connect(fill, &QPushButton::clicked, this, &CDlgChildText::OnFillType);
}

CDlgChildText::~CDlgChildText() = default;

int CDlgChildText::BoldOf(const QString& style)
{
    // Any other string, the empty one included, gives 0.
    return (style == kBold || style == kBoldItalic) ? 1 : 0;
}

int CDlgChildText::ItalicOf(const QString& style)
{
    return (style == kItalic || style == kBoldItalic) ? 1 : 0;
}

QString CDlgChildText::StyleOf(int bold, int italic)
{
    if (bold && italic)
        return kBoldItalic;
    if (bold)
        return kBold;
    if (italic)
        return kItalic;
    return kRegular;
}

int CDlgChildText::SizeOf(const QString& size)
{
    // Leading digits only, as a C library conversion reads them; saturated far above any size.
    qint64 value = 0;
    // Worked examples: "14" gives 14, "12pt" gives 12, "pt" gives 0, and "99999999999" stops at
    // INT_MAX because each step is clamped before the next digit.
    for (QChar c : size) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = std::min<qint64>(value * 10 + (c.unicode() - '0'), std::numeric_limits<int>::max());
    }
    return static_cast<int>(value);
}

void CDlgChildText::UpdateData(bool save)
{
    if (!m_comboFont)
        return;
    if (save) {
        m_strFace = m_comboFont->currentText();
        m_strStyle = m_comboStyle->currentText();
        m_strSize = m_comboSize->currentText();
        m_strText = fromEdit(m_editText->toPlainText());
        return;
    }
    // Showing values must not count as the user's changes.
    const QSignalBlocker blockFace(m_comboFont), blockStyle(m_comboStyle), blockSize(m_comboSize),
        blockText(m_editText);
    if (!m_strFace.isEmpty())
        m_comboFont->SelectFace(m_strFace);
    if (const int style = m_comboStyle->findText(m_strStyle, Qt::MatchExactly | Qt::MatchCaseSensitive);
        style >= 0)
        m_comboStyle->setCurrentIndex(style);
    // A size the list lacks (a loaded one) leaves the list's selection as it is.
    if (const int size = m_comboSize->findText(m_strSize, Qt::MatchExactly | Qt::MatchCaseSensitive);
        size >= 0)
        m_comboSize->setCurrentIndex(size);
    const QString shown = toEdit(m_strText);
    // Setting only on a difference keeps the edit's cursor and contents untouched when they
    // already match.
    if (m_editText->toPlainText() != shown)
        m_editText->setPlainText(shown);
}

void CDlgChildText::FillFromObject(CDrawObj* object)
{
    // Any object that is not a text object returns here and leaves the fields as they were.
    auto* text = dynamic_cast<CDrawTextObj*>(object);
    if (!text)
        return;
    m_nFillMode = text->m_fillstyle;
    m_nFillR = text->m_fr;
    m_nFillG = text->m_fg;
    m_nFillB = text->m_fb;
    m_strPatternPath = text->m_patternpath;
    m_nStartR = text->m_sr;
    m_nStartG = text->m_sg;
    m_nStartB = text->m_sb;
    m_nEndR = text->m_er;
    m_nEndG = text->m_eg;
    m_nEndB = text->m_eb;
    m_nGradientStyle = text->m_gradientstyle;
    m_strFace = text->m_font;
    m_strText = text->m_text;
    m_strStyle = StyleOf(text->m_bold, text->m_italic);
    // A loaded size such as 13 may not be in the size list; UpdateData then keeps the list's
    // current entry.
    m_strSize = QString::number(text->m_fontsize);
    UpdateData(false);
}

void CDlgChildText::SetFields(CDrawTextObj& text) const
{
    text.m_bold = BoldOf(m_strStyle);
    text.m_italic = ItalicOf(m_strStyle);
    text.m_fontsize = SizeOf(m_strSize);
    text.m_font = m_strFace;
    text.m_text = m_strText;
    text.m_fillstyle = m_nFillMode;
    text.m_patternpath = m_strPatternPath;
    text.m_fr = m_nFillR;
    text.m_fg = m_nFillG;
    text.m_fb = m_nFillB;
    text.m_sr = m_nStartR;
    text.m_sg = m_nStartG;
    text.m_sb = m_nStartB;
    text.m_er = m_nEndR;
    text.m_eg = m_nEndG;
    text.m_eb = m_nEndB;
    text.m_gradientstyle = m_nGradientStyle;
}

void CDlgChildText::OnAdd()
{
    // The controls are read first, so the new object takes what they show now.
    UpdateData(true);
    CCanvas* canvas = theApp.m_pView;
    CPageObj* page = canvas ? canvas->m_pPage : nullptr;
    if (!page)
        return;
    auto* text = new CDrawTextObj;
    SetFields(*text);
    // The object is on the page and selected before its picture is built. The failure path
    // therefore undoes these steps in reverse: deselect, remove, delete.
    page->m_listObjects.append(text);
    page->SelectObject(text);
    if (!text->BuildTextImage() || !text->CenterOnPage()) {
        // No picture of the text can be made: no object is added.
        page->SelectObject(nullptr);
        page->m_listObjects.removeOne(text);
        delete text;
        canvas->Invalidate();
        RefuseTooLarge();
        return;
    }
    // Reached only when both the picture build and the centring succeeded.
    text->RenderImage();
    page->KeepTopObjectsLast();
    canvas->Invalidate();
    // The page list shows the new text at once.
    if (auto* view = dynamic_cast<CPageView*>(canvas); view && view->m_pOwner)
        view->m_pOwner->RefreshPageThumbnail();
}

void CDlgChildText::OnChange()
{
    // Each user change reads all four controls, not only the one that changed.
    UpdateData(true);
    ApplyToSelection();
}

void CDlgChildText::ApplyToSelection()
{
    CCanvas* canvas = theApp.m_pView;
    CPageObj* page = canvas ? canvas->m_pPage : nullptr;
    bool refused = false;
    if (page) {
        CWaitCursor wait;
        // Objects of the selection that are not text objects are skipped.
        for (CDrawObj* object : std::as_const(page->m_listSelected)) {
            auto* text = dynamic_cast<CDrawTextObj*>(object);
            if (!text)
                continue;
            // A snapshot taken before SetFields, so that a failed build can restore the object
            // whole.
            CDrawTextObj before;
            text->CopyTo(before);
            SetFields(*text);
            // The text grows and shrinks from its top-left corner.
            if (!text->BuildTextImage() || !text->FitToLayer()) {
                // A text of which no picture can be made keeps what it was: text, size and place.
                before.CopyTo(*text);
                refused = true;
                continue;
            }
            text->RenderImage();
        }
    }
    // Runs even when nothing was selected or every text was refused, so a repaint, a thumbnail
    // refresh and an undo checkpoint happen on every call.
    EndEdit();
    // One message for the whole pass, however many texts were refused.
    if (refused)
        RefuseTooLarge();
}

void CDlgChildText::RefuseTooLarge()
{
    prompts::messageBox(QStringLiteral("文字过大，无法生成图像!"), QStringLiteral("Information!"),
                        prompts::Ok, prompts::Information, this);
}

void CDlgChildText::EndEdit()
{
    CCanvas* canvas = theApp.m_pView;
    if (!canvas)
        return;
    canvas->Invalidate();
    if (auto* view = dynamic_cast<CPageView*>(canvas)) {
        if (view->m_pOwner)
            view->m_pOwner->RefreshPageThumbnail();
        // The checkpoint is recorded with an empty name.
        view->m_undo.Checkpoint(QString());
    }
}

void CDlgChildText::OnFillType()
{
    // Every fill field goes into the dialog; a cancel leaves the panel and the selection
    // unchanged.
    CDlgFullStyle dialog(this);
    dialog.m_nMode = m_nFillMode;
    dialog.m_strPatternPath = m_strPatternPath;
    dialog.m_nR = m_nFillR;
    dialog.m_nG = m_nFillG;
    dialog.m_nB = m_nFillB;
    dialog.m_nStartR = m_nStartR;
    dialog.m_nStartG = m_nStartG;
    dialog.m_nStartB = m_nStartB;
    dialog.m_nEndR = m_nEndR;
    dialog.m_nEndG = m_nEndG;
    dialog.m_nEndB = m_nEndB;
    dialog.m_nGradientStyle = m_nGradientStyle;
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    m_nFillMode = dialog.m_nMode;
    m_strPatternPath = dialog.m_strPatternPath;
    m_nFillR = dialog.m_nR;
    m_nFillG = dialog.m_nG;
    m_nFillB = dialog.m_nB;
    m_nStartR = dialog.m_nStartR;
    m_nStartG = dialog.m_nStartG;
    m_nStartB = dialog.m_nStartB;
    m_nEndR = dialog.m_nEndR;
    m_nEndG = dialog.m_nEndG;
    m_nEndB = dialog.m_nEndB;
    m_nGradientStyle = dialog.m_nGradientStyle;
    // The face, style, size and text applied here are the fields as last read, not read again from
    // the controls.
    ApplyToSelection();
}
