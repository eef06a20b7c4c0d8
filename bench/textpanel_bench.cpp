// The text panel's two interactive costs: dropping the face list with every installed face drawn in
// its own face (once its previews are kept, and the first time), against a plain combo box with the
// same names; and one keystroke in the text box re-rendering a selected 40-character text, against
// rasterising the same text once.
#include <QAbstractItemView>
#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/pageobj.h"
#include "editor/pageview.h"
#include "objects/drawtextobj.h"
#include "objects/textlayer.h"
#include "panels/dlgchildtext.h"
#include "panels/fontpreviewcombo.h"

namespace {

// Drops the list, paints every entry it shows, closes it.
void openOnce(QComboBox& combo)
{
    combo.showPopup();
    QWidget* popup = combo.view()->window();
    QImage target(popup->size(), QImage::Format_ARGB32_Premultiplied);
    popup->render(&target);
    benchmark::DoNotOptimize(target.constBits());
    combo.hidePopup();
}

void BM_FaceListOpen(benchmark::State& state)
{
    CFontPreviewCombo combo;
    combo.m_nStyle = CFontPreviewCombo::NAME_ONLY;
    combo.FillFontList();
    combo.resize(180, 28);
    combo.show();
    openOnce(combo); // the first time draws and keeps every preview
    for (auto _ : state)
        openOnce(combo);
    state.counters["faces"] = combo.count();
}
BENCHMARK(BM_FaceListOpen)->Unit(benchmark::kMillisecond);

void BM_FaceListFirstOpen(benchmark::State& state)
{
    for (auto _ : state) {
        CFontPreviewCombo combo;
        combo.m_nStyle = CFontPreviewCombo::NAME_ONLY;
        combo.FillFontList();
        combo.resize(180, 28);
        combo.show();
        openOnce(combo);
    }
}
BENCHMARK(BM_FaceListFirstOpen)->Unit(benchmark::kMillisecond);

// Reference: a plain combo box with the same names in the control's font.
void BM_PlainListOpen(benchmark::State& state)
{
    CFontPreviewCombo faces;
    faces.FillFontList();
    QComboBox combo;
    for (int i = 0; i < faces.count(); ++i)
        combo.addItem(faces.itemText(i));
    combo.resize(180, 28);
    combo.show();
    openOnce(combo);
    for (auto _ : state)
        openOnce(combo);
}
BENCHMARK(BM_PlainListOpen)->Unit(benchmark::kMillisecond);

const QString kForty = QStringLiteral("Happy Birthday 生日快乐 2024 Family Album!!!"); // 40 characters

void BM_KeystrokeRerendersText(benchmark::State& state)
{
    CPageView view;
    view.resize(1200, 800);
    theApp.m_pView = &view;
    CAlbumObj album;
    CPageObj* page = album.AddPage(QStringLiteral("1"), 4200, 2970);
    view.m_pAlbum = &album;
    view.m_pPage = page;
    view.FitPage(1);
    CDlgChildText panel;
    QPlainTextEdit* edit = panel.TextEdit();
    edit->setPlainText(kForty.left(39));
    panel.OnAdd();
    auto* text = dynamic_cast<CDrawTextObj*>(page->m_listSelected.value(0));
    if (!text || text->m_text.size() != 39) {
        state.SkipWithError("no text object");
        return;
    }
    bool longer = false;
    for (auto _ : state) {
        // One keystroke: the fortieth character typed or taken back.
        QTextCursor cursor(edit->document());
        cursor.movePosition(QTextCursor::End);
        if (longer)
            cursor.deletePreviousChar();
        else
            cursor.insertText(kForty.right(1));
        longer = !longer;
        benchmark::DoNotOptimize(text->m_imgDisplay.qimage().constBits());
    }
    state.counters["chars"] = static_cast<double>(text->m_text.size());
    album.DeleteAll();
    theApp.m_pView = nullptr;
}
BENCHMARK(BM_KeystrokeRerendersText)->Unit(benchmark::kMillisecond);

// Reference: the same text rasterised once into a layer, nothing else.
void BM_RasteriseTextOnce(benchmark::State& state)
{
    CFontPreviewCombo faces;
    faces.FillFontList();
    TextParams params;
    params.text = kForty;
    params.face = faces.itemText(faces.count() - 1);
    params.size = 36;
    TextLayer layer;
    for (auto _ : state) {
        layer.Render(params);
        benchmark::DoNotOptimize(layer.m_image.qimage().constBits());
    }
}
BENCHMARK(BM_RasteriseTextOnce)->Unit(benchmark::kMillisecond);

} // namespace
