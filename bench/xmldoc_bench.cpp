// The catalogue document at the size of a full installation: about 10,000 elements.
#include <benchmark/benchmark.h>

#include "platform/xmldoc.h"

namespace {

QString catalogue(int entries)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n<page>\r\n");
    for (int i = 0; i < entries; ++i)
        text +=
            QStringLiteral(
                "<LL%1.lkkp sizeinfo=\"s1\" template=\"t\" m_pagetype=\"albumpage\" m_photocount=\"3\"/>\r\n")
                .arg(i, 32, 16, QLatin1Char('0'));
    text += QStringLiteral("</page>\r\n</root>\r\n");
    return text;
}

void BM_ParseCatalogue(benchmark::State& state)
{
    const QString text = catalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        XmlDoc doc;
        benchmark::DoNotOptimize(doc.SetDoc(text));
    }
}
BENCHMARK(BM_ParseCatalogue)->Arg(10000);

// Walks every entry and reads an attribute, as the template panel does.
void BM_WalkCatalogue(benchmark::State& state)
{
    XmlDoc doc;
    doc.SetDoc(catalogue(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        doc.ResetPos();
        doc.FindElem(QStringLiteral("root"));
        doc.IntoElem();
        doc.FindElem(QStringLiteral("page"));
        doc.IntoElem();
        int count = 0;
        while (doc.FindElem())
            count += doc.GetAttrib(QStringLiteral("m_photocount")).size();
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_WalkCatalogue)->Arg(10000);

// Adds one entry at the end and writes the text, as the page library does on every save.
void BM_AddAndWrite(benchmark::State& state)
{
    XmlDoc doc;
    doc.SetDoc(catalogue(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        doc.ResetPos();
        doc.FindElem(QStringLiteral("root"));
        doc.IntoElem();
        doc.FindElem(QStringLiteral("page"));
        doc.IntoElem();
        while (doc.FindElem())
            ;
        doc.AddElem(QStringLiteral("new.lkkp"));
        doc.SetAttrib(QStringLiteral("isfree"), QStringLiteral("yes"));
        benchmark::DoNotOptimize(doc.GetDoc());
        doc.RemoveElem();
    }
}
BENCHMARK(BM_AddAndWrite)->Arg(10000);

// Text of the same length either well formed or with every end tag stray under deep nesting: the
// two must parse in times of the same order (the stray tags once made parsing quadratic).
QString nested(int depth, bool stray)
{
    QString text;
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("<a>");
    for (int i = 0; i < depth; ++i)
        text += stray ? QStringLiteral("</b>") : QStringLiteral("</a>");
    return text;
}

void BM_ParseNested(benchmark::State& state)
{
    const QString text = nested(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        XmlDoc doc;
        benchmark::DoNotOptimize(doc.SetDoc(text));
    }
    state.SetLabel(state.range(1) ? "stray end tags" : "well formed");
}
BENCHMARK(BM_ParseNested)->Args({60000, 0})->Args({60000, 1})->Unit(benchmark::kMillisecond);

} // namespace
